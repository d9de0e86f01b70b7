// End-of-run summaries: the run totals turned into yearly averages, values
// per crop season and per fallow, the ring tank's yearly volumes, the
// monthly averages and the crops' counts and yields, then handed to the
// output object.

#include "engine/EngineInterfaces.h"
#include "engine/PesticideObject.h"
#include "engine/VegetationObjects.h"
#include "engine/VeldranSimulation.h"

#include <exception>

namespace qy {

namespace {

// a / b; a run without any planting (a perennial that is never sown, or
// no crop at all) shares its sum over its years, as the whole-run figures
// do, and a run without a year keeps the raw sum.
double PerCount(double a, double b, double years)
{
    // A sum of 300 over 3 seasons gives 100; with no season but 10 years it gives 30 a year, and
    // with neither it stays 300, so the divisor is never zero.
    if (b > 0.0)
        return a / b;
    return years > 0.0 ? a / years : a;
}

} // namespace

// Divides the run's sums into yearly, per-season and per-fallow means. It has to run before
// UpdateInflowPercentSummary, which reads the annual values set here.
void TVELDRANSimulation::UpdateWaterBalanceSummary()
{
    const double y = SummaryYears();
    if (y > 0.0) {
        AnnualRainfall = SumRainfall / y;
        AnnualIrrigation = SumIrrigation / y;
        AnnualRunoff = TotalRunoff / y;
        AnnualSoilEvap = SumSoilEvap / y;
        AnnualTranspiration = SumTranspiration / y;
        AnnualEvapoTrans = SumEvapoTrans / y;
        AnnualOverflow = SumOverflow / y;
        AnnualDrainage = SumDrainage / y;
        AnnualLateralFlow = SumLateralFlow / y;
        AnnualSoilErosion = SumSoilErosion / y;
        AnnualPotentialSoilEvap = SumPotentialSoilEvap / y;
        AnnualOffSiteSedDel = SedDelivRatio * SumSoilErosion / y;
        // Delivered sediment of the whole run over its whole runoff, not a mean of yearly
        // concentrations. With erosion in t/ha and runoff in mm, the factor 100 gives g/L: 2 t/ha
        // at a ratio of 0.5 over 50 mm is 2 g/L. A run without runoff gets 0.
        AvgSedConcInRunoff = TotalRunoff > 0.0 ? SedDelivRatio * SumSoilErosion / TotalRunoff * 100.0 : 0.0;
    } else {
        // Without a year each annual figure is overwritten with zero, so none keeps an earlier
        // value.
        AnnualRainfall = AnnualIrrigation = AnnualRunoff = AnnualSoilEvap = AnnualTranspiration =
            AnnualEvapoTrans = AnnualOverflow = AnnualDrainage = AnnualLateralFlow = AnnualSoilErosion =
                AnnualPotentialSoilEvap = AnnualOffSiteSedDel = AvgSedConcInRunoff = 0.0;
        LogDivideByZero("UpdateWaterBalanceSummary", "number_of_days_in_simulation", "multiple variables");
    }

    // Every fallow ends in a planting, so plantings count both the crop
    // seasons and the fallows before them.
    const double seasons = SummaryCropSeasons();
    CropRainfall = PerCount(CropRainfallSum, seasons, y);
    CropIrrigation = PerCount(CropIrrigationSum, seasons, y);
    CropRunoff = PerCount(CropRunoffSum, seasons, y);
    CropSoilEvap = PerCount(CropSoilEvapSum, seasons, y);
    CropTranspiration = PerCount(CropTranspirationSum, seasons, y);
    CropEvapoTrans = PerCount(CropEvapoTransSum, seasons, y);
    CropOverflow = PerCount(CropOverflowSum, seasons, y);
    CropDrainage = PerCount(CropDrainageSum, seasons, y);
    CropLateralFlow = PerCount(CropLateralFlowSum, seasons, y);
    CropSoilErosion = PerCount(CropSoilErosionSum, seasons, y);
    CropOffSiteSedDel = SedDelivRatio * CropSoilErosion;

    // A ratio of run totals, so it needs no season count: a gain of 50 from 200 of fallow rain is
    // 25 percent.
    AvgFallowEfficiency = FallowRainfallSum > 0.0 ? FallowSoilWaterGainSum / FallowRainfallSum * 100.0 : 0.0;
    const double fallows = seasons;
    FallowRainfall = PerCount(FallowRainfallSum, fallows, y);
    FallowRunoff = PerCount(FallowRunoffSum, fallows, y);
    FallowSoilEvap = PerCount(FallowSoilEvapSum, fallows, y);
    FallowDrainage = PerCount(FallowDrainageSum, fallows, y);
    FallowSoilErosion = PerCount(FallowSoilErosionSum, fallows, y);
    FallowOffSiteSedDel = SedDelivRatio * FallowSoilErosion;

    IrrigationAndTank().Summarise(*this);
}

void TVELDRANSimulation::UpdateMonthlyAverageSummary()
{
    const double y = SummaryYears();
    if (y <= 0.0)
        LogDivideByZero("UpdateMonthlyAverageSummary", "number_of_days_in_simulation", "multiple variables");
    // Each slot holds one calendar month's total over the run, so 600 over 10 years averages 60.
    // The test on y sits in each line so that a run without years stores zeros.
    for (std::size_t m = 0; m < 12; ++m) {
        AvgMonthlyRainfall[m] = y > 0.0 ? MonthlyRainfall[m] / y : 0.0;
        AvgMonthlySoilEvap[m] = y > 0.0 ? MonthlySoilEvap[m] / y : 0.0;
        AvgMonthlyTranspiration[m] = y > 0.0 ? MonthlyTranspiration[m] / y : 0.0;
        AvgMonthlyRunoff[m] = y > 0.0 ? MonthlyRunoff[m] / y : 0.0;
        AvgMonthlyDrainage[m] = y > 0.0 ? MonthlyDrainage[m] / y : 0.0;
    }
}

void TVELDRANSimulation::UpdateCropSummary()
{
    // The totals are rebuilt from the crops on each call; without this reset a second call would
    // add to the first.
    TotalCropsPlanted = TotalCropsHarvested = TotalCropsKilled = 0;
    TotalCropYield = 0.0;
    for (auto& v : VegetationList) {
        // Each crop brings its own summary up to date before its counts and yield are added to the
        // totals.
        v->UpdateSummary(VegetationStep());
        TotalCropsPlanted += v->PlantingCount;
        TotalCropsHarvested += v->HarvestCount;
        TotalCropsKilled += v->DeathCount;
        TotalCropYield += v->TotalYield;
    }
    const double y = SummaryYears();
    // One total yield is shared over three divisors, each guarded against zero: a yield of 12 from
    // 3 harvests, 4 plantings and 6 years gives 4, 3 and 2.
    AllCropsYieldPerHarvest = TotalCropsHarvested > 0 ? TotalCropYield / TotalCropsHarvested : 0.0;
    AllCropsYieldPerPlanting = TotalCropsPlanted > 0 ? TotalCropYield / TotalCropsPlanted : 0.0;
    AllCropsYieldPerYear = y > 0.0 ? TotalCropYield / y : 0.0;
    if (y <= 0.0)
        LogDivideByZero("UpdateCropSummary", "number_of_days_in_simulation",
                        "average_yield_peryear variables");
}

void TVELDRANSimulation::UpdateInflowPercentSummary()
{
    const double y = SummaryYears();
    // Leaves the fields below untouched when there is no year; in UpdateSummaries the earlier
    // steps have already logged that case.
    if (y <= 0.0)
        return;
    const double inflow = AnnualRainfall + AnnualIrrigation;
    // Percent of rainfall plus irrigation: with 600 and 200 of inflow, a runoff of 80 is 10
    // percent. A dry run gives 0 instead of dividing by zero.
    auto share = [inflow](double v) { return inflow > 0.0 ? v / inflow * 100.0 : 0.0; };
    RunoffAsPercentOfInflow = share(AnnualRunoff);
    EvaporationAsPercentOfInflow = share(AnnualSoilEvap);
    TranspirationAsPercentOfInflow = share(AnnualTranspiration);
    DrainageAsPercentOfInflow = share(AnnualDrainage);
    PotentialEvaporationAsPercentOfInflow = share(AnnualPotentialSoilEvap);
    const double days = number_of_days_in_simulation;
    AnnualAverageCover = SumTotalCover / days;
    // A flat field has no defined index, so it shows 0 and the zero divisor is logged.
    if (FieldSlope != 0.0) {
        HalvornErosionIndex = AnnualSoilErosion * AnnualAverageCover / FieldSlope;
    } else {
        HalvornErosionIndex = 0.0;
        LogDivideByZero("UpdateInflowPercentSummary", "FieldSlope", "HalvornErosionIndex");
    }
    // The divisor is all days of the run, not just the fallow days: 73 counted days in 730 give 10
    // percent.
    FallowDaysGreater50pcCov = FallowCoverDays / days * 100.0;
    CovOnDayBeforePlanting = PlantingsInRun > 0 ? ResidueCoverAtPlantingSum * 100.0 / PlantingsInRun : 0.0;
    // These two fields stay missing. The summary table's rows with the same keys work from
    // AvgSedConcInRunoff and do not read them.
    SedimentEMCBeforeDelivery = SedimentEMCAfterDelivery = kEngineMissing;
}

// Runs the steps in order and hands the results to the output last, so it sees finished values. An
// exception in a step skips the later ones and the output, but is turned into a warning and goes
// no further.
void TVELDRANSimulation::UpdateSummaries()
{
    try {
        UpdateWaterBalanceSummary();
        UpdateMonthlyAverageSummary();
        UpdateCropSummary();
        UpdatePhosphorusSummary();
        UpdateNitrateSummary();
        UpdateSolutesSummary();
        for (auto& p : PesticideList)
            p->Summarise(*this, m_warnings);
        // Every engine works these out: the report of a window run, the
        // batch summary and a sensitivity trial show the same figures.
        UpdateInflowPercentSummary();
        // The output object is optional; without one the summaries are still computed and stay in
        // the engine's fields.
        if (IEngineOutput* out = GetOutputObject())
            out->WriteSummaries(*this);
    } catch (const std::exception& ex) {
        AddWarning(std::string("The run's summaries could not be completed: ") + ex.what());
    } catch (...) {
        AddWarning("The run's summaries could not be completed.");
    }
}

} // namespace qy
