/*
 * Tests the tree node that holds one time series: its naming, filtering, ticking, live updates,
 * text form, menu, copying and ownership. Many tests build a node with daily values through the
 * fixture's Make, then change it and read the result back from the value columns, the chart series
 * or the storage. Storage is filled by ApplyDefinition, which aggregates the daily values under a
 * definition owned by the fixture's manager. Other tests create bare nodes, with or without a
 * toolbox descriptor, because the descriptor affects the name and the filter number.
 */
#include "TestSupport.h"
#include "core/CaptionTreeObjects.h"
#include "core/FakeTreeView.h"
#include "core/Toolbox.h"
#include "data/DataDefinition.h"
#include "data/TimeSeriesTreeObject.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qy;
using test::EndOfDay;

namespace {
// The missing value: it is stored for text that is not a number and returned for dates outside the
// series.
constexpr double M = -32768;

class SeriesNodeTest : public ::testing::Test
{
protected:
    SeriesNodeTest() : manager(dir.path()) {}

    // A node with its own date column holding daily values from 1 Jan 2001.
    std::unique_ptr<TTimeSeriesTreeObject> Make(const QString& name, const std::vector<double>& values)
    {
        auto node = std::make_unique<TTimeSeriesTreeObject>(nullptr, name);
        // The node is given its own date column first and sized next, so that the loop below can
        // write dates and values by index.
        node->SetDateArray(
            SmartPointer<TDateArrayObject>(new TDateArrayObject(nullptr, QStringLiteral("Date"))));
        node->SetSize(static_cast<int>(values.size()));
        for (size_t i = 0; i < values.size(); ++i) {
            // Dates count in days, so adding i to the end of 1 January moves to the end of a later
            // day: i = 2 gives the end of 3 January.
            node->GetDates()->SetDefaultValue(static_cast<int>(i),
                                              EndOfDay(2001, 1, 1) + static_cast<double>(i));
            node->GetValues()->SetDefaultValue(static_cast<int>(i), values[i]);
        }
        node->SetStorageDefinition(manager.GetDailyDefinition());
        return node;
    }

    // Must stay declared before manager: members are built in this order and the manager takes the
    // path of this directory. Destruction runs the other way, so the directory outlives the
    // manager.
    QTemporaryDir dir;
    TDataDefinitionManager manager;
};
} // namespace

TEST_F(SeriesNodeTest, NamedFromItsDescriptor)
{
    // The nodes receive pointers to these descriptors, which are declared first and therefore
    // outlive them. Name and units are joined by a blank, and without units no blank is left at
    // the end.
    TTimeSeriesToolbox withUnits(1010, QStringLiteral("Maximum Temperature"), QStringLiteral("oC"),
                                 QStringLiteral("MaxTemp"));
    TTimeSeriesToolbox withoutUnits(1011, QStringLiteral("Maximum Temperature"), QString(),
                                    QStringLiteral("MaxTemp2"));
    TTimeSeriesTreeObject a(nullptr, &withUnits);
    TTimeSeriesTreeObject b(nullptr, &withoutUnits);
    EXPECT_EQ(a.GetName(), QStringLiteral("Maximum Temperature oC"));
    EXPECT_EQ(b.GetName(), QStringLiteral("Maximum Temperature"));
    EXPECT_EQ(a.GetCheckType(), kCheckTypeCheckBox);
    EXPECT_EQ(a.GetColumnText(1), QString());
}

