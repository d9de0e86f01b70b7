/*
 * Asks the user the project's questions through modal dialogs and turns each outcome into a plain
 * value: a choice, a path, an optional or a bool. Methods first check that they run on the main
 * thread, because Qt widgets may be used only there; elsewhere they give the headless answer or a
 * neutral one such as an empty name, false or null. Dialogs take their parent from DialogOwner at
 * the moment they open. Two windows are not modal questions: the progress box, which lives as long
 * as the object handed to the caller, and the load-status window, which this object keeps until
 * the next ShowLoadStatus call or its own end.
 */
#include "ProjectPromptWidgets.h"

#include "ProgressDialog.h"

#include "core/DataContainerTreeObject.h"
#include "core/DialogFolders.h"
#include "core/Tools.h"
#include "core/widgets/WidgetTools.h"
#include "project/widgets/DataRemovalDialog.h"
#include "project/widgets/DocumentPrinting.h"
#include "project/widgets/ImportProjectPackageDialog.h"
#include "project/widgets/ProjectLoadStatusDialog.h"
#include "project/widgets/SaveNotificationForm.h"
#include "project/widgets/ValidationReportDialog.h"
#include "project/widgets/YearEditDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace qy {

namespace {
// The window a question belongs to: the dialog or window the user works in,
// else the program's main window, so that the question is centred on it and
// stays in front of it even while the program is not the active application.
QWidget* DialogOwner()
{
    // An open modal dialog comes first: a new question parented to a window behind it could end up
    // underneath the dialog that blocks that window.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(top) && top->isVisible())
            return top;
    // With no parent the dialog still works, as a top-level window of its own.
    return nullptr;
}

const QString kProjectFilter = QStringLiteral("Quillaby Project (*.qyk)|*.qyk|All Files(*.*)|*.*");

// Enter picks No, and closing the box counts as No too, because only an explicit Yes gives true.
// That suits questions where Yes replaces something.
bool Question(const QString& text)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No, DialogOwner());
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
} // namespace

TWidgetProjectPrompt::TWidgetProjectPrompt()
{
    // Gives the default set-up step, which callers may replace. The dialog writes the user's
    // choices straight into the caller's printer, so that printer must be the one printed on
    // afterwards.
    SetUpPrinter = [](QPrinter& printer) {
        QPrintDialog dialog(&printer, DialogOwner());
        dialog.setObjectName(QStringLiteral("PrinterSetupDialog1"));
        return dialog.exec() == QDialog::Accepted;
    };
}
// Defined here, where T_ProjectLoadStatusDialog is a complete type; the unique_ptr member could
// not delete it from the header, which only declares the class.
TWidgetProjectPrompt::~TWidgetProjectPrompt() = default;

TSaveAnswer TWidgetProjectPrompt::AskSaveModifiedTemplate(const QString& text)
{
    // Naming the base class calls its version directly; a plain call would come back to this
    // override without end.
    if (!OnMainThread())
        return THeadlessProjectPrompt::AskSaveModifiedTemplate(text);
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll, DialogOwner());
    box.setObjectName(QStringLiteral("SaveModifiedTemplate"));
    // "All" saves this template and every later one without asking again.
    box.button(QMessageBox::YesToAll)->setText(QStringLiteral("&All"));
    // Enter saves while Escape does not: the default button and the escape button differ on
    // purpose, so both have to be set.
    box.setDefaultButton(QMessageBox::Yes);
    // Leaving the question unanswered leaves the template as it is.
    box.setEscapeButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return TSaveAnswer::Yes;
    case QMessageBox::YesToAll:
        return TSaveAnswer::All;
    default:
        return TSaveAnswer::No;
    }
}

bool TWidgetProjectPrompt::AskYesNo(const QString& text)
{
    if (!OnMainThread())
        return THeadlessProjectPrompt::AskYesNo(text);
    return Question(text);
}

std::optional<bool> TWidgetProjectPrompt::AskYesNoCancel(const QString& text)
{
    if (!OnMainThread())
        return THeadlessProjectPrompt::AskYesNoCancel(text);
    // Three outcomes need the optional: Yes is true, No is false, and Cancel, Escape or the close
    // button give no value. Callers must test for a value first, since a plain truth test of the
    // optional is true for No as well.
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, DialogOwner());
    box.setObjectName(QStringLiteral("YesNoCancel"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return true;
    case QMessageBox::No:
        return false;
    default:
        return std::nullopt;
    }
}

