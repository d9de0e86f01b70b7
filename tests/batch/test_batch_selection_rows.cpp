// The rows of the batch window's trees over the example project: the range,
// keyword and code-list filters, the counts, the folder states and the lists
// that follow the ticks of the rows present in a tree.

#include "../core/FakeTreeView.h"
#include "../project/ProjectTestSupport.h"
#include "../templates/TemplateTestSupport.h"

#include "batch/BatchProcessObject.h"
#include "batch/BatchSelectionRows.h"
#include "core/DataContainerTreeObject.h"
#include "core/Toolbox.h"
#include "core/TreeFilter.h"
#include "project/QuillabyProject.h"
#include "project/SimulationFolderTreeObject.h"
#include "registry/ParameterRegistry.h"
#include "templates/SimulationObject.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// The fake project services with real members behind two of the getters: the file manager and the
// data definition manager come from a TTestProject held by value, so the pointers handed out stay
// valid as long as this object lives.
class ServicesWithReaders : public FakeProjectServices
{
public:
    explicit ServicesWithReaders(const QString& directory) : FakeProjectServices(directory) {}
    TFileManager* GetFileManager() const override { return &readers.fileManager; }
    TDataDefinitionManager* GetDataDefinitionManager() const override { return &readers.definitions; }

private:
    // Mutable because both getters are const yet return pointers through which the caller may
    // change the managers.
    mutable TTestProject readers;
};

// Loads the example project afresh for each test and ties two trees to it, one for simulations and
// one for outputs. A test calls BuildSimulations or BuildOutputs first, then may call Filter, and
// reads the result back from the nodes of the fake view or from the counts of the bar.
class SelectionRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the load, because the configurations come into being with the project and
        // TicksAreTheSimulationsTheRunTakes casts them to TBatchProcessObject.
        services.creators.batchConfiguration = BatchConfigurationMaker();
        // The path joins two string literals at compile time, so QY_EXAMPLE_DATA has to be a
        // quoted literal. A failed ASSERT here ends SetUp and GoogleTest then skips the test body,
        // but still calls TearDown.
        ASSERT_TRUE(project.LoadFromFile(
            nullptr, QDir::cleanPath(QStringLiteral(QY_EXAMPLE_DATA "/Champion.qyk")), true));
        // The tests rely on this minimum: the range filter expects the shown numbers 3 to 5, and
        // the folder test moves three simulations away and still needs one outside the folder.
        ASSERT_GE(project.GetSimulationCount(), 6);
        simulationsBar.SetTree(&simulationsView);
        simulationsBar.AddDataContainer(&simulations);
        outputsBar.SetTree(&outputsView);
        outputsBar.AddDataContainer(&outputs);
    }

    // Deletes the rows while the views and bars that refer to them still exist. Members are
    // destroyed in reverse order of declaration, so left to the destructors the bars and views
    // would go before the two containers.
    void TearDown() override
    {
        simulations.DeleteChildren();
        outputs.DeleteChildren();
    }

    // Makes the rows from the project's simulations folder, ticks those whose identifier is in the
    // list, and then connects them to the tree. The ticks come before the connection, so the
    // counts can be read right after the call. Row pointers kept from an earlier build must be
    // fetched again.
    void BuildSimulations(const QStringList& ids)
    {
        BuildSimulationPointers(simulations, project.GetSimulationsFolder());
        ApplySimulationSelection(simulations, ids);
        simulationsBar.ConnectTreeObjects();
    }

    // The same three steps for the outputs, with codes as text in place of identifiers. The rows
    // come from the time series outputs of the input module, not from the loaded project.
    void BuildOutputs(const QStringList& codes)
    {
        BuildOutputPointers(outputs, services.GetInputModule()->GetTimeSeriesOutputs());
        ApplyOutputSelection(outputs, codes);
        outputsBar.ConnectTreeObjects();
    }

    // Applies a text as the user would type it. The range form "^3-5" and the code list form
    // "^1002,1009" go through the same keyword type as plain words, so the leading "^" alone tells
    // them apart. The filter is switched on last, once its type and text are in place.
    void Filter(TTreeFilter& bar, const QString& text)
    {
        bar.SetFilterType(TFilterType::Keyword);
        bar.SetCollapsed(false);
        bar.SetFilterText(text);
        bar.SetFilterActive(true);
    }

    // The shown numbers of the simulation rows present in the tree.
    QList<int> ShownSimulationNumbers() const
    {
        QList<int> numbers;
        // Walks the nodes in tree order, so the tests that compare the list check the order of the
        // rows too. Rows of another type, or without a simulation, are passed over. The shown
        // number is the ID plus one: ID 2 appears as 3.
        for (PTreeNode node : simulationsView.GetNodes())
            if (auto* row = dynamic_cast<TBatchProcessSimulationPointer*>(simulationsView.GetNodeData(node)))
                if (row->GetSimulation())
                    numbers.append(row->GetSimulation()->GetID() + 1);
        return numbers;
    }

    QStringList ShownOutputCaptions() const
    {
        QStringList captions;
        for (PTreeNode node : outputsView.GetNodes())
            captions.append(outputsView.GetNodeData(node)->GetColumnText(0));
        return captions;
    }

    // Declared first, so it is in place before the project loads and outlives the other members.
    // Its recorder collects the reports that the code list test counts.
    TServicesScope reporting;
    QTemporaryDir program;
    ServicesWithReaders services{program.path()};
    // Keeps a pointer to the services, so it has to stay below them in this list: that way it is
    // built after them and destroyed before them.
    TQuillabyProject project{&services};
    TDataContainerTreeObject simulations{nullptr, QStringLiteral("Simulations"), QStringLiteral("Simulations")};
    TDataContainerTreeObject outputs{nullptr, QStringLiteral("TimeSeriesOutputs"),
                                     QStringLiteral("TimeSeriesOutputs")};
    FakeTreeView simulationsView, outputsView;
    TTreeFilter simulationsBar, outputsBar;
};

