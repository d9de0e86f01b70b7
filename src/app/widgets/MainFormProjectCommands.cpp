// The main window's project commands: the simulations page with its rules,
// its row menu and its buttons, and the project entries of the menus.

#include "MainForm.h"

#include "batch/widgets/BatchConfigurationRowDelegate.h"

#include "MainFormLook.h"
#include "core/widgets/TreeFilterTool.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"
#include "batch/BatchProcessManager.h"
#include "batch/BatchProcessObject.h"
#include "batch/widgets/BatchFileFormatDialog.h"
#include "core/DataContainerTreeObject.h"
#include "core/DialogFolders.h"
#include "project/ProgramManager.h"
#include "project/ProjectInterfaces.h"
#include "project/ProjectTemplateCommands.h"
#include "project/ProjectPackage.h"
#include "project/QuillabyProject.h"
#include "project/widgets/SimulationsTreeController.h"
#include "sensitivity/widgets/SensitivityPageButtons.h"
#include "sensitivity/widgets/SensitivityTreeController.h"
#include "templates/widgets/DataTemplateNavigator.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace qy {

// Builds the simulations, sensitivity and batch pages and the Project menu, and carries out their
// commands. Buttons, menu entries and tree rules lead to shared methods such as AddSimulation,
// which look up the current project when they run and do nothing without one. Most changes to the
// project's contents end in ProjectContentsChanged, which notes the edit and refreshes inputs and
// output. The trees must exist before the page builders run: index 0 holds the simulations, 3 the
// sensitivity analyses and 4 the batch configurations, and the filter bars used here follow the
// same numbering.
void T_MainForm::BuildSimulationsPage(QWidget* panel, QVBoxLayout* layout)
{
    TTreeView* tree = m_trees[0];
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_simulationsRules = new TSimulationsTreeController(
        tree, [this] { return m_program ? m_program->GetCurrentProject() : nullptr; });
    // The filter bar is tested at each call and not once here, so the hooks work whether or not it
    // exists yet.
    const auto recount = [this] {
        if (m_filterBars[0])
            m_filterBars[0]->UpdateCheckedCount();
    };
    // Notes the edit and refreshes the output, but leaves the input form alone. Changes that need
    // the input form refreshed as well go through ContentsChanged below.
    m_simulationsRules->Changed = [this, recount] {
        if (m_program) {
            m_program->NoteProjectEdited();
            m_program->UpdateOutput();
        }
        recount();
    };
    // A tick is saved with the project, and changes what runs and what the
    // page shown reports.
    m_simulationsRules->CheckToggled = [this, recount] {
        if (m_program) {
            m_program->NoteProjectEdited();
            m_program->UpdateOutput();
        }
        recount();
    };
    m_simulationsRules->ContentsChanged = [this] { ProjectContentsChanged(); };
    // A template icon of a simulation's row: the navigator page with that template shown.
    m_simulationsRules->GotoTemplate = [this](const QString& category, TDataTemplatePointerTreeObject* pointer) {
        IOutputManager* manager = m_program ? m_program->GetCurrentAnalysisManager() : nullptr;
        if (!pointer || !m_navigator || !manager)
            return;
        // The Database page is selected and refreshed before Goto, so that the navigator is on
        // show and up to date when it looks for the template.
        manager->SetProjectPage(1);
        m_program->UpdateInputParameterForm();
        m_navigator->Goto(category, pointer);
    };
    m_simulationsRules->DeleteSelected = [this](const std::vector<TCustomTreeObject*>& selection) {
        DeleteSelectedSimulations(selection);
    };

    auto* buttons = new QWidget(panel);
    buttons->setObjectName(QStringLiteral("SimulationButtons"));
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(2, 2, 2, 2);
    auto* addFolder = new QPushButton(QStringLiteral("Add Folder"), buttons);
    addFolder->setObjectName(QStringLiteral("ToolbarButton977"));
    auto* addSimulation = new QPushButton(QStringLiteral("Add Sim"), buttons);
    addSimulation->setObjectName(QStringLiteral("ToolbarButton9732"));
    auto* remove = new QPushButton(QStringLiteral("Remove"), buttons);
    remove->setObjectName(QStringLiteral("bRemoveSimulations"));
    row->addWidget(addFolder);
    row->addWidget(addSimulation);
    row->addWidget(remove);
    row->addStretch(1);
    connect(addFolder, &QPushButton::clicked, this, [this] { AddSimulationFolder(); });
    connect(addSimulation, &QPushButton::clicked, this, [this] { AddSimulation(); });
    connect(remove, &QPushButton::clicked, this, [this] {
        const std::vector<TCustomTreeObject*> selection = m_simulationsRules->SelectedObjects();
        // With rows selected, Remove deletes those after a question. With none, it hands over to
        // RemoveTemplates, whose number is of the same kind as the removalIndex used by the Remove
        // Templates menu.
        if (selection.empty()) {
            if (m_program)
                m_program->RemoveTemplates(12);
            ProjectContentsChanged();
        } else {
            DeleteSelectedSimulations(selection);
        }
    });
    layout->addWidget(buttons);
}