namespace {
// `startFolder` when the user may write there, else where dialogs of `kind` start.
QString WritableStartFolder(const QString& kind, const QString& startFolder)
{
    // An empty name is tested first because an empty path names no folder. A folder that is
    // missing, is really a file or cannot be written to gives way to the start folder for `kind`.
    return !startFolder.isEmpty() && QFileInfo(startFolder).isDir() && QFileInfo(startFolder).isWritable()
               ? startFolder
               : DialogStartFolder(kind);
}
} // namespace

QString TWidgetProjectPrompt::ChooseProjectSaveName(const QString& startFolder)
{
    if (!OnMainThread())
        return {};
    // The program's own folder is read-only: a project is saved where the
    // user keeps projects.
    QFileDialog dialog(DialogOwner(), QStringLiteral("Save Quillaby project as..."),
                       WritableStartFolder(QStringLiteral("Project"), startFolder), FileDialogFilter(kProjectFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The program manager asks about replacing a file itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Accepted with an empty selection is treated like Cancel, which keeps front() below from
    // reading an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // Remembered only after acceptance, so a cancelled dialog leaves the stored folder alone. The
    // kind "Project" is the same one WritableStartFolder falls back to.
    RememberDialogFolder(QStringLiteral("Project"), dialog.selectedFiles().front());
    return dialog.selectedFiles().front();
}

QString TWidgetProjectPrompt::ChooseProjectFile(const QString& title, const QString& startFolder)
{
    if (!OnMainThread())
        return {};
    QFileDialog dialog(DialogOwner(), title, startFolder, FileDialogFilter(kProjectFilter));
    // AnyFile lets the user type a name that does not exist, so the caller cannot take the
    // returned path as proof of a file.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

QStringList TWidgetProjectPrompt::ChooseFilesToOpen(const QString& title, const QString& startFolder,
                                                   const QString& filter)
{
    if (!OnMainThread())
        return {};
    QFileDialog dialog(DialogOwner(), title, startFolder, filter);
    // ExistingFiles allows several files at once and accepts only ones that exist. The filter goes
    // to the dialog unchanged, unlike the project filter, which passes through FileDialogFilter.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

bool TWidgetProjectPrompt::ConfirmOverwriteProject(const QString& path)
{
    // Without a user to ask, the answer is No and the existing file is not to be replaced.
    if (!OnMainThread())
        return false;
    return Question(QDir::toNativeSeparators(path) + QStringLiteral(" already exists.\nDo you want to replace it?"));
}

bool TWidgetProjectPrompt::ConfirmOverwritePartlyLoaded(const QString& path)
{
    if (!OnMainThread())
        return THeadlessProjectPrompt::ConfirmOverwritePartlyLoaded(path);
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(),
                    QStringLiteral("The project was only partly read from\n") + QDir::toNativeSeparators(path) +
                        QStringLiteral("\nSaving it there loses what could not be read.\n"
                                       "Do you want to save over this file anyway?"),
                    QMessageBox::Yes | QMessageBox::No, DialogOwner());
    // Enter must not start a save that loses data, so the safer button is the default.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void TWidgetProjectPrompt::ShowError(const QString& text)
{
    if (!OnMainThread())
        return THeadlessProjectPrompt::ShowError(text);
    QMessageBox::critical(DialogOwner(), QApplication::applicationDisplayName(), text);
}

void TWidgetProjectPrompt::ShowInformation(const QString& text)
{
    if (!OnMainThread())
        return THeadlessProjectPrompt::ShowInformation(text);
    QMessageBox::information(DialogOwner(), QApplication::applicationDisplayName(), text);
}

void TWidgetProjectPrompt::ShowSaveNotification()
{
    if (!OnMainThread())
        return;
    QApplication::beep();
    T_SaveNotificationForm::ShowNotice();
}

std::vector<TCustomTreeObject*> TWidgetProjectPrompt::ChooseEntriesToRemove(TDataContainerTreeObject* folder)
{
    // Without a folder there is nothing to list; the caller gets the same empty list as after
    // Cancel.
    if (!OnMainThread() || !folder)
        return {};
    T_DataRemovalDialog dialog(DialogOwner());
    dialog.SetDataContainer(folder);
    dialog.SetTitle(QStringLiteral("Select templates to remove from this project..."));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.GetSelectedObjects();
}

std::optional<QString> TWidgetProjectPrompt::EditText(const QString& caption, const QString& text)
{
    if (!OnMainThread())
        return std::nullopt;
    T_YearEditDialog dialog(DialogOwner());
    dialog.setWindowTitle(caption);
    dialog.SetText(text);
    // No value means cancelled, while an accepted empty entry comes back as an empty string;
    // callers can tell the two apart.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetText();
}

QString TWidgetProjectPrompt::ChooseFolder(const QString& startFolder)
{
    if (!OnMainThread())
        return {};
    // The start folder must be writable here, else the dialog opens where "Folder" dialogs start.
    // BrowseForFolder uses its start folder as given.
    QFileDialog dialog(DialogOwner(), QStringLiteral("Select a folder"),
                       WritableStartFolder(QStringLiteral("Folder"), startFolder));
    dialog.setFileMode(QFileDialog::Directory);
    // Has an effect only together with the Directory mode set just above.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

QString TWidgetProjectPrompt::BrowseForFolder(const QString& startFolder, const QString& prompt)
{
    if (!OnMainThread())
        return {};
    QFileDialog dialog(DialogOwner(), prompt, startFolder);
    dialog.setObjectName(QStringLiteral("BrowseForFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

namespace {
// The box of work that holds the event loop while it runs: it is put on the
// screen before the work starts and then painted whenever the percent it
// shows changes, not when the loop next runs.
class TProgressBox : public IProgressSteps
{
public:
    TProgressBox(const QString& caption, int steps)
    {
        m_box.setObjectName(QStringLiteral("ProjectProgress"));
        m_box.SetCaption(caption);
        m_box.SetMaxValue(steps);
        m_box.SetPosition(0);
        // show() sends the box a show event, which sets its percent to 0, so steps may be counted
        // only from here on. User input is left out of the event round below so that no click or
        // key can start other work inside this constructor.
        m_box.show();
        // Once on the screen, before the work starts, the box paints at once at every change.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // repaint() paints before it returns, whereas update() would wait for an event loop that
        // the coming work does not let run.
        m_box.repaint();
    }
    void StepIt() override
    {
        // The percent is compared before and after the step, so a long run of steps that leaves it
        // unchanged costs no painting.
        const int shown = m_box.GetShownPercent();
        m_box.StepIt();
        if (m_box.GetShownPercent() != shown)
            m_box.repaint();
    }

private:
    // Held by value and without a parent, so destroying the progress object takes the window off
    // the screen and no parent can delete it a second time.
    T_ProgressDialog m_box;
};
} // namespace

// The caller owns the box and ends it by releasing the pointer. Off the main thread the result is
// null, so it has to be checked before StepIt is called.
std::unique_ptr<IProgressSteps> TWidgetProjectPrompt::ShowProgress(const QString& caption, int steps)
{
    if (!OnMainThread())
        return nullptr;
    return std::make_unique<TProgressBox>(caption, steps);
}

bool TWidgetProjectPrompt::ChooseImportLocations(const QString& packagePath, TImportLocations& locations)
{
    if (!OnMainThread())
        return false;
    T_ImportProjectPackageDialog dialog(packagePath, locations, DialogOwner());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Assigned only after acceptance; the caller's locations also serve as the values the dialog
    // is opened with.
    locations = dialog.GetLocations();
    return true;
}

void TWidgetProjectPrompt::ShowVerificationReport(const TVerificationReportObject& report,
                                                  const QString& projectName)
{
    if (!OnMainThread())
        return;
    T_ValidationReportDialog dialog(DialogOwner());
    dialog.SetReport(&report, projectName);
    dialog.exec();
}

void TWidgetProjectPrompt::ShowLoadStatus(TProjectLoadStatus* status)
{
    if (!OnMainThread())
        return;
    // The old window goes first in either case, so a null status simply closes it and a new status
    // never leaves two windows open.
    m_loadStatus.reset();
    if (!status)
        return;
    m_loadStatus = std::make_unique<T_ProjectLoadStatusDialog>(*status);
    m_loadStatus->show();
    // Not modal: show() returns at once, and the direct repaint puts the contents on the screen
    // without waiting for the event loop.
    m_loadStatus->repaint();
}

bool TWidgetProjectPrompt::PrintDocument(const QString& documentName, const QString& html)
{
    if (!OnMainThread())
        return THeadlessProjectPrompt::PrintDocument(documentName, html);
    QPrinter printer(QPrinter::HighResolution);
    // An empty function is tested first, since calling one throws std::bad_function_call. Both a
    // missing set-up and a cancelled one return false with nothing printed.
    if (!SetUpPrinter || !SetUpPrinter(printer))
        return false;
    return PrintHtmlDocument(printer, documentName, html);
}

} // namespace qy
