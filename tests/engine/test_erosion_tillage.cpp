// Residue cover, hill-slope erosion, the slope-length factor and tillage.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qy;
using namespace qy::test;

namespace {

// The cast is unchecked, so vegetation i must already exist and must have been created with
// TVegetationModel::LAI; call SetVegetationCount with that model first. It returns a reference, so
// what a test writes through it is what the engine reads afterwards.
TVELDRAN_LAI_VegObject& Lai(TVELDRANSimulation& e, int i)
{
    return *static_cast<TVELDRAN_LAI_VegObject*>(e.GetVegetation(i));
}

} // namespace

// Each case sets the inputs of CalculateErosion by hand on a fresh simulation and calls only that
// method, so no day has to be run. The expected cover factor is typed into the table, and the
// products that follow from it are worked out in the loop.
TEST(Erosion, CoverFactorRunoffThresholdAndDelivery)
{
    // Below full cover the factors follow one quadratic in percent cover. At 50 % it gives 16.52 -
    // 0.46 x 50 + 0.0031 x 2500 = 16.52 - 23 + 7.75 = 1.27, and at 25 % it gives 6.9575. Canopy
    // and residue combine before the quadratic is used, which is why 0.2 and 0.375 share a result
    // with a canopy of 0.5.
    const struct
    {
        const char* name;
        double cropCover, residueCover, runoff;
        // The cover option counts only when irrigation water infiltrated today: 2 then ignores
        // cover and 1 counts residue alone. With canopy 0.9 and residue 0.5, option 1 gives the
        // 1.27 of half cover, where the two combined would be 0.95. The last case has option 2 but
        // no water, so full cover still stops the erosion.
        int irrigationOption, coverEffects;
        double irrigationInfiltration, c; // expected cover-management factor
    } cases[] = {
        {"bare soil", 0, 0, 10, 0, 0, 0, 16.52},
        {"half cover from the canopy", 0.5, 0, 10, 0, 0, 0, 1.27},
        {"half cover from canopy and residue", 0.2, 0.375, 10, 0, 0, 0, 1.27}, // 0.2 + 0.8 x 0.375
        {"full cover", 1, 0, 10, 0, 0, 0, 0},
        {"quarter cover", 0.25, 0, 10, 0, 0, 0, 16.52 - 0.46 * 25 + 0.0031 * 625},
        {"runoff of exactly 1 mm", 0, 0, 1, 0, 0, 0, 0},
        {"runoff of 0.5 mm", 0, 0, 0.5, 0, 0, 0, 0},
        {"irrigation: no cover effects", 1, 1, 10, 1, 2, 5, 16.52},
        {"irrigation: stubble only", 0.9, 0.5, 10, 1, 1, 5, 1.27},
        {"cover effects without irrigation water today", 1, 0, 10, 1, 2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVELDRANSimulation e;
        e.USLE_K = 0.3;
        e.USLE_P = 0.8;
        e.usle_ls_factor = 1.5;
        e.SedDelivRatio = 0.25;
        e.CropCover = c.cropCover;
        e.ResidueCover = c.residueCover;
        e.Runoff = c.runoff;
        e.IrrigationRunoffOptions = c.irrigationOption;
        e.tbIrrigationCoverEffects = c.coverEffects;
        e.IrrigationInfiltration = c.irrigationInfiltration;
        e.CalculateErosion();
        // The threshold is strict: 1 mm exactly gives no erosion. For bare soil and 10 mm the
        // product is 16.52 x 0.3 x 0.8 x 10 x 0.1 = 3.9648, which the slope factor of 1.5 turns
        // into 5.9472 t/ha of hill-slope erosion.
        const double ckq = c.runoff > 1 ? c.c * 0.3 * 0.8 * c.runoff * 0.1 : 0.0;
        EXPECT_NEAR(e.CKQ, ckq, 1e-9);
        EXPECT_NEAR(e.HillSlopeErosion, ckq * 1.5, 1e-9);
        // t/ha over mm, times 100: g/L, then delivered.
        EXPECT_NEAR(e.SedimentDelivered, ckq * 1.5 * 100 / c.runoff * 0.25, 1e-9);
        // The off-site figure is a mass per area, so runoff does not enter it: a quarter of 5.9472
        // is 1.4868 t/ha for bare soil, while the concentration of the same day is 14.868 g/L.
        EXPECT_NEAR(e.OffSiteSedDel, ckq * 1.5 * 0.25, 1e-9);
    }
    // No runoff: no concentration (and no division by zero).
    TVELDRANSimulation e;
    // A leftover value of 3 is planted so that a CalculateErosion that merely skipped the division
    // on a dry day, without clearing the result, would fail.
    e.SedimentDelivered = 3;
    e.Runoff = 0;
    e.CalculateErosion();
    EXPECT_EQ(e.SedimentDelivered, 0.0);
    EXPECT_EQ(e.HillSlopeErosion, 0.0);
}

// The published slope-length and steepness factor (US Agriculture Handbook
// 537: LS = (lambda / 72.6)^m (65.41 sin^2 t + 4.56 sin t + 0.065), lambda in
// feet) and the steepness factor of the revised equation (S = 10.8 sin t +
// 0.03 below 9 %, 16.8 sin t - 0.5 above), both with m = 0.5 (rill ratio 1).
TEST(Erosion, SlopeLengthFactorAgainstThePublishedEquations)
{
    // These slopes lie below 9 %, so the revised equation is compared in its 10.8 sin t + 0.03
    // form. A pair of 9 % or more added here would take the other form.
    const double slopePairs[][2] = {{6, 76.2}, {3, 30}, {5, 100}, {8, 50}}; // % slope, metres
    for (const auto& p : slopePairs) {
        const double s = p[0], lengthM = p[1];
        SCOPED_TRACE(testing::Message() << s << " % over " << lengthM << " m");
        // The slope is a percentage, rise over run, so it has to pass through the arctangent
        // before the sine; 6 % gives a sine of 0.0599.
        const double sinT = std::sin(std::atan(s / 100.0));
        // The square root is the exponent m = 0.5, so it holds only with the rill ratio of 1 set
        // below. For 76.2 m the length is 250 ft and the term is sqrt(250 / 72.6) = 1.856.
        const double lengthTerm = std::sqrt(lengthM * 3.2808 / 72.6);
        const double handbook = lengthTerm * (65.41 * sinT * sinT + 4.56 * sinT + 0.065);
        const double revised = lengthTerm * (s < 9 ? 10.8 * sinT + 0.03 : 16.8 * sinT - 0.5);
        TVELDRANSimulation e;
        e.FieldSlope = s;
        e.SlopeLength = lengthM;
        e.RillRatio = 1;
        // The switch selects the equation: false the handbook's, true the revised one. For 6 %
        // over 76.2 m they give about 1.063 and 1.256, so a tolerance of 0.01 still tells them
        // apart.
        e.Use_VELDRAN_USLE_LSFactor = false;
        e.CalculateUSLE_LSFactor();
        EXPECT_NEAR(e.usle_ls_factor, handbook, 0.01);
        e.Use_VELDRAN_USLE_LSFactor = true;
        // The second call runs on the same object, so it must replace the factor left by the first
        // one.
        e.CalculateUSLE_LSFactor();
        EXPECT_NEAR(e.usle_ls_factor, revised, 0.01);
    }
}

// Covers overlap and therefore combine as fractions of what is still bare, while residue masses
// simply add. The second half checks that a tillage scales the masses of both crops, records an
// event and restarts its counters.
TEST(Residue, CoversCombineOverTheCropsAndTillageRemovesResidue)
{
    TVELDRANSimulation e;
    e.SetVegetationCount(2, TVegetationModel::LAI);
    e.CurrentCrop = e.GetVegetation(0);
    Lai(e, 0).residue_cover = 0.5;
    Lai(e, 1).residue_cover = 0.4;
    Lai(e, 0).CropResidue = 1500;
    Lai(e, 1).CropResidue = 500;
    e.CalculateTotalResidue();
    EXPECT_NEAR(e.ResidueCover, 0.7, 1e-12); // 0.5 + 0.5 x 0.4
    // ResidueCover is a fraction and TotalResidueCover the same cover in percent, so the two have
    // to move together.
    EXPECT_NEAR(e.TotalResidueCover, 70, 1e-9);
    EXPECT_NEAR(e.TotalCropResidue, 2000, 1e-9);

    TRecordingOutput out;
    // The recorder is attached before the tillage because the event is reported while
    // ApplyTillageEffect runs.
    e.SetOutputObject(&out);
    e.RainSinceTillage = 40;
    // The first argument is the share of residue that stays, not the share removed: 2000 x 0.6
    // leaves 1200 and reports 800 as the reduction. The second argument becomes the roughness
    // ratio.
    e.ApplyTillageEffect(0.6, 0.7);
    EXPECT_NEAR(e.TotalCropResidue, 1200, 1e-9);
    EXPECT_NEAR(e.ResidueReductionFromTillage, 800, 1e-9);
    // The factor reaches the crops' own masses as well as the total: 1500 x 0.6 = 900 here, which
    // leaves 300 for the second crop in the total of 1200.
    EXPECT_NEAR(Lai(e, 0).CropResidue, 900, 1e-9);
    EXPECT_EQ(e.DaysSinceTillage, 0);
    EXPECT_EQ(e.RoughnessRatio, 0.7);
    EXPECT_EQ(e.RainSinceTillage, 0.0); // a roughening tillage starts the rain count again
    ASSERT_EQ(out.events.size(), 1u);
    // Kind 2 marks a tillage in the recorded events; the thirty-year run below counts its tillages
    // by the same number.
    EXPECT_EQ(out.events[0].kind, 2);
    EXPECT_EQ(out.events[0].index, 0);

    // A tillage that leaves no roughness keeps the rain count.
    e.RainSinceTillage = 40;
    // A multiplier of 1 keeps the residue whole, so the reduction must fall back from 800 to 0
    // rather than keep the last tillage's figure.
    e.ApplyTillageEffect(1.0, 0.0);
    EXPECT_EQ(e.RainSinceTillage, 40.0);
    EXPECT_NEAR(e.ResidueReductionFromTillage, 0, 1e-9);
}

// TillsToday is asked directly, without ApplyTillage, so only the choice of the day is tested and
// the UseTillage switch plays no part.
TEST(Tillage, TriggersByFormat)
{
    // The four days differ in three crop fields: Sowing and Growing set state 2, Sowing also sets
    // FirstGrowthDay, and Harvest is state 0 with HarvestedToday. Fallow is state 0 without either
    // flag.
    enum Day { Fallow, Harvest, Sowing, Growing };
    // Formats 4 and 8 are tied to crop 2, so the same day with another current crop must not till.
    // A matching calendar date is not enough either: a fixed date is passed over on a harvest day,
    // and the window stays shut while a crop grows.
    const struct
    {
        const char* name;
        int format, crop; // crop 1 to 3: the current crop
        Day day;
        int year, month, dayOfMonth;
        bool tills;
    } cases[] = {
        {"harvest, all crops", 6, 2, Harvest, 2001, 3, 10, true},
        {"harvest of crop 2, crop 2 harvested", 8, 2, Harvest, 2001, 3, 10, true},
        {"harvest of crop 2, crop 1 harvested", 8, 1, Harvest, 2001, 3, 10, false},
        {"fixed date on a harvest day", 1, 1, Harvest, 2001, 5, 1, false},
        {"fixed date", 1, 1, Fallow, 2001, 5, 1, true},
        {"fixed date, other day", 1, 1, Fallow, 2001, 5, 2, false},
        {"second fixed date switched off", 1, 1, Fallow, 2001, 8, 1, false},
        {"planting, all crops", 2, 3, Sowing, 2001, 3, 10, true},
        {"planting of crop 2, crop 2 sown", 4, 2, Sowing, 2001, 3, 10, true},
        {"planting of crop 2, crop 3 sown", 4, 3, Sowing, 2001, 3, 10, false},
        {"planting, a day after sowing", 2, 1, Growing, 2001, 3, 10, false},
        {"sequence date", 10, 1, Fallow, 2002, 7, 4, true},
        {"sequence, other day", 10, 1, Fallow, 2002, 7, 5, false},
        {"window across the new year, December", 0, 1, Fallow, 2001, 12, 15, true},
        {"window across the new year, January", 0, 1, Fallow, 2002, 1, 15, true},
        {"window across the new year, February", 0, 1, Fallow, 2002, 2, 15, false},
        {"window, while a crop grows", 0, 1, Growing, 2001, 12, 15, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVELDRANSimulation e;
        e.SetVegetationCount(3, TVegetationModel::LAI);
        e.SetTillageCount(1);
        TTillageObject& t = *e.GetTillage(0);
        t.TillageFormat = c.format;
        // Day comes first, then month: this is 1 May, and the secondary date below is 1 August.
        t.PrimaryTillDate = {1, 5};
        t.SecondaryTillDate1 = {1, 8};
        // The flags go by position, the first for the primary date and the second for
        // SecondaryTillDate1. With only the first set, 1 August must not till although its date is
        // filled in.
        t.TillDateActive = {true, false, false, false};
        // The end, 31 January, comes before the start, 1 November, in the calendar, which makes
        // the window run across the new year: 15 December and 15 January are inside, 15 February
        // is outside.
        t.StartTillWindow = {1, 11};
        t.EndTillWindow = {31, 1};
        t.MinDaysBetweenTills = 10;
        t.NoDaysToTotalRain = 3;
        // Rain is kept from deciding the window cases: three days of 10 mm make 30 mm, above the
        // 20 mm asked for. ClimateIndex 5 below leaves enough days behind it for that sum.
        t.RainForPrimaryTill = 20;
        t.PrimaryTillageDates = {CivilToDate(2002, 7, 4), CivilToDate(2003, 7, 4)};
        std::vector<double> rain(10, 10.0);
        e.RainfallSeries = rain;
        e.ClimateIndex = 5;
        e.CurrentCrop = e.GetVegetation(c.crop - 1);
        TVELDRAN_LAI_VegObject& crop = Lai(e, c.crop - 1);
        crop.CropState = c.day == Sowing || c.day == Growing ? 2 : 0;
        crop.HarvestedToday = c.day == Harvest;
        crop.FirstGrowthDay = c.day == Sowing;
        e.Today = CivilToDate(c.year, c.month, c.dayOfMonth);
        // The day-and-month inputs have to be turned into dates of the case's year before
        // TillsToday is asked. January of a window across the new year is therefore tested with
        // the year 2002 and not with the year the window opened.
        t.AdjustDatesForYear(c.year);
        EXPECT_EQ(t.TillsToday(e, e.CurrentCrop), c.tills);
    }
}

// The dates of the year follow the year and the inputs, however often the
// engine asks within one year.
TEST(Tillage, DatesFollowTheYearAndInputsChangedWithinIt)
{
    TVELDRANSimulation e;
    e.SetTillageCount(1);
    TTillageObject& t = *e.GetTillage(0);
    t.TillageFormat = TTillageObject::Automatic;
    t.StartTillWindow = {1, 3};
    t.EndTillWindow = {30, 4};
    t.AdjustDatesForYear(2001);
    EXPECT_EQ(t.WindowStartDate, CivilToDate(2001, 3, 1));
    // An unchanged second call in the same year must leave the dates as they were.
    t.AdjustDatesForYear(2001);
    EXPECT_EQ(t.WindowEndDate, CivilToDate(2001, 4, 30));
    // The year stays 2001 and only the input moves, so a result remembered by year alone would
    // still answer 1 March and fail the next check.
    t.StartTillWindow = {15, 2};
    t.AdjustDatesForYear(2001);
    EXPECT_EQ(t.WindowStartDate, CivilToDate(2001, 2, 15));
    t.AdjustDatesForYear(2002);
    EXPECT_EQ(t.WindowStartDate, CivilToDate(2002, 2, 15));
    t.TillageFormat = TTillageObject::FixedDates;
    t.PrimaryTillDate = {29, 2};
    t.AdjustDatesForYear(2002);
    // An impossible date becomes kEngineMissing rather than sliding to 1 March. The entry has to
    // recover by itself in a leap year, which the last check shows with 2004.
    EXPECT_EQ(t.TillDatesThisYear[0], kEngineMissing); // no 29 February in 2002
    // A flag switched on within the year must count as a changed input too, so the secondary date
    // appears without a change of year.
    t.TillDateActive[1] = true;
    t.SecondaryTillDate1 = {10, 6};
    t.AdjustDatesForYear(2002);
    EXPECT_EQ(t.TillDatesThisYear[1], CivilToDate(2002, 6, 10));
    t.AdjustDatesForYear(2004);
    EXPECT_EQ(t.TillDatesThisYear[0], CivilToDate(2004, 2, 29));
}

TEST(Tillage, AutomaticWindowWaitsForRainAndTheMinimumInterval)
{
    TVELDRANSimulation e;
    e.SetVegetationCount(1, TVegetationModel::LAI);
    e.SetTillageCount(1);
    e.UseTillage = true;
    TTillageObject& t = *e.GetTillage(0);
    t.TillageFormat = 0;
    t.StartTillWindow = {1, 3};
    t.EndTillWindow = {30, 4};
    t.MinDaysBetweenTills = 10;
    t.NoDaysToTotalRain = 2;
    t.RainForPrimaryTill = 15;
    // Each tillage halves the residue, so the final mass counts the tillages a second way: four of
    // them leave 1000 / 16 = 62.5.
    t.PrimaryCropResMultiplier = 0.5;
    e.CurrentCrop = e.GetVegetation(0);
    Lai(e, 0).CropResidue = 1000;
    TRecordingOutput out;
    e.SetOutputObject(&out);
    // 10 mm every day from 1 March 2001: two days make 20 mm.
    e.RainfallSeries.assign(60, 10.0);
    // Index 0 is 1 March, so index 20 is the 21st.
    e.RainfallSeries.Own()[20] = 0.0; // a dry 21 March: it and the day after sum to 10 mm only
    for (int d = 0; d < 40; ++d) {
        // The three counters advance together, which keeps the rain looked up, the recorded day
        // numbers and the calendar window in step. Forty days end on 9 April, inside the window
        // that closes on 30 April.
        e.ClimateIndex = d;
        e.DayIndex = d;
        e.Today = CivilToDate(2001, 3, 1) + d;
        // The window dates have to be current before ApplyTillage looks at them, so they are
        // refreshed first on each day.
        e.AdjustKeyDatesForYear();
        e.SetStartOfDayParameters();
        e.ApplyTillage();
    }
    // Day 0 has only 10 mm behind it; day 21, 10 days after the tillage of
    // day 11, sums 0 + 10 mm and waits a day.
    std::vector<int> tilledOn;
    for (const auto& ev : out.events)
        tilledOn.push_back(ev.day);
    // The gaps from 1 to 11 and from 22 to 32 are exactly 10 days, so an interval equal to the
    // minimum is long enough. The gap of 11 in between comes from the dry day alone.
    EXPECT_EQ(tilledOn, (std::vector<int>{1, 11, 22, 32}));
    EXPECT_NEAR(Lai(e, 0).CropResidue, 1000 / 16.0, 1e-9);
}

// Both a fixed date and the start of a window are set to 29 February, and each must till in 2004
// but not in 2001.
TEST(Tillage, ADayAndMonthThatIsNoDateTillsNothingThatYear)
{
    TVELDRANSimulation e;
    e.SetVegetationCount(1, TVegetationModel::LAI);
    e.SetTillageCount(2);
    e.UseTillage = true;
    e.GetTillage(0)->TillageFormat = 1;
    e.GetTillage(0)->PrimaryTillDate = {29, 2};
    e.GetTillage(1)->TillageFormat = 0;
    e.GetTillage(1)->StartTillWindow = {29, 2};
    e.GetTillage(1)->EndTillWindow = {10, 3};
    e.CurrentCrop = e.GetVegetation(0);
    e.RainfallSeries.assign(5, 0.0);
    for (int year : {2001, 2004}) {
        SCOPED_TRACE(year);
        // In 2001 the day tested is 1 March, the very day 29 February would become if it were
        // rolled over. A conversion that did so would make both tillages act and fail the test.
        e.Today = CivilToDate(year, year == 2004 ? 2 : 3, year == 2004 ? 29 : 1);
        // The impossible date must pass through the yearly adjustment without an exception, since
        // the adjustment covers both tillages in one call.
        EXPECT_NO_THROW(e.AdjustKeyDatesForYear());
        EXPECT_EQ(e.GetTillage(0)->TillsToday(e, e.CurrentCrop), year == 2004);
        EXPECT_EQ(e.GetTillage(1)->TillsToday(e, e.CurrentCrop), year == 2004);
    }
}

TEST(Tillage, TheTillagesOfOneDayEachActOnWhatTheOthersLeft)
{
    TVELDRANSimulation e;
    e.SetVegetationCount(2, TVegetationModel::LAI);
    e.UseTillage = true;
    e.CurrentCrop = e.GetVegetation(0);
    TRecordingOutput out;
    e.SetOutputObject(&out);
    e.RainfallSeries.assign(5, 0.0);
    e.Today = CivilToDate(2001, 3, 1);

    // The first crop's harvest: the tillages at every harvest and at the
    // first crop's both till, each halving what the other left; the one at
    // the second crop's harvest does not.
    e.SetTillageCount(3);
    // The crop formats are consecutive, so adding 1 to the first crop's harvest format gives the
    // second crop's.
    const int harvestFormats[] = {TTillageObject::AtHarvestAll, TTillageObject::AtHarvestCrop1,
                                  TTillageObject::AtHarvestCrop1 + 1};
    for (int i = 0; i < 3; ++i) {
        e.GetTillage(i)->TillageFormat = harvestFormats[i];
        e.GetTillage(i)->PrimaryCropResMultiplier = 0.5;
    }
    Lai(e, 0).CropState = 0;
    Lai(e, 0).HarvestedToday = true;
    Lai(e, 0).CropResidue = 1000;
    e.AdjustKeyDatesForYear();
    e.ApplyTillage();
    EXPECT_EQ(out.events.size(), 2u);
    // The effects multiply in sequence, 1000 to 500 to 250. Had the third tillage acted as well,
    // 125 would be left.
    EXPECT_NEAR(Lai(e, 0).CropResidue, 250, 1e-9);
    EXPECT_EQ(e.DaysSinceTillage, 0);

    // A fixed date tills first; the automatic window, open the same day,
    // sees that tillage and waits its minimum interval.
    out.events.clear();
    // With the harvest flag cleared the day counts as fallow, which the fixed date and the window
    // both need. The residue is not reset and goes on from 250.
    Lai(e, 0).HarvestedToday = false;
    // -1 means no tillage so far. Without this reset the harvest tillages above could hold the
    // window back by themselves, and the check would say nothing about the fixed date.
    e.DaysSinceTillage = -1;
    e.SetTillageCount(2);
    TTillageObject& fixed = *e.GetTillage(0);
    fixed.TillageFormat = TTillageObject::FixedDates;
    fixed.PrimaryTillDate = {1, 3};
    fixed.PrimaryCropResMultiplier = 0.5;
    TTillageObject& automatic = *e.GetTillage(1);
    automatic.TillageFormat = TTillageObject::Automatic;
    automatic.StartTillWindow = {1, 3};
    automatic.EndTillWindow = {30, 4};
    automatic.MinDaysBetweenTills = 10;
    // The multipliers differ so that the residue shows which tillage acted: from 250 the fixed
    // date alone leaves 125, the window alone 200, and both together 100.
    automatic.PrimaryCropResMultiplier = 0.8;
    e.AdjustKeyDatesForYear();
    e.ApplyTillage();
    EXPECT_EQ(out.events.size(), 1u);
    EXPECT_NEAR(Lai(e, 0).CropResidue, 125, 1e-9); // the fixed date's half only
    EXPECT_EQ(e.DaysSinceTillage, 0);
    // Without the fixed date the window tills.
    fixed.TillDateActive[0] = false;
    // The year's dates are worked out again after the flag changes, before the next ApplyTillage.
    fixed.AdjustDatesForYear(2001);
    e.DaysSinceTillage = -1;
    e.ApplyTillage();
    // Here only the window acts, on the 125 left before: 125 x 0.8 = 100.
    EXPECT_NEAR(Lai(e, 0).CropResidue, 100, 1e-9);
}

// One simulation goes through the conditions in turn: no crop, switch off, both in order, and the
// day after. The date matches in the first three, so only the condition under test decides.
TEST(Tillage, NothingTillsWithoutTheSwitchOrWithoutAnLaiCrop)
{
    TVELDRANSimulation e;
    e.SetTillageCount(1);
    e.GetTillage(0)->TillageFormat = 10;
    // A sequence holds full dates with their year, so this test needs no yearly adjustment before
    // ApplyTillage.
    e.GetTillage(0)->PrimaryTillageDates = {CivilToDate(2001, 1, 1)};
    e.Today = CivilToDate(2001, 1, 1);
    e.UseTillage = true;
    e.ApplyTillage(); // no crop at all
    EXPECT_EQ(e.DaysSinceTillage, -1);
    e.SetVegetationCount(1, TVegetationModel::LAI);
    e.CurrentCrop = e.GetVegetation(0);
    e.UseTillage = false;
    e.ApplyTillage();
    EXPECT_EQ(e.DaysSinceTillage, -1);
    e.UseTillage = true;
    e.ApplyTillage();
    EXPECT_EQ(e.DaysSinceTillage, 0);
    e.Today += 1;
    e.ApplyTillage();
    // A day without a tillage raises the count from 0 to 1, whereas the -1 of a simulation that
    // has not tilled yet stayed put above.
    EXPECT_EQ(e.DaysSinceTillage, 1);
}

// Thirty years of the real record on one soil: a bare fallow loses more soil
// than a cropped rotation tilled at each harvest, and no day's value is NaN.
TEST(Erosion, BareFallowLosesMoreSoilThanACroppedRotationOverThirtyYears)
{
    const TClimateRecord climate = ReadChampion();
    // The difference of the two dates takes in the leap days: 30 x 365 + 7 = 10957.
    const int days = static_cast<int>(CivilToDate(2012, 1, 1) - CivilToDate(1982, 1, 1));
    ASSERT_GE(static_cast<int>(climate.rain.size()), days);
    // Each call builds its own engine, so the two runs share nothing but the climate record. The
    // result is the summed erosion and the number of tillages.
    auto run = [&](bool cropped) {
        TSimulationEngine engine;
        TVELDRANSimulation& e = engine.Loop();
        engine.SetReporter(std::make_shared<TCollectingReporter>());
        SetExampleSoil(e, 3);
        e.SedDelivRatio = 0.3;
        e.SetClimate(climate.tmax.data(), climate.tmin.data(), climate.rain.data(), climate.eto.data(),
                     climate.radiation.data(), climate.eto.data(), days, climate.latitude);
        e.EvaporationInputOptions = 1;
        e.SetVegetationCount(1, TVegetationModel::LAI);
        auto& crop = Lai(e, 0);
        SetExampleCrop(crop);
        if (!cropped) {
            // The bare run keeps its crop object and its tillage settings. What it lacks is a
            // sowing and hence a harvest, so the harvest tillage has nothing to trigger it and the
            // count must be 0.
            crop.PlantingFormat = 2; // a sequence without dates: never sown
            crop.PlantingDates.clear();
        }
        e.UseTillage = true;
        e.SetTillageCount(1);
        e.GetTillage(0)->TillageFormat = 6; // at each harvest
        e.GetTillage(0)->PrimaryCropResMultiplier = 0.4;
        e.GetTillage(0)->PrimaryRoughnessRatio = 1.0;
        e.StartDate = climate.start;
        e.number_of_days_in_simulation = days;
        TRecordingOutput out;
        int bad = 0;
        double erosion = 0, delivered = 0;
        out.onDay = [&](const TEngineRecord& en) {
            // Negative values are counted along with NaN and infinities, and a count is kept so
            // that one bad day does not flood the log.
            for (double x : {en.HillSlopeErosion, en.CKQ, en.SedimentDelivered, en.OffSiteSedDel, en.TotalCover,
                             en.ResidueCover, en.TotalCropResidue, en.ResidueReductionFromTillage})
                bad += std::isfinite(x) && x >= 0 ? 0 : 1;
            erosion += en.HillSlopeErosion;
            delivered += en.OffSiteSedDel;
        };
        e.SetOutputObject(&out);
        e.InitialiseSimulation();
        for (int d = 0; d < days; ++d) {
            // The loop sets the date before the day is simulated and moves both indices on after
            // it, so date, day number and climate row refer to the same day. EXPECT is used
            // because this lambda returns a value, which a GoogleTest ASSERT does not allow.
            e.Today = e.StartDate + d;
            EXPECT_TRUE(e.SimulateDay()) << d;
            ++e.DayIndex;
            ++e.ClimateIndex;
        }
        EXPECT_EQ(bad, 0);
        // The delivery ratio of 0.3 set above must hold for the sums as well. The tolerance grows
        // with the erosion because rounding builds up over the days.
        EXPECT_NEAR(delivered, erosion * 0.3, 1e-6 * (1 + erosion));
        int tillages = 0;
        for (const auto& ev : out.events)
            tillages += ev.kind == 2;
        return std::pair<double, int>(erosion, tillages);
    };
    const auto [bare, bareTillages] = run(false);
    const auto [cropped, croppedTillages] = run(true);
    // Without this check a cropped run that simulated no erosion whatever would pass the
    // comparison below.
    EXPECT_GT(cropped, 0);
    EXPECT_GT(bare, cropped);
    EXPECT_EQ(bareTillages, 0);
    EXPECT_GT(croppedTillages, 10); // one a harvest
}