TEST_F(SelectionRows, RangeFilterShowsTheSimulationsOfTheShownNumbersAndMalformedRangesShowNone)
{
    BuildSimulations({});
    const int all = project.GetSimulationCount();
    EXPECT_EQ(ShownSimulationNumbers().size(), all);
    struct Case
    {
        const char* filter;
        QList<int> shown;
    };
    // Spaces around the text are ignored. A reversed range, a lower bound of 0, a single number,
    // letters and a third part each make the whole range invalid: "^0-4" shows nothing, not 1 to
    // 4.
    const Case cases[] = {{"^3-5", {3, 4, 5}}, {" ^3-5 ", {3, 4, 5}}, {"^5-3", {}}, {"^0-4", {}},
                          {"^3", {}},          {"^a-b", {}},    {"^2-4-6", {}}};
    for (const Case& c : cases) {
        Filter(simulationsBar, QString::fromLatin1(c.filter));
        EXPECT_EQ(ShownSimulationNumbers(), c.shown) << c.filter;
        // The total counts the rows built and does not shrink with the filter; the shown count
        // follows the rows left in the tree.
        EXPECT_EQ(simulationsBar.GetCounts().Total, all) << c.filter;
        EXPECT_EQ(simulationsBar.GetCounts().Shown, c.shown.size()) << c.filter;
    }
}

TEST_F(SelectionRows, TicksFollowTheStoredIdentifiersAndOnlyReadyCheckedRowsCountAsActive)
{
    TSimulationObject* first = project.GetSimulation(0);
    TSimulationObject* second = project.GetSimulation(1);
    ASSERT_TRUE(first->GetReadyToSimulate());
    // Identifiers are the index written as text, not the shown number. The "x" matches no row, so
    // it adds no tick and is missing from the list stored afterwards.
    BuildSimulations({QString::number(first->GetIndex()), QString::number(second->GetIndex()), QStringLiteral("x")});
    EXPECT_EQ(simulationsBar.GetCounts().Active, 2);
    EXPECT_EQ(StoreSimulationSelection(simulationsView),
              QStringList({QString::number(first->GetIndex()), QString::number(second->GetIndex())}));

    // A simulation that cannot run shows no check box, never counts and is
    // never stored, whatever its row's state.
    second->GetStationPointer()->SetDataTemplate(nullptr);
    // Taking the data template from the station is enough to make the simulation unready. The rows
    // are then built again, so that what follows is read from rows made after the change.
    ASSERT_FALSE(second->GetReadyToSimulate());
    BuildSimulations({QString::number(first->GetIndex()), QString::number(second->GetIndex())});
    // Child 1 is the row of the second simulation, as the rows follow the order of the project.
    auto* row = dynamic_cast<TBatchProcessSimulationPointer*>(simulations.GetChild(1));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetCheckType(), kCheckTypeNone);
    // Forces a tick onto a row without a check box. The count is refreshed by hand afterwards, so
    // the expected 1 shows that readiness is tested as well as the state.
    row->SetCheckState(kCheckStateChecked);
    simulationsBar.UpdateCheckedCount();
    EXPECT_EQ(simulationsBar.GetCounts().Active, 1);
    QStringList ids = StoreSimulationSelection(simulationsView);
    EXPECT_EQ(ids, QStringList{QString::number(first->GetIndex())});
    // The list already holds the first simulation. Ticking all rows adds the others without
    // repeating it and leaves out the unready one, which gives the simulation count less one.
    CheckAllRows(simulationsView, ids);
    EXPECT_FALSE(ids.contains(QString::number(second->GetIndex())));
    EXPECT_EQ(ids.size(), project.GetSimulationCount() - 1);
}

