/*
 * Checks the calendar arithmetic in period and the way a storage object turns a raw list of dated
 * values into a derived list for another period. A typical test fills a TStandaloneSeries with
 * daily values, sets rules on a definition owned by the fixture's manager, calls Apply, and
 * compares the returned values and CurrentDates. Derived lists are kept until their stamp goes
 * stale, so a test that changes a rule either takes a new series or moves the definition's change
 * counter before applying again.
 */
#include "TestSupport.h"
#include "data/DataDefinition.h"
#include "data/PeriodMath.h"

#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>

using namespace qy;
using test::EndOfDay;
using test::TStandaloneSeries;

namespace {
// Marks a missing value, both in the raw lists fed in and in the results expected back.
constexpr double M = -32768;

class StorageTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so dir must stay above manager, which needs the path
    // of an existing directory.
    StorageTest() : manager(dir.path()) {}
    TDataDefinition* Daily() { return manager.GetDailyDefinition(); }
    TDataDefinition* Monthly() { return manager.GetMonthlyDefinition(); }
    TDataDefinition* Yearly() { return manager.GetDefinition(3); }

    QTemporaryDir dir;
    TDataDefinitionManager manager;
};

std::vector<double> Constant(int n, double v)
{
    return std::vector<double>(static_cast<size_t>(n), v);
}
} // namespace

TEST(PeriodMath, CalendarSteps)
{
    EXPECT_EQ(period::DayNumber(1899, 12, 30), 0);
    EXPECT_EQ(period::DayNumber(1900, 1, 1), 2);
    EXPECT_EQ(period::DayNumber(2000, 1, 1), 36526);
    // Months keep the time of day and clamp the day.
    const double jan31 = EndOfDay(2001, 1, 31);
    EXPECT_DOUBLE_EQ(period::Advance(jan31, 1, ptMonth), EndOfDay(2001, 2, 28));
    EXPECT_DOUBLE_EQ(period::Advance(jan31, 13, ptMonth), EndOfDay(2002, 2, 28));
    EXPECT_DOUBLE_EQ(period::Advance(EndOfDay(2000, 2, 29), 1, ptYear), EndOfDay(2001, 2, 28));
    // Two months back crosses the year to November 2000, where day 31 is clamped to 30.
    EXPECT_DOUBLE_EQ(period::Advance(jan31, -2, ptMonth), EndOfDay(2000, 11, 30));
    const TDateParts p = period::Decompose(EndOfDay(2004, 2, 29));
    EXPECT_EQ(p.year, 2004);
    EXPECT_EQ(p.month, 2);
    EXPECT_EQ(p.day, 29);
    EXPECT_EQ(p.hour, 23);
    EXPECT_EQ(p.minute, 59);
    EXPECT_EQ(p.second, 59);
    EXPECT_EQ(p.msec, 999);
    EXPECT_FALSE(period::IsValidDate(1900, 2, 29));
    EXPECT_TRUE(period::IsValidDate(2000, 2, 29));
    // 3 January 2021 is a Sunday whose week began on Monday 28 December 2020, so it still counts
    // as week 53.
    EXPECT_EQ(period::UnitOf(period::DayNumber(2021, 1, 3), ptWeek), 53); // ISO week of 3 Jan 2021
}

