// The pesticide model: application and its split, triggers, degradation with
// the Arrhenius correction, the rain rules, leaching, runoff losses, the run
// summary and the mass balance of long runs on the real climate record.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace qy;
using namespace qy::test;

namespace {

// An engine with one pesticide and the example soil's first layer settled.
struct TPesticideBench
{
    TVELDRANSimulation e;
    TPesticideObject* p = nullptr;

    explicit TPesticideBench(int pesticides = 1)
    {
        e.UsePesticides = true;
        e.SetPesticideCount(pesticides);
        p = e.GetPesticide(0);
        e.BulkDensity.Set(std::vector<double>{1.4, 1.4});
        e.depth[1] = 100;
        e.MaxTemp = 25;
        e.MinTemp = 15; // a mean of 20 deg C
        p->ConcActiveIngred = 500;
        p->ProductRate = 2;
        p->SubsequentProductRate = 1;
        p->PestEfficiency = 90;
        p->BandSpraying = 50;
        p->HalfLife = p->HalfLifeVeg = p->HalfLifeStubble = 10;
        p->RefTempHalfLifeSoil = p->RefTempHalfLifeVeg = p->RefTempHalfLifeStubble = 20;
        p->DegradationActivationEnergy = 50000;
        p->MixLayerThickness = 10;
        p->SorptionCoefficient = 2;
        p->ExtractCoefficient = 0.5;
        p->CoverWashoffFraction = 0.4;
        p->Initialise();
        p->ClearPesticideSummary();
    }

    // The pesticide's day step by step, through the public steps, with no
    // crop: what its day in one call must give.
    void DayInSteps() { DayThroughSteps(*p, e, TPesticideCropState{}, e.Log()); }

    // A pesticide's whole day through the public steps.
    static bool DayThroughSteps(TPesticideObject& p, const TEngineFields& e, const TPesticideCropState& crop,
                                ISubmodelLog& log)
    {
        p.AppliedToday = p.PestWashedToSoil = 0.0;
        if (p.ApplicationCount > 0)
            p.DaysAfterApplication += 1;
        const bool applied = p.CheckApplication(e, crop);
        p.CalculateDegradingPestOnVeg(e, log);
        p.CalculateDegradingPestOnStubble(e, log);
        p.CalculateDegradingPestInSoil(e, log);
        p.CalculatePesticideRunoffConcentrations(e, log);
        p.CalculatePesticideLosses(e);
        p.CountCriticalExceedances();
        p.AccumulatePesticideTotals();
        return applied;
    }
};

TVELDRAN_LAI_VegObject& Lai(TVELDRANSimulation& e, int i)
{
    return *static_cast<TVELDRAN_LAI_VegObject*>(e.GetVegetation(i));
}

} // namespace

TEST(Pesticide, ApplicationSplitsBetweenCanopyStubbleAndSoil)
{
    // 500 g/L x 2 L/ha x 90 % x 50 % = 450 g/ha; canopy cover 0.4, residue cover 0.5.
    const struct
    {
        const char* name;
        int position;
        double veg, stubble, soil;
    } cases[] = {
        {"Above Canopy", TPesticideInputs::AboveCanopy, 180, 135, 135}, // 450 x 0.4; 450 x 0.6 x 0.5
        {"Below canopy/Above mulch", TPesticideInputs::BelowCanopy, 0, 135, 315},
        {"Direct to soil", TPesticideInputs::DirectToSoil, 0, 0, 450},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPesticideBench b;
        TRecordingOutput out;
        b.e.SetOutputObject(&out);
        b.e.CropCover = 0.4;
        b.e.ResidueCover = 0.5;
        b.p->PestApplicationPosition = c.position;
        b.p->ApplicationDate = {15, 3};
        b.e.CurrentDay = 15;
        b.e.CurrentMonth = 3;
        b.e.CalculatePesticide();
        EXPECT_NEAR(b.p->AppliedToday, 450, 1e-9);
        EXPECT_NEAR(b.p->LastApplication, 450, 1e-9);
        EXPECT_NEAR(b.p->AppliedPestOnVeg, c.veg, 1e-9);
        EXPECT_NEAR(b.p->AppliedPestOnStubble, c.stubble, 1e-9);
        EXPECT_NEAR(b.p->AppliedPestOnSoil, c.soil, 1e-9);
        // Applied today, nothing degraded yet.
        EXPECT_NEAR(b.p->PestOnVeg, c.veg, 1e-9);
        EXPECT_NEAR(b.p->PestOnStubble, c.stubble, 1e-9);
        EXPECT_NEAR(b.p->PestInSoil, c.soil, 1e-9);
        EXPECT_EQ(b.p->ApplicationCount, 1);
        EXPECT_EQ(b.p->DaysAfterApplication, 0);
        ASSERT_EQ(out.events.size(), 1u);
        EXPECT_EQ(out.events[0].kind, 3); // "Pesticide"
        // The next day counts one day after the application and applies nothing.
        b.e.CurrentDay = 16;
        b.e.CalculatePesticide();
        EXPECT_EQ(b.p->DaysAfterApplication, 1);
        EXPECT_EQ(b.p->AppliedToday, 0.0);
        EXPECT_EQ(out.events.size(), 1u);
    }
}

