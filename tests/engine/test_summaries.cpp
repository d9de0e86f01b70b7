// The end-of-run summaries: yearly averages, per crop season and per fallow,
// the ring tank, the monthly averages, the shares of rain and irrigation.

#include "EngineTestSupport.h"
#include "engine/VegetationObjects.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qy;
using namespace qy::test;

namespace {

// An output object whose summaries cannot be written.
class TFailingSummaryOutput : public IEngineOutput
{
public:
    void WriteDay(const TEngineRecord&) override {}
    void RecordEvent(int, int, int, int, int, int) override {}
    // The text thrown here is what the last test looks for in the engine's warning list, so the
    // two must change together.
    void WriteSummaries(const TEngineRecord&) override { throw std::runtime_error("no room"); }
};

// Two years of run totals: 1200 mm of rain, two crops planted three times.
void FillTwoYears(TVELDRANSimulation& e)
{
    // 730 days are two years of 365 days, so a yearly figure is half its run total: 1200 mm of
    // rain gives 600 mm a year.
    e.number_of_days_in_simulation = 730;
    e.SumRainfall = 1200;
    e.SumIrrigation = 100;
    e.TotalRunoff = 130;
    e.SumSoilEvap = 500;
    e.SumTranspiration = 400;
    e.SumEvapoTrans = 900;
    // Runoff 130, evaporation 500, transpiration 400 and drainage 270 add up to 1300 mm, the same
    // as rain plus irrigation. The shares of inflow reach 100 per cent only while this holds, so a
    // change to one total must be matched in another.
    e.SumDrainage = 270;
    e.SumPotentialSoilEvap = 2000;
    e.SumSoilErosion = 8;
    e.SedDelivRatio = 0.5;
    e.FieldSlope = 4;
    e.CropRainfallSum = 900;
    e.CropTranspirationSum = 390;
    e.CropSoilErosionSum = 6;
    e.FallowRainfallSum = 300;
    e.FallowSoilErosionSum = 2;
    e.FallowSoilWaterGainSum = 60;
    e.MonthlyRainfall[0] = 240;
    e.MonthlyRainfall[6] = 10;
    // The vegetation objects must exist before the lines below reach them by index.
    e.SetVegetationCount(2, TVegetationModel::CropFactor);
    e.GetVegetation(0)->PlantingCount = 2;
    e.GetVegetation(0)->HarvestCount = 2;
    e.GetVegetation(0)->TotalYield = 6000;
    // The second crop is planted once and dies without a harvest, so the totals over both crops
    // differ from each other: 3 planted, 2 harvested, 1 killed.
    e.GetVegetation(1)->PlantingCount = 1;
    e.GetVegetation(1)->DeathCount = 1;
}

} // namespace

TEST(Summaries, YearsOfThreeHundredSixtyFiveDaysCropSeasonsAndFallows)
{
    TVELDRANSimulation e;
    FillTwoYears(e);
    e.UpdateSummaries();

    EXPECT_DOUBLE_EQ(e.AnnualRainfall, 600);
    EXPECT_DOUBLE_EQ(e.AnnualIrrigation, 50);
    EXPECT_DOUBLE_EQ(e.AnnualSoilErosion, 4);
    // Half of the eroded soil counts as delivered off the site: 8 x 0.5 over two years is 2.
    EXPECT_DOUBLE_EQ(e.AnnualOffSiteSedDel, 2);
    EXPECT_DOUBLE_EQ(e.AvgSedConcInRunoff, 0.5 * 8 / 130.0 * 100);
    // Three plantings of the two crops share the in-crop and in-fallow sums.
    EXPECT_DOUBLE_EQ(e.CropRainfall, 300);
    EXPECT_DOUBLE_EQ(e.CropTranspiration, 130);
    EXPECT_DOUBLE_EQ(e.CropSoilErosion, 2);
    EXPECT_DOUBLE_EQ(e.CropOffSiteSedDel, 1);
    EXPECT_DOUBLE_EQ(e.FallowRainfall, 100);
    // A ratio of two fallow sums, 60 mm gained of 300 mm rain, so the number of plantings has no
    // part in it.
    EXPECT_DOUBLE_EQ(e.AvgFallowEfficiency, 20);
    EXPECT_DOUBLE_EQ(e.AvgMonthlyRainfall[0], 120);
    EXPECT_DOUBLE_EQ(e.AvgMonthlyRainfall[6], 5);
    // The crops together and each on its own.
    EXPECT_EQ(e.TotalCropsPlanted, 3);
    EXPECT_EQ(e.TotalCropsHarvested, 2);
    EXPECT_EQ(e.TotalCropsKilled, 1);
    // One yield total with three divisors: 6000 over 2 harvests, over 3 plantings and over 2
    // years.
    EXPECT_DOUBLE_EQ(e.AllCropsYieldPerHarvest, 3000);
    EXPECT_DOUBLE_EQ(e.AllCropsYieldPerPlanting, 2000);
    EXPECT_DOUBLE_EQ(e.AllCropsYieldPerYear, 3000);
    EXPECT_DOUBLE_EQ(e.GetVegetation(0)->AvgYieldPerYear, 3000);
    EXPECT_DOUBLE_EQ(e.GetVegetation(0)->PercentHarvested, 100);
    EXPECT_TRUE(e.GetWarningList().empty());
}