// Dates in the order a record lists them and in any order, valid or not: the
// kept month gives what IsValidDate and DayNumber give.
TEST(PeriodMath, MonthDayNumbersAreTheDayNumbers)
{
    // One object serves every call below, so a month kept from an earlier date is reused or
    // replaced as the checks go on; a new object per check would not exercise that.
    period::TMonthDayNumbers days;
    const auto check = [&days](int y, int m, int d) {
        const std::optional<double> kept = days.DayNumber(y, m, d);
        // An ASSERT in a void lambda leaves only the lambda, so the loops carry on after a
        // failure.
        ASSERT_EQ(kept.has_value(), period::IsValidDate(y, m, d)) << y << '-' << m << '-' << d;
        if (kept) {
            ASSERT_EQ(*kept, period::DayNumber(y, m, d)) << y << '-' << m << '-' << d;
        }
    };
    for (int y : {1, 2, 1582, 1899, 1900, 1904, 2000, 2023, 2024, 2100, 9999})
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 32; ++d)
                check(y, m, d);
    const int odd[][3] = {{0, 0, 0},     {0, 1, 1},          {10000, 1, 1},        {2024, 0, 1},
                          {2024, 13, 1}, {2024, 2, 30},      {2023, 2, 29},        {2024, 2, 0},
                          {2024, 2, -1}, {-1, 1, 1},         {2024, 1, 32},        {1900, 2, 29},
                          {2000, 2, 29}, {2024, 1, 1 << 30}, {2024, 1, -(1 << 30)}};
    for (const auto& [y, m, d] : odd)
        check(y, m, d);
    std::uint32_t seed = 1618;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The shifts leave at most 28 bits, so the casts stay non-negative: years 2023 to 2025,
        // months 0 to 13 and days 0 to 32, with invalid dates mixed in.
        check(static_cast<int>(seed >> 24) % 3 + 2023, static_cast<int>(seed >> 12) % 14,
              static_cast<int>(seed >> 4) % 33);
    }
}

// Daily values dated at 00:00 from 1 January: the first monthly value is dated
// 31 January 23:59:59.999 and its window starts at raw index 1 with 31 values
// (the half-up span from 00:00 to the end of the first day is one day).
TEST_F(StorageTest, MonthlyFromFirstJanuaryAtMidnight)
{
    TStandaloneSeries s;
    // Each value equals its raw index, so a monthly sum tells which indexes the window took: 1 to
    // 31 give 496, while 0 to 30 would give 465.
    std::vector<double> v(365);
    for (int i = 0; i < 365; ++i)
        v[static_cast<size_t>(i)] = i;
    s.FillDaily(Daily(), period::DayNumber(2001, 1, 1), v);
    const std::vector<double> monthly = s.Apply(Monthly());
    const std::vector<double> dates = s.CurrentDates();
    ASSERT_GE(monthly.size(), 2u);
    EXPECT_DOUBLE_EQ(dates[0], EndOfDay(2001, 1, 31));
    EXPECT_DOUBLE_EQ(dates[1], EndOfDay(2001, 2, 28));
    EXPECT_DOUBLE_EQ(dates[2], EndOfDay(2001, 3, 31));
    EXPECT_EQ(monthly[0], 31 * 32 / 2); // raw indexes 1..31
}

// Values dated at the end of their day, as the data files give them: each
// month holds exactly its own days; a series ending mid-month never reads
// past its raw list (the rest of the month counts as missing).
TEST_F(StorageTest, MonthlyTotalsOfEndOfDayData)
{
    TStandaloneSeries s;
    s.FillDaily(Daily(), EndOfDay(2001, 1, 1), Constant(365 + 31 + 15, 1.0)); // to 15 Feb 2002
    const std::vector<double> monthly = s.Apply(Monthly());
    const std::vector<double> dates = s.CurrentDates();
    ASSERT_EQ(monthly.size(), 14u);
    const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 31};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(monthly[static_cast<size_t>(i)], days[i]) << i;
    EXPECT_EQ(monthly[13], M);
    EXPECT_DOUBLE_EQ(dates[13], EndOfDay(2002, 2, 28));

    // The same series is applied again, so the change counter has to move or the kept monthly list
    // could come back. February 2002 then sums the 15 days it has.
    Monthly()->SetIgnoreMissing(true);
    Monthly()->IncrementChangeCount();
    EXPECT_EQ(s.Apply(Monthly())[13], 15);
    Monthly()->SetIgnoreMissing(false);
}

TEST_F(StorageTest, StartInMidMonthSkipsThePartialMonth)
{
    TStandaloneSeries s;
    // The 17 days from 15 to 31 March fill no whole month and give no entry; the first entry is
    // April, 30 days of 2.0.
    s.FillDaily(Daily(), EndOfDay(1990, 3, 15), Constant(100, 2.0));
    const std::vector<double> monthly = s.Apply(Monthly());
    ASSERT_FALSE(monthly.empty());
    EXPECT_DOUBLE_EQ(s.CurrentDates()[0], EndOfDay(1990, 4, 30));
    EXPECT_EQ(monthly[0], 60);
}

