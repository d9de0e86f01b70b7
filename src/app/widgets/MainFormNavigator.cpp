// The template navigator of the "Database" page: its panels, and the hooks
// through which its buttons, rows and menus reach the program and the project.

#include "MainForm.h"
#include "core/DialogFolders.h"
#include "MainFormLook.h"

#include "core/DataContainerTreeObject.h"
#include "core/Tools.h"
#include "core/widgets/TreeModel.h"
#include "project/ProgramManager.h"
#include "project/ProjectInterfaces.h"
#include "project/QuillabyProject.h"
#include "project/widgets/CommentsForm.h"
#include "templates/DataTemplate.h"
#include "templates/DataTemplatePointer.h"
#include "templates/SimulationObject.h"
#include "templates/NavigatorLayout.h"
#include "templates/widgets/CropModelTypeDialog.h"
#include "templates/widgets/DataTemplateNavigator.h"

#include "core/widgets/DesktopOpen.h"
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

namespace qy {

using namespace mainform;

// Fills the Database page with the template navigator and ties it to the open project.
// BuildNavigator makes the panels and sets the hooks, which look the project up when they run,
// pass the edit to it and then have the program refresh the pages concerned. ConnectNavigator
// later hands the project's folders to the panels, pairing categories and folders by index. That
// pairing is why the two tables must be equally long: a category added without its folder stops
// the build here instead of reading past the end of kDatabaseFolders.
static_assert(std::size(kDatabaseFolders) == kNavigatorCategories.size(),
              "one project folder per navigator category");

// Must run before ConnectNavigator, which does nothing while m_navigator is null. The category
// panels are added before the loop at the end, which can wire only the trees that GetPanels
// already returns.
void T_MainForm::BuildNavigator(QWidget* panel, QVBoxLayout* layout)
{
    m_navigator = new TDataTemplateNavigator(panel);
    m_navigator->SetColor(kNavigatorColour);
    m_navigator->AddCategoryPanels();
    layout->addWidget(m_navigator, 1);

    // A lookup and not a stored pointer: each hook copies it and so gets the project open at the
    // time of the click, or null when there is none.
    auto project = [this] { return m_program ? m_program->GetCurrentProject() : nullptr; };
    m_navigator->OnNewTemplate = [this, project](TDataContainerTreeObject* folder) {
        TQuillabyProject* current = project();
        if (!current || !folder)
            return;
        // Folders other than the crop folder pass model 1. For crops the dialog's answer replaces
        // it, and 0 leaves the project untouched.
        int model = 1;
        if (folder == current->GetCropTemplatesFolder()) {
            model = T_CropModelTypeDialog::Choose(this);
            if (model == 0)
                return;
        }
        current->GetTemplateLibrary().AddNewTemplate(folder, model);
        m_program->UpdateInputParameterForm();
    };
    m_navigator->OnImportTemplate = [this, project](TDataContainerTreeObject* folder) {
        TQuillabyProject* current = project();
        if (!current || !folder)
            return;
        // The folder this kind of template came from last, else beside the project.
        const QString last = NativeFilePath(GetAbsoluteFilePath(
            m_program->GetProgramDirectory(), m_program->GetProgramDirectoryMacro(), folder->GetLastSourcePath()));
        // The stored path is tested for being empty before its expanded form is tested for
        // existing; if either test fails, the dialog starts where DialogStartFolder says.
        const QString start = !folder->GetLastSourcePath().isEmpty() && QFileInfo(last).exists()
                                  ? last
                                  : DialogStartFolder(QStringLiteral("Template"), CurrentProjectFile());
        const QStringList files = QFileDialog::getOpenFileNames(
            this, QStringLiteral("Import ") + folder->GetCategoryName(), start,
            ImportFileFilter(folder->GetFileFilter(), folder == current->GetSoilTemplatesFolder()));
        // A cancelled dialog returns an empty list, so nothing is loaded.
        if (!files.isEmpty())
            current->LoadDataTemplate(folder, files);
        m_program->UpdateInputParameterForm();
    };
    m_navigator->OnRemoveTemplates = [this, project](TDataContainerTreeObject* folder) {
        TQuillabyProject* current = project();
        if (!current || !folder)
            return;
        const std::vector<TCustomTreeObject*> chosen = m_program->GetPrompt().ChooseEntriesToRemove(folder);
        if (!chosen.empty())
            current->GetTemplateLibrary().RemoveTemplates(folder, chosen);
    };
    m_navigator->OnRemoveTemplate = [this, project](TCustomDataTemplate* dataTemplate) {
        TQuillabyProject* current = project();
        if (!current || !dataTemplate)
            return;
        // Simulations lose their link to it: the user agrees first.
        const int users = int(dataTemplate->GetActiveList().size() + dataTemplate->GetInactiveList().size());
        // A template without users goes without a question. Active and inactive links both count:
        // 2 active and 1 inactive read "is used by 3 simulations", a single one "1 simulation".
        if (users > 0 &&
            !m_program->GetPrompt().AskYesNo(
                dataTemplate->GetColumnText(0) + QStringLiteral(" is used by ") + QString::number(users) +
                (users == 1 ? QStringLiteral(" simulation") : QStringLiteral(" simulations")) +
                QStringLiteral(".\nDo you wish to remove it from the project?")))
            return;
        current->GetEdits().DeleteElement(dataTemplate);
        m_program->UpdateInputParameterForm();
        m_program->UpdateOutput();
    };
    m_navigator->OnDuplicateTemplate = [this, project](TCustomDataTemplate* dataTemplate) {
        TQuillabyProject* current = project();
        // The inputs are refreshed only if DuplicateTemplate reports success.
        if (current && dataTemplate && current->GetEdits().DuplicateTemplate(dataTemplate))
            m_program->UpdateInputParameterForm();
    };
    m_navigator->OnTreeClick = [this](TTreeView* tree) {
        if (m_program && tree)
            m_program->RefreshDynamicHelp(SelectedObjects(*tree));
    };
    m_navigator->OnHelpIconClick = [this](TTreeView* tree) {
        if (m_program && tree)
            m_program->ShowDynamicHelp(SelectedObjects(*tree));
    };
    m_navigator->OnCanShowHelpIcon = [this] { return m_program != nullptr; };
    m_navigator->OnEditComments = [this](TCustomDataTemplate* dataTemplate) {
        // The order of the tests matters: the comments can be edited without a program, which is
        // needed just for the refresh after an accepted edit.
        if (dataTemplate && T_CommentsForm::EditComments(*dataTemplate, this) && m_program)
            m_program->UpdateOutput();
    };
    // The count of linked simulations: the simulations page with those that use the template selected.
    m_navigator->OnShowLinkedSimulations = [this, project](TCustomDataTemplate* dataTemplate) {
        TQuillabyProject* current = project();
        IOutputManager* manager = m_program ? m_program->GetCurrentAnalysisManager() : nullptr;
        if (!current || !dataTemplate || !manager)
            return;
        // The simulations page is brought up and refreshed before its tree is used, so the rows
        // looked up below are those of the current project.
        manager->SetProjectPage(0);
        m_program->UpdateInputParameterForm();
        TTreeView* tree = m_trees[0];
        TTreeModel* model = m_models[0];
        if (!tree || !model)
            return;
        // Select adds to what is already selected, so rows chosen earlier have to be cleared
        // first.
        tree->clearSelection();
        for (int i = 0; i < current->GetSimulationCount(); ++i) {
            TSimulationObject* simulation = current->GetSimulation(i);
            // One pointer to the template is enough, and null pointers are passed over.
            bool uses = false;
            for (TDataTemplatePointerTreeObject* pointer : simulation->GetTemplatePointerList())
                uses = uses || (pointer && pointer->GetDataTemplate() == dataTemplate);
            // An invalid index stands both for a simulation that does not use the template and for
            // one without a row in the model. If simulations 1 and 4 use it, both rows end up
            // selected and the last scroll is to 4.
            const QModelIndex row = uses ? model->IndexOf(simulation->GetNode()) : QModelIndex();
            if (row.isValid()) {
                tree->selectionModel()->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
                tree->scrollTo(row);
            }
        }
    };
    m_navigator->OnOpenFolder = [this](const QString& folder) {
        // An openUrl set in the options takes the place of the desktop call.
        if (m_options.openUrl)
            m_options.openUrl(DesktopUrl(folder));
        else
            OpenOnDesktop(folder, this);
    };
    m_navigator->OnInputsChanged = [this] {
        if (m_program) {
            m_program->NoteProjectEdited();
            m_program->UpdateOutput();
        }
    };
    // The parameter report follows the selection in every panel, and
    // "What's This?" (Shift+F1) shows it, as in the other input trees.
    for (TDataTemplatePanel* category : m_navigator->GetPanels()) {
        TTreeView* tree = category->GetTree();
        // Bound to the selection model the tree has now. Qt gives a view a new one when its model
        // is replaced, and this connection would not follow.
        connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, tree] {
            if (m_program)
                m_program->RefreshDynamicHelp(SelectedObjects(*tree));
        });
        // With the widget context the key acts only in the tree that has the focus, so the same
        // key on several trees is not ambiguous.
        auto* whatsThis = new QShortcut(QKeySequence::WhatsThis, tree, nullptr, nullptr, Qt::WidgetShortcut);
        connect(whatsThis, &QShortcut::activated, this, [this, tree] {
            if (m_program)
                m_program->ShowDynamicHelp(SelectedObjects(*tree));
        });
    }
}

void T_MainForm::ConnectNavigator()
{
    TQuillabyProject* project = m_program ? m_program->GetCurrentProject() : nullptr;
    if (!m_navigator || !project)
        return;
    // Emptied first, so that connecting again replaces the folders of the last call instead of
    // adding to them.
    m_navigator->ClearContainers();
    // Index i names the same kind in both tables; index 2, for example, takes the crop templates
    // folder. Reordering one table means reordering the other.
    for (std::size_t i = 0; i < kNavigatorCategories.size(); ++i)
        m_navigator->AddDataContainer(QString::fromLatin1(kNavigatorCategories[i].caption),
                                      project->GetFolder(kDatabaseFolders[i]));
    m_navigator->ConnectTreeObjects();
    // Parameters the input filter hides leave the trees.
    for (TProjectFolder folder : kDatabaseFolders)
        if (TDataContainerTreeObject* container = project->GetFolder(folder))
            container->UpdateVisibility();
}

// The outputs page lists the series trees of the runs' output objects; a
// simulation about to be deleted takes its own with it. The page lists them
// again when it is next connected or repainted after a run.
void T_MainForm::ClearOutputSelections()
{
    m_outputObjects.clear();
}

} // namespace qy