// Uses m_trees[3] without a test, so that tree has to be there already. The rules get a function
// for the analyses folder and not the folder itself, because the folder changes with the project
// and is null without one.
void T_MainForm::BuildSensitivityPage(QWidget* panel, QVBoxLayout* layout)
{
    m_sensitivityButtons = new TSensitivityPageButtons(panel);
    m_sensitivityButtons->OnNew = [this] { NewSensitivityAnalysis(); };
    m_sensitivityButtons->OnRemove = [this] {
        if (m_program)
            m_program->RemoveTemplates(13);
        ProjectContentsChanged();
    };
    layout->addWidget(m_sensitivityButtons);
    auto* rules = new TSensitivityTreeController(m_trees[3], [this]() -> TCustomContainerTreeObject* {
        TQuillabyProject* project = m_program ? m_program->GetCurrentProject() : nullptr;
        return project ? project->GetSensitivityAnalysesFolder() : nullptr;
    });
    rules->Changed = [this] {
        if (m_program)
            m_program->UpdateOutput();
        // This page has its own count in bar 3; ProjectContentsChanged recounts bar 0.
        if (m_filterBars[3])
            m_filterBars[3]->UpdateCheckedCount();
    };
}

// Serves both the page's New button and the menu entry.
void T_MainForm::NewSensitivityAnalysis()
{
    if (TQuillabyProject* p = m_program ? m_program->GetCurrentProject() : nullptr) {
        p->GetEdits().AddNewSensitivityAnalysis();
        ProjectContentsChanged();
    }
}

// The common last step after a change to the project's contents. Call it once the change is
// complete, since it refreshes the pages from the project as it stands; without a program it does
// nothing.
void T_MainForm::ProjectContentsChanged()
{
    if (!m_program)
        return;
    m_program->NoteProjectEdited();
    m_program->UpdateInputParameterForm();
    m_program->UpdateOutput();
    // Counted after the input form is refreshed, so that the number matches the rows now listed.
    if (m_filterBars[0])
        m_filterBars[0]->UpdateCheckedCount();
}

// Reached from the Add Sim button and from the Project menu. The menu disables its entries when no
// project is open, but the button stays enabled, so the test for a project is needed here.
void T_MainForm::AddSimulation()
{
    TQuillabyProject* project = m_program ? m_program->GetCurrentProject() : nullptr;
    if (!project)
        return;
    project->GetEdits().AddNewSimulation();
    ProjectContentsChanged();
}

// Like AddSimulation, but the folder is made by the template library and not by the project's
// edits.
void T_MainForm::AddSimulationFolder()
{
    TQuillabyProject* project = m_program ? m_program->GetCurrentProject() : nullptr;
    if (!project)
        return;
    project->GetTemplateLibrary().AddNewSimulationFolder();
    ProjectContentsChanged();
}

// Deletes the given rows' objects after a question; both the tree's own delete command and the
// Remove button come here. The number in the question is the length of the list: a folder passed
// alone reads as 1, however many simulations it holds.
void T_MainForm::DeleteSelectedSimulations(const std::vector<TCustomTreeObject*>& selection)
{
    TQuillabyProject* project = m_program ? m_program->GetCurrentProject() : nullptr;
    if (!project || selection.empty())
        return;
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(),
                    QStringLiteral("Are you sure you want to delete the ") + QString::number(selection.size()) +
                        QStringLiteral(" selected simulations/Folders??"),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("DeleteSelected"));
    // No is the default, so pressing Enter at once deletes nothing.
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes)
        return;
    // The rows go with their objects: nothing may point at them meanwhile.
    m_trees[0]->clearSelection();
    // The list holds plain pointers to the objects being deleted, so it must not be read after
    // this call.
    project->GetEdits().DeleteSelectedFolders(selection);
    ProjectContentsChanged();
}

// Unlike the two builders above, this one accepts a missing tree and then sets no delegate. A Qt
// view does not own its item delegate, so the tree is made the delegate's parent and the delegate
// goes when the tree goes.
void T_MainForm::BuildBatchProcessPage(QWidget* panel, QVBoxLayout* layout)
{
    auto* buttons = new QWidget(panel);
    buttons->setObjectName(QStringLiteral("BatchProcessButtons"));
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(2, 2, 2, 2);
    auto* add = new QPushButton(QStringLiteral("New"), buttons);
    add->setObjectName(QStringLiteral("bAddBatchProcess"));
    auto* remove = new QPushButton(QStringLiteral("Remove"), buttons);
    remove->setObjectName(QStringLiteral("bRemoveBatchProcess"));
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch(1);
    connect(add, &QPushButton::clicked, this, [this] { AddBatchConfiguration(); });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (m_program)
            m_program->RemoveTemplates(14);
        ProjectContentsChanged();
    });
    layout->addWidget(buttons);
    // Each configuration's row carries its status after its name.
    if (TTreeView* tree = GetInputTree(4))
        tree->setItemDelegate(new TBatchConfigurationRowDelegate(tree));
}

