/*
 * Checks the engine's small numeric and calendar helpers against values worked out by hand or
 * against a second implementation of the same rule. The table, search, clamp and minimum tests
 * call free functions with fixed inputs. The calendar tests first compare the date conversions
 * with EncodeDate, then use those conversions as the reference for a simulation object. That
 * object takes its year from Today, so Today is set before it is queried. The last test reads
 * processor register state and skips itself where that can't be read.
 */
#include "EngineTestSupport.h"

#include "VectorState.h"
#include "core/Formats.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

using namespace qy;

TEST(EngineTools, InterpolateTable)
{
    TScatterValues t;
    t.AddPair(10, 1);
    t.AddPair(20, 3);
    // Below the first x the line runs through the origin: x = 5 gives 5 / 10 * 1 = 0.5, and x =
    // -10 continues the same line to -1. Beyond the last x the final y is held, so 30 still gives
    // 3.
    const struct
    {
        double x, y;
    } cases[] = {{5, 0.5}, {10, 1}, {15, 2}, {20, 3}, {30, 3}, {0, 0}, {-10, -1}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(InterpolateTable(&t, c.x), c.y) << "x = " << c.x;

    EXPECT_EQ(InterpolateTable(nullptr, 5), 0.0);
    TScatterValues empty;
    EXPECT_EQ(InterpolateTable(&empty, 5), 0.0);

    TScatterValues fromZero; // first x at 0: nothing below it
    fromZero.AddPair(0, 4);
    fromZero.AddPair(10, 8);
    EXPECT_EQ(InterpolateTable(&fromZero, -1), 0.0);
    EXPECT_DOUBLE_EQ(InterpolateTable(&fromZero, 5), 6.0);

    TScatterValues repeated; // two neighbouring x equal
    repeated.AddPair(1, 1);
    repeated.AddPair(5, 2);
    repeated.AddPair(5, 7);
    repeated.AddPair(9, 9);
    // On the repeated x the first pair added wins, giving 2. Past it the second pair starts the
    // segment: at x = 7, 7 + (9 - 7) * (7 - 5) / (9 - 5) = 8.
    EXPECT_DOUBLE_EQ(InterpolateTable(&repeated, 5), 2.0);
    EXPECT_DOUBLE_EQ(InterpolateTable(&repeated, 7), 8.0);
}

TEST(EngineTools, IndexOfDate)
{
    // The dates aren't in ascending order: 101.5 stands after 102, so a search that relies on
    // sorting could miss it.
    const std::vector<double> dates = {100, 101, 102, 101.5, 104};
    EXPECT_EQ(IndexOfDate(101, dates), 1);
    EXPECT_EQ(IndexOfDate(101.5, dates), 3);
    EXPECT_EQ(IndexOfDate(101.4999, dates), -1); // exact matches only
    EXPECT_EQ(IndexOfDate(99, dates), -1);
    EXPECT_EQ(IndexOfDate(1, {}), -1);

    EXPECT_EQ(IndexOfDateFrom(101, dates, 3), 1); // only match is before the start
    EXPECT_EQ(IndexOfDateFrom(104, dates, 3), 4);
    EXPECT_EQ(IndexOfDateFrom(100, dates, 0), 0);
    // A start beyond the end is accepted and the whole list is still searched.
    EXPECT_EQ(IndexOfDateFrom(100, dates, 99), 0);
    EXPECT_EQ(IndexOfDateFrom(7, dates, 2), -1);
    const std::vector<double> twice = {5, 6, 5, 6};
    // The start decides between duplicates: from index 1 the 5 at index 2 is found before the one
    // at index 0.
    EXPECT_EQ(IndexOfDateFrom(5, twice, 1), 2);
    EXPECT_EQ(IndexOfDateFrom(6, twice, 2), 3);
}

TEST(EngineTools, ClampMinMax)
{
    // The upper limit comes before the lower one in the arguments.
    EXPECT_EQ(Clamp(5, 10, 0), 5);
    EXPECT_EQ(Clamp(-1, 10, 0), 0);
    EXPECT_EQ(Clamp(11, 10, 0), 10);
    EXPECT_EQ(Max(2, 3), 3);
    EXPECT_EQ(Min(2, 3), 2);
}

TEST(EngineTools, MinWithoutBranchIsMinBitForBit)
{
    // Min gives its second value unless the first is smaller: for equal
    // values (the zeros of either sign too) and for a NaN on either side.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* name;
        double a, b;
    } cases[] = {
        {"smaller first", 3.5, 4.0},   {"larger first", 40.0, 4.0},  {"equal", 4.0, 4.0},
        {"+0 and -0", 0.0, -0.0},      {"-0 and +0", -0.0, 0.0},     {"NaN first", nan, 4.0},
        {"NaN second", 4.0, nan},      {"infinities", -inf, inf},    {"missing value", -32768.0, 4.0},
        {"subnormal", 4.9e-324, 0.0},
    };
    // Bit patterns are compared because == can't tell +0 from -0 and is false for a NaN against
    // itself.
    for (const auto& c : cases)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(MinWithoutBranch(c.a, c.b)),
                  std::bit_cast<std::uint64_t>(Min(c.a, c.b)))
            << c.name;
}