// The sum/mean rule: a quantity that cannot accumulate is averaged under a
// sum definition, and the definition keeps its own mode afterwards.
TEST_F(SeriesNodeTest, ApplyDefinitionSwapsSumAndMean)
{
    // 59 days cover January and February 2001. January has 31 values of 2, so its sum is 62 while
    // its mean and median are 2.
    std::vector<double> v(59, 2.0);
    auto node = Make(QStringLiteral("Temperature"), v);
    TDataDefinition* monthly = manager.GetMonthlyDefinition();
    struct Case
    {
        bool canAccumulate;
        int mode;
        double january;
    };
    // The swap works in both directions: a total becomes a mean for a quantity that cannot
    // accumulate, and a mean becomes a total for one that can. The median is used as it stands in
    // either case.
    const Case cases[] = {{false, agTotal, 2},   {true, agTotal, 62},  {true, agAverage, 62},
                          {false, agAverage, 2}, {false, agMedian, 2}, {true, agMedian, 2}};
    for (const Case& c : cases) {
        node->SetCanAccumulate(c.canAccumulate);
        monthly->SetAggregation(c.mode);
        // The cases share one node and one definition and differ just in settings, so results of
        // the case before have to be dropped before the definition is applied again.
        node->InvalidateValueLists();
        node->ApplyDefinition(monthly);
        EXPECT_EQ(monthly->GetAggregation(), c.mode);
        EXPECT_EQ(node->GetStorage()->GetValue(0), c.january) << c.canAccumulate << " " << c.mode;
    }
    monthly->SetAggregation(0);
}

TEST_F(SeriesNodeTest, FilterText)
{
    TTimeSeriesToolbox rain(1050, QStringLiteral("Rainfall"), QStringLiteral("(mm)"), QStringLiteral("Rain"));
    TTimeSeriesToolbox evap(1060, QStringLiteral("Soil Evaporation"), QStringLiteral("(mm)"),
                            QStringLiteral("Evap"));
    TTimeSeriesToolbox both(1070, QStringLiteral("Rain Evaporation ratio"), QString(),
                            QStringLiteral("Ratio"));
    TTimeSeriesTreeObject a(nullptr, &rain), b(nullptr, &evap), c(nullptr, &both);
    struct Case
    {
        const char* filter;
        bool a, b, c;
    };
    // A leading "^" selects by descriptor code, with commas or line breaks between the codes and
    // blanks ignored. Otherwise the words are looked for inside the name without regard to case: a
    // blank means that both words must occur, "|" that one is enough. "rain evap" thus finds just
    // the ratio, whose name holds both. An empty filter lets everything through.
    const Case cases[] = {
        {"", true, true, true},
        {"  ^1050, 1070 ", true, false, true},
        {"rain evap", false, false, true},
        {"rain | evap", true, true, true},
        {"RAIN", true, false, true},
        {"^99", false, false, false},
        {"^1050\r\n1070\r\n", true, false, true},
    };
    for (const Case& k : cases) {
        const QString f = QString::fromLatin1(k.filter);
        EXPECT_EQ(a.CanConnectFilteredToTree(f), k.a) << k.filter;
        EXPECT_EQ(b.CanConnectFilteredToTree(f), k.b) << k.filter;
        EXPECT_EQ(c.CanConnectFilteredToTree(f), k.c) << k.filter;
    }
}

TEST_F(SeriesNodeTest, SelectionFilterNumberAndOptimising)
{
    TTimeSeriesToolbox rain(1050, QStringLiteral("Rainfall"), QStringLiteral("(mm)"), QStringLiteral("Rain"));
    // The second node has no descriptor and so no code; its index, 4, is what identifies it once
    // it is ticked.
    TTimeSeriesTreeObject output(nullptr, &rain), column(nullptr, nullptr);
    column.SetIndex(4);
    EXPECT_EQ(output.GetSelectionFilterNumber(), std::nullopt) << "not ticked";
    output.SetCheckState(kCheckStateChecked);
    column.SetCheckState(kCheckStateChecked);
    EXPECT_EQ(output.GetSelectionFilterNumber(), std::optional<int>(1050)) << "an output: its code";
    EXPECT_EQ(column.GetSelectionFilterNumber(), std::optional<int>(4)) << "a file column: its number";
    // The node stays ticked here. Hiding the check box is enough to make the optimiser leave it
    // alone.
    output.SetCheckType(kCheckTypeNone);
    EXPECT_EQ(output.GetOptimiseAction(), TOptimiseAction::Leave) << "no check box shown";
    output.SetCheckType(kCheckTypeCheckBox);
    EXPECT_EQ(output.GetOptimiseAction(), TOptimiseAction::ExpandParents);
}