// Hourly values dated at the end of their hour: each day holds its 24 hours.
TEST_F(StorageTest, DailyTotalsOfHourlyData)
{
    TStandaloneSeries s;
    const int n = 24 * 3;
    s.dates.SetDefaultArraySize(n);
    s.storage.GetData()->SetDefaultArraySize(n);
    for (int i = 0; i < n; ++i) {
        // Each date lies one millisecond before the full hour. Value 23 is thus dated 1 January
        // 23:59:59.999 and stays in the first day; on the full hour it would carry the date of 2
        // January.
        s.dates.SetDefaultValue(i, period::DayNumber(2001, 1, 1) + (i + 1 - 0.001 / 3600) / 24.0);
        s.storage.GetData()->SetDefaultValue(i, i < 24 ? 1.0 : 2.0);
    }
    s.storage.SetDefinition(manager.GetDefinition(0));
    EXPECT_EQ(s.Apply(Daily()), (std::vector<double>{24, 48, 48}));
    EXPECT_DOUBLE_EQ(s.CurrentDates()[2], EndOfDay(2001, 1, 3));
}

TEST_F(StorageTest, YearlyTotalsFollowLeapYears)
{
    TStandaloneSeries s;
    s.FillDaily(Daily(), EndOfDay(1999, 1, 1), Constant(365 + 366 + 365, 1.0));
    const std::vector<double> yearly = s.Apply(Yearly());
    EXPECT_EQ(yearly, (std::vector<double>{365, 366, 365}));
    EXPECT_DOUBLE_EQ(s.CurrentDates()[1], EndOfDay(2000, 12, 31));
}

// The missing-share rules: one missing day in January, none in February.
TEST_F(StorageTest, MissingShareOfEachMode)
{
    struct Case
    {
        int mode;
        bool ignoreMissing;
        double january;
        double february;
    };
    // January has 30 values of 2 and one missing. The ignoring total is 60, but the ignoring
    // average divides that 60 by all 31 days, not by the 30 present. The strict total, median,
    // minimum and maximum give M for the one gap even when missing values are ignored.
    const Case cases[] = {
        {agTotal, false, M, 28 * 2},      {agTotal, true, 30 * 2, 28 * 2}, {agStrictTotal, false, M, 28 * 2},
        {agStrictTotal, true, M, 28 * 2}, {agAverage, false, M, 2},        {agAverage, true, 60.0 / 31, 2},
        {agMedian, true, M, 2},           {agMinimum, true, M, 2},         {agMaximum, true, M, 2},
    };
    for (const Case& c : cases) {
        // A new series for each case has no derived list left from the mode before.
        TStandaloneSeries s;
        std::vector<double> v = Constant(59, 2.0);
        v[10] = M;
        s.FillDaily(Daily(), EndOfDay(2001, 1, 1), v);
        Monthly()->SetAggregation(c.mode);
        Monthly()->SetIgnoreMissing(c.ignoreMissing);
        const std::vector<double> monthly = s.Apply(Monthly());
        ASSERT_EQ(monthly.size(), 2u);
        EXPECT_DOUBLE_EQ(monthly[0], c.january) << "mode " << c.mode << " ignore " << c.ignoreMissing;
        EXPECT_DOUBLE_EQ(monthly[1], c.february) << "mode " << c.mode;
    }
    Monthly()->SetAggregation(0);
    Monthly()->SetIgnoreMissing(false);
}