// A run without a planting (a perennial that is never sown) shares its
// in-crop and in-fallow sums over its years, as the whole-run figures are.
TEST(Summaries, WithoutPlantingsTheSumsAreSharedOverTheYears)
{
    TVELDRANSimulation e;
    FillTwoYears(e);
    // FillTwoYears sets these counts, so they are cleared after it. The divisor then changes from
    // 3 plantings to 2 years, and 900 mm of in-crop rain gives 450 instead of 300.
    e.GetVegetation(0)->PlantingCount = 0;
    e.GetVegetation(1)->PlantingCount = 0;
    e.UpdateSummaries();
    EXPECT_DOUBLE_EQ(e.CropRainfall, 450);
    EXPECT_DOUBLE_EQ(e.CropSoilErosion, 3);
    EXPECT_DOUBLE_EQ(e.CropOffSiteSedDel, 1.5);
    EXPECT_DOUBLE_EQ(e.FallowRainfall, 150);
    EXPECT_DOUBLE_EQ(e.FallowSoilErosion, 1);
}

TEST(Summaries, RingTankVolumesAndOvertoppingShares)
{
    struct Case
    {
        bool ringTank, irrigation;
        double perYear, propYears, propDays;
    };
    const Case cases[] = {
        {true, true, 15, 50, 10.0 / 730 * 100}, {true, false, 0, 0, 0}, {false, true, 0, 0, 0}};
    for (const Case& c : cases) {
        TVELDRANSimulation e;
        FillTwoYears(e);
        e.UseRingTank = c.ringTank;
        e.UseIrrigation = c.irrigation;
        // With both switches on, 30 over two years is 15 a year, 1 year of 2 is 50 per cent, and
        // 10 days of 730 are about 1.37 per cent. With either switch off the same sums must give
        // zeros.
        e.RingTankIrrigationLossesSum = 30;
        e.RingTankOverflowDays = 10;
        e.RingTankOverflowYears = 1;
        e.RingTankStorageLevelSum = 730 * 40;
        e.UpdateSummaries();
        EXPECT_DOUBLE_EQ(e.OutflowIrrigationML_yr, c.perYear) << c.ringTank << c.irrigation;
        EXPECT_DOUBLE_EQ(e.PropYearsOverflow, c.propYears) << c.ringTank << c.irrigation;
        EXPECT_DOUBLE_EQ(e.PropDaysOverflow, c.propDays) << c.ringTank << c.irrigation;
        EXPECT_DOUBLE_EQ(e.AverageStorageLevel, c.perYear > 0 ? 40 : 0) << c.ringTank << c.irrigation;
    }
}

TEST(Summaries, InflowSharesAndCoverFiguresOfEveryRun)
{
    TVELDRANSimulation e;
    FillTwoYears(e);
    e.SumTotalCover = 730 * 30.0;
    e.FallowCoverDays = 73;
    e.PlantingsInRun = 3;
    // The sum holds fractions and the result is a percentage: 0.9 over 3 plantings is 0.3,
    // reported as 30.
    e.ResidueCoverAtPlantingSum = 0.9;
    e.UpdateSummaries();
    EXPECT_DOUBLE_EQ(e.RunoffAsPercentOfInflow, 10);
    EXPECT_DOUBLE_EQ(e.EvaporationAsPercentOfInflow + e.TranspirationAsPercentOfInflow +
                         e.RunoffAsPercentOfInflow + e.DrainageAsPercentOfInflow,
                     100);
    EXPECT_DOUBLE_EQ(e.AnnualAverageCover, 30);
    EXPECT_DOUBLE_EQ(e.HalvornErosionIndex, 4 * 30 / 4.0);
    EXPECT_DOUBLE_EQ(e.FallowDaysGreater50pcCov, 10);
    EXPECT_DOUBLE_EQ(e.CovOnDayBeforePlanting, 30);
    EXPECT_EQ(e.SedimentEMCBeforeDelivery, kEngineMissing);
}

TEST(Summaries, ARunWithoutDaysAndAFailedWriteAreWarnedOf)
{
    TVELDRANSimulation e;
    FillTwoYears(e);
    // Without days there are no years to divide by; the averages must come out as plain zeros, not
    // as infinity or NaN.
    e.number_of_days_in_simulation = 0;
    e.UpdateSummaries();
    EXPECT_EQ(e.AnnualRainfall, 0);
    EXPECT_EQ(e.AvgMonthlyRainfall[0], 0);
    EXPECT_FALSE(e.GetWarningList().empty());

    TVELDRANSimulation f;
    FillTwoYears(f);
    TFailingSummaryOutput out;
    f.SetOutputObject(&out);
    f.UpdateSummaries();
    // An assertion that stops the test, because back() on an empty list is undefined.
    ASSERT_FALSE(f.GetWarningList().empty());
    EXPECT_NE(f.GetWarningList().back().find("no room"), std::string::npos);
    EXPECT_DOUBLE_EQ(f.AnnualRainfall, 600); // the engine's own figures stand
}