TEST(EngineTools, CalendarAgreesWithTheSharedDateFunctions)
{
    for (int y : {1600, 1800, 1899, 1900, 1999, 2000, 2024, 2100, 2400})
        for (int m = 1; m <= 12; ++m)
            for (int d : {1, 15, 28}) {
                const double date = CivilToDate(y, m, d);
                ASSERT_EQ(date, EncodeDate(y, m, d)) << y << "-" << m << "-" << d;
                int yy, mm, dd;
                // A time of day must not move the date: 0.75 of a day later is still the same
                // civil day.
                DateToCivil(date + 0.75, yy, mm, dd);
                ASSERT_EQ(yy * 10000 + mm * 100 + dd, y * 10000 + m * 100 + d);
            }
    EXPECT_EQ(DayOfYear(CivilToDate(2000, 1, 1)), 1);
    EXPECT_EQ(DayOfYear(CivilToDate(2000, 12, 31)), 366);
    // 31 + 28 + 1 = 60 in a common year.
    EXPECT_EQ(DayOfYear(CivilToDate(2001, 3, 1)), 60);
    EXPECT_TRUE(IsValidCivilDate(2000, 2, 29));
    EXPECT_FALSE(IsValidCivilDate(1900, 2, 29));
    EXPECT_FALSE(IsValidCivilDate(2001, 4, 31));
}


// The engine steps its calendar from day to day: walked over centuries with
// leap and non-leap turns of the century, at midday and at midnight, and
// after jumps back and forward, it agrees with the conversion every day.
TEST(EngineTools, TodaysCalendarFollowsTheDayLoop)
{
    TVELDRANSimulation e;
    // The engine is captured by reference, so whatever it keeps from one day is carried into the
    // next call. A failed ASSERT leaves only this lambda, and the loops below go on to the next
    // day.
    auto check = [&e](double today) {
        e.Today = today;
        int y, m, d, yy, mm, dd;
        e.TodayCivil(y, m, d);
        DateToCivil(today, yy, mm, dd);
        ASSERT_EQ(y * 10000 + m * 100 + d, yy * 10000 + mm * 100 + dd) << today;
        ASSERT_EQ(e.TodayDayOfYear(), DayOfYear(today)) << today;
        ASSERT_EQ(e.DateInTodaysYear(1, 1), CivilToDate(yy, 1, 1)) << today;
        ASSERT_EQ(e.ExistsInTodaysYear(2, 29), IsValidCivilDate(yy, 2, 29)) << today;
    };
    // The second pass begins with a jump back from March 2101 to December 1799 on the same engine.
    for (double fraction : {0.0, 0.5})
        for (double day = CivilToDate(1799, 12, 1); day <= CivilToDate(2101, 3, 1); ++day)
            check(day + fraction);
    for (double day : {CivilToDate(2000, 3, 1), CivilToDate(2000, 2, 28), CivilToDate(1999, 12, 31),
                       CivilToDate(2024, 2, 29), CivilToDate(2024, 3, 1), CivilToDate(2023, 12, 31)})
        check(day);
}
TEST(EngineTools, DateInWindow)
{
    TVELDRANSimulation e;
    // The windows carry no year, so this date supplies it: 2001, a common year.
    e.Today = CivilToDate(2001, 6, 1);
    const struct
    {
        int y, m, d;
        int sm, sd, em, ed;
        bool in;
    } cases[] = {
        {2001, 1, 15, 11, 1, 1, 31, true}, // window across the new year
        {2001, 12, 15, 11, 1, 1, 31, true},
        {2001, 2, 15, 11, 1, 1, 31, false},
        {2001, 4, 15, 4, 15, 6, 15, true}, // first and last days count
        {2001, 6, 15, 4, 15, 6, 15, true},
        {2001, 6, 16, 4, 15, 6, 15, false},
        {2000, 5, 1, 4, 15, 6, 15, false},    // another year's date
        {2001, 3, 1, 2, 29, 3, 31, false},    // 29 February in a common year: never
        {2001, 12, 31, 12, 31, 12, 31, true}, // the last day of the year
        {2001, 1, 1, 1, 1, 1, 1, true},
        // Days and months that form no date: never in the window.
        {2001, 5, 1, 4, 31, 6, 15, false},
        {2001, 5, 1, 4, 0, 6, 15, false},
        {2001, 5, 1, 4, 1, 6, 32, false},
        {2001, 5, 1, 0, 1, 6, 15, false},
        {2001, 5, 1, 4, 1, 13, 1, false},
        {2001, 5, 1, -1, 1, 6, 15, false},
        {2001, 5, 1, 4, -3, 6, 15, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(e.IsDateInWindow(CivilToDate(c.y, c.m, c.d), c.sm, c.sd, c.em, c.ed), c.in)
            << c.y << "-" << c.m << "-" << c.d;
    // In a leap year 29 February exists, so the window rejected above for 2001 now contains 1
    // March.
    e.Today = CivilToDate(2004, 6, 1);
    EXPECT_TRUE(e.IsDateInWindow(CivilToDate(2004, 3, 1), 2, 29, 3, 31));
}

TEST(EngineTools, ClearingTheVectorStateLeavesTheUpperHalvesUnused)
{
    // The result is tested before it is dereferenced below, and the skip returns from the test at
    // once.
    if (!test::VectorStatesInUse())
        GTEST_SKIP() << "this processor does not report the register states in use";
    test::MarkUpperHalvesInUse();
    // Without this check the final expectation could pass merely because the upper halves were
    // never in use.
    ASSERT_NE(*test::VectorStatesInUse() & test::kUpperHalves, 0u) << "the wide register was not marked in use";
    ClearUpperVectorState();
    EXPECT_EQ(*test::VectorStatesInUse() & test::kUpperHalves, 0u);
}