TEST_F(SeriesNodeTest, TickingActivatesOutput)
{
    auto node = Make(QStringLiteral("Rain"), {1, 2});
    // Put on the chart before ticking, so that the check after unticking shows a real change from
    // on to off.
    node->GetChartSeries()->SetOnChart(true);
    node->SetCheckState(kCheckStateChecked);
    EXPECT_TRUE(node->GetActiveOutput());
    EXPECT_TRUE(node->GetActive());
    EXPECT_TRUE(node->GetChartSeries()->GetActive());
    node->SetCheckState(kCheckStateUnchecked);
    // Unticking does not undo everything that ticking did: the node remains an active output,
    // while its chart series is taken off the chart and no longer counts as active.
    EXPECT_TRUE(node->GetActiveOutput());
    EXPECT_FALSE(node->GetChartSeries()->IsOnChart());
    EXPECT_FALSE(node->GetChartSeries()->GetActive());
    TFilterCounts counts;
    node->GetActiveCount(counts);
    EXPECT_EQ(counts.Active, 0);
}

TEST_F(SeriesNodeTest, LiveUpdate)
{
    auto node = Make(QStringLiteral("Runoff"), {5, 5, 5});
    QString message;
    node->UpdateValue(message, 0, 1); // not an active output: nothing stored
    EXPECT_EQ(node->GetValues()->GetDefaultValue(0), 5);
    EXPECT_TRUE(message.isEmpty());

    node->SetActiveOutput(true);
    // A zero is stored and reported in the message, but does not count as data. The node therefore
    // keeps the grey italic font of a series with nothing to show.
    node->UpdateValue(message, 0, 0);
    EXPECT_FALSE(node->GetHasData());
    EXPECT_EQ(node->GetValues()->GetDefaultValue(0), 0);
    EXPECT_EQ(message, QStringLiteral("Last Updated Runoff"));
    TPaintFont font;
    node->GetPaintFont(font, 0);
    EXPECT_TRUE(font.italic);
    EXPECT_EQ(font.colour, 0x808080u);

    // This variant stores a zero as the missing value, which does not count as data either. The
    // 3.5 that follows is the first value to set the flag.
    node->UpdateValueZeroMissing(message, 1, 0);
    EXPECT_EQ(node->GetValues()->GetDefaultValue(1), M);
    EXPECT_FALSE(node->GetHasData());
    node->UpdateValue(message, 2, 3.5);
    EXPECT_TRUE(node->GetHasData());
    // Cleared so that an empty message afterwards proves that the update past the end wrote none.
    message.clear();
    node->UpdateValue(message, 3, 9); // past the end: nothing
    EXPECT_TRUE(message.isEmpty());

    // A node without value columns reports an error, even though it was never made an active
    // output; the silent return seen at the start of this test does not apply to it.
    TTimeSeriesTreeObject empty(nullptr, QStringLiteral("Empty"));
    empty.UpdateValue(message, 0, 1);
    EXPECT_EQ(message, QStringLiteral("Error updating datavalues of Empty"));
}

TEST_F(SeriesNodeTest, ValueAtDate)
{
    auto node = Make(QStringLiteral("Rain"), {1, 2, 3});
    // A value is stamped at the end of its day, yet noon on 2 January finds that day's value: the
    // lookup goes by the day and not by the exact stamp. The days before the first and after the
    // last value give the missing value.
    EXPECT_EQ(node->GetValueAtDate(period::DayNumber(2001, 1, 2) + 0.5), 2);
    EXPECT_EQ(node->GetValueAtDate(period::DayNumber(2000, 12, 31)), M);
    EXPECT_EQ(node->GetValueAtDate(period::DayNumber(2001, 1, 4)), M);
}

