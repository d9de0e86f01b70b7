// The main window's commands: the menus built from the command table, the
// export manager's actions in the Edit and File menus, the commands' enabled
// states and the handlers the window carries out itself.

#include "MainForm.h"
#include "core/DialogFolders.h"
#include "MainFormLook.h"

#include "CreditsForm.h"
#include "ProgressDialog.h"
#include "analyses/AnalysisManager.h"
#include "analyses/widgets/AnalysisFrame.h"
#include "app/BlankLineTool.h"
#include "app/MainMenuItems.h"
#include "core/Tools.h"
#include "project/ProgramManager.h"
#include "project/ProjectPackage.h"
#include "project/QuillabyProject.h"
#include "reports/ExportActions.h"
#include "reports/widgets/ExportManager.h"
#include "templates/SoilDataTemplate.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QSettings>
#include <map>

namespace qy {

using namespace mainform;

namespace {

// The extension must begin with its dot: here it follows the star of the pattern, and
// ExportProjectPackage cuts its first character off to get the default suffix.
const QString kPackageFilter = QStringLiteral("Quillaby project package (*") + kPackageExtension + QLatin1Char(')');
// Both keys are written as soon as the option changes and read back by ApplyViewSettings. Renaming
// one would lose the choice users have already stored.
const QString kWhiteBackgroundKey = QStringLiteral("View/UseWhiteOutputBackground");
const QString kMagnificationKey = QStringLiteral("View/DisplayMagnification");

QString Citation()
{
    return QStringLiteral("Tarnwick Authority (2008). Quillaby: a daily simulator for land-use evaluation, "
                          "version 5.49.03 beta. Tarnwick Authority, Natural Resources Sciences.");
}

} // namespace

// Works in two passes: first a top-level menu for each main menu name, then one action for each
// row of the command table, in table order. A row's menu must be one of the main menu names, since
// the map yields null for an unknown name and that pointer is then used.
void T_MainForm::BuildMenus()
{
    // Keyed by the plain name, without the ampersand, because that is how the table's rows name
    // their menu.
    std::map<QString, QMenu*> menus;
    for (const QString& name : MainMenuNames()) {
        // The ampersand makes the first letter the menu's Alt key mnemonic.
        QMenu* menu = menuBar()->addMenu(QLatin1Char('&') + name);
        menu->setObjectName(name + QStringLiteral("Menu"));
        menus[name] = menu;
        // The commands that need a project follow it also while the menu is closed.
        connect(menu, &QMenu::aboutToShow, this, &T_MainForm::UpdateCommandStates);
    }
    m_fileMenu = menus[QStringLiteral("File")];
    std::map<QString, QMenu*> submenus;
    for (const TMainMenuItem& item : MainMenuItems()) {
        auto* action = new QAction(QString::fromLatin1(item.caption), this);
        const QString name = QString::fromLatin1(item.name);
        // The object name is the command's identity: RunCommand receives the same text, and
        // ClearClashingShortcuts lists the action under it.
        action->setObjectName(name);
        // The table's strings are tested by their first character, so an absent shortcut, menu or
        // submenu must be an empty string and not null. Portable text reads the same on every
        // platform and in every language.
        if (*item.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut), QKeySequence::PortableText));
        action->setCheckable(item.checkable);
        action->setEnabled(!item.alwaysDisabled);
        // The signal is triggered, not toggled: setChecked does not emit it, so
        // UpdateCommandStates can set ticks without running commands. The name is captured by
        // value because the loop's variable is gone when the action fires.
        connect(action, &QAction::triggered, this, [this, name] { RunCommand(name); });
        // An action held by no menu must be added to the window itself, or its shortcut would have
        // nothing to act in.
        if (!*item.menu) {
            // Reached by its shortcut only.
            addAction(action);
            continue;
        }
        QMenu* menu = menus[QString::fromLatin1(item.menu)];
        if (*item.submenu) {
            // The reference points into the map, so creating the submenu below also records it for
            // later rows. Submenus are keyed by caption alone: rows with the same submenu caption
            // share the one made by the first of them, in that first row's menu.
            QMenu*& sub = submenus[QString::fromLatin1(item.submenu)];
            if (!sub) {
                // Only the row that creates the submenu can put a separator before it; the flag
                // has no effect on later rows of the same submenu. An empty menu gets none, so
                // that no menu opens with a line.
                if (item.separatorBefore && !menu->isEmpty())
                    menu->addSeparator();
                sub = menu->addMenu(QString::fromLatin1(item.submenu));
            }
            sub->addAction(action);
            continue;
        }
        // This separator is added whatever the row's own flag says, because m_recentAnchor must
        // exist.
        if (name == QLatin1String("Exit1")) {
            // The recent projects follow this separator.
            m_recentAnchor = menu->addSeparator();
        } else if (item.separatorBefore && !menu->isEmpty()) {
            menu->addSeparator();
        }
        menu->addAction(action);
    }
    // GetAction can find these only after the loop has made them. The autoload option starts
    // ticked, and setting the tick here runs no command.
    m_autoload = GetAction(QStringLiteral("miAutoloadLastProjectOnStartup"));
    m_autoload->setChecked(true);
    m_treatMissingAsZeros = GetAction(QStringLiteral("aTreatMissingAsZeros"));
    BuildProjectMenu(m_fileMenu);
}