void T_MainForm::AddBatchConfiguration()
{
    // A new configuration from a preset: its row is selected and opened for its name.
    TQuillabyProject* project = m_program ? m_program->GetCurrentProject() : nullptr;
    // The cast gives null if the program's batch manager is of another type.
    // AddNewBatchConfiguration is handed the project and manager even when they are null, and a
    // null result ends the command.
    auto* manager = m_program ? dynamic_cast<TBatchProcessManager*>(m_program->GetBatchProcessManager()) : nullptr;
    TBatchProcessObject* configuration = AddNewBatchConfiguration(project, manager, this);
    if (!configuration)
        return;
    // The page is connected again first, so that the new configuration can get its row before the
    // row is looked for.
    ConnectInputPage(4);
    TTreeView* tree = GetInputTree(4);
    TTreeModel* model = tree ? tree->GetTreeModel() : nullptr;
    // A configuration that is in another model, or has no node, has no row here to select. It has
    // still been added; just the selecting and naming are left out.
    if (!model || configuration->GetTree() != model || !configuration->GetNode())
        return;
    const QModelIndex index = model->IndexOf(configuration->GetNode());
    tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
    tree->setCurrentIndex(index);
    // Making the row current can already open its editor, depending on the tree's edit triggers,
    // so a second edit is not started on top of it.
    if (!tree->IsEditing())
        tree->edit(index);
}