TEST_F(SeriesNodeTest, TotalText)
{
    // The text is an average total per year, not a plain sum: 730 days of 1 still give 365. Ten
    // days of 12.345 are scaled up to 12.345 * 365 = 4505.925, shown with a thousands separator
    // and two decimals. A series without values gives an empty text.
    EXPECT_EQ(Make(QStringLiteral("a"), std::vector<double>(365, 1.0))->GetTotalText(),
              QStringLiteral("365"));
    EXPECT_EQ(Make(QStringLiteral("b"), std::vector<double>(730, 1.0))->GetTotalText(),
              QStringLiteral("365"));
    EXPECT_EQ(Make(QStringLiteral("c"), std::vector<double>(10, 12.345))->GetTotalText(),
              QStringLiteral("4,505.93"));
    EXPECT_EQ(Make(QStringLiteral("d"), {})->GetTotalText(), QString());
}

TEST_F(SeriesNodeTest, TextForm)
{
    TTimeSeriesTreeObject node(nullptr, QStringLiteral("Curve"));
    node.SetStorageDefinition(manager.GetDailyDefinition());
    // Entries are separated by blanks, with a comma between date and value. They keep the order of
    // the text, so the 1999 date stays last. A value that cannot be read keeps its row and becomes
    // missing, while an impossible date drops the whole entry.
    node.FromText(
        QStringLiteral("01/01/2000,0 02/01/2000,12.5 03/01/2000,3.1416 31/12/1999,abc 31/02/2000,4"));
    EXPECT_TRUE(node.GetDataLoaded());
    ASSERT_EQ(node.GetValueCount(), 4); // 31/02/2000 is no date: left out
    EXPECT_EQ(node.GetDates()->GetDefaultValue(3), period::DayNumber(1999, 12, 31));
    EXPECT_EQ(node.GetValues()->GetDefaultValue(3), M);
    // Writing the text back is not exact: 3.1416 is shortened to 3.142, and a missing value
    // appears as its number.
    EXPECT_EQ(node.ToText(),
              QStringLiteral("01/01/2000,0 02/01/2000,12.5 03/01/2000,3.142 31/12/1999,-32768"));
    EXPECT_EQ(node.GetStorageDefinition(), manager.GetDailyDefinition());

    // Four dates now face two values. ToText gives an empty text for columns of unequal length
    // rather than writing part of the pairs.
    node.GetValues()->SetDefaultArraySize(2);
    EXPECT_EQ(node.ToText(), QString());
}

TEST_F(SeriesNodeTest, MenuModel)
{
    auto node = Make(QStringLiteral("Rain"), std::vector<double>(59, 1.0));
    node->SetLineWidth(2);
    TPopupMenuModel menu;
    TPoint point{3, 4};
    ASSERT_TRUE(node->CreateMenu(menu, point));
    // Asserted, not just expected, because the rest of the test reaches the items by their
    // position. Adding or moving a menu item means changing these indexes.
    ASSERT_EQ(menu.items.size(), 9u);
    EXPECT_EQ(menu.items[0].hint, QStringLiteral("RainOptions"));
    EXPECT_EQ(menu.items[7].caption, QStringLiteral("Line Thickness = 2"));
    EXPECT_TRUE(menu.items[7].checked);
    EXPECT_FALSE(menu.items[6].checked);
    EXPECT_TRUE(menu.items[2].checked); // can accumulate

    int changes = 0;
    // Connected after SetLineWidth(2) above, so that call is not counted.
    node->SetOnChange([&changes] { ++changes; });
    menu.items[8].Click();
    EXPECT_EQ(node->GetLineWidth(), 3);
    EXPECT_EQ(node->GetChartSeries()->GetLineWidth(), 3);
    // The storage has to be there before the cumulative item is clicked. The running sum of 59
    // ones then ends at 59 in the last row.
    node->ApplyDefinition(manager.GetDailyDefinition());
    menu.items[1].Click(); // cumulative
    EXPECT_TRUE(node->GetCumulative());
    EXPECT_EQ(node->GetDisplayName(), QStringLiteral("(Accum.) "));
    EXPECT_EQ(node->GetStorage()->GetValue(58), 59);
    EXPECT_EQ(changes, 2);

    // The colour item asks the tree showing the series.
    FakeTreeView tree;
    node->ConnectToTree(&tree);
    const TColor before = node->GetSeriesColour();
    // The fake tree has no answer set yet, which acts like a cancelled colour dialog: the colour
    // must not change.
    menu.items[4].Click();
    EXPECT_EQ(node->GetSeriesColour(), before) << "cancelled";
    bool asked = false;
    // The answer writes the chosen colour through its reference and returns true to accept it. The
    // asked flag proves that the click really went through the tree.
    tree.colourAnswer = [&asked](TColor& c) {
        asked = true;
        c = 0x123456;
        return true;
    };
    menu.items[4].Click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(node->GetSeriesColour(), 0x123456u);
    // The tree is declared after the node and is therefore destroyed first; without this call the
    // node would still be connected to a tree that is gone.
    node->DisconnectFromTree();
}