// Must run after BuildMenus, since it places the export actions relative to items already in the
// menus. Without a program manager, or with an export manager of another type, the cast gives null
// and the menus stay as they are.
void T_MainForm::BindExportActions()
{
    auto* exports = dynamic_cast<TExportManager*>(m_program ? m_program->GetExportManager() : nullptr);
    if (!exports)
        return;
    for (const TExportMenuPlace& place : ExportMenuPlaces()) {
        QAction* before = GetAction(QString::fromLatin1(place.before));
        QMenu* menu = nullptr;
        // Only the direct items of the top-level menus are searched, not those of submenus. If the
        // item is not found, the place is skipped.
        for (QAction* bar : menuBar()->actions())
            if (bar->menu() && bar->menu()->actions().contains(before))
                menu = bar->menu();
        if (!menu)
            continue;
        // The separator above the item stays above it: the export actions go before it.
        const QList<QAction*> items = menu->actions();
        // With items A, separator, B and B as the item to go before, the anchor is the separator
        // and the result is A, exports, separator, B. With just A, B the anchor is B, and a
        // separator is added below the exports, giving A, exports, separator, B again.
        const qsizetype at = items.indexOf(before);
        QAction* anchor = at > 0 && items[at - 1]->isSeparator() ? items[at - 1] : before;
        // Each action goes directly before the same anchor, so they end up in the order in which
        // the place lists them.
        for (int id : place.actions)
            menu->insertAction(anchor, exports->GetAction(static_cast<TExportAction>(id)));
        if (anchor == before)
            menu->insertSeparator(before);
    }
    // Comes last because the export actions bring shortcuts of their own, which must be in the
    // menus before clashes can be judged.
    ClearClashingShortcuts();
}

// Qt treats a shortcut shared by two enabled actions as ambiguous and triggers neither, so the
// later holders have to give it up. The actions are flattened into one list whose order decides
// who wins.
void T_MainForm::ClearClashingShortcuts()
{
    // Every action in the order of the menus, submenus after their item, then
    // the commands reached only by their shortcuts.
    std::vector<QAction*> actions;
    // A std::function, because the walk calls itself for submenus and a plain lambda has no name
    // to call itself by.
    const std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            // Pushed before the descent, so a submenu's own entry stands ahead of its items.
            // Separators are left out, as they hold no shortcut.
            actions.push_back(action);
            if (action->menu())
                walk(action->menu());
        }
    };
    for (QAction* bar : menuBar()->actions())
        if (bar->menu())
            walk(bar->menu());
    // The qualification is needed: the local vector hides the inherited function of the same name.
    // These actions come last, so they lose a clash with a menu item.
    for (QAction* action : QWidget::actions())
        actions.push_back(action);
    // Built in step with the actions: the indices that ShortcutsToClear returns for the holders
    // are used directly on the action list, so no entry may be skipped or reordered here.
    std::vector<TShortcutHolder> holders;
    for (QAction* action : actions)
        holders.push_back({action->objectName(), action->shortcut().toString(QKeySequence::PortableText)});
    for (int i : ShortcutsToClear(holders))
        actions[static_cast<size_t>(i)]->setShortcut(QKeySequence());
}

