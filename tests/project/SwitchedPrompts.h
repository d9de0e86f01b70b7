#pragma once
// Prompts whose answers a test switches while its program lives: each asks
// through the prompt a test puts in place, else the headless one.

#include "core/DataContainerTreeObject.h"
#include "project/ProjectInterfaces.h"
#include "templates/TemplateServices.h"

#include <memory>

namespace qy::test {

// The prompt a test's program asks through: the headless prompt, or the one
// a test puts in its place for a while (the windowed one, or a double of
// its own). The program is given it when it is made, so nothing is
// installed for the whole process.
class TSwitchedProjectPrompt : public IProjectPrompt
{
public:
    // Null: the headless prompt.
    std::shared_ptr<IProjectPrompt> target;

    TSaveAnswer AskSaveModifiedTemplate(const QString& text) override { return To().AskSaveModifiedTemplate(text); }
    bool ConfirmOverwritePartlyLoaded(const QString& path) override { return To().ConfirmOverwritePartlyLoaded(path); }
    bool AskYesNo(const QString& text) override { return To().AskYesNo(text); }
    std::optional<bool> AskYesNoCancel(const QString& text) override { return To().AskYesNoCancel(text); }
    void ShowError(const QString& text) override { To().ShowError(text); }
    void ShowInformation(const QString& text) override { To().ShowInformation(text); }
    QString ChooseProjectSaveName(const QString& folder) override { return To().ChooseProjectSaveName(folder); }
    QString ChooseProjectFile(const QString& title, const QString& folder) override
    {
        return To().ChooseProjectFile(title, folder);
    }
    QStringList ChooseFilesToOpen(const QString& title, const QString& folder, const QString& filter) override
    {
        return To().ChooseFilesToOpen(title, folder, filter);
    }
    bool ConfirmOverwriteProject(const QString& path) override { return To().ConfirmOverwriteProject(path); }
    void ShowSaveNotification() override { To().ShowSaveNotification(); }
    std::vector<TCustomTreeObject*> ChooseEntriesToRemove(TDataContainerTreeObject* folder) override
    {
        return To().ChooseEntriesToRemove(folder);
    }
    std::optional<QString> EditText(const QString& caption, const QString& text) override
    {
        return To().EditText(caption, text);
    }
    QString ChooseFolder(const QString& folder) override { return To().ChooseFolder(folder); }
    QString BrowseForFolder(const QString& folder, const QString& prompt) override
    {
        return To().BrowseForFolder(folder, prompt);
    }
    std::unique_ptr<IProgressSteps> ShowProgress(const QString& caption, int steps) override
    {
        return To().ShowProgress(caption, steps);
    }
    bool ChooseImportLocations(const QString& path, TImportLocations& locations) override
    {
        return To().ChooseImportLocations(path, locations);
    }
    void ShowVerificationReport(const TVerificationReportObject& report, const QString& name) override
    {
        To().ShowVerificationReport(report, name);
    }
    void ShowLoadStatus(TProjectLoadStatus* status) override { To().ShowLoadStatus(status); }
    bool PrintDocument(const QString& name, const QString& html) override { return To().PrintDocument(name, html); }

private:
    IProjectPrompt& To() { return target ? *target : m_headless; }
    THeadlessProjectPrompt m_headless;
};

// The template prompt of a test's program, switched as the project prompt is.
class TSwitchedTemplatePrompt : public ITemplatePrompt
{
public:
    // Null: the headless prompt.
    std::shared_ptr<ITemplatePrompt> target;

    bool AskYesNo(const QString& text) override { return To().AskYesNo(text); }
    QString AskSaveFileName(const QString& title, const QString& filter, const QString& folder,
                            const QString& proposedName) override
    {
        return To().AskSaveFileName(title, filter, folder, proposedName);
    }
    void ShowSaveNotice(const QString& text) override { To().ShowSaveNotice(text); }
    std::optional<int> ChooseSoilRecord(const QStringList& names) override { return To().ChooseSoilRecord(names); }

private:
    ITemplatePrompt& To() { return target ? *target : m_headless; }
    THeadlessTemplatePrompt m_headless;
};

} // namespace qy::test