// Asks for a listing and has the program make scenarios from it. The project is tested before the
// dialog opens, so the user is not asked for a file that could not be used.
void T_MainForm::CreateScenariosFromListing()
{
    if (!m_program || !m_program->GetCurrentProject())
        return;
    QFileDialog dialog(this, QStringLiteral("Select a Climate-Soil text file..."),
                       DialogStartFolder(QStringLiteral("Listing"), CurrentProjectFile()),
                       QStringLiteral("Climate-Soil listings (*.txt *.csv);;All Files (*)"));
    dialog.setObjectName(QStringLiteral("ScenarioListingDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString listing = dialog.selectedFiles().first();
    // Stored under the same "Listing" key that gave the dialog its start folder, and only after a
    // file was accepted.
    RememberDialogFolder(QStringLiteral("Listing"), listing);
    TQuillabyProject* project = m_program->GetCurrentProject();
    // The number of entries in the simulations folder is the sign of success: 4 before and 10
    // after refreshes the pages, while 4 and 4 notes no edit.
    const int before = project->GetSimulationsFolder()->GetChildCount();
    m_program->GenerateScenariosFromListing(listing);
    // The project is compared first. If the call left another one open, the old pointer is not
    // followed.
    if (m_program->GetCurrentProject() == project && project->GetSimulationsFolder()->GetChildCount() != before)
        ProjectContentsChanged();
}

void T_MainForm::PrintProject()
{
    // The report, or a table after the printer set-up; charts and maps say they cannot be printed.
    if (m_program)
        m_program->Print();
}

// Adds three submenus that stay empty until the Project menu opens. They are refilled at each
// opening, because folders and captions belong to the project open at that moment.
void T_MainForm::BuildTemplateMenus(QMenu* project)
{
    QMenu* add = project->addMenu(QStringLiteral("New &Template"));
    add->setObjectName(QStringLiteral("NewTemplateMenu"));
    QMenu* load = project->addMenu(QStringLiteral("Add Template &Files"));
    load->setObjectName(QStringLiteral("LoadTemplateMenu"));
    QMenu* remove = project->addMenu(QStringLiteral("&Remove Templates"));
    remove->setObjectName(QStringLiteral("RemoveTemplatesMenu"));
    // The captions are the folders' own, read when the menus open.
    connect(project, &QMenu::aboutToShow, this, [this, add, load, remove] {
        // Emptied before the test for a project, so that entries of a project since closed do not
        // remain.
        add->clear();
        load->clear();
        remove->clear();
        TQuillabyProject* current = m_program ? m_program->GetCurrentProject() : nullptr;
        if (!current)
            return;
        for (const TFolderTemplateCommand& command : TemplateCommands()) {
            TDataContainerTreeObject* folder = current->GetFolder(command.folder);
            if (!folder)
                continue;
            const QString caption = folder->GetColumnText(0);
            // The entries keep the kind of folder and not the folder pointer. Another project may
            // be open by the time one is triggered, so each looks its folder up again.
            const TProjectFolder kind = command.folder;
            // Crops get a submenu with one entry for each model choice, and the entry passes its
            // model on. Other kinds that can be made new get a single entry and leave the model to
            // the default argument.
            if (command.makesNew && kind == TProjectFolder::CropTemplates) {
                QMenu* crops = add->addMenu(caption);
                for (const TCropModelChoice& choice : CropModelChoices())
                    connect(crops->addAction(choice.caption), &QAction::triggered, this, [this, kind, choice] {
                        if (TQuillabyProject* p = m_program ? m_program->GetCurrentProject() : nullptr) {
                            p->GetTemplateLibrary().AddNewTemplate(p->GetFolder(kind), choice.model);
                            ProjectContentsChanged();
                        }
                    });
            } else if (command.makesNew) {
                connect(add->addAction(caption), &QAction::triggered, this, [this, kind] {
                    if (TQuillabyProject* p = m_program ? m_program->GetCurrentProject() : nullptr) {
                        p->GetTemplateLibrary().AddNewTemplate(p->GetFolder(kind));
                        ProjectContentsChanged();
                    }
                });
            }
            // Loading is offered for every folder found, including kinds that cannot be made new.
            connect(load->addAction(caption + QStringLiteral("...")), &QAction::triggered, this, [this, kind] {
                TQuillabyProject* p = m_program ? m_program->GetCurrentProject() : nullptr;
                TDataContainerTreeObject* target = p ? p->GetFolder(kind) : nullptr;
                if (!target)
                    return;
                // A load that leaves the number of templates as it was, such as 5 before and 5
                // after, does not mark the project as edited; 5 and 7 does.
                const int before = target->GetChildCount();
                p->LoadDataTemplate(target);
                if (target->GetChildCount() != before)
                    ProjectContentsChanged();
            });
            // A negative index means the kind has no removal entry; 0 is a valid index.
            if (command.removalIndex >= 0) {
                // Copied because the entry is triggered long after the loop, when the reference to
                // command is gone.
                const int index = command.removalIndex;
                connect(remove->addAction(caption + QStringLiteral("...")), &QAction::triggered, this, [this, index] {
                    if (m_program)
                        m_program->RemoveTemplates(index);
                    ProjectContentsChanged();
                });
            }
        }
    });
}

void T_MainForm::BuildProjectMenu(QMenu* /*file*/)
{
    QMenu* project = new QMenu(QStringLiteral("&Project"), this);
    project->setObjectName(QStringLiteral("ProjectMenu"));
    // Goes in before the second menu of the bar: File and View become File, Project and View. With
    // fewer than two menus value(1) is null, and Qt then appends the new one at the end.
    menuBar()->insertMenu(menuBar()->actions().value(1), project);
    QAction* addSimulation = project->addAction(QStringLiteral("Add &Simulation"));
    addSimulation->setObjectName(QStringLiteral("aAddSimulation"));
    connect(addSimulation, &QAction::triggered, this, [this] { AddSimulation(); });
    QAction* addFolder = project->addAction(QStringLiteral("Add Simulation &Folder"));
    addFolder->setObjectName(QStringLiteral("aAddSimulationFolder"));
    connect(addFolder, &QAction::triggered, this, [this] { AddSimulationFolder(); });
    QAction* sensitivity = project->addAction(QStringLiteral("New Sensitivity &Analysis..."));
    sensitivity->setObjectName(QStringLiteral("aNewSensitivityAnalysis"));
    connect(sensitivity, &QAction::triggered, this, [this] { NewSensitivityAnalysis(); });
    QAction* batch = project->addAction(QStringLiteral("New &Batch Configuration..."));
    batch->setObjectName(QStringLiteral("aNewBatchConfiguration"));
    connect(batch, &QAction::triggered, this, [this] { AddBatchConfiguration(); });
    QAction* scenarios = project->addAction(QStringLiteral("Create Scenarios from Climate-Soil text File"));
    scenarios->setObjectName(QStringLiteral("miCreateScenariosFromListing"));
    connect(scenarios, &QAction::triggered, this, [this] { CreateScenariosFromListing(); });
    project->addSeparator();
    // Called before the connection below. Qt runs slots in the order they were connected, so at
    // each opening the submenus are refilled first and the entries enabled or disabled after that.
    BuildTemplateMenus(project);
    // Only with a project open.
    connect(project, &QMenu::aboutToShow, this, [this, project] {
        const bool open = m_program && m_program->GetCurrentProject();
        // The submenus' own entries are among these actions, so without a project they cannot be
        // opened either.
        for (QAction* a : project->actions())
            a->setEnabled(open);
    });
}

} // namespace qy