// Runs when a top-level menu is about to open, after a command and after the view settings are
// applied. Commands that are always disabled stay so even with a project open; the others are
// enabled if a project is open or they need none.
void T_MainForm::UpdateCommandStates()
{
    const bool open = m_program && m_program->GetCurrentProject();
    for (const TMainMenuItem& item : MainMenuItems())
        if (QAction* action = GetAction(QString::fromLatin1(item.name)))
            action->setEnabled(!item.alwaysDisabled && (open || !item.needsProject));
    // The tick is set from the program's flag and not left to Qt, which flips a checkable action
    // on each click. The two therefore agree again even if the command failed or the user
    // declined.
    if (QAction* white = GetAction(QStringLiteral("aUseWhiteOutputBackground")))
        white->setChecked(m_program && m_program->GetUseWhiteOutputBackground());
    if (QAction* curveNumber = GetAction(QStringLiteral("aChangeForce2011CN")))
        curveNumber->setChecked(m_program && m_program->GetForce2011CurveNoFn());
    UpdateVerificationPanel();
}

// The action's tick is itself the stored value of this option. The answer is false if the action
// does not exist.
bool T_MainForm::GetShowExtendedSoilParameters() const
{
    QAction* action = GetAction(QStringLiteral("cbShowExtendedSoilParameters"));
    return action && action->isChecked();
}