TEST_F(StorageTest, MinimumAndMaximumOfAllMissingWindowAreZero)
{
    // With all 31 January values missing both modes give 0 rather than M, so a 0 in such a result
    // does not prove that a value of 0 was present.
    for (int mode : {agMinimum, agMaximum}) {
        TStandaloneSeries s;
        std::vector<double> v = Constant(59, 3.0);
        for (int i = 0; i < 31; ++i)
            v[static_cast<size_t>(i)] = M;
        s.FillDaily(Daily(), EndOfDay(2001, 1, 1), v);
        Monthly()->SetAggregation(mode);
        const std::vector<double> monthly = s.Apply(Monthly());
        EXPECT_EQ(monthly, (std::vector<double>{0, 3})) << mode;
    }
    Monthly()->SetAggregation(0);
}

TEST_F(StorageTest, WindowPercentileBounds)
{
    std::vector<double> v(31);
    for (int i = 0; i < 31; ++i)
        v[static_cast<size_t>(i)] = 100 - i;
    struct Case
    {
        // Percentiles outside 0 to 100 act as the nearer bound, and a fraction is dropped: 37.9
        // counts as 37, which is rank 11.1 and gives 81.1.
        double p;
        double expected;
    };
    // 31 values 70..100: percentile p lies at rank 30 p / 100.
    const Case cases[] = {{0, 70}, {-5, 70}, {100, 100}, {150, 100}, {50, 85}, {37.9, 70 + 0.37 * 30}};
    for (const Case& c : cases) {
        TStandaloneSeries s;
        s.FillDaily(Daily(), EndOfDay(2001, 1, 1), v);
        Monthly()->SetAggregation(agWindowPercentile);
        Monthly()->SetPercentile(c.p);
        const std::vector<double> monthly = s.Apply(Monthly());
        ASSERT_EQ(monthly.size(), 1u);
        EXPECT_NEAR(monthly[0], c.expected, 1e-9) << c.p;
    }
    Monthly()->SetAggregation(0);
    Monthly()->SetPercentile(0);
}

TEST(PercentileOfList, Cases)
{
    struct Case
    {
        std::vector<double> values;
        int p;
        double expected;
    };
    std::vector<double> oneToEleven;
    for (int i = 1; i <= 11; ++i)
        oneToEleven.push_back(i);
    // Values count in sorted order and the rank is p (n - 1) / 100, interpolated between
    // neighbours: 25 over 1 to 11 is rank 2.5 and gives 3.5. Two values or none give M, yet a
    // single value is its own percentile.
    const Case cases[] = {
        {{1, 2, 10}, 50, 2},
        {{4, 3, 2, 1}, 50, 2.5},
        {{7}, 50, 7},
        {{1, 2}, 50, M},
        {{}, 50, M},
        {oneToEleven, 90, 10},
        {oneToEleven, 0, 1},
        {oneToEleven, 100, 11},
        {oneToEleven, 25, 3.5},
    };
    for (Case c : cases)
        EXPECT_NEAR(TTimeSeriesStorageObject<double>::PercentileOfList(c.values, c.p), c.expected, 1e-12)
            << c.p;
}

TEST_F(StorageTest, OrderStatistics)
{
    TStandaloneSeries s;
    std::vector<double> v;
    for (int i = 1; i <= 11; ++i)
        v.push_back(i);
    v.push_back(M);
    TDataDefinition rawDaily;
    rawDaily.SetPeriodType(3);
    s.FillDaily(&rawDaily, EndOfDay(2001, 1, 1), v);
    s.Apply(Daily()); // a copy of the raw values as the derived list
    // Statistics are asked for between BeginStatistics and EndStatistics; after the end Mean gives
    // 0. The missing twelfth value is left out, so the mean is 66 / 11 = 6 and percentile 90 is
    // rank 9, the value 10.
    s.storage.BeginStatistics();
    EXPECT_NEAR(s.storage.Percentile(90), 10, 1e-12);
    EXPECT_DOUBLE_EQ(s.storage.Mean(), 6);
    s.storage.EndStatistics();
    EXPECT_EQ(s.storage.Mean(), 0);

    TStandaloneSeries two;
    two.FillDaily(&rawDaily, EndOfDay(2001, 1, 1), {2, 4});
    two.Apply(Daily());
    two.storage.BeginStatistics();
    // The argument is the mean of 2 and 4. The squared deviations add up to 2 and are divided by n
    // - 1 = 1. For the single value below n - 1 is zero, and the result must be 0.
    EXPECT_DOUBLE_EQ(two.storage.StandardDeviation(3), std::sqrt(2.0));
    two.storage.EndStatistics();

    TStandaloneSeries one;
    one.FillDaily(&rawDaily, EndOfDay(2001, 1, 1), {5});
    one.Apply(Daily());
    one.storage.BeginStatistics();
    EXPECT_EQ(one.storage.StandardDeviation(5), 0);
}