// The window ticks exactly the simulations a run of the configuration takes,
// and storing the ticks gives back what the run would take again.
TEST_F(SelectionRows, TicksAreTheSimulationsTheRunTakes)
{
    TDataContainerTreeObject* folder = project.GetBatchConfigurationsFolder();
    ASSERT_NE(folder, nullptr);
    ASSERT_GE(folder->GetChildCount(), 2);
    for (int i = 0; i < folder->GetChildCount(); ++i) {
        auto* configuration =
            dynamic_cast<TBatchProcessObject*>(project.GetTemplateLibrary().GetBatchConfiguration(i));
        ASSERT_NE(configuration, nullptr);
        const std::string name = configuration->GetName().toStdString();
        ASSERT_TRUE(configuration->BuildSimulationList()) << name;
        // Copied, because BuildSimulationList runs again below and the original list must survive
        // for the comparison. Comparing QList values also checks the order, so the rows have to
        // come in the order of the run.
        QList<TSimulationObject*> taken(configuration->GetSelectedSimulations().begin(),
                                        configuration->GetSelectedSimulations().end());
        ASSERT_FALSE(taken.isEmpty()) << name;

        BuildSimulations(configuration->GetSimulationIds());
        QList<TSimulationObject*> ticked;
        for (PTreeNode node : simulationsView.GetNodes())
            if (auto* row = dynamic_cast<TBatchProcessSimulationPointer*>(simulationsView.GetNodeData(node)))
                if (row->GetSimulation() && row->GetCheckState() == kCheckStateChecked)
                    ticked.append(row->GetSimulation());
        EXPECT_EQ(ticked, taken) << name;
        EXPECT_EQ(simulationsBar.GetCounts().Active, taken.size()) << name;

        // The way back: the ticks are read from the tree into the configuration, and the run list
        // is rebuilt from them and must equal the first one.
        configuration->SetSimulationIds(StoreSimulationSelection(simulationsView));
        ASSERT_TRUE(configuration->BuildSimulationList()) << name;
        EXPECT_EQ(QList<TSimulationObject*>(configuration->GetSelectedSimulations().begin(),
                                            configuration->GetSelectedSimulations().end()),
                  taken)
            << name;
    }
    // The example's full model runs the simulations numbered 5 to 8.
    auto* full = dynamic_cast<TBatchProcessObject*>(project.GetTemplateLibrary().GetBatchConfiguration(1));
    ASSERT_NE(full, nullptr);
    // The loop above has already replaced the identifiers of this configuration with the stored
    // ticks, so the literal list below also checks that the round trip kept them.
    BuildSimulations(full->GetSimulationIds());
    QStringList numbers;
    for (PTreeNode node : simulationsView.GetNodes())
        if (auto* row = dynamic_cast<TBatchProcessSimulationPointer*>(simulationsView.GetNodeData(node)))
            if (row->GetSimulation() && row->GetCheckState() == kCheckStateChecked)
                numbers.append(QString::number(row->GetSimulation()->GetIndex()));
    EXPECT_EQ(numbers.join(QLatin1Char(',')), QStringLiteral("5,6,7,8"));
}