// Unknown names, and calls made without a program manager, are ignored. The branches below compare
// names as text, so renaming a command in the table means renaming it here too.
void T_MainForm::RunCommand(const QString& name)
{
    const TMainMenuItem* item = FindMainMenuItem(name);
    if (!item || !m_program)
        return;
    // A shortcut reaches a command whose menu was not opened since the project went.
    if (item->needsProject && !m_program->GetCurrentProject())
        return;
    // Commands are started from Qt signals, and an exception must not escape into the event loop.
    // Whatever is thrown ends in the handler below.
    try {
        // Taken before the command runs, so it may be used only in branches that have not replaced
        // or closed the project first.
        TQuillabyProject* project = m_program->GetCurrentProject();
        if (name == QLatin1String("aNewProject")) {
            m_program->CreateNewProject(false);
        } else if (name == QLatin1String("aOpenProject")) {
            OpenProjectFromDialog();
        } else if (name == QLatin1String("aOpenFile")) {
            const QString path = QFileDialog::getOpenFileName(
                this, QStringLiteral("Please select a file to open..."),
                DialogStartFolder(QStringLiteral("File"), CurrentProjectFile()),
                QStringLiteral("Quillaby compatible files (*.qyk *.p51 *.geojson *.xslt *.bmp);;"
                               "Quillaby project (*.qyk);;Climate Data (*.p51);;Map File (*.geojson);;"
                               "Report Template (*.xslt);;Logo Image (*.bmp);;All Files (*)"));
            RememberDialogFolder(QStringLiteral("File"), path);
            if (!path.isEmpty())
                m_program->OpenFile(path);
        } else if (name == QLatin1String("aSaveProject")) {
            m_program->SaveProject();
        } else if (name == QLatin1String("aSaveProjectAs")) {
            m_program->SaveProjectAs();
        } else if (name == QLatin1String("aImportProjectPackage")) {
            ImportProjectPackage();
        } else if (name == QLatin1String("aExportProjectPackage")) {
            ExportProjectPackage();
        } else if (name == QLatin1String("aPrintProject")) {
            PrintProject(); // the program manager prints by the current output page
        } else if (name == QLatin1String("aPrinterSetup")) {
            // Made on first use and then kept, so a second set-up starts from the choices of the
            // first.
            if (!m_printer)
                m_printer = std::make_unique<QPrinter>();
            if (m_options.printerSetup) {
                m_options.printerSetup(*m_printer, this);
            } else {
                QPageSetupDialog dialog(m_printer.get(), this);
                dialog.setObjectName(QStringLiteral("PrinterSetupDialog1"));
                dialog.exec();
            }
        } else if (name == QLatin1String("Exit1")) {
            // Sends a close event instead of quitting outright, so the window's closeEvent
            // override still has its say.
            close();
        } else if (name == QLatin1String("aEditProjectSettings")) {
            m_program->EditProjectSettings();
        } else if (name == QLatin1String("aAssignTextEditor")) {
            ChangeTextEditor();
        } else if (name == QLatin1String("miAutoloadLastProjectOnStartup")) {
            // The tick is the option; it is written with the window's options.
        } else if (name == QLatin1String("aChangeForce2011CN")) {
            ChangeForce2011CurveNoFn();
        } else if (name == QLatin1String("cbShowExtendedSoilParameters")) {
            // When a checkable action is triggered, Qt has already flipped its tick, so the value
            // read here is the new one.
            TSoilDataTemplate::SetShowExtendedParameters(GetShowExtendedSoilParameters());
            m_program->UpdateInputParameterForm();
        } else if (name == QLatin1String("aTreatMissingAsZeros")) {
            // Results obtained under the previous setting no longer hold, so every simulation is
            // marked modified before the model runs are updated. Without a project only the
            // setting changes.
            m_program->SetTreatMissingAsZeros(m_treatMissingAsZeros->isChecked());
            if (project) {
                project->MarkAllSimulationsModified();
                m_program->UpdateModelRuns();
            }
        } else if (name == QLatin1String("aSetupVerificationProject") ||
                   name == QLatin1String("miSelectVerificationProject") ||
                   name == QLatin1String("aRunVerification") || name == QLatin1String("aValidateAtStartup")) {
            RunVerificationCommand(name);
        } else if (name == QLatin1String("aUseWhiteOutputBackground")) {
            // Inverts the program's flag and does not read the tick, so the result is the same
            // whether the command came from the menu or by name.
            SetWhiteOutputBackground(!m_program->GetUseWhiteOutputBackground());
        } else if (name == QLatin1String("aIncreaseDisplayMagnification")) {
            // No check for the limits is needed here: the setter clamps, so increasing at 5 stays
            // at 5 and decreasing at 0 stays at 0.
            SetDisplayMagnification(m_magnification + 1);
        } else if (name == QLatin1String("aDecreaseDisplayMagnification")) {
            SetDisplayMagnification(m_magnification - 1);
        } else if (name == QLatin1String("aWelcomeToQuillaby")) {
            ShowHelpContext(0);
        } else if (name == QLatin1String("ReferencingQuillaby20081")) {
            QMessageBox box(QMessageBox::Information, windowTitle(),
                            QStringLiteral("To reference this software, please use...\n\n") + Citation(),
                            QMessageBox::Ok, this);
            box.setObjectName(QStringLiteral("ReferencingQuillaby"));
            box.exec();
        } else if (name == QLatin1String("About1")) {
            T_CreditsForm credits(this);
            credits.exec();
        } else if (name == QLatin1String("Action4")) {
            // Unsaved work is offered for saving first; Cancel keeps the project.
            if (!m_program->OfferToSave(m_program->GetNormalProject(), true))
                return;
            m_program->RemoveNormalProject();
            ShowStartPanel();
        } else if (name == QLatin1String("Action6") || name == QLatin1String("Action7")) {
            MemoryCommand(name == QLatin1String("Action6"));
        } else if (name == QLatin1String("aCorvinsLineRemoveFix")) {
            RemoveBlankLinesFromUsrFiles();
        } else if (name == QLatin1String("Action2") || name == QLatin1String("Action3")) {
            DiagnosticSimulationCommand(*project, name == QLatin1String("Action2"));
        }
    } catch (...) {
        // The failure is reported under the command's name with a suffix, for example
        // "aSaveProjectExecute".
        ReportError(name + QStringLiteral("Execute"));
    }
    // Runs after a failure as well, since a command may have opened or closed a project before it
    // threw.
    UpdateCommandStates();
}