TEST(Pesticide, HalfLifeAtAndAwayFromTheReferenceTemperature)
{
    // exp(-0.693 / 10) at the reference temperature; away from it the
    // half-life is 10 x exp((1/T - 1/Tref) x 50000 / 8.314472), T in kelvin.
    const struct
    {
        const char* name;
        double tmax, tmin, survival;
    } cases[] = {
        {"mean equal to the reference", 25, 15, 0.933047},
        {"hot day, 30 deg C: half-life 5.083 days", 35, 25, 0.872548},
        {"cold day, 10 deg C: half-life 20.64 days", 15, 5, 0.966977},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPesticideBench b;
        b.e.MaxTemp = c.tmax;
        b.e.MinTemp = c.tmin;
        b.p->PestOnVeg = b.p->PestOnStubble = b.p->PestInSoil = 100;
        b.p->CalculateDegradingPestOnVeg(b.e, b.e.Log());
        b.p->CalculateDegradingPestOnStubble(b.e, b.e.Log());
        b.p->CalculateDegradingPestInSoil(b.e, b.e.Log());
        EXPECT_NEAR(b.p->PestOnVeg, 100 * c.survival, 1e-4);
        EXPECT_NEAR(b.p->PestOnStubble, 100 * c.survival, 1e-4);
        EXPECT_NEAR(b.p->PestInSoil, 100 * c.survival, 1e-4);
        EXPECT_NEAR(b.p->TotalDegraded, 3 * 100 * (1 - c.survival), 1e-3);
    }
    // Hot days degrade faster than cold ones whatever the store.
    TPesticideBench b;
    EXPECT_LT(b.p->AdjustedHalfLife(b.e, b.e.Log(), 10, 20, "", "", ""), 10.0 + 1e-12);
    b.e.MaxTemp = b.e.MinTemp = 30;
    EXPECT_LT(b.p->AdjustedHalfLife(b.e, b.e.Log(), 10, 20, "", "", ""), 10.0);
    b.e.MaxTemp = b.e.MinTemp = 10;
    EXPECT_GT(b.p->AdjustedHalfLife(b.e, b.e.Log(), 10, 20, "", "", ""), 10.0);
}

TEST(Pesticide, KeptDayFractionsGiveTheFiguresOfTheStepsAndFollowNewHalfLives)
{
    // The day keeps its stores' surviving fractions by the air temperature;
    // the same days through the steps one by one give the same figures to
    // the bit, also after the half-lives change between days.
    TPesticideBench kept, steps;
    const double temperatures[][2] = {{25, 15}, {31, 18}, {25, 15}, {12, 2}, {31, 18}, {25, 15}};
    for (int day = 0; day < 24; ++day) {
        SCOPED_TRACE(day);
        if (day == 12)
            for (TPesticideBench* b : {&kept, &steps}) {
                b->p->HalfLifeVeg = 4;
                b->p->RefTempHalfLifeSoil = 25;
            }
        for (TPesticideBench* b : {&kept, &steps}) {
            b->e.MaxTemp = temperatures[day % 6][0];
            b->e.MinTemp = temperatures[day % 6][1];
            b->e.Rainfall = day % 5 == 0 ? 12 : 0;
            if (day % 7 == 0)
                b->p->PestOnVeg = b->p->PestOnStubble = b->p->PestInSoil = 100;
        }
        kept.p->Day(kept.e, TPesticideCropState{}, kept.e.Log());
        steps.DayInSteps();
        const TPesticideObject& p = *steps.p;
        EXPECT_EQ(kept.p->PestOnVeg, p.PestOnVeg);
        EXPECT_EQ(kept.p->PestOnStubble, p.PestOnStubble);
        EXPECT_EQ(kept.p->PestInSoil, p.PestInSoil);
        EXPECT_EQ(kept.p->PestConcInSoilAfterLeach_mg_per_kg, p.PestConcInSoilAfterLeach_mg_per_kg);
        EXPECT_EQ(kept.p->TotalDegraded, p.TotalDegraded);
    }
    EXPECT_TRUE(kept.e.GetWarningList().empty());
}

TEST(Pesticide, KeptDayFractionsHoldForManyTemperatures)
{
    // More mean temperatures than the day's table has places, each day's
    // stores refilled: days whose fractions are found, days whose fractions
    // were put out by others and days that meet them first all give the
    // figures of the steps, to the bit.
    TPesticideBench kept, steps;
    const int temperatures = 6000;
    for (int day = 0; day < 3 * temperatures; ++day) {
        // Up, down and up again through the same temperatures, a thousandth
        // of a degree apart.
        const int round = day / temperatures, i = day % temperatures;
        const double t = (round == 1 ? temperatures - 1 - i : i) * 0.001;
        for (TPesticideBench* b : {&kept, &steps}) {
            b->e.MaxTemp = 20 + t;
            b->e.MinTemp = 5 - t / 2;
            b->p->PestOnVeg = b->p->PestOnStubble = b->p->PestInSoil = 100;
        }
        kept.p->Day(kept.e, TPesticideCropState{}, kept.e.Log());
        steps.DayInSteps();
        const TPesticideObject& p = *steps.p;
        const bool same = kept.p->PestOnVeg == p.PestOnVeg && kept.p->PestOnStubble == p.PestOnStubble &&
                          kept.p->PestInSoil == p.PestInSoil && kept.p->TotalDegraded == p.TotalDegraded;
        ASSERT_TRUE(same) << "day " << day << ", mean temperature " << (kept.e.MaxTemp + kept.e.MinTemp) / 2;
    }
    EXPECT_TRUE(kept.e.GetWarningList().empty());
}

