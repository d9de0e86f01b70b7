// Which simulations use a template: after every change the templates of the
// example project list the ticked simulations linked to them as active and
// the others as inactive, and a template nobody links to lists none.

#include "ProjectTestSupport.h"

#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "project/TemplateUsage.h"
#include "core/DataContainerTreeObject.h"
#include "templates/DataTemplate.h"
#include "templates/DataTemplatePointer.h"
#include "templates/SimulationObject.h"

#include <algorithm>

using namespace qy;
using namespace qy::test;

namespace {

const QString kExample = QStringLiteral(QY_EXAMPLE_DATA "/Champion.qyk");

class TemplateUsageTest : public ProgramFolderTest
{
};

TCustomDataTemplate* SoilOf(TSimulationObject* simulation)
{
    return simulation->GetSoilPointer()->GetDataTemplate();
}

QStringList Trimmed(const QStringList& names)
{
    QStringList out;
    for (const QString& n : names)
        out << n.trimmed();
    out.sort();
    return out;
}

// The names of the simulations linked to the soil, as the lists must hold them.
QStringList LinkedNames(TQuillabyProject& project, TCustomDataTemplate* soil, bool ticked)
{
    QStringList names;
    for (TSimulationObject* s : project.GetSimulationList())
        if (SoilOf(s) == soil && (s->GetCheckState() == kCheckStateChecked) == ticked)
            names << s->GetShortDescription().trimmed();
    names.sort();
    return names;
}

TEST_F(TemplateUsageTest, EveryChangeRebuildsTheActiveAndInactiveListsFromTheLinks)
{
    // The lists are the subject here, not a run: no engine reads the
    // simulations while the test ticks and relinks them.
    TProgramManagerOptions options = Headless();
    options.engineThreads = false;
    TProgramManager pm(options);
    ASSERT_TRUE(pm.LoadFromFile(kExample, false));
    TQuillabyProject& project = *pm.GetCurrentProject();
    ASSERT_EQ(project.GetSimulationCount(), 8);
    pm.UpdateOutput();

    TSimulationObject* first = project.GetSimulation(0);
    TCustomDataTemplate* soil = SoilOf(first);
    ASSERT_NE(soil, nullptr);
    const QStringList active = LinkedNames(project, soil, true);
    ASSERT_FALSE(active.isEmpty());
    EXPECT_EQ(Trimmed(soil->GetActiveList()), active);
    EXPECT_TRUE(soil->GetInactiveList().isEmpty());
    EXPECT_TRUE(soil->GetUsageHint().contains(QStringLiteral("ACTIVE")));

    // Unticked: the simulation moves to the inactive list at once, and only once.
    first->SetCheckState(kCheckStateUnchecked);
    pm.UpdateOutput();
    EXPECT_EQ(Trimmed(soil->GetActiveList()), LinkedNames(project, soil, true));
    EXPECT_EQ(Trimmed(soil->GetInactiveList()), QStringList{first->GetShortDescription().trimmed()});
    pm.UpdateOutput();
    EXPECT_EQ(soil->GetInactiveList().size(), 1);

    // Linked elsewhere: the old template forgets it.
    TCustomDataTemplate* other = nullptr;
    for (TCustomTreeObject* child : project.GetSoilTemplatesFolder()->GetChildList())
        if (auto* t = dynamic_cast<TCustomDataTemplate*>(child); t && t != soil)
            other = t;
    ASSERT_NE(other, nullptr);
    first->GetSoilPointer()->SetDataTemplate(other);
    UpdateTemplateConnections(project);
    EXPECT_TRUE(soil->GetInactiveList().isEmpty());
    EXPECT_TRUE(Trimmed(other->GetInactiveList()).contains(first->GetShortDescription().trimmed()));
}

// The names of the simulations that link the template anywhere, ticked or not.
QStringList UsersOf(TQuillabyProject& project, TCustomDataTemplate* dataTemplate, bool ticked)
{
    QStringList names;
    for (TSimulationObject* s : project.GetSimulationList()) {
        const auto& pointers = s->GetTemplatePointerList();
        const bool links = std::any_of(pointers.begin(), pointers.end(), [dataTemplate](auto* p) {
            return p && p->GetDataTemplate() == dataTemplate;
        });
        if (links && (s->GetCheckState() == kCheckStateChecked) == ticked)
            names << s->GetShortDescription().trimmed();
    }
    names.sort();
    return names;
}

struct TYes : THeadlessProjectPrompt
{
    bool AskYesNo(const QString& text) override
    {
        questions << text;
        return true;
    }
    QStringList questions;
};

// Two simulations moved into a new folder and the folder deleted with its
// contents: no template lists them as users any more, the list of
// simulations to run holds none of them, and their numbers find nothing.
TEST_F(TemplateUsageTest, DeletingAFolderWithItsSimulationsLeavesNoLinkToThem)
{
    TProgramManagerOptions options = Headless();
    options.engineThreads = false;
    TProgramManager pm(options);
    ASSERT_TRUE(pm.LoadFromFile(kExample, false));
    TQuillabyProject& project = *pm.GetCurrentProject();
    auto prompt = std::make_shared<TYes>();
    programPrompt->target = prompt;

    TSimulationObject* first = project.GetSimulation(0);
    TSimulationObject* second = project.GetSimulation(1);
    const int ids[] = {first->GetIndex(), second->GetIndex()};
    TCustomContainerTreeObject* folder =
        project.GetTemplateLibrary().MoveSimulationsToNewFolder({first, second});
    ASSERT_NE(folder, nullptr);
    ASSERT_EQ(folder->GetChildCount(), 2);
    pm.UpdateOutput();
    project.RebuildActiveSimulationLists();
    ASSERT_EQ(project.GetSimulationsToRun().size(), 8u);
    TCustomDataTemplate* soil = SoilOf(first);
    ASSERT_TRUE(Trimmed(soil->GetActiveList()).contains(first->GetShortDescription().trimmed()));

    ASSERT_TRUE(project.GetEdits().DeleteSelectedFolders({folder}));
    EXPECT_EQ(prompt->questions.size(), 1) << "asked once for the folder and its contents";
    EXPECT_EQ(project.GetSimulationCount(), 6);
    for (int id : ids)
        EXPECT_EQ(project.GetSimulationByID(id), nullptr) << id;
    const std::vector<TSimulationObject*> remaining = project.GetSimulationList();
    for (TSimulationObject* s : project.GetSimulationsToRun())
        EXPECT_NE(std::find(remaining.begin(), remaining.end(), s), remaining.end());
    EXPECT_EQ(project.GetSimulationsToRun().size(), 6u);
    for (int f = 0; f < kProjectFolderCount; ++f) {
        TDataContainerTreeObject* templates = project.GetFolder(static_cast<TProjectFolder>(f));
        if (!templates)
            continue;
        for (TCustomTreeObject* child : templates->GetChildList())
            if (auto* t = dynamic_cast<TCustomDataTemplate*>(child)) {
                SCOPED_TRACE(t->GetName().toStdString());
                EXPECT_EQ(Trimmed(t->GetActiveList()), UsersOf(project, t, true));
                EXPECT_EQ(Trimmed(t->GetInactiveList()), UsersOf(project, t, false));
            }
    }
}

} // namespace
