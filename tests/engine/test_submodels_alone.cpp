// The irrigation and ring tank model and the tillage and erosion model work
// on a bare engine record, with no engine around them: what they change is
// their own part of the record, and the rest they only read.

#include "engine/EngineFields.h"
#include "engine/EngineTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace qy;

namespace {

// Nothing to log in these cases; a divisor of zero would fail the test.
class TFailingLog : public ISubmodelLog
{
public:
    void LogDivideByZero(const char* function, const char*, const char*, bool) override
    {
        ADD_FAILURE() << "divide by zero in " << function;
    }
};

// A record irrigating 30 mm on 10 and 20 January 2000 from dated amounts,
// with a first-irrigation runoff share of 20 % and 10 % after.
TEngineFields DatedIrrigationRecord()
{
    TEngineFields f;
    f.UseIrrigation = true;
    f.IrrigationFormat = 4;
    f.TargetAmountOptions = 0;
    f.IrrigationDates.dates = {CivilToDate(2000, 1, 10), CivilToDate(2000, 1, 20)};
    f.IrrigationDates.amounts = {30.0, 30.0};
    f.IrrigationRunoffOptions = 1;
    f.IrrigationRunoffProportion1 = 20;
    f.IrrigationRunoffProportion2 = 10;
    f.IrrigationAndTank().Initialise();
    return f;
}

} // namespace