TEST_F(SelectionRows, RowsLeftOutByTheFilterDropOutOfTheStoredList)
{
    QStringList ids;
    for (int i = 0; i < project.GetSimulationCount(); ++i)
        ids.append(QString::number(project.GetSimulation(i)->GetIndex()));
    BuildSimulations(ids);
    Filter(simulationsBar, QStringLiteral("^2-3"));
    // All rows were ticked, but "^2-3" leaves two in the tree, and storing reads the ticks from
    // the tree alone.
    EXPECT_EQ(StoreSimulationSelection(simulationsView).size(), 2);

    // Clear and Select All act on the shown rows only.
    QStringList list = ids;
    // Removes the identifiers of the two shown rows from the list, and CheckAllRows then puts them
    // back. Just the size is compared, so the place where they return is left open.
    UncheckAllRows(simulationsView, list);
    EXPECT_EQ(list.size(), ids.size() - 2);
    CheckAllRows(simulationsView, list);
    EXPECT_EQ(list.size(), ids.size());
}

TEST_F(SelectionRows, FolderRowsShowTheirChildrensStateAndCount)
{
    // Three simulations in a folder, and an empty folder.
    std::vector<TCustomTreeObject*> chosen = {project.GetSimulation(0), project.GetSimulation(1),
                                              project.GetSimulation(2)};
    TCustomContainerTreeObject* folder = project.GetTemplateLibrary().MoveSimulationsToNewFolder(chosen);
    ASSERT_NE(folder, nullptr);
    project.GetTemplateLibrary().AddNewSimulationFolder();
    TBatchProcessSimulationPointer* folderRow = nullptr;
    TBatchProcessSimulationPointer* emptyRow = nullptr;
    // Every build makes new rows.
    auto build = [&](const QStringList& ids) {
        BuildSimulations(ids);
        // Cleared first, so that a folder row missing from the new build leaves a null pointer for
        // the ASSERT to catch, not a pointer to a row of the build before.
        folderRow = emptyRow = nullptr;
        // Looks at the top level alone. A folder row other than that of the folder just filled is
        // taken for the empty one.
        for (TCustomTreeObject* child : simulations.GetChildList())
            if (auto* row = dynamic_cast<TBatchProcessSimulationPointer*>(child); row && row->GetFolder())
                (row->GetFolder() == folder ? folderRow : emptyRow) = row;
    };
    build({});
    ASSERT_NE(folderRow, nullptr);
    ASSERT_NE(emptyRow, nullptr);
    ASSERT_EQ(folderRow->GetChildCount(), 3);
    EXPECT_EQ(folderRow->GetCheckType(), kCheckTypeTriState);
    EXPECT_EQ(folderRow->GetStaticText(), QStringLiteral("(None of 3 simulations are active)"));
    EXPECT_EQ(emptyRow->GetStaticText(), QStringLiteral("(empty)"));
    EXPECT_TRUE(emptyRow->IsConnected());
    // With no child to be unticked, an empty folder counts as checked, and without a filter it
    // stays in the tree.
    EXPECT_EQ(emptyRow->GetCheckState(), kCheckStateChecked);

    const QString a = QString::number(project.GetSimulation(0)->GetIndex());
    const QString b = QString::number(project.GetSimulation(1)->GetIndex());
    const QString c = QString::number(project.GetSimulation(2)->GetIndex());
    struct Case
    {
        QStringList ids;
        int state;
        const char* text;
    };
    // The state comes from the children: one or two ticks of three give the mixed state, three
    // give checked. No tick at all has its own wording, tested above.
    const Case cases[] = {{{a}, kBatchCheckStateMixed, "(1 of 3 simulations are active)"},
                          {{a, b}, kBatchCheckStateMixed, "(2 of 3 simulations are active)"},
                          {{a, b, c}, kCheckStateChecked, "(3 of 3 simulations are active)"}};
    for (const Case& k : cases) {
        build(k.ids);
        ASSERT_NE(folderRow, nullptr);
        EXPECT_EQ(folderRow->GetCheckState(), k.state) << k.text;
        EXPECT_EQ(folderRow->GetStaticText(), QString::fromLatin1(k.text));
    }

    // A filter keeps a folder only when one of its own simulations passes.
    const int inFolder = project.GetSimulation(0)->GetID() + 1;
    // QString::arg replaces both places marked %1, so number 1 becomes "^1-1", a range of one
    // simulation. Filtering does not rebuild the rows, so folderRow and emptyRow stay valid.
    Filter(simulationsBar, QStringLiteral("^%1-%1").arg(inFolder));
    EXPECT_TRUE(folderRow->IsConnected());
    EXPECT_FALSE(emptyRow->IsConnected());
    EXPECT_EQ(ShownSimulationNumbers(), QList<int>{inFolder});
    int outside = -1;
    // Keeps the last simulation whose parent is not the folder. Shown numbers start at 1, so -1
    // means that none was found.
    for (int i = 0; i < project.GetSimulationCount(); ++i)
        if (project.GetSimulation(i)->GetParent() != folder)
            outside = project.GetSimulation(i)->GetID() + 1;
    ASSERT_GT(outside, 0);
    Filter(simulationsBar, QStringLiteral("^%1-%1").arg(outside));
    EXPECT_FALSE(folderRow->IsConnected());
}

