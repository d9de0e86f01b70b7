/*
 * Checks how a column object keeps a value list for each pair of definition and variant, which
 * list it offers as the source for another, and how a list stores, resizes and sums up its values.
 * The number -32768 stands for a missing value, and the statistics are read after a call of
 * RecalcStats. Definitions are owned by the tests and handed to the columns by plain pointer, so
 * they are declared before the columns and outlive them. Each test builds its own objects and
 * passes no state on.
 */
#include "TestSupport.h"
#include "data/ArrayObject.h"
#include "data/DataDefinition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace qy;

namespace {
// The vector owns the definition and the caller gets a plain pointer. Each definition is an
// allocation of its own, so pointers handed out earlier stay valid when the vector grows and moves
// its elements.
TDataDefinition* MakeDefinition(std::vector<std::unique_ptr<TDataDefinition>>& keep, int type, int mode,
                                bool hidden = false)
{
    keep.push_back(std::make_unique<TDataDefinition>());
    keep.back()->SetPeriodType(type);
    keep.back()->SetAggregation(mode);
    keep.back()->SetHidden(hidden);
    return keep.back().get();
}
} // namespace

// The same definition and flag give the same list again, while the other flag gives a second list.
// The list asked for last becomes the current one, and a new list starts with stamp -1 and out of
// date.
TEST(ArrayObject, GetValuesFindsOrCreatesOneListPerPair)
{
    TDataDefinition monthly;
    monthly.SetPeriodType(5);
    TCustomArrayObject column(nullptr, QStringLiteral("Rain"));
    TAdvChartValueList* plain = column.GetValues(&monthly, false);
    EXPECT_EQ(column.GetValues(&monthly, false), plain);
    EXPECT_EQ(column.GetValueLists().size(), 1u);
    TAdvChartValueList* cumulative = column.GetValues(&monthly, true);
    EXPECT_NE(cumulative, plain);
    EXPECT_EQ(column.GetValueLists().size(), 2u);
    EXPECT_EQ(column.GetCurrentValueList(), cumulative);
    EXPECT_EQ(cumulative->GetName(), QStringLiteral("Rain"));
    EXPECT_EQ(cumulative->GetDefinitionStamp(), -1);
    EXPECT_TRUE(cumulative->GetOutOfDate());
    // Back to the plain list of the current definition.
    column.SelectPrimaryList();
    EXPECT_EQ(column.GetCurrentValueList(), plain);
}

// Each case sets up a column, asks for a source for a monthly definition in the plain variant and
// compares the index of the list found. The definition requested is a new object each time, so a
// match rests on its settings and not on its address.
TEST(ArrayObject, DependantListTable)
{
    std::vector<std::unique_ptr<TDataDefinition>> keep;
    TDataDefinition* daily = MakeDefinition(keep, 3, 0);
    TDataDefinition* monthlyListDef = MakeDefinition(keep, 5, 0);

    struct Case
    {
        int mode;
        bool withRaw;
        // With the raw list, index 0 is the daily list and index 1 the cumulative monthly one.
        int expected; // index of the list returned, -1 for none
    };
    const Case cases[] = {
        {0, true, 0},                   // sum: the finer daily list
        {2, true, 1},                   // window average: same period type, either variant
        {3, true, 1},                   // rank: same period type
        {12, true, 1},                  // anomaly: same period type
        {4, true, 0},                   // residual mass: a finer list
        {4, false, -1}, {0, false, -1}, // only a cumulative monthly list: not the plain variant
    };
    for (const Case& c : cases) {
        TCustomArrayObject column(nullptr, QStringLiteral("data"));
        // The daily list must be made before the monthly one, because the expected indexes follow
        // the order of creation.
        if (c.withRaw)
            column.GetFirstValueList()->SetDataDefinition(daily);
        column.GetValues(monthlyListDef, true);
        TDataDefinition* requested = MakeDefinition(keep, 5, c.mode);
        TAdvChartValueList* found = column.GetDependantValues(requested, false);
        const int index = found ? column.IndexOfList(found) : -1;
        const int expected = c.expected < 0 ? -1 : (c.withRaw ? c.expected : c.expected - 1);
        EXPECT_EQ(index, expected) << "mode " << c.mode << " raw " << c.withRaw;
    }
}

// The two requests try both ways to a source: a finer list for a monthly sum, and a list of the
// same period type for a window average. Were the daily definition visible, the first would find
// it, as in the table above.
TEST(ArrayObject, HiddenDefinitionsAreNeverSources)
{
    std::vector<std::unique_ptr<TDataDefinition>> keep;
    TDataDefinition* hiddenDaily = MakeDefinition(keep, 3, 0, true);
    TCustomArrayObject column(nullptr, QStringLiteral("data"));
    column.GetFirstValueList()->SetDataDefinition(hiddenDaily);
    EXPECT_EQ(column.GetDependantValues(MakeDefinition(keep, 5, 0), false), nullptr);
    EXPECT_EQ(column.GetDependantValues(MakeDefinition(keep, 3, 2), false), nullptr);
}

