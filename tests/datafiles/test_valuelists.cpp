#include "TestSupport.h"
#include "data/ArrayObject.h"
#include "data/DataDefinition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

using namespace qy;

namespace {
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

TEST(ArrayObject, DependantListTable)
{
    std::vector<std::unique_ptr<TDataDefinition>> keep;
    TDataDefinition* daily = MakeDefinition(keep, 3, 0);
    TDataDefinition* monthlyListDef = MakeDefinition(keep, 5, 0);

    struct Case
    {
        int mode;
        bool withRaw;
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
    const double values[] = {-32768, 5, -32768, 2};
    list.SetValueCount(4, false);
    for (int i = 0; i < 4; ++i)
        list.SetValue(i, values[i]);
    list.RecalcStats();
    EXPECT_EQ(list.GetMinimum(), 2);
    EXPECT_EQ(list.GetMaximum(), 5);
    EXPECT_EQ(list.GetTotal(), 7);
    EXPECT_EQ(list.GetTotalAbs(), 7);

    list.SetValue(1, -32768);
    list.SetValue(3, -32768);
    list.RecalcStats();
    EXPECT_EQ(list.GetMinimum(), 0);
    EXPECT_EQ(list.GetMaximum(), 0);
    EXPECT_EQ(list.GetTotal(), 0);
    EXPECT_EQ(list.GetTotalAbs(), 0);
}

// A list's values start on a cache line whatever its length, and keep
// their values when the list grows or shrinks.
TEST(AdvChartValueList, ValuesStartOnACacheLineAndSurviveResizing)
{
    TAdvChartValueList list;
    for (const int count : {1, 3, 8, 100, 36525, 40000, 7}) {
        SCOPED_TRACE(count);
        const int kept = std::min(count, list.Count());
        list.SetValueCount(count, false);
        ASSERT_EQ(list.Count(), count);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(list.Data()) % 64, 0u);
        for (int i = 0; i < kept; ++i)
            ASSERT_EQ(list.Value(i), i * 0.5) << i;
        for (int i = kept; i < count; ++i)
            ASSERT_EQ(list.Value(i), 0.0) << i; // new values are 0
        for (int i = 0; i < count; ++i)
            list.SetValue(i, i * 0.5);
    }
    TAdvChartValueList empty;
    empty.SetValueCount(0, false);
    EXPECT_EQ(empty.Count(), 0);
}

TEST(ArrayObject, RawListSizingAndValues)
{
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
    first->SetOutOfDate(true);
    column.MarkDependantListsOutOfDate(false);
    EXPECT_TRUE(first->GetOutOfDate());
    EXPECT_FALSE(second->GetOutOfDate());
    first->SetDefinitionStamp(3);
    second->SetDefinitionStamp(3);
    column.ResetDefinitionStamps();
    EXPECT_EQ(first->GetDefinitionStamp(), -1);
    EXPECT_EQ(second->GetDefinitionStamp(), -1);
}

TEST(ArrayObject, ListsHeldElsewhereOutliveTheColumnEmptied)
{
    TValueListPtr held;
    {
        TCustomArrayObject column(nullptr, QStringLiteral("data"));
        column.SetDefaultArraySize(5);
        held = column.GetValueListPtr(column.GetFirstValueList());
        ASSERT_TRUE(held);
    }
    EXPECT_EQ(held->Count(), 0);
}