TEST_F(SelectionRows, OutputFiltersByKeywordAllAnyAndByCodeList)
{
    BuildOutputs({QStringLiteral("1002"), QStringLiteral("1050")});
    const int all = outputsBar.GetCounts().Total;
    ASSERT_GT(all, 20);
    EXPECT_EQ(outputsBar.GetCounts().Active, 2);

    auto contains = [](const QString& caption, const char* word) {
        return caption.contains(QString::fromLatin1(word), Qt::CaseInsensitive);
    };
    Filter(outputsBar, QStringLiteral("runoff"));
    const QStringList runoff = ShownOutputCaptions();
    ASSERT_FALSE(runoff.isEmpty());
    for (const QString& caption : runoff)
        EXPECT_TRUE(contains(caption, "runoff")) << caption.toStdString();

    // Words parted by a space must all occur in the caption, while the bar used further down
    // accepts a caption with either word.
    Filter(outputsBar, QStringLiteral("runoff drainage"));
    for (const QString& caption : ShownOutputCaptions())
        EXPECT_TRUE(contains(caption, "runoff") && contains(caption, "drainage")) << caption.toStdString();

    Filter(outputsBar, QStringLiteral("runoff | drainage"));
    const QStringList either = ShownOutputCaptions();
    // Strictly more rows than for "runoff" alone, so at least one caption must have come in
    // through "drainage".
    EXPECT_GT(either.size(), runoff.size());
    for (const QString& caption : either)
        EXPECT_TRUE(contains(caption, "runoff") || contains(caption, "drainage")) << caption.toStdString();

    Filter(outputsBar, QStringLiteral("^1002,1009"));
    QList<int> codes;
    for (PTreeNode node : outputsView.GetNodes())
        codes.append(dynamic_cast<TBatchProcessTimeSeriesPointer*>(outputsView.GetNodeData(node))->GetOutputCode());
    // Sorted, because the test is about which codes pass and not about their order in the tree.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, QList<int>({1002, 1009}));
    // Of the two ticked outputs 1002 passes the list and 1050 does not, so the active count covers
    // the rows shown and not all the ticks.
    EXPECT_EQ(outputsBar.GetCounts().Active, 1);

    // An item that is no number is reported once per row, and every row shows.
    reporting.recorder->reports.clear();
    Filter(outputsBar, QStringLiteral("^1002,x"));
    EXPECT_EQ(outputsBar.GetCounts().Shown, all);
    // The count starts from the cleared recorder. Each row checks the text for itself, so the
    // number of reports equals the number of rows.
    EXPECT_EQ(reporting.recorder->reports.size(), all);
}

TEST_F(SelectionRows, TickingAShownOutputKeepsOnlyTheTickedShownRows)
{
    BuildOutputs({QStringLiteral("1050"), QStringLiteral("1002")});
    Filter(outputsBar, QStringLiteral("runoff"));
    ASSERT_FALSE(outputsView.GetNodes().empty());
    // Taken after the filter, so this is a row that is shown. It may be 1002 itself, already
    // ticked, and the expectations hold either way.
    auto* first = dynamic_cast<TBatchProcessTimeSeriesPointer*>(outputsView.GetNodeData(outputsView.GetNodes()[0]));
    first->SetCheckState(kCheckStateChecked);
    const QStringList codes = StoreOutputSelection(outputsView);
    EXPECT_TRUE(codes.contains(QString::number(first->GetOutputCode())));
    EXPECT_FALSE(codes.contains(QStringLiteral("1050"))); // rainfall is not shown under "runoff"
}

} // namespace