TEST(AdvChartValueList, StatisticsSkipMissing)
{
    TAdvChartValueList list;
    // A missing value comes first, so the extremes cannot simply start from element 0. The values
    // left are 5 and 2, with the total 7.
    const double values[] = {-32768, 5, -32768, 2};
    list.SetValueCount(4, false);
    for (int i = 0; i < 4; ++i)
        list.SetValue(i, values[i]);
    list.RecalcStats();
    EXPECT_EQ(list.GetMinimum(), 2);
    EXPECT_EQ(list.GetMaximum(), 5);
    EXPECT_EQ(list.GetTotal(), 7);
    EXPECT_EQ(list.GetTotalAbs(), 7);

    // With the last two values gone the results must fall back to 0, neither keeping 2, 5 and 7
    // nor showing the missing mark.
    list.SetValue(1, -32768);
    list.SetValue(3, -32768);
    list.RecalcStats();
    EXPECT_EQ(list.GetMinimum(), 0);
    EXPECT_EQ(list.GetMaximum(), 0);
    EXPECT_EQ(list.GetTotal(), 0);
    EXPECT_EQ(list.GetTotalAbs(), 0);
}

// The statistics are those of the plain walk over the values, bit for bit:
// the extremes keep the first of equal values (a 0 before a -0 stays 0), a
// missing value changes nothing, and the totals add the values in order.
TEST(AdvChartValueList, StatisticsAreThoseOfAWalkInOrder)
{
    struct TStats
    {
        double minimum, maximum, total, totalAbs;
    };
    const auto walk = [](const std::vector<double>& values) {
        TStats s{0, 0, 0, 0};
        bool any = false;
        for (const double v : values) {
            if (v == -32768)
                continue;
            if (!any) {
                // The first value present is copied, not added to 0: 0 + -0.0 is 0.0, which would
                // lose the sign that a record of minus zeros alone must keep.
                s = {v, v, v, std::fabs(v)};
                any = true;
                continue;
            }
            if (v < s.minimum)
                s.minimum = v;
            if (v > s.maximum)
                s.maximum = v;
            // The order of adding shows in the result. In the case "rounding order" the sum near
            // 0.6 is lost when 1e16 is added, -1e16 brings it to 0, and the total ends as 0.7
            // instead of 1.3.
            s.total += v;
            s.totalAbs += std::fabs(v);
        }
        return s;
    };
    // Bits are compared because == takes 0.0 and -0.0 for equal and a NaN for unequal to itself.
    // The case "infinities" has a NaN total, from inf + -inf.
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        std::vector<double> values;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"all missing", {-32768, -32768}},
        {"one", {-32768, 3.5, -32768}},
        {"zero before minus zero", {0.0, -0.0, 1.0}},
        {"minus zero before zero", {-0.0, 0.0, -1.0}},
        {"minus zeros only", {-0.0, -32768, -0.0}},
        {"infinities", {1.0, inf, -inf, 2.0}},
        {"large and small", {1e308, 1e308, -1e-320, 4.9e-324}},
        {"rounding order", {0.1, 0.2, 0.3, 1e16, -1e16, 0.7}},
    };
    // Random records with missing values among them.
    std::uint32_t seed = 97531;
    // The low eight bits are dropped, since those of such a generator repeat after short periods.
    // The fixed seed makes the sequence repeatable.
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 40; ++round) {
        std::vector<double> values(static_cast<size_t>(next() % 3000));
        // About one value in nine is missing. The others are quotients that seldom have an exact
        // binary form, so a changed order of adding is likely to show.
        for (double& v : values)
            v = next() % 9 == 0 ? -32768 : (static_cast<double>(next() % 200001) - 100000) / (1 + next() % 1000);
        cases.push_back({"random", std::move(values)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAdvChartValueList list;
        list.SetValueCount(static_cast<int>(c.values.size()), false);
        for (size_t i = 0; i < c.values.size(); ++i)
            list.SetValue(static_cast<int>(i), c.values[i]);
        list.RecalcStats();
        const TStats expected = walk(c.values);
        EXPECT_TRUE(same(list.GetMinimum(), expected.minimum)) << list.GetMinimum() << " " << expected.minimum;
        EXPECT_TRUE(same(list.GetMaximum(), expected.maximum)) << list.GetMaximum() << " " << expected.maximum;
        EXPECT_TRUE(same(list.GetTotal(), expected.total)) << list.GetTotal() << " " << expected.total;
        EXPECT_TRUE(same(list.GetTotalAbs(), expected.totalAbs)) << list.GetTotalAbs() << " " << expected.totalAbs;
        EXPECT_FALSE(list.StatsAreStale());
    }
}

// A list's values start on a cache line whatever its length, and keep
// their values when the list grows or shrinks.
TEST(AdvChartValueList, ValuesStartOnACacheLineAndSurviveResizing)
{
    TAdvChartValueList list;
    // The counts grow, mostly to lengths that do not fill whole cache lines, and then drop from
    // 40000 to 7.
    for (const int count : {1, 3, 8, 100, 36525, 40000, 7}) {
        SCOPED_TRACE(count);
        // Taken before the resize, which changes Count(). Going from 8 to 100, the first 8 values
        // must survive and the other 92 must be 0.
        const int kept = std::min(count, list.Count());
        list.SetValueCount(count, false);
        ASSERT_EQ(list.Count(), count);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(list.Data()) % 64, 0u);
        for (int i = 0; i < kept; ++i)
            ASSERT_EQ(list.Value(i), i * 0.5) << i;
        for (int i = kept; i < count; ++i)
            ASSERT_EQ(list.Value(i), 0.0) << i; // new values are 0
        // Leaves a known pattern for the next round to find. Multiples of 0.5 are exact, so they
        // can be compared with ==.
        for (int i = 0; i < count; ++i)
            list.SetValue(i, i * 0.5);
    }
    TAdvChartValueList empty;
    empty.SetValueCount(0, false);
    EXPECT_EQ(empty.Count(), 0);
}