TEST_F(StorageTest, PercentileRanks)
{
    TStandaloneSeries s;
    TDataDefinition rawDaily;
    rawDaily.SetPeriodType(3);
    // Ranks run from 0 to 100 over the four values present, in steps of 100 / 3. The two 7s share
    // the higher of their places, hence 66.6667 for both; the gap stays M and takes no place.
    s.FillDaily(&rawDaily, EndOfDay(2001, 1, 1), {5, 7, M, 7, 9});
    Daily()->SetAggregation(agWindowAverageRank);
    const std::vector<double> ranks = s.Apply(Daily());
    Daily()->SetAggregation(0);
    ASSERT_EQ(ranks.size(), 5u);
    EXPECT_NEAR(ranks[0], 0, 1e-9);
    EXPECT_NEAR(ranks[1], 66.6667, 1e-4);
    EXPECT_EQ(ranks[2], M);
    EXPECT_NEAR(ranks[3], 66.6667, 1e-4);
    EXPECT_NEAR(ranks[4], 100, 1e-9);
}

// Residual mass: monthly means x 12 of 1, 3, missing, 5 (mean 3) give the
// running sums of the deviations -2, -2, missing, 0.
TEST_F(StorageTest, ResidualMass)
{
    TStandaloneSeries s;
    std::vector<double> v;
    // Each day holds the monthly figure / 12, so a month's mean times 12 gives the figure back
    // whatever its length. The gap in March leaves the running sum alone, and April adds 2 to
    // reach 0.
    const double monthly[] = {1, 3, M, 5};
    const int days[] = {31, 28, 31, 30};
    for (int m = 0; m < 4; ++m)
        for (int d = 0; d < days[m]; ++d)
            v.push_back(monthly[m] == M ? M : monthly[m] / 12);
    s.FillDaily(Daily(), EndOfDay(2001, 1, 1), v);
    Monthly()->SetAggregation(agResidualMass);
    const std::vector<double> mass = s.Apply(Monthly());
    Monthly()->SetAggregation(0);
    ASSERT_EQ(mass.size(), 4u);
    EXPECT_NEAR(mass[0], -2, 1e-9);
    EXPECT_NEAR(mass[1], -2, 1e-9);
    EXPECT_EQ(mass[2], M);
    EXPECT_NEAR(mass[3], 0, 1e-9);
}

TEST_F(StorageTest, AnomalyAgainstSeriesMean)
{
    TStandaloneSeries s;
    TDataDefinition rawDaily;
    rawDaily.SetPeriodType(3);
    s.FillDaily(&rawDaily, EndOfDay(2001, 1, 1), {1, 5, M, 6});
    Daily()->SetAggregation(agAnomaly);
    const std::vector<double> anomaly = s.Apply(Daily());
    Daily()->SetAggregation(0);
    // The mean divides the total 12 by all four entries, the missing one included.
    EXPECT_EQ(anomaly, (std::vector<double>{-2, 2, M, 3}));
}

TEST_F(StorageTest, CumulativeDailyRunningSums)
{
    TStandaloneSeries s;
    s.FillDaily(Daily(), EndOfDay(2001, 1, 1), {1, 2, M, 4});
    // Raw and applied definition are the same here, so it is the cumulative flag that calls for a
    // derived list. The sum passes over the gap: 3 + 4 = 7.
    s.storage.SetCumulative(true);
    EXPECT_EQ(s.Apply(Daily()), (std::vector<double>{1, 3, M, 7}));
    EXPECT_DOUBLE_EQ(s.CurrentDates()[3], EndOfDay(2001, 1, 4));
    // The plain daily list stays the raw list.
    s.storage.UpdateCurrentLists();
    EXPECT_EQ(s.storage.GetData()->GetCurrentValueList(), s.storage.GetData()->GetFirstValueList());
}