TEST(Pesticide, DaysOfManyPesticidesGiveTheFiguresAndLogOfTheSteps)
{
    // Six pesticides of every timing and position over two years of the real
    // climate record, each day in one call (as the engine runs them, in
    // turn) against
    // each one's day through the steps, to the bit; one of them has no
    // mixing layer for a while (its days log), another a zero half-life on
    // some days (the stores' logged steps). The log reads the same too.
    const TClimateRecord climate = ReadChampion();
    const int dayCount = 2 * 365;
    ASSERT_GE(static_cast<int>(climate.rain.size()), dayCount);
    const int count = 6;
    TVELDRANSimulation days, steps;
    for (TVELDRANSimulation* e : {&days, &steps}) {
        e->UsePesticides = true;
        e->SetPesticideCount(count);
        e->BulkDensity.Set(std::vector<double>{1.3, 1.4});
        e->depth[1] = 100;
        e->DrainUpperLimit_rel_wp[0] = 30;
        e->SedDelivRatio = 0.4;
        for (int i = 0; i < count; ++i) {
            TPesticideObject& p = *e->GetPesticide(i);
            const int timings[count] = {TPesticideInputs::FixedDate, TPesticideInputs::DASCrop1,
                                        TPesticideInputs::DaysSinceFallow, TPesticideInputs::GDDCrop1,
                                        TPesticideInputs::FixedDate, TPesticideInputs::DASCrop1};
            p.PestApplicationTiming = timings[i];
            p.PestApplicationPosition = i % 3;
            p.ApplicationDate = {1 + 4 * i, 1 + i};
            p.TriggerDaysFirst = 5 + i;
            p.TriggerDaysSubsequent = 20;
            p.TriggerGGDFirst = 100;
            p.TriggerGGDSubsequent = 300;
            p.ConcActiveIngred = 300 + 50 * i;
            p.ProductRate = 2;
            p.SubsequentProductRate = 1;
            p.PestEfficiency = 90;
            p.BandSpraying = 100 - 10 * i;
            p.HalfLife = 30 + 10 * i;
            p.HalfLifeVeg = 3 + i;
            p.HalfLifeStubble = 8 + i;
            p.RefTempHalfLifeVeg = 18 + i;
            p.RefTempHalfLifeStubble = 16 + i;
            p.RefTempHalfLifeSoil = 21 - i;
            p.DegradationActivationEnergy = 50000 + 2000 * i;
            p.MixLayerThickness = 10 + 5 * i;
            p.SorptionCoefficient = 1 + 0.5 * i;
            p.ExtractCoefficient = 0.3;
            p.CoverWashoffFraction = 0.1 * (i + 1);
            p.CritPestConc = 0.5 * i;
            p.Initialise();
        }
    }
    // The fields of a day that the two runs must share, to the bit.
    const std::pair<const char*, double TPesticideObject::*> fields[] = {
        {"AppliedToday", &TPesticideObject::AppliedToday},
        {"PestOnVeg", &TPesticideObject::PestOnVeg},
        {"PestOnStubble", &TPesticideObject::PestOnStubble},
        {"PestInSoil", &TPesticideObject::PestInSoil},
        {"PestWashedToSoil", &TPesticideObject::PestWashedToSoil},
        {"PestSoilConc", &TPesticideObject::PestSoilConc},
        {"PestConcInSoilAfterLeach", &TPesticideObject::PestConcInSoilAfterLeach_mg_per_kg},
        {"PestRunoffConc", &TPesticideObject::PestRunoffConc},
        {"PestLossRunoff", &TPesticideObject::PestLossRunoff},
        {"PestLossLeaching", &TPesticideObject::PestLossLeaching},
        {"TotalPestLossAsPercentOfInput", &TPesticideObject::TotalPestLossAsPercentOfInput},
        {"TotalDegraded", &TPesticideObject::TotalDegraded},
        {"ProductApplic", &TPesticideObject::ProductApplic},
        {"TotalLossRunoffSediment", &TPesticideObject::TotalLossRunoffSediment},
    };
    int applications = 0, leachingDays = 0, canopyDays = 0, stubbleDays = 0;
    for (int d = 0; d < dayCount; ++d) {
        const std::size_t k = static_cast<std::size_t>(d);
        TPesticideCropState crop;
        crop.laiCrop = true;
        crop.cropIndex = 0;
        crop.planted = d % 365 >= 60 && d % 365 < 200;
        crop.daysSincePlanting = crop.planted ? d % 365 - 60 : 0;
        crop.degreeDays = 12.5 * crop.daysSincePlanting;
        crop.heatUnitIndex = crop.daysSincePlanting / 140.0;
        for (TVELDRANSimulation* e : {&days, &steps}) {
            e->MaxTemp = climate.tmax[k];
            e->MinTemp = climate.tmin[k];
            e->Rainfall = climate.rain[k];
            e->Runoff = std::max(0.0, (climate.rain[k] - 15) * 0.3);
            e->SedimentDelivered = e->Runoff * 0.8;
            e->HillSlopeErosion = e->Runoff * 0.05;
            e->SoilWater[0] = 10 + d % 25;
            e->CropCover = crop.planted ? 0.2 + 0.004 * crop.daysSincePlanting : 0.0;
            e->ResidueCover = 0.3 + 0.1 * (d % 4);
            e->FallowDays = crop.planted ? 0 : (d % 365 + 165) % 365;
            e->CurrentDay = 1 + d % 30;
            e->CurrentMonth = 1 + d / 30 % 12;
            e->GetPesticide(2)->MixLayerThickness = d >= 300 && d < 310 ? 0 : 20;
            e->GetPesticide(4)->HalfLifeVeg = d % 97 == 0 ? 0 : 7;
        }
        std::vector<bool> appliedDays, appliedSteps;
        for (int i = 0; i < count; ++i)
            appliedDays.push_back(days.GetPesticide(i)->Day(days, crop, days.Log()));
        for (int i = 0; i < count; ++i)
            appliedSteps.push_back(
                TPesticideBench::DayThroughSteps(*steps.GetPesticide(i), steps, crop, steps.Log()));
        ASSERT_EQ(appliedDays, appliedSteps) << "day " << d;
        for (int i = 0; i < count; ++i) {
            const TPesticideObject& g = *days.GetPesticide(i);
            const TPesticideObject& s = *steps.GetPesticide(i);
            for (const auto& [name, field] : fields)
                ASSERT_EQ(g.*field, s.*field) << "day " << d << ", pesticide " << i << ", " << name;
            ASSERT_EQ(g.DaysAboveCrit, s.DaysAboveCrit) << "day " << d << ", pesticide " << i;
            ASSERT_EQ(g.DaysAfterApplication, s.DaysAfterApplication) << "day " << d << ", pesticide " << i;
            ASSERT_EQ(g.TriggerCount, s.TriggerCount) << "day " << d << ", pesticide " << i;
            applications += appliedSteps[static_cast<std::size_t>(i)];
            leachingDays += s.PestLossLeaching > 0;
            canopyDays += s.PestOnVeg > 0;
            stubbleDays += s.PestOnStubble > 0;
        }
    }
    // The run saw what it is meant to compare.
    EXPECT_GT(applications, 20);
    EXPECT_GT(leachingDays, 50);
    EXPECT_GT(canopyDays, 50);
    EXPECT_GT(stubbleDays, 50);
    EXPECT_FALSE(steps.GetWarningList().empty());
    EXPECT_EQ(days.GetWarningList(), steps.GetWarningList());
}

