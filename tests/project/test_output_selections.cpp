// Before nodes leave a project the output pages let go of the ones they
// hold: every removal asks the program to clear the output selections while
// what it removes is still there.

#include "ProjectTestSupport.h"

#include "core/DataContainerTreeObject.h"
#include "project/QuillabyProject.h"
#include "project/SimulationFolderTreeObject.h"
#include "templates/SimulationObject.h"
#include "templates/SoilDataTemplate.h"

#include <QDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace qy;
using namespace qy::test;

namespace {

const QString kExample = QStringLiteral(QY_TEST_DATA "/../../examples/champion/Champion.qyk");

class OutputSelectionsTest : public ProgramFolderTest
{
};

// Looks only at direct children and returns the first with that name, or null when there is none.
TCustomTreeObject* ChildNamed(TCustomContainerTreeObject* folder, const QString& name)
{
    for (int i = 0; i < folder->GetChildCount(); ++i)
        if (folder->GetChild(i)->GetName() == name)
            return folder->GetChild(i);
    return nullptr;
}

// Searches depth-first by address and never reads through object, so the test can still ask about
// a node after its removal. A child that is no container turns into null in the cast, and the null
// check at the top ends the recursion there. The container itself is not compared, only what lies
// below it.
bool Holds(TCustomContainerTreeObject* container, TCustomTreeObject* object)
{
    if (!container)
        return false;
    for (int i = 0; i < container->GetChildCount(); ++i) {
        TCustomTreeObject* child = container->GetChild(i);
        if (child == object || Holds(dynamic_cast<TCustomContainerTreeObject*>(child), object))
            return true;
    }
    return false;
}

TEST_F(OutputSelectionsTest, EveryRemovalClearsTheOutputSelectionsWhileTheRemovedNodesAreStillThere)
{
    struct Case
    {
        const char* name;
        // What goes.
        std::function<TCustomTreeObject*(TQuillabyProject&)> pick;
        // The user's command that removes it.
        std::function<void(TQuillabyProject&, TCustomTreeObject*)> remove;
    };
    const auto deleteSelected = [](TQuillabyProject& p, TCustomTreeObject* gone) {
        std::vector<TCustomTreeObject*> selection{gone};
        // A folder is selected with its simulations, as a drag over the rows selects them.
        if (auto* folder = dynamic_cast<TSimulationFolderTreeObject*>(gone))
            for (int i = 0; i < folder->GetChildCount(); ++i)
                selection.push_back(folder->GetChild(i));
        EXPECT_TRUE(p.GetEdits().DeleteSelectedFolders(selection));
    };
    const Case cases[] = {
        {"Project > Remove Templates, a soil",
         [](TQuillabyProject& p) { return ChildNamed(p.GetSoilTemplatesFolder(), "Clay"); },
         [](TQuillabyProject& p, TCustomTreeObject* gone) {
             p.GetTemplateLibrary().RemoveTemplates(p.GetSoilTemplatesFolder(), {gone});
         }},
        {"the navigator's delete, a soil",
         [](TQuillabyProject& p) { return ChildNamed(p.GetSoilTemplatesFolder(), "Loam"); },
         [](TQuillabyProject& p, TCustomTreeObject* gone) { EXPECT_TRUE(p.GetEdits().DeleteElement(gone)); }},
        {"the simulations page's delete, a simulation",
         [](TQuillabyProject& p) -> TCustomTreeObject* { return p.GetSimulation(0); }, deleteSelected},
        {"the simulations page's delete, a folder with its simulation",
         [](TQuillabyProject& p) -> TCustomTreeObject* {
             // The move happens while the case is being picked, before the callback is set but
             // with the counter already running. The single clear expected below therefore also
             // requires that moving simulations clears nothing.
             return p.GetTemplateLibrary().MoveSimulationsToNewFolder({p.GetSimulation(1)});
         },
         deleteSelected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads the example afresh, so the counter starts at zero and no case sees what
        // an earlier one removed. The services are declared before the project that points to them
        // and so outlive it.
        FakeProjectServices services(dir.path());
        TQuillabyProject project(&services);
        ASSERT_TRUE(project.LoadFromFile(nullptr, QDir::cleanPath(kExample), false));
        TCustomTreeObject* gone = c.pick(project);
        ASSERT_NE(gone, nullptr);
        bool presentWhenCleared = false;
        // Runs from inside the removal and looks at the tree at that moment. The flag stays false
        // both when the callback is never called and when it is called after the node has left the
        // tree.
        services.onClearOutputSelections = [&] { presentWhenCleared = Holds(&project, gone); };
        c.remove(project, gone);
        EXPECT_EQ(services.selectionsCleared, 1);
        EXPECT_TRUE(presentWhenCleared) << "cleared before the removal";
        EXPECT_FALSE(Holds(&project, gone)) << "removed";
    }
}

// A removal the program refuses (a batch run uses the project) removes
// nothing and leaves the selections alone.
TEST_F(OutputSelectionsTest, ARefusedRemovalKeepsTheSelections)
{
    FakeProjectServices services(dir.path());
    TQuillabyProject project(&services);
    ASSERT_TRUE(project.LoadFromFile(nullptr, QDir::cleanPath(kExample), false));
    // Set only after the load, so that the refusal applies to the two delete commands and not to
    // building the project.
    services.refuseEdits = true;
    const int count = project.GetSimulationCount();
    EXPECT_FALSE(project.GetEdits().DeleteSelectedFolders({project.GetSimulation(0)}));
    EXPECT_FALSE(project.GetEdits().DeleteElement(ChildNamed(project.GetSoilTemplatesFolder(), "Clay")));
    EXPECT_EQ(project.GetSimulationCount(), count);
    EXPECT_EQ(services.selectionsCleared, 0);
}

} // namespace