TEST_F(StorageTest, DerivedListRecomputedOnlyWhenStale)
{
    TStandaloneSeries s;
    s.FillDaily(Daily(), EndOfDay(2001, 1, 1), Constant(59, 1.0));
    EXPECT_EQ(s.Apply(Monthly()), (std::vector<double>{31, 28}));
    // Writing a raw value does not touch the stamp, so the old sums come back. An edit of raw
    // values needs ResetDefinitionStamps, as below, or a moved counter.
    s.storage.GetData()->GetFirstValueList()->SetValue(0, 100);
    EXPECT_EQ(s.Apply(Monthly()), (std::vector<double>{31, 28})); // stamp still current
    // The setting ends where it began, yet the moved counter alone brings a new computation:
    // January becomes 100 + 30 = 130.
    Monthly()->GetStartTiming()->SetDays(2);
    Monthly()->GetStartTiming()->SetDays(1); // two changes of the counter
    EXPECT_EQ(s.Apply(Monthly()), (std::vector<double>{130, 28}));
    s.storage.GetData()->GetFirstValueList()->SetValue(0, 1);
    s.storage.GetData()->ResetDefinitionStamps();
    EXPECT_EQ(s.Apply(Monthly()), (std::vector<double>{31, 28}));
    EXPECT_FALSE(s.storage.IsBusy());
}

// Fewer values than dates: windows never read past the values.
TEST_F(StorageTest, ShortValueListIsNotOverrun)
{
    TStandaloneSeries s;
    s.FillDaily(Daily(), EndOfDay(2001, 1, 1), Constant(59, 1.0));
    // The dates still run to 28 February but the values stop at index 39, so February has 9 of its
    // 28 days and counts as missing.
    s.storage.GetData()->GetFirstValueList()->SetValueCount(40, false);
    EXPECT_EQ(s.Apply(Monthly()), (std::vector<double>{31, M}));
}

TEST_F(StorageTest, MiddleClassOnlyWarns)
{
    test::TReporterScope scope;
    struct Plain : ITimeSeriesOwner
    {
        TDateArrayObject dates{nullptr, QStringLiteral("Date")};
        TDateArrayObject* GetDates() override { return &dates; }
    } owner;
    TTimeSeriesStorageObject<double> storage(&owner);
    owner.dates.SetDefaultArraySize(40);
    storage.GetData()->SetDefaultArraySize(40);
    for (int i = 0; i < 40; ++i)
        owner.dates.SetDefaultValue(i, EndOfDay(2001, 1, 1) + i);
    storage.SetDefinition(Daily());
    // This class's own ApplyDefinition reports once and derives nothing, so the current list stays
    // empty.
    storage.ApplyDefinition(Monthly());
    EXPECT_EQ(scope.reporter->messages,
              QStringList{QStringLiteral("Shouldn't directly use the TTimeSeriesStorageObject class")});
    EXPECT_EQ(storage.GetData()->GetCurrentValueList()->Count(), 0);
}

TEST_F(StorageTest, CopyRawData)
{
    TStandaloneSeries a, b;
    a.FillDaily(Daily(), EndOfDay(2001, 1, 1), {1, 2, 3});
    EXPECT_TRUE(b.storage.CopyRawData(&a.storage));
    EXPECT_EQ(test::ValuesOf(b.storage.GetData()->GetFirstValueList()), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(b.dates.GetFirstValueList()->Value(2), EndOfDay(2001, 1, 3));
    EXPECT_EQ(b.storage.GetRawDefinition(), Daily());
    // A source that is only a TCustomTimeSeriesStorageObject cannot be copied from, and the call
    // says so by returning false.
    TCustomTimeSeriesStorageObject base;
    EXPECT_FALSE(b.storage.CopyRawData(&base));
}
