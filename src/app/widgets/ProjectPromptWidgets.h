#pragma once
// TWidgetProjectPrompt: every question and notice of the project as a
// window: whether to save a modified template, Yes/No questions, errors and
// information, the save and open dialogs of project files, the questions
// before a file is replaced, the save notice, the removal list, the small
// entry dialog, the folder chooser, the package import locations, the
// verification verdict, the load status of a project being opened and the
// printer set-up before a table is printed. The
// program installs it on the windowed road. Asked off the main thread, it
// answers as the headless prompt does.

#include "project/ProjectInterfaces.h"

#include <functional>
#include <memory>

class QPrinter;

namespace qy {

class T_ProjectLoadStatusDialog;

class TWidgetProjectPrompt : public THeadlessProjectPrompt
{
public:
    TWidgetProjectPrompt();
    ~TWidgetProjectPrompt() override;

    // The warning box with Yes, No and All (object name
    // "SaveModifiedTemplate"); Escape and the close button answer No.
    TSaveAnswer AskSaveModifiedTemplate(const QString& text) override;
    // A warning question; No unless the user allows it.
    bool ConfirmOverwritePartlyLoaded(const QString& path) override;
    bool AskYesNo(const QString& text) override;
    std::optional<bool> AskYesNoCancel(const QString& text) override;
    void ShowError(const QString& text) override;
    void ShowInformation(const QString& text) override;
    // "Save Quillaby project as...", starting in the folder.
    QString ChooseProjectSaveName(const QString& startFolder) override;
    QString ChooseProjectFile(const QString& title, const QString& startFolder) override;
    QStringList ChooseFilesToOpen(const QString& title, const QString& startFolder, const QString& filter) override;
    bool ConfirmOverwriteProject(const QString& path) override;
    // "Project has been saved!" for about a second.
    void ShowSaveNotification() override;
    std::vector<TCustomTreeObject*> ChooseEntriesToRemove(TDataContainerTreeObject* folder) override;
    std::optional<QString> EditText(const QString& caption, const QString& text) override;
    QString ChooseFolder(const QString& startFolder) override;
    // A folder dialog titled with the prompt.
    QString BrowseForFolder(const QString& startFolder, const QString& prompt) override;
    // A progress box (T_ProgressDialog) with the caption, shown at once.
    std::unique_ptr<IProgressSteps> ShowProgress(const QString& caption, int steps) override;
    bool ChooseImportLocations(const QString& packagePath, TImportLocations& locations) override;
    void ShowVerificationReport(const TVerificationReportObject& report, const QString& projectName) override;
    void ShowLoadStatus(TProjectLoadStatus* status) override;
    // The printer set-up dialog ("PrinterSetupDialog1"), then the document
    // printed on the printer chosen; nothing on Cancel.
    bool PrintDocument(const QString& documentName, const QString& html) override;

    // The printer set-up before a document is printed: true to print. The
    // print dialog unless replaced (a test sets up a PDF file instead).
    std::function<bool(QPrinter&)> SetUpPrinter;

    // The load-status window while a project is being opened (null otherwise).
    T_ProjectLoadStatusDialog* GetLoadStatusWindow() const { return m_loadStatus.get(); }

private:
    std::unique_ptr<T_ProjectLoadStatusDialog> m_loadStatus;
};

} // namespace qy