TEST(Pesticide, ZeroHalfLivesDestroyTheStoresAndAreLoggedOnce)
{
    TPesticideBench b;
    b.p->HalfLife = b.p->HalfLifeVeg = b.p->HalfLifeStubble = 0;
    for (int day = 0; day < 3; ++day) {
        b.p->PestOnVeg = b.p->PestOnStubble = b.p->PestInSoil = 50;
        b.p->CalculateDegradingPestOnVeg(b.e, b.e.Log());
        b.p->CalculateDegradingPestOnStubble(b.e, b.e.Log());
        b.p->CalculateDegradingPestInSoil(b.e, b.e.Log());
        EXPECT_EQ(b.p->PestOnVeg, 0.0);
        EXPECT_EQ(b.p->PestOnStubble, 0.0);
        EXPECT_EQ(b.p->PestInSoil, 0.0);
    }
    const auto& w = b.e.GetWarningList();
    auto mentions = [&w](const char* text) {
        int n = 0;
        for (const std::string& line : w)
            n += line.find(text) != std::string::npos;
        return n;
    };
    EXPECT_EQ(mentions("vegdegrate"), 1);
    EXPECT_EQ(mentions("stubdegrate"), 1);
    EXPECT_EQ(mentions("soildegrate"), 1);
}

TEST(Pesticide, RainWashesCanopyAndStubbleIntoTheSoil)
{
    // Rain of 5 mm or more washes the wash-off fraction (0.4) of canopy and
    // stubble into the soil; the rest stays on them and goes on degrading,
    // and a spray onto them the day after such rain is kept whole.
    const double d = std::exp(-0.693 / 10);
    const struct
    {
        const char* name;
        double rain, veg, stubble, washed;
    } cases[] = {
        {"4.9 mm: no wash-off", 4.9, 100 * d, 50 * d, 0},
        {"5 mm", 5, 100 * d * 0.6, 50 * d * 0.6, 150 * d * 0.4},
        {"30 mm", 30, 100 * d * 0.6, 50 * d * 0.6, 150 * d * 0.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPesticideBench b;
        b.p->MixLayerThickness = 0; // no leaching: the soil store shows the wash-in alone
        b.p->PestOnVeg = 100;
        b.p->PestOnStubble = 50;
        b.p->PestInSoil = 20;
        b.e.Rainfall = c.rain;
        b.p->CalculateDegradingPestOnVeg(b.e, b.e.Log());
        b.p->CalculateDegradingPestOnStubble(b.e, b.e.Log());
        b.p->CalculateDegradingPestInSoil(b.e, b.e.Log());
        EXPECT_NEAR(b.p->PestOnVeg, c.veg, 1e-9);
        EXPECT_NEAR(b.p->PestOnStubble, c.stubble, 1e-9);
        EXPECT_NEAR(b.p->PestWashedToSoil, c.washed, 1e-9);
        EXPECT_NEAR(b.p->PestInSoil, 20 * d + c.washed, 1e-9);
        // Nothing is lost: what left canopy and stubble is in the soil.
        EXPECT_NEAR(b.p->PestOnVeg + b.p->PestOnStubble + b.p->PestInSoil + b.p->TotalDegraded, 170, 1e-9);

        // The day after, with a spray above the canopy: the stores keep
        // what they had, degraded, and the whole spray.
        b.e.PreviousRainfall = c.rain;
        b.e.Rainfall = 0;
        b.p->PestWashedToSoil = 0;
        b.p->AppliedPestOnVeg = 10;
        b.p->AppliedPestOnStubble = 5;
        b.p->CalculateDegradingPestOnVeg(b.e, b.e.Log());
        b.p->CalculateDegradingPestOnStubble(b.e, b.e.Log());
        EXPECT_NEAR(b.p->PestOnVeg, c.veg * d + 10, 1e-9);
        EXPECT_NEAR(b.p->PestOnStubble, c.stubble * d + 5, 1e-9);
        EXPECT_EQ(b.p->PestWashedToSoil, 0.0);
    }
}

TEST(Pesticide, TimingsDecideTheDayAndTheRate)
{
    // Each row: the timing and what a day of the crop or fallow shows.
    struct Day
    {
        int cropIndex;     // the current crop, -1 for a cover-model crop
        int cropState;     // 0 fallow, 2 growing
        double degreeDays; // of the current crop
        double das;        // days since planting
        int fallowDays;
        double heatUnitIndex;
        double expectedRate; // l/ha, 0 for none
    };
    const struct
    {
        const char* name;
        int timing;
        std::vector<Day> days;
    } cases[] = {
        {"GDD Crop 2: 100, then every 200",
         TPesticideInputs::GDDCrop1 + 1,
         {{1, 2, 0, 0, 0, 0, 0},
          {1, 2, 99, 5, 0, 0.1, 0},
          {1, 2, 100, 6, 0, 0.1, 2},
          {1, 2, 250, 7, 0, 0.2, 0},
          {1, 2, 300, 8, 0, 0.2, 1},
          {1, 2, 450, 9, 0, 0.3, 0},
          {1, 2, 500, 10, 0, 0.3, 1},
          {1, 2, 520, 11, 0, 0.3, 0}}},
        {"GDD Crop 2 while crop 1 grows", TPesticideInputs::GDDCrop1 + 1, {{0, 2, 500, 10, 0, 0.3, 0}}},
        {"GDD Crop 1 restarts with a new sowing",
         TPesticideInputs::GDDCrop1,
         {{0, 2, 150, 5, 0, 0.1, 2}, {0, 2, 10, 0, 0, 0, 0}, {0, 2, 150, 5, 0, 0.1, 2}}},
        {"DAS Crop 3: 20, then every 10",
         TPesticideInputs::DASCrop1 + 2,
         {{2, 2, 0, 19, 0, 0.1, 0},
          {2, 2, 0, 20, 0, 0.1, 2},
          {2, 2, 0, 29, 0, 0.2, 0},
          {2, 2, 0, 30, 0, 0.2, 1}}},
        {"Days since fallow: 20, then every 10",
         TPesticideInputs::DaysSinceFallow,
         {{0, 0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 20, 0, 2},
          {0, 0, 0, 0, 30, 0, 1},
          {0, 2, 0, 5, 31, 0.1, 0}, // a crop grows: no fallow trigger
          {0, 0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 20, 0, 2}}},
        {"Crop timings never apply with the cover model",
         TPesticideInputs::DASCrop1,
         {{-1, 2, 0, 30, 0, 0.2, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPesticideBench b;
        b.e.SetVegetationCount(3, TVegetationModel::LAI);
        TVELDRANSimulation coverEngine;
        coverEngine.SetVegetationCount(1, TVegetationModel::Cover);
        b.p->PestApplicationTiming = c.timing;
        b.p->TriggerGGDFirst = 100;
        b.p->TriggerGGDSubsequent = 200;
        b.p->TriggerDaysFirst = 20;
        b.p->TriggerDaysSubsequent = 10;
        int n = 0;
        for (const Day& day : c.days) {
            SCOPED_TRACE(testing::Message() << "day " << n++);
            TCustomVELDRANVegObject* crop =
                day.cropIndex < 0 ? coverEngine.GetVegetation(0) : b.e.GetVegetation(day.cropIndex);
            crop->CropState = day.cropState;
            crop->DaysSincePlanting = day.das;
            if (day.cropIndex >= 0) {
                Lai(b.e, day.cropIndex).AccumulatedDegreeDays = day.degreeDays;
                Lai(b.e, day.cropIndex).heat_unit_index = day.heatUnitIndex;
            }
            b.e.CurrentCrop = crop;
            b.e.FallowDays = day.fallowDays;
            b.p->CheckApplication(b.e, b.e.PesticideCropState());
            EXPECT_EQ(b.p->ProductToday, day.expectedRate);
        }
    }
}

TEST(Pesticide, DatedRatesAndFixedDatesOverYears)
{
    // A run of 2000 to 2003 with the LAI crop model and the example soil.
    const double start = CivilToDate(2000, 1, 1);
    const struct
    {
        const char* name;
        int timing;
        TDayMonth date;
        std::vector<double> dates, rates;
        int applications;
        double applied; // g/ha in the run
    } cases[] = {
        {"Fixed Date 29 February: leap years only", TPesticideInputs::FixedDate, {29, 2}, {}, {}, 1, 450},
        {"Fixed Date 1 November: every year", TPesticideInputs::FixedDate, {1, 11}, {}, {}, 4, 4 * 450},
        {"Fixed Date 31 April: never", TPesticideInputs::FixedDate, {31, 4}, {}, {}, 0, 0},
        // 500 x rate x 0.45; the third date has no rate.
        {"Dates and rates",
         TPesticideInputs::DatesAndRates,
         {1, 1},
         {start + 10, start + 400, start + 800},
         {1, 3},
         2,
         225 + 675},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVELDRANSimulation e;
        SetExampleSoil(e);
        const int days = static_cast<int>(CivilToDate(2004, 1, 1) - start);
        SetConstantClimate(e, days, 0, 5);
        e.SetVegetationCount(1, TVegetationModel::LAI);
        SetExampleCrop(Lai(e, 0));
        e.UsePesticides = true;
        e.SetPesticideCount(1);
        TPesticideObject& p = *e.GetPesticide(0);
        p.PestApplicationTiming = c.timing;
        p.ApplicationDate = c.date;
        p.PesticideDatesAndRates = {c.dates, c.rates};
        p.ConcActiveIngred = 500;
        p.ProductRate = 2;
        p.PestEfficiency = 90;
        p.BandSpraying = 50;
        p.HalfLife = 10;
        p.MixLayerThickness = 10;
        e.StartDate = start;
        e.number_of_days_in_simulation = days;
        e.InitialiseSimulation();
        for (int d = 0; d < days; ++d) {
            e.Today = e.StartDate + d;
            ASSERT_TRUE(e.SimulateDay());
            ++e.DayIndex;
            ++e.ClimateIndex;
        }
        EXPECT_EQ(p.ApplicationCount, c.applications);
        EXPECT_NEAR(p.ProductApplic, c.applied, 1e-9);
    }
}

TEST(Pesticide, RunoffConcentrationsLossesAndLeaching)
{
    // 140 g/ha in a 10 mm mixing layer of bulk density 1.4 (140 t/ha): 1 mg/kg.
    // k = (1.4 x 2 + 1 - 1.4 / 2.65) x 10 = 32.717; 30 mm of rain, 10 of runoff
    // and no free storage leave 20 mm to leach: exp(-20 / 32.717) = 0.54266 mg/kg.
    const double after = std::exp(-20.0 / ((1.4 * 2 + 1 - 1.4 / 2.65) * 10));
    TPesticideBench b;
    b.p->HalfLife = 1e12; // no degradation
    b.p->PestInSoil = 140;
    b.p->CritPestConc = 100;
    b.e.Rainfall = 30;
    b.e.Runoff = 10;
    b.e.HillSlopeErosion = 2;
    b.e.SedDelivRatio = 0.25;
    b.e.SedimentDelivered = 5; // g/L
    b.p->LastApplication = 200;
    b.p->CalculateDegradingPestInSoil(b.e, b.e.Log());
    b.p->CalculatePesticideRunoffConcentrations(b.e, b.e.Log());
    b.p->CalculatePesticideLosses(b.e);
    b.p->CountCriticalExceedances();
    EXPECT_NEAR(b.p->PestSoilConc, 1.0, 1e-9);
    EXPECT_NEAR(b.p->PestConcInSoilAfterLeach_mg_per_kg, after, 1e-9);
    // Sorption x extraction = 1: half in the water (x 0.5 x 1000 ug/L), half on sediment.
    EXPECT_NEAR(b.p->PestWaterPhaseConc, after * 0.5 / 2 * 1000, 1e-9);
    EXPECT_NEAR(b.p->PestSedimentPhaseConc, after / 2, 1e-9);
    EXPECT_NEAR(b.p->PestRunoffConc, after / 2 * 5 + after * 250, 1e-9);
    EXPECT_NEAR(b.p->PestLossRunoffWater, 10 * after * 250 * 0.01, 1e-9);
    EXPECT_NEAR(b.p->PestLossRunoffSediment, after / 2 * 2 * 0.25, 1e-9);
    EXPECT_NEAR(b.p->PestLossRunoff, b.p->PestLossRunoffWater + b.p->PestLossRunoffSediment, 1e-12);
    EXPECT_NEAR(b.p->PestLossLeaching, 1.4 * (1 - after) * 10 * 0.1, 1e-9);
    EXPECT_NEAR(b.p->TotalPestLossAsPercentOfInput, (b.p->PestLossRunoff + b.p->PestLossLeaching) / 2, 1e-9);
    // 136.9 ug/L: above 1 x, 0.5 x and not 2 x or 10 x the critical 100.
    EXPECT_EQ(b.p->DaysAboveCrit, (std::array<int, 4>{1, 1, 0, 0}));
    // The losses leave the store the next day.
    const double before = b.p->PestInSoil;
    b.e.Rainfall = b.e.Runoff = 0;
    b.p->CalculateDegradingPestInSoil(b.e, b.e.Log());
    EXPECT_NEAR(b.p->PestInSoil, before - b.p->PestLossRunoff - b.p->PestLossLeaching, 1e-9);

    // Without runoff nothing is lost in runoff and no day counts, even with a
    // critical concentration of 0.
    TPesticideBench dry;
    dry.p->PestInSoil = 140;
    dry.p->CritPestConc = 0;
    dry.e.Rainfall = 30;
    dry.e.SedimentDelivered = 5;
    dry.p->CalculateDegradingPestInSoil(dry.e, dry.e.Log());
    dry.p->CalculatePesticideRunoffConcentrations(dry.e, dry.e.Log());
    dry.p->CalculatePesticideLosses(dry.e);
    dry.p->CountCriticalExceedances();
    EXPECT_EQ(dry.p->PestWaterPhaseConc, 0.0);
    EXPECT_EQ(dry.p->PestSedimentPhaseConc, 0.0);
    EXPECT_EQ(dry.p->PestRunoffConc, 0.0);
    EXPECT_EQ(dry.p->PestLossRunoff, 0.0);
    EXPECT_GT(dry.p->PestLossLeaching, 0.0);
    EXPECT_EQ(dry.p->DaysAboveCrit, (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(Pesticide, DayLossesAsAShareOfTheLastApplication)
{
    // No runoff: the day loses what leaches, 1.4 x (before - after) x 10 x 0.1
    // g/ha, here 0.7 g/ha of the 200 last applied (0.35 %).
    const struct
    {
        const char* name;
        double before, after, lastApplication, percent;
    } cases[] = {
        {"nothing leached", 1, 1, 200, 0},
        {"half leached", 1, 0.5, 200, 0.35},
        {"no application yet", 1, 0.5, 0, 0},
        {"nothing leached, no application yet", 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPesticideBench b;
        b.p->PestSoilConc = c.before;
        b.p->PestConcInSoilAfterLeach_mg_per_kg = c.after;
        b.p->LastApplication = c.lastApplication;
        b.p->CalculatePesticideLosses(b.e);
        EXPECT_NEAR(b.p->TotalPestLossAsPercentOfInput, c.percent, 1e-12);
        EXPECT_FALSE(std::signbit(b.p->TotalPestLossAsPercentOfInput));
    }
}

TEST(Pesticide, SummaryGivesYearlyValues)
{
    TPesticideBench b;
    b.e.number_of_days_in_simulation = 730; // two years of 365 days
    b.e.TotalRunoff = 200;                  // mm
    b.p->ApplicationCount = 4;
    b.p->ProductApplic = 900;
    b.p->TotalLossRunoffWater = 30;
    b.p->TotalLossRunoffSediment = 10;
    b.p->TotalLossRunoff = 40;
    b.p->DaysAboveCrit = {10, 20, 4, 0};
    b.p->Summarise(b.e, b.e.Log());
    EXPECT_EQ(b.p->PestApplic, 4);
    EXPECT_DOUBLE_EQ(b.p->ProductApplic, 450);
    EXPECT_DOUBLE_EQ(b.p->AvgPestLoadWat, 15);
    EXPECT_DOUBLE_EQ(b.p->AvgPestLoadSed, 5);
    EXPECT_DOUBLE_EQ(b.p->AvgPestLoadTot, 20);
    EXPECT_DOUBLE_EQ(b.p->DaysCrit1, 5);
    EXPECT_DOUBLE_EQ(b.p->DaysCrit2, 10);
    EXPECT_DOUBLE_EQ(b.p->DaysCrit3, 2);
    EXPECT_DOUBLE_EQ(b.p->DaysCrit4, 0);
    EXPECT_DOUBLE_EQ(b.p->AvgUnboundPestConcInRunoff, 15); // 30 g/ha over 200 mm, x 100
    EXPECT_DOUBLE_EQ(b.p->AvgBoundPestConcInRunoff, 5);
    EXPECT_DOUBLE_EQ(b.p->AvgCombinedPestConcInRunoff, 20);
    EXPECT_NEAR(b.p->LossAppRatio, 20.0 / 450 * 100, 1e-12);

    // No runoff in the run: no average concentrations; no days: zeros, logged.
    TPesticideBench dry;
    dry.e.number_of_days_in_simulation = 0;
    dry.p->ProductApplic = 900;
    dry.p->TotalLossRunoff = 40;
    dry.p->Summarise(dry.e, dry.e.Log());
    EXPECT_EQ(dry.p->ProductApplic, 0.0);
    EXPECT_EQ(dry.p->AvgPestLoadTot, 0.0);
    EXPECT_EQ(dry.p->AvgCombinedPestConcInRunoff, 0.0);
    EXPECT_EQ(dry.p->LossAppRatio, 0.0);
    ASSERT_FALSE(dry.e.GetWarningList().empty());
    EXPECT_NE(dry.e.GetWarningList().back().find("number_of_days_in_simulation"), std::string::npos);
}

// Every gram applied over 30 years of the real climate record is found again:
// lost in runoff (dissolved and on sediment), leached, degraded, or still in
// a store.
TEST(Pesticide, MassBalanceOverThirtyYearsOfRealClimate)
{
    const TClimateRecord climate = ReadChampion();
    const int days = 30 * 365 + 7;
    ASSERT_GE(static_cast<int>(climate.rain.size()), days);
    for (int position : {TPesticideInputs::DirectToSoil, TPesticideInputs::AboveCanopy}) {
        SCOPED_TRACE(testing::Message() << "position " << position);
        TVELDRANSimulation e;
        SetExampleSoil(e, 3);
        e.SedDelivRatio = 0.4;
        e.SetClimate(climate.tmax.data(), climate.tmin.data(), climate.rain.data(), climate.eto.data(),
                     climate.radiation.data(), climate.eto.data(), days, climate.latitude);
        e.SetVegetationCount(1, TVegetationModel::LAI);
        SetExampleCrop(Lai(e, 0));
        e.UsePesticides = true;
        e.SetPesticideCount(2);
        for (int i = 0; i < 2; ++i) {
            TPesticideObject& p = *e.GetPesticide(i);
            // One sprayed 10 and 40 days after each sowing, one each spring.
            p.PestApplicationTiming = i == 0 ? TPesticideInputs::DASCrop1 : TPesticideInputs::FixedDate;
            p.TriggerDaysFirst = 10;
            p.TriggerDaysSubsequent = 30;
            p.ApplicationDate = {1, 4};
            p.PestApplicationPosition = position;
            p.ConcActiveIngred = 500;
            p.ProductRate = 2;
            p.SubsequentProductRate = 1;
            p.PestEfficiency = 90;
            p.BandSpraying = 100;
            p.HalfLife = 60;
            p.HalfLifeVeg = 5;
            p.HalfLifeStubble = 10;
            p.RefTempHalfLifeSoil = p.RefTempHalfLifeVeg = p.RefTempHalfLifeStubble = 20;
            p.DegradationActivationEnergy = 55000;
            p.MixLayerThickness = 25;
            p.SorptionCoefficient = 2;
            p.ExtractCoefficient = 0.3;
            p.CoverWashoffFraction = 0.5;
            p.CritPestConc = 1;
        }
        std::array<double, 2> applied{}, leached{};
        double lowestSoilStore = 0;
        TRecordingOutput out;
        out.onDay = [&](const TEngineRecord& engine) {
            for (int i = 0; i < 2; ++i) {
                lowestSoilStore = std::min(lowestSoilStore, engine.GetPesticide(i)->PestInSoil);
                applied[static_cast<std::size_t>(i)] += engine.GetPesticide(i)->AppliedToday;
                leached[static_cast<std::size_t>(i)] += engine.GetPesticide(i)->PestLossLeaching;
            }
        };
        e.SetOutputObject(&out);
        e.StartDate = climate.start;
        e.number_of_days_in_simulation = days;
        e.InitialiseSimulation();
        for (int d = 0; d < days; ++d) {
            e.Today = e.StartDate + d;
            ASSERT_TRUE(e.SimulateDay());
            ++e.DayIndex;
            ++e.ClimateIndex;
        }
        ASSERT_GT(e.TotalRunoff, 0);
        EXPECT_GE(lowestSoilStore, 0.0);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(testing::Message() << "pesticide " << i);
            const TPesticideObject& p = *e.GetPesticide(i);
            const std::size_t k = static_cast<std::size_t>(i);
            EXPECT_GE(p.ApplicationCount, 30);
            EXPECT_NEAR(applied[k], p.ProductApplic, 1e-6);
            EXPECT_GT(p.TotalLossRunoffWater, 0);
            EXPECT_GT(p.TotalLossRunoffSediment, 0);
            EXPECT_GT(leached[k], 0);
            EXPECT_GT(p.TotalDegraded, 0);
            EXPECT_NEAR(p.TotalLossRunoff, p.TotalLossRunoffWater + p.TotalLossRunoffSediment,
                        1e-9 * p.TotalLossRunoff);
            // The last day's losses leave the soil store on the day after the run.
            const double remaining =
                p.PestOnVeg + p.PestOnStubble + p.PestInSoil - p.PestLossRunoff - p.PestLossLeaching;
            const double found = p.TotalLossRunoff + leached[k] + p.TotalDegraded + remaining;
            EXPECT_NEAR(found, applied[k], 1e-9 * applied[k]);
        }
        // The summary turns the run into yearly figures.
        e.UpdateSummaries();
        const TPesticideObject& p = *e.GetPesticide(0);
        const double years = days / 365.0;
        EXPECT_NEAR(p.ProductApplic, applied[0] / years, 1e-6);
        EXPECT_NEAR(p.LossAppRatio, p.TotalLossRunoff / applied[0] * 100, 1e-9);
        EXPECT_NEAR(p.AvgCombinedPestConcInRunoff, p.TotalLossRunoff / e.TotalRunoff * 100, 1e-9);
    }
}