TEST(SubmodelsAlone, IrrigationDeliversTheDatedAmountsLessTheirRunoffAndLeavesTheInputsAlone)
{
    struct Case
    {
        const char* name;
        bool ringTank;
        double storage;                     // m3 in the tank before the first day
        double first, firstRunoff, second; // irrigation (mm) and its runoff
    };
    // 1 ha irrigated at 50 % delivery: 1 mm takes 20 m3 from the tank.
    const Case cases[] = {
        {"no ring tank", false, 0.0, 30.0, 6.0, 30.0},
        {"a tank holding enough", true, 2000.0, 30.0, 6.0, 30.0},
        {"a tank holding 10 mm for the first and nothing after", true, 200.0, 10.0, 2.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEngineFields f = DatedIrrigationRecord();
        f.UseRingTank = c.ringTank;
        f.IrrigatedArea = 1.0;
        f.IrrigationDeliveryEfficiency = 50.0;
        TIrrigationModel& m = f.IrrigationAndTank();
        m.RingTankStorage = c.storage;
        const TEngineInputs before = f;

        f.Today = CivilToDate(2000, 1, 9);
        m.StartDay();
        EXPECT_FALSE(m.Day(f, {}));
        EXPECT_EQ(m.Irrigation, 0.0);

        f.Today = CivilToDate(2000, 1, 10);
        m.StartDay();
        ASSERT_TRUE(m.Day(f, {}));
        EXPECT_NEAR(m.Irrigation, c.first, 1e-9);
        EXPECT_NEAR(m.IrrigationRunoff, c.firstRunoff, 1e-9);
        EXPECT_NEAR(m.IrrigationInfiltration, c.first - c.firstRunoff, 1e-9);
        EXPECT_EQ(m.DaysSinceIrrigation, 0);

        f.Today = CivilToDate(2000, 1, 20);
        m.StartDay();
        ASSERT_TRUE(m.Day(f, {}));
        EXPECT_NEAR(m.Irrigation, c.second, 1e-9);
        // The second application takes the later share.
        EXPECT_NEAR(m.IrrigationRunoff, c.second * 0.1, 1e-9);
        EXPECT_EQ(m.DaysSinceIrrigation, 0);

        // Dated amounts fill towards saturation, and the inputs stay as bound.
        EXPECT_EQ(TIrrigationModel::TargetOption(f), 2);
        EXPECT_EQ(f.TargetAmountOptions, before.TargetAmountOptions);
        EXPECT_EQ(f.IrrigationFormat, before.IrrigationFormat);
    }
}

TEST(SubmodelsAlone, ACropPlantedAgainHasItsFirstIrrigationShare)
{
    TEngineFields f = DatedIrrigationRecord();
    TIrrigationModel& m = f.IrrigationAndTank();
    for (const double day : {10.0, 20.0}) {
        f.Today = CivilToDate(2000, 1, static_cast<int>(day));
        m.CropPlanted();
        m.StartDay();
        ASSERT_TRUE(m.Day(f, {}));
        EXPECT_NEAR(m.IrrigationRunoff, 6.0, 1e-9) << day;
    }
}

TEST(SubmodelsAlone, TheRingTankFillsFromCapturedRunoffAndRainAndOvertopsAtItsCapacity)
{
    TEngineFields f;
    f.UseIrrigation = f.UseRingTank = true;
    f.RingTankArea = 0.1;  // 1000 m2
    f.RingTankDepth = 2.0; // 2000 m3
    f.CatchmentArea = 10.0;
    f.RunoffCaptureRate = 1.0; // ML a day
    f.IrrigationDeliveryEfficiency = 80.0;
    f.RecordHasPanEvaporation = true;
    TIrrigationModel& m = f.IrrigationAndTank();
    m.Initialise();
    TFailingLog log;

    // 20 mm of runoff from 10 ha is 2000 m3, of which 1000 m3 are captured;
    // 10 mm on the tank's 1000 m2 adds 10 m3.
    f.Runoff = 20.0;
    f.Rainfall = 10.0;
    f.CurrentYear = 2000;
    m.TankDay(f, log);
    m.TankTotals(f);
    EXPECT_NEAR(m.RingTankStorage, 1010.0, 1e-9);
    EXPECT_NEAR(m.RingTankRunoffCaptureInflow, 1.0, 1e-12);
    EXPECT_NEAR(m.storage_level, 50.5, 1e-9);
    EXPECT_EQ(m.RingTankOvertoppingLosses, 0.0);

    // The same again twice: full at 2000 m3 on the second day (20 m3 over),
    // and on the third all of the day's inflow overtops (ML).
    m.TankDay(f, log);
    m.TankTotals(f);
    m.TankDay(f, log);
    m.TankTotals(f);
    EXPECT_NEAR(m.RingTankStorage, 2000.0, 1e-9);
    EXPECT_NEAR(m.RingTankOvertoppingLosses, 1.01, 1e-9);
    EXPECT_EQ(m.RingTankOverflowDays, 2);
    EXPECT_EQ(m.RingTankOverflowYears, 1);
    EXPECT_EQ(f.Runoff, 20.0);
}

TEST(SubmodelsAlone, TillageCountsItsDaysAndErosionFollowsTheRunoff)
{
    TEngineFields f;
    f.UseTillage = true;
    f.CurrentYear = 2000;
    TTillageErosionModel& m = f.TillageAndErosion();
    m.Initialise();

    // The tillages renew their dates once a year.
    EXPECT_TRUE(m.RenewDatesFor(f));
    EXPECT_FALSE(m.RenewDatesFor(f));
    f.CurrentYear = 2001;
    EXPECT_TRUE(m.RenewDatesFor(f));

    // No tillage yet: the count does not start.
    ASSERT_TRUE(m.TillageDay(f));
    EXPECT_EQ(m.DaysSinceTillage, -1);
    m.Tilled(0.4, 120.0);
    EXPECT_EQ(m.DaysSinceTillage, 0);
    EXPECT_EQ(m.RoughnessRatio, 0.4);
    EXPECT_EQ(m.ResidueReductionFromTillage, 120.0);
    m.StartDay();
    EXPECT_EQ(m.RoughnessRatio, 0.0);
    EXPECT_EQ(m.ResidueReductionFromTillage, 0.0);
    ASSERT_TRUE(m.TillageDay(f));
    ASSERT_TRUE(m.TillageDay(f));
    EXPECT_EQ(m.DaysSinceTillage, 2);
    f.UseTillage = false;
    EXPECT_FALSE(m.TillageDay(f));
    EXPECT_EQ(m.DaysSinceTillage, 2);

    // Bare soil (cover 0 %: factor 16.52) and 10 mm of runoff.
    f.USLE_K = 0.5;
    f.USLE_P = 1.0;
    f.usle_ls_factor = 2.0;
    f.SedDelivRatio = 0.5;
    struct Case
    {
        double runoff, erosion;
    };
    for (const Case c : {Case{10.0, 16.52 * 0.5 * 10.0 * 0.1 * 2.0}, Case{1.0, 0.0}, Case{0.0, 0.0}}) {
        f.Runoff = c.runoff;
        m.ErosionDay(f);
        EXPECT_NEAR(m.HillSlopeErosion, c.erosion, 1e-9) << c.runoff;
        EXPECT_NEAR(m.OffSiteSedDel, c.erosion * 0.5, 1e-9) << c.runoff;
        EXPECT_NEAR(m.SedimentDelivered, c.runoff > 0 ? c.erosion * 100.0 / c.runoff * 0.5 : 0.0, 1e-9)
            << c.runoff;
    }
}