TEST(ArrayObject, RawListSizingAndValues)
{
    // Collects the reports made while it lives. The check for no reports further down therefore
    // covers the reads of the empty column and the writes outside its range as well.
    test::TReporterScope scope;
    TCustomArrayObject column(nullptr, QStringLiteral("data"));
    EXPECT_EQ(column.GetDefaultArraySize(), 0);
    EXPECT_EQ(column.GetFirstValue(), 0);
    EXPECT_EQ(column.GetLastValue(), 0);
    column.SetDefaultArraySize(10);
    EXPECT_EQ(column.GetDefaultArraySize(), 10);
    column.SetDefaultValue(9, 4.5);
    column.SetDefaultValue(10, 7); // outside: ignored
    column.SetDefaultValue(-1, 7);
    EXPECT_EQ(column.GetDefaultValue(9), 4.5);
    EXPECT_EQ(column.GetLastValue(), 4.5);
    EXPECT_TRUE(scope.reporter->reports.isEmpty());
    // Reading outside the range gives 0 and one report, whereas writing there is silent.
    EXPECT_EQ(column.GetDefaultValue(10), 0);
    EXPECT_EQ(
        scope.reporter->reports,
        QStringList{QStringLiteral("There was an error getting default value in the Custom Array Object.")});
    column.SetDefaultArraySize(12); // keeps the first values
    EXPECT_EQ(column.GetDefaultValue(9), 4.5);
}

TEST(ArrayObject, MarkingAndStamps)
{
    TDataDefinition monthly;
    TCustomArrayObject column(nullptr, QStringLiteral("data"));
    TAdvChartValueList* first = column.GetFirstValueList();
    TAdvChartValueList* second = column.GetValues(&monthly, false);
    // Marked by hand to show that the call below passes over the first list. The second, out of
    // date since its creation, takes the flag given, here false.
    first->SetOutOfDate(true);
    column.MarkDependantListsOutOfDate(false);
    EXPECT_TRUE(first->GetOutOfDate());
    EXPECT_FALSE(second->GetOutOfDate());
    first->SetDefinitionStamp(3);
    second->SetDefinitionStamp(3);
    // Unlike the marking, the reset reaches the first list too.
    column.ResetDefinitionStamps();
    EXPECT_EQ(first->GetDefinitionStamp(), -1);
    EXPECT_EQ(second->GetDefinitionStamp(), -1);
}

TEST(ArrayObject, ListsHeldElsewhereOutliveTheColumnEmptied)
{
    // Declared outside the block so that it still holds the list when the column is destroyed. The
    // column empties its lists as it goes, so the holder finds 0 values instead of the 5 set.
    TValueListPtr held;
    {
        TCustomArrayObject column(nullptr, QStringLiteral("data"));
        column.SetDefaultArraySize(5);
        held = column.GetValueListPtr(column.GetFirstValueList());
        ASSERT_TRUE(held);
    }
    EXPECT_EQ(held->Count(), 0);
}