// The Shift key is read before the file dialog opens, because the user may well have let go of it
// by the time a file is chosen. Cancelling gives an empty path and imports nothing.
void T_MainForm::ImportProjectPackage()
{
    // Shift held: the location dialog per kind of file; else one folder for everything.
    const bool perKind = QApplication::keyboardModifiers() & Qt::ShiftModifier;
    const QString start = DialogStartFolder(QStringLiteral("Package"), CurrentProjectFile());
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Please select a project package to import..."), start, kPackageFilter);
    RememberDialogFolder(QStringLiteral("Package"), path);
    if (!path.isEmpty())
        m_program->ImportProjectPackage(path, perKind);
}

void T_MainForm::ExportProjectPackage()
{
    QFileDialog dialog(this, QStringLiteral("Please type in a file name to save package..."),
                       DialogStartFolder(QStringLiteral("Package"), CurrentProjectFile()), kPackageFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix is set without its dot. A name typed without an extension gets this one added by
    // the dialog.
    dialog.setDefaultSuffix(kPackageExtension.mid(1));
    dialog.setObjectName(QStringLiteral("ExportProjectPackageDialog"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    RememberDialogFolder(QStringLiteral("Package"), dialog.selectedFiles().first());
    m_program->ExportProjectPackage(dialog.selectedFiles().first());
}

// The stored path is expanded with the root directory and the program directory macro, and the
// chosen one is shortened with the same two. Both calls must keep using the same pair, or a stored
// path would not expand back to the chosen file. Cancelling leaves the editor as it was.
void T_MainForm::ChangeTextEditor()
{
    const QString current = m_program->GetDefaultTextEditor().trimmed();
    const QString start =
        current.isEmpty()
            ? DialogStartFolder(QStringLiteral("TextEditor"), CurrentProjectFile())
            : NativeFilePath(GetAbsoluteFilePath(m_rootDirectory, m_program->GetProgramDirectoryMacro(), current));
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Please select a text editor to use as default..."), start,
                                     QStringLiteral("All Files (*)"));
    RememberDialogFolder(QStringLiteral("TextEditor"), path);
    if (!path.isEmpty())
        m_program->SetDefaultTextEditor(GetRelativeFilePath(m_rootDirectory, m_program->GetProgramDirectoryMacro(), path));
}

// ---- Output options --------------------------------------------------------------------------------

void T_MainForm::SetWhiteOutputBackground(bool on)
{
    // The program manager must exist, as m_program is used unchecked. It and the analysis manager
    // take the new value before the loop below asks each analysis to apply the manager's settings.
    m_program->SetUseWhiteOutputBackground(on);
    if (auto* manager = dynamic_cast<TAnalysisManager*>(m_program->GetAnalysisManager()))
        manager->SetWhiteBackground(on);
    Settings().setValue(kWhiteBackgroundKey, on);
    // Every analysis takes it at once, not only the one shown.
    ForEachAnalysis([](T_CustomAnalysis& analysis) {
        analysis.ApplyManagerSettings();
        analysis.RepaintCharts();
    });
    m_program->UpdateOutput();
}

void T_MainForm::SetDisplayMagnification(int step)
{
    // The clamped step is what gets stored and passed on: a request for 6 becomes 5, and one for
    // -1 becomes 0. As with the white background, the program manager must exist.
    m_magnification = std::clamp(step, 0, 5);
    Settings().setValue(kMagnificationKey, m_magnification);
    ForEachAnalysis([this](T_CustomAnalysis& analysis) { analysis.SetDisplayMagnification(m_magnification); });
    m_program->UpdateOutput();
}

// The reading counterpart of the two setters above: it takes the stored values into the program
// and the analyses and writes nothing to the settings.
void T_MainForm::ApplyViewSettings()
{
    if (!m_program)
        return;
    // Only a stored value overrides the program's own flag; without the key, reading it would
    // force the flag to false.
    if (Settings().contains(kWhiteBackgroundKey))
        m_program->SetUseWhiteOutputBackground(Settings().value(kWhiteBackgroundKey).toBool());
    // Passes on the program's flag, not the stored value, so the two agree whether or not the key
    // was present.
    if (auto* manager = dynamic_cast<TAnalysisManager*>(m_program->GetAnalysisManager()))
        manager->SetWhiteBackground(m_program->GetUseWhiteOutputBackground());
    // A missing or non-numeric entry reads as 0, and the clamp keeps an edited settings file in
    // range: 9 becomes 5.
    m_magnification = std::clamp(Settings().value(kMagnificationKey, 0).toInt(), 0, 5);
    ForEachAnalysis([this](T_CustomAnalysis& analysis) {
        analysis.SetDisplayMagnification(m_magnification);
        analysis.ApplyManagerSettings();
    });
    UpdateCommandStates();
}

// Does nothing without a program manager or with an analysis manager of another type, so callers
// need not test for either. Analyses that are not T_CustomAnalysis are passed over.
void T_MainForm::ForEachAnalysis(const std::function<void(T_CustomAnalysis&)>& apply) const
{
    auto* manager = dynamic_cast<TAnalysisManager*>(m_program ? m_program->GetAnalysisManager() : nullptr);
    if (!manager)
        return;
    for (int i = 0; i < manager->GetAnalysisCount(); ++i)
        if (auto* analysis = dynamic_cast<T_CustomAnalysis*>(manager->GetAnalysis(i)))
            apply(*analysis);
}

// ---- Developer commands ----------------------------------------------------------------------------

void T_MainForm::MemoryCommand(bool addProject)
{
    // Both replace the open project: unsaved work is offered for saving first.
    if (!m_program->OfferToSave(m_program->GetNormalProject(), true))
        return;
    // Read after the offer to save, so that whatever saving allocates stays out of the figure.
    const std::optional<std::int64_t> before = AllocatedBytes();
    if (addProject) {
        m_program->InitialiseNormalProject();
        m_program->SetCurrentProject(nullptr);
    } else {
        m_program->RemoveNormalProject();
        m_program->SetCurrentProject(nullptr);
        m_program->SetNormalProject(nullptr);
    }
    // Read before the start panel and the message box appear, so that their own memory is not
    // counted.
    const std::optional<std::int64_t> after = AllocatedBytes();
    ShowStartPanel();
    // The difference is signed: 5000000 bytes before and 4200000 after gives -800000. If either
    // reading is unavailable, the report says "not known".
    const QString change = before && after ? FormatThousands(*after - *before) : QStringLiteral("not known");
    QMessageBox box(QMessageBox::Information, windowTitle(),
                    (addProject ? QStringLiteral("Project Added - Memory wasted .\nChange in Allocated = ")
                                : QStringLiteral("Project Newed .\nChange in Allocated = ")) +
                        change,
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("MemoryReport"));
    box.exec();
}

void T_MainForm::DiagnosticSimulationCommand(TQuillabyProject& project, bool add)
{
    QString text;
    // Deleting with none left only reports that fact and does not touch the project. Adding skips
    // this test.
    if (!add && project.GetDiagnosticSimulationCount() == 0) {
        text = QStringLiteral("No Sims remaining");
    } else {
        // The two readings enclose nothing but the add or delete, so the text and the message box
        // do not distort the change shown.
        const std::optional<std::int64_t> before = AllocatedBytes();
        if (add)
            project.AddDiagnosticSimulation();
        else
            project.DeleteDiagnosticSimulation();
        const std::optional<std::int64_t> after = AllocatedBytes();
        // The count is read after the change, so it is the new total.
        text = (add ? QStringLiteral("Sim added.\nTotal Count = ") : QStringLiteral("Sim deleted.\nTotal Count = ")) +
               QString::number(project.GetDiagnosticSimulationCount()) + QStringLiteral("\nChange in Allocated = ") +
               (before && after ? QString::number(*after - *before) : QStringLiteral("not known"));
    }
    QMessageBox box(QMessageBox::Information, windowTitle(), text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("DiagnosticSimulationReport"));
    box.exec();
}

bool T_MainForm::RemoveBlankLines(const QString& file, QStringList& report)
{
    QString error;
    // The qualification is needed: inside the class, the plain name would find this method and not
    // the tool's free function.
    if (qy::RemoveBlankLines(file, report, &error))
        return true;
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("The file %1 could not be rewritten: %2")
                             .arg(QDir::toNativeSeparators(file), error));
    return false;
}

// Asks twice, first before the folder is chosen and again once the number of files is known. No
// file is rewritten until the second question is answered with OK.
void T_MainForm::RemoveBlankLinesFromUsrFiles()
{
    QMessageBox confirm(QMessageBox::Question, windowTitle(),
                        QStringLiteral("You are about to scan a directory for .usr files and remove any blank lines "
                                       "in files that you find. \nDo you wish to continue?"),
                        QMessageBox::Yes | QMessageBox::No, this);
    confirm.setObjectName(QStringLiteral("BlankLinesConfirm"));
    if (confirm.exec() != QMessageBox::Yes)
        return;
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Select Working Directory!"),
                                                             m_rootDirectory);
    if (folder.isEmpty())
        return;
    QStringList files;
    FindFilesRecursive(QStringLiteral("*.usr"), folder, true, &files);
    // With no matching file the command ends here without a message.
    if (files.isEmpty())
        return;
    QMessageBox found(QMessageBox::Warning, windowTitle(),
                      QString::number(files.size()) +
                          QStringLiteral(" files have been found. Click OK to remove blank lines from these files."),
                      QMessageBox::Ok | QMessageBox::Cancel, this);
    found.setObjectName(QStringLiteral("BlankLinesFound"));
    if (found.exec() != QMessageBox::Ok)
        return;
    // The report opens with the number found, and the same list is then handed to the tool for
    // each file, so the summary is built from a single record of the run.
    QStringList report{QStringLiteral("Found ") + QString::number(files.size()) + QStringLiteral(" files")};
    {
        // The block limits the dialog's life: it is destroyed before the summary opens.
        T_ProgressDialog progress;
        progress.setObjectName(QStringLiteral("BlankLinesProgress"));
        progress.SetCaption(QStringLiteral("Removing blank lines - Please wait..."));
        // One step per file. With three files and a failure on the second, the bar stops at 1.
        progress.SetMaxValue(static_cast<int>(files.size()));
        progress.SetPosition(0);
        progress.show();
        int done = 0;
        for (const QString& file : std::as_const(files)) {
            // The tool stops at its first failure; files already rewritten stay so.
            if (!RemoveBlankLines(file, report))
                break;
            progress.SetPosition(++done);
            // The loop holds the main thread, so the dialog can repaint only when events are
            // processed here. Leaving user input out keeps a click or shortcut from starting
            // another command halfway through; such events wait until later.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        progress.hide();
    }
    // Shown after an early stop too, with the report as far as it got.
    QMessageBox summary(QMessageBox::Information, windowTitle(), BlankLineToolSummary(report), QMessageBox::Ok, this);
    summary.setObjectName(QStringLiteral("BlankLinesSummary"));
    summary.exec();
}

} // namespace qy