TEST_F(SeriesNodeTest, CopyIsIndependent)
{
    auto source = Make(QStringLiteral("Rain"), {1, 2, 3});
    source->SetShortName(QStringLiteral("R"));
    source->SetSeriesColour(0x00FF00);
    source->SetCanAccumulate(false);
    source->ApplyDefinition(manager.GetDailyDefinition());
    TTimeSeriesTreeObject copy(nullptr, QStringLiteral("Copy"));
    // Copies settings as well as data: short name, colour, the accumulation flag, values and
    // dates.
    copy.CopyTimeSeries(source.get());
    EXPECT_EQ(copy.GetShortName(), QStringLiteral("R"));
    EXPECT_EQ(copy.GetSeriesColour(), 0x00FF00u);
    EXPECT_FALSE(copy.GetCanAccumulate());
    EXPECT_TRUE(copy.GetDataLoaded());
    EXPECT_EQ(test::ValuesOf(copy.GetValues()->GetFirstValueList()), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(copy.GetDates()->GetDefaultValue(2), EndOfDay(2001, 1, 3));
    // Changing the source afterwards shows that the copy has value storage of its own and does not
    // share the source's column.
    source->GetValues()->SetDefaultValue(0, 100);
    EXPECT_EQ(copy.GetValues()->GetDefaultValue(0), 1);
}

TEST_F(SeriesNodeTest, OwnersAndScatterPlots)
{
    TCaptionTreeObject fileA(nullptr, QStringLiteral("A"));
    TCaptionTreeObject fileB(nullptr, QStringLiteral("B"));
    // Created with plain new because the test deletes it itself further down, while both files are
    // still alive.
    auto* series = new TTimeSeriesTreeObject(&fileA, QStringLiteral("S"));
    EXPECT_EQ(series->GetParent(), &fileA);
    series->AddDataFile(&fileB);
    series->AddDataFile(&fileA); // already there: the last entry stays current
    EXPECT_EQ(series->DataFileCount(), 2);
    EXPECT_EQ(series->GetParent(), &fileB);
    // The parent is the last data file in the list, so removing B makes A the parent again.
    series->RemoveDataFile(&fileB);
    EXPECT_EQ(series->GetParent(), &fileA);

    struct Plot : TCustomTreeObject
    {
        Plot(TTimeSeriesTreeObject* other, int* deaths)
            : TCustomTreeObject(nullptr, "plot"), o(other), d(deaths)
        {
        }
        // Counts the deletion and takes the plot out of the other series' list. It leaves the
        // series being deleted alone, since that one is what triggers this destructor.
        ~Plot() override
        {
            ++*d;
            o->RemoveScatterPlot(this);
        }
        TTimeSeriesTreeObject* o;
        int* d;
    };
    TTimeSeriesTreeObject other(nullptr, QStringLiteral("O"));
    int deaths = 0;
    auto* plot = new Plot(&other, &deaths);
    series->AddScatterPlot(plot);
    other.AddScatterPlot(plot);
    // Deleting a series deletes the scatter plots registered with it, here exactly once. The plot
    // is registered with both series, so without the call in its destructor the other one would
    // keep a dangling pointer and delete the plot again at the end of the test.
    delete series;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(other.ScatterPlotCount(), 0);
}
