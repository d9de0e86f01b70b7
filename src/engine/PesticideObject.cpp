/*
 * Steps one pesticide option through a run, a day at a time, and keeps all results in the object
 * itself. Day passes the sprayed amount through the canopy, stubble and soil stores, then derives
 * concentrations, losses, threshold counts and run totals, each step reading fields that the step
 * before it has just set. Degradation has two routes with the same arithmetic: a table of
 * surviving fractions kept by air temperature, and slower steps that log divisions by zero. Losses
 * found on one day leave the soil store on the next, so the order of the steps is part of the
 * model.
 */
#include "PesticideObject.h"

#include "EngineTools.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace qy {

namespace {

constexpr double kKelvin = 273.15;
constexpr double kGasConstant = 8.314472; // J/(mol K)
// Rounded to three places, and shared by the table route and the logged route, which must use the
// same figure to agree. A half-life of 10 days leaves exp(-0.0693), about 0.933 of a store, after
// one day.
constexpr double kLn2 = 0.693;
constexpr double kParticleDensity = 2.65; // t/m3

// Copies the representation with memcpy, since reading a double through an integer pointer is
// undefined behaviour. As bits, 0.0 and -0.0 differ, and a NaN equals an identical NaN.
std::uint64_t BitsOf(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

// Leaves the inputs and the table of surviving fractions alone. The table can serve the next run
// because DaySurvivals checks it against the current inputs before each use.
void TPesticideObject::Initialise()
{
    AppliedToday = 0.0;
    ApplicationCount = 0;
    ProductToday = 0.0;
    AppliedPestOnVeg = AppliedPestOnStubble = AppliedPestOnSoil = 0.0;
    PestOnVeg = PestOnStubble = PestInSoil = 0.0;
    PestWashedToSoil = 0.0;
    PestSoilConc = PestConcInSoilAfterLeach_mg_per_kg = 0.0;
    PestWaterPhaseConc = PestSedimentPhaseConc = PestRunoffConc = 0.0;
    PestLossRunoffWater = PestLossRunoffSediment = PestLossRunoff = PestLossLeaching = 0.0;
    TotalPestLossAsPercentOfInput = 0.0;
    LastApplication = 0.0;
    DaysAboveCrit.fill(0);
    DaysAfterApplication = 0;
    TriggerCount = 0;
    // Forgets the kept Arrhenius factors; with a count of 0 the old entries are never read.
    m_factorCount = 0;
    m_factorTair = 0.0;
    ClearPesticideSummary();
}

void TPesticideObject::ClearPesticideSummary()
{
    PestApplic = ProductApplic = 0.0;
    AvgPestLoadWat = AvgPestLoadSed = AvgPestLoadTot = 0.0;
    DaysCrit1 = DaysCrit2 = DaysCrit3 = DaysCrit4 = 0.0;
    TotalLossRunoffWater = TotalLossRunoffSediment = TotalLossRunoff = 0.0;
    AvgUnboundPestConcInRunoff = AvgBoundPestConcInRunoff = AvgCombinedPestConcInRunoff = 0.0;
    LossAppRatio = 0.0;
    TotalDegraded = 0.0;
}

bool TPesticideObject::Day(const TEngineFields& f, const TPesticideCropState& crop, ISubmodelLog& log)
{
    // Cleared here because ApplicationStep sets it only on a spraying day; otherwise TotalsStep
    // would add the last application again every day.
    AppliedToday = 0.0;
    // Both cover stores add to this, so it must be zero before the first of them and complete
    // before the soil store takes it in.
    PestWashedToSoil = 0.0;
    // Counted before the application step, which sets it back to 0, so the day of spraying reads 0
    // and the day after reads 1.
    if (ApplicationCount > 0)
        DaysAfterApplication += 1;
    const bool applied = ApplicationStep(f, crop);
    // One table entry serves all three stores. If a fraction for even one of them cannot be worked
    // out, the whole day takes the logged steps, which handle each store separately.
    if (const TSurvivals* s = DaySurvivals(f)) {
        DegradeCoverStoreBy(f, PestOnVeg, AppliedPestOnVeg, s->veg);
        DegradeCoverStoreBy(f, PestOnStubble, AppliedPestOnStubble, s->stubble);
        DegradeSoilStoreBy(f, log, s->soil);
    } else {
        CalculateDegradingPestOnVeg(f, log);
        CalculateDegradingPestOnStubble(f, log);
        CalculateDegradingPestInSoil(f, log);
    }
    RunoffConcentrationStep(f, log);
    LossStep(f);
    ExceedanceStep();
    TotalsStep();
    return applied;
}

// ---- Application -----------------------------------------------------------------------------------

bool TPesticideObject::CheckApplication(const TEngineFields& f, const TPesticideCropState& crop)
{
    return ApplicationStep(f, crop);
}

// Each timing only sets ProductToday; the shared end of the method turns a positive amount into an
// application. Clearing the day's split first keeps yesterday's spray from entering the stores
// again on a day without one.
inline bool TPesticideObject::ApplicationStep(const TEngineFields& e, const TPesticideCropState& crop)
{
    ProductToday = 0.0;
    AppliedPestOnVeg = AppliedPestOnStubble = AppliedPestOnSoil = 0.0;
    const int timing = PestApplicationTiming;
    if (timing == FixedDate) {
        // A day that the year does not have (29 February) never comes.
        if (e.CurrentDay == ApplicationDate.day && e.CurrentMonth == ApplicationDate.month)
            ProductToday = ProductRate;
    } else if (timing == DatesAndRates) {
        // A date that is not listed, or one beyond the end of the amounts, leaves ProductToday at
        // 0 and so applies nothing.
        const int i = IndexOfDate(e.Today, PesticideDatesAndRates.dates);
        if (i >= 0 && i < static_cast<int>(PesticideDatesAndRates.amounts.size()))
            ProductToday = PesticideDatesAndRates.amounts[static_cast<std::size_t>(i)];
    } else if (timing >= GDDCrop1 && timing <= DaysSinceFallow) {
        // Crop triggers follow the LAI crops only.
        if (!crop.laiCrop)
            return false;
        if (crop.planted) {
            if (crop.heatUnitIndex == 0.0) // the sowing day: a new crop counts afresh
                TriggerCount = 0;
            // The timing codes carry the crop's place in the list: timing 3 is degree days for
            // cropIndex 3 - 2 = 1, and timing 6 is days since planting for cropIndex 6 - 5 = 1.
            if (timing < DASCrop1 && crop.cropIndex == timing - GDDCrop1)
                ApplyTrigger(crop.degreeDays, TriggerGGDFirst, TriggerGGDSubsequent);
            else if (timing >= DASCrop1 && timing < DaysSinceFallow && crop.cropIndex == timing - DASCrop1)
                ApplyTrigger(crop.daysSincePlanting, TriggerDaysFirst, TriggerDaysSubsequent);
        } else if (timing == DaysSinceFallow) {
            CheckFallowDaysTrigger(e);
        }
    }
    if (ProductToday <= 0.0)
        return false;
    ApplyPesticide(e);
    return true;
}

// Fires at most once per call, and TriggerCount selects the next threshold. With first 10 and
// subsequent 20, the thresholds are 10, then 20 x 1 + 10 = 30, then 50. The first firing uses
// ProductRate and later ones SubsequentProductRate.
inline void TPesticideObject::ApplyTrigger(double reached, double first, double subsequent)
{
    if (TriggerCount == 0 && first <= reached)
        ProductToday = ProductRate;
    else if (TriggerCount > 0 && reached >= subsequent * TriggerCount + first)
        ProductToday = SubsequentProductRate;
    else
        return;
    TriggerCount += 1;
}

void TPesticideObject::CheckDegreeDayTrigger(const TPesticideCropState& crop)
{
    ApplyTrigger(crop.degreeDays, TriggerGGDFirst, TriggerGGDSubsequent);
}

void TPesticideObject::CheckDaysSincePlantingTrigger(const TPesticideCropState& crop)
{
    ApplyTrigger(crop.daysSincePlanting, TriggerDaysFirst, TriggerDaysSubsequent);
}

void TPesticideObject::CheckFallowDaysTrigger(const TEngineFields& f)
{
    const int fallowDays = f.FallowDays;
    // The reset comes before the trigger is tested, so a first threshold of 0 can fire on this
    // same day.
    if (fallowDays == 0) // the day the crop ended, or the first day of the run
        TriggerCount = 0;
    ApplyTrigger(fallowDays, TriggerDaysFirst, TriggerDaysSubsequent);
}

void TPesticideObject::ApplyPesticide(const TEngineFields& e)
{
    // With 500 g/L, 2 l/ha, 100 % efficiency and a 50 % band, AppliedToday comes to 500 g/ha.
    DaysAfterApplication = 0;
    // g/L of product x l/ha, on the share of the area sprayed: g/ha.
    AppliedToday = ConcActiveIngred * ProductToday * PestEfficiency * 0.01 * BandSpraying * 0.01;
    LastApplication = AppliedToday;
    // Soil takes whatever the other two do not, so the three parts add up to AppliedToday. For 500
    // g/ha above the canopy with crop cover 0.4 and residue cover 0.5, canopy gets 200, stubble
    // 500 x 0.6 x 0.5 = 150 and soil 150. Below the canopy, stubble still gets 150 and soil gets
    // 350.
    AppliedPestOnVeg = PestApplicationPosition == AboveCanopy ? AppliedToday * e.CropCover : 0.0;
    AppliedPestOnStubble = PestApplicationPosition == AboveCanopy || PestApplicationPosition == BelowCanopy
                               ? AppliedToday * (1.0 - e.CropCover) * e.ResidueCover
                               : 0.0;
    AppliedPestOnSoil = AppliedToday - AppliedPestOnVeg - AppliedPestOnStubble;
    ApplicationCount += 1;
}

// ---- Degradation -----------------------------------------------------------------------------------

inline double TPesticideObject::DayHalfLife(const TEngineFields& e, ISubmodelLog& log, double halfLife,
                                            double refTemp, const char* function, const char* temperatures,
                                            const char* halfLifeName) const
{
    const double tref = refTemp + kKelvin;
    const double tair = (e.MaxTemp + e.MinTemp) * 0.5 + kKelvin;
    if (tair != 0.0 && tref != 0.0)
        return halfLife * ArrheniusFactor(tair, tref);
    log.LogDivideByZero(function, temperatures, halfLifeName);
    return 0.0;
}

double TPesticideObject::AdjustedHalfLife(const TEngineFields& f, ISubmodelLog& log, double halfLife,
                                          double refTemp, const char* function, const char* temperatures,
                                          const char* halfLifeName) const
{
    return DayHalfLife(f, log, halfLife, refTemp, function, temperatures, halfLifeName);
}

// For a positive activation energy, air cooler than the reference gives a factor above 1 and a
// longer half-life: at 54000 J/mol, 10 degrees against a reference of 20 gives about 2.2. The
// method is const but writes the mutable memo, so two threads must not share one object.
double TPesticideObject::NewArrheniusFactor(double tair, double tref) const
{
    // A new air temperature (a new day) makes every kept factor stale.
    if (tair != m_factorTair) {
        m_factorTair = tair;
        m_factorCount = 0;
    }
    const double factor = std::exp((1.0 / tair - 1.0 / tref) * DegradationActivationEnergy / kGasConstant);
    // When the memo is full the factor is still returned, just not kept.
    if (m_factorCount < m_factors.size())
        m_factors[m_factorCount++] = {tref, DegradationActivationEnergy, factor};
    return factor;
}

// NaN compares unequal even to itself, so every lookup misses until a place is filled again.
void TPesticideObject::ClearSurvivals()
{
    for (TSurvivalSet& set : m_survivals)
        for (TSurvivals& s : set.way)
            s.tair = std::numeric_limits<double>::quiet_NaN(); // matches no temperature
}

inline TPesticideObject::TSurvivalSet& TPesticideObject::SurvivalSetOf(double tair)
{
    // The high half of the bits folded onto the low one before the
    // multiplication: the temperatures of a smooth series (a seasonal curve)
    // differ in their lowest bits, which the product alone carries too little
    // of into the top bits that pick the set.
    const std::uint64_t bits = BitsOf(tair);
    // The shift leaves the top 10 bits of the product, an index from 0 to 1023 that always lies
    // within the table.
    return m_survivals[static_cast<std::size_t>(((bits ^ (bits >> 32)) * 0x9E3779B97F4A7C15ull) >>
                                                (64 - kSurvivalBits))];
}

inline bool TPesticideObject::SurvivalsKept() const
{
    // The same bits, not the same values: no branch on each input.
    const std::array<double, 7>& kept = m_survivalInputs;
    // The order of the inputs must match the array written by KeepSurvivalInputs. An input that
    // newly affects the fractions has to be added in both places, or the table would go on serving
    // fractions worked out from its old value.
    return m_survivalsKept &&
           ((BitsOf(HalfLifeVeg) ^ BitsOf(kept[0])) | (BitsOf(RefTempHalfLifeVeg) ^ BitsOf(kept[1])) |
            (BitsOf(HalfLifeStubble) ^ BitsOf(kept[2])) | (BitsOf(RefTempHalfLifeStubble) ^ BitsOf(kept[3])) |
            (BitsOf(HalfLife) ^ BitsOf(kept[4])) | (BitsOf(RefTempHalfLifeSoil) ^ BitsOf(kept[5])) |
            (BitsOf(DegradationActivationEnergy) ^ BitsOf(kept[6]))) == 0;
}

void TPesticideObject::KeepSurvivalInputs()
{
    ClearSurvivals();
    m_survivalInputs = {
        HalfLifeVeg,         RefTempHalfLifeVeg,         HalfLifeStubble, RefTempHalfLifeStubble, HalfLife,
        RefTempHalfLifeSoil, DegradationActivationEnergy};
    m_survivalsKept = true;
}

// The pointer leads into the table and holds only until a later day adds or clears entries, so use
// it within the day.
inline const TPesticideObject::TSurvivals* TPesticideObject::DaySurvivals(const TEngineFields& e)
{
    if (!SurvivalsKept()) [[unlikely]]
        KeepSurvivalInputs();
    const double tair = (e.MaxTemp + e.MinTemp) * 0.5 + kKelvin;
    TSurvivalSet& set = SurvivalSetOf(tair);
    for (const TSurvivals& way : set.way)
        if (way.tair == tair)
            return &way;
    return NewDaySurvivals(set, tair);
}

const TPesticideObject::TSurvivals* TPesticideObject::NewDaySurvivals(TSurvivalSet& set, double tair)
{
    if (tair == 0.0)
        return nullptr;
    // The same arithmetic as the logged steps (AdjustedHalfLife and the
    // stores' rates), for a day on which none of them logs.
    auto survival = [tair, this](double halfLife, double refTemp, double& fraction) {
        const double tref = refTemp + kKelvin;
        if (tref == 0.0)
            return false;
        const double h =
            halfLife * std::exp((1.0 / tair - 1.0 / tref) * DegradationActivationEnergy / kGasConstant);
        // Written as a negation so that a NaN half-life is refused too.
        if (!(h > 0.0))
            return false;
        fraction = std::exp(-kLn2 / h);
        return true;
    };
    TSurvivals found{tair, 0.0, 0.0, 0.0};
    // Nothing is stored until all three fractions exist, so the table never holds a partial entry.
    // A refused temperature is tried again each time it occurs.
    if (!survival(HalfLifeVeg, RefTempHalfLifeVeg, found.veg) ||
        !survival(HalfLifeStubble, RefTempHalfLifeStubble, found.stubble) ||
        !survival(HalfLife, RefTempHalfLifeSoil, found.soil))
        return nullptr;
    // In the first place, the others one place on: the oldest leaves.
    std::rotate(set.way, set.way + kSurvivalWays - 1, set.way + kSurvivalWays);
    // The rotation has turned A B C D into D A B C, so this overwrites D, the oldest entry.
    set.way[0] = found;
    return &set.way[0];
}

void TPesticideObject::DegradeCoverStore(const TEngineFields& e, ISubmodelLog& log, double& store,
                                         double applied, double halfLife, double refTemp,
                                         const char* function, const char* temperatures,
                                         const char* halfLifeName, const char* rateName)
{
    const double h = DayHalfLife(e, log, halfLife, refTemp, function, temperatures, halfLifeName);
    double survival = 0.0;
    if (h > 0.0 && store == 0.0 && applied == 0.0) {
        // An empty store stays empty whatever survives of it: the rate is not needed.
    } else if (h != 0.0) {
        survival = std::exp(-kLn2 / h);
    } else {
        // Survival stays 0 here, so the whole store counts as degraded and only today's
        // application remains.
        log.LogDivideByZero(function, halfLifeName, rateName);
    }
    DegradeCoverStoreBy(e, store, applied, survival);
}

// Today's application joins after degradation, so it loses nothing to decay on its first day but
// can be washed off. A store of 100 with survival 0.9 and 50 applied degrades by 10 and becomes
// 140; with 6 mm of rain and a washoff fraction of 0.5, 70 goes to the soil.
inline void TPesticideObject::DegradeCoverStoreBy(const TEngineFields& e, double& store, double applied,
                                                  double survival)
{
    // An empty store stays empty whatever the fraction.
    TotalDegraded += store * (1.0 - survival);
    store = store * survival + applied;
    if (e.Rainfall >= kWashoffRain) {
        // The rain washes its fraction of the store into the soil; the rest
        // stays where it is and goes on degrading.
        const double washed = store * CoverWashoffFraction;
        store -= washed;
        PestWashedToSoil += washed;
    }
}

void TPesticideObject::CalculateDegradingPestOnVeg(const TEngineFields& f, ISubmodelLog& log)
{
    DegradeCoverStore(
        f, log, PestOnVeg, AppliedPestOnVeg, HalfLifeVeg, RefTempHalfLifeVeg, "CalculateDegradingPestOnVeg",
        "AirTemperature_kelvin!=0 or Ref_AirTemperatureVeg_kelvin", "HalfLifeVeg_adjusted", "vegdegrate");
}

void TPesticideObject::CalculateDegradingPestOnStubble(const TEngineFields& f, ISubmodelLog& log)
{
    DegradeCoverStore(f, log, PestOnStubble, AppliedPestOnStubble, HalfLifeStubble, RefTempHalfLifeStubble,
                      "CalculateDegradingPestOnStubble",
                      "AirTemperature_kelvin or Ref_AirTemperatureStubble_kelvin", "HalfLifeStubble_adjusted",
                      "stubdegrate");
}

void TPesticideObject::CalculateDegradingPestInSoil(const TEngineFields& e, ISubmodelLog& log)
{
    static constexpr const char* kFunction = "CalculateDegradingPestInSoil";
    const double h =
        DayHalfLife(e, log, HalfLife, RefTempHalfLifeSoil, kFunction,
                    "AirTemperature_kelvin or Ref_AirTemperatureSoil_kelvin", "HalfLifeSoil_adjusted");
    double survival = 0.0;
    if (h > 0.0)
        survival = std::exp(-kLn2 / h);
    else
        log.LogDivideByZero(kFunction, "HalfLifeSoil_adjusted", "soildegrate");
    DegradeSoilStoreBy(e, log, survival);
}

inline void TPesticideObject::DegradeSoilStoreBy(const TEngineFields& e, ISubmodelLog& log, double survival)
{
    static constexpr const char* kFunction = "CalculateDegradingPestInSoil";
    // Must come before the store is updated, since it needs yesterday's amount.
    TotalDegraded += PestInSoil * (1.0 - survival);
    // Yesterday's losses leave the store today; today's wash-off enters it.
    PestInSoil =
        PestInSoil * survival + AppliedPestOnSoil + PestWashedToSoil - PestLossLeaching - PestLossRunoff;

    const double bulkDensity = e.BulkDensity[0];
    // At a bulk density of 1.3 and 25 mm this is 325 t/ha, so 325 g/ha in the store gives 1 g/t,
    // which is 1 mg/kg.
    const double mixingSoil = bulkDensity * MixLayerThickness * 10.0; // t/ha
    if (mixingSoil != 0.0) {
        PestSoilConc = PestInSoil / mixingSoil;
    } else {
        PestSoilConc = 0.0;
        log.LogDivideByZero(kFunction, "Sim->BulkDensity[0]*MixLayerThickness*10",
                            "PestConcInSoil_mg_per_kg");
    }
    const double porosity = 1.0 - bulkDensity / kParticleDensity;
    const double k = (bulkDensity * SorptionCoefficient + porosity) * MixLayerThickness;
    double freeStorage = 0.0; // mm of the mixing layer
    // Scales the first layer's unfilled storage to the mixing layer: a limit of 40, water of 20,
    // and 25 mm out of a depth of 100 give 5 mm.
    if (e.depth[1] != 0.0)
        freeStorage = (e.DrainUpperLimit_rel_wp[0] - e.SoilWater[0]) * MixLayerThickness / e.depth[1];
    else
        log.LogDivideByZero(kFunction, "Sim->depth[1]", "availwaterstorageinmixing");
    if (k != 0.0) {
        // With 30 mm of rain, 10 mm of runoff and 5 mm of free storage, w is 15; a k of 30 then
        // leaves exp(-0.5), about 0.61 of the concentration. PestInSoil itself is not lowered
        // here: LossStep derives the leaching loss from the two concentrations.
        const double w = Max(0.0, e.Rainfall - e.Runoff - freeStorage);
        // No water through the layer (most days): nothing leaches, exp(0) is 1.
        PestConcInSoilAfterLeach_mg_per_kg = w == 0.0 ? PestSoilConc : std::exp(-w / k) * PestSoilConc;
    } else {
        PestConcInSoilAfterLeach_mg_per_kg = 0.0;
        log.LogDivideByZero(kFunction, "(BulkDensity[0]*SorptionCoefficient+porosity)*MixLayerThickness",
                            "PestConcInSoilAfterLeach_mg_per_kg");
    }
}

// ---- Runoff and losses -------------------------------------------------------------------------------

void TPesticideObject::CalculatePesticideRunoffConcentrations(const TEngineFields& f, ISubmodelLog& log)
{
    RunoffConcentrationStep(f, log);
}

// Splits the concentration left after leaching between water and sediment. With sorption 10,
// extraction 0.02 and 6 mg/kg, a is 0.2, water gets 100 ug/L and sediment 1 mg/kg; at 5 g/L of
// sediment the runoff carries 105 ug/L.
inline void TPesticideObject::RunoffConcentrationStep(const TEngineFields& e, ISubmodelLog& log)
{
    const double a = SorptionCoefficient * ExtractCoefficient;
    if (e.Runoff > 0.0 && PestSoilConc > 0.0 && 1.0 + a != 0.0) {
        const double c = PestConcInSoilAfterLeach_mg_per_kg;
        PestWaterPhaseConc = c * ExtractCoefficient / (1.0 + a) * 1000.0; // ug/L
        PestSedimentPhaseConc = c * a / (1.0 + a);                        // mg/kg
        // mg/kg x g/L of sediment is ug/L.
        PestRunoffConc = PestSedimentPhaseConc * e.SedimentDelivered + PestWaterPhaseConc;
        return;
    }
    PestWaterPhaseConc = PestSedimentPhaseConc = PestRunoffConc = 0.0;
    if (1.0 + a == 0.0)
        log.LogDivideByZero("CalculatePesticideRunoffConcentrations", "1+sorpBYext", "3 x pest-concs");
}

void TPesticideObject::CalculatePesticideLosses(const TEngineFields& f)
{
    LossStep(f);
}

// Needs the day's concentrations, and replaces the losses that the soil step has already taken out
// of the store. Run before that step, it would lose the previous day's figures. As an example, 10
// mm of runoff at 100 ug/L carries 10 g/ha in water.
inline void TPesticideObject::LossStep(const TEngineFields& e)
{
    if (e.Runoff > 0.0) {
        PestLossRunoffWater = e.Runoff * PestWaterPhaseConc * 0.01; // mm x ug/L to g/ha
        PestLossRunoffSediment = PestSedimentPhaseConc * e.HillSlopeErosion * e.SedDelivRatio;
        PestLossRunoff = PestLossRunoffWater + PestLossRunoffSediment;
    } else {
        PestLossRunoffWater = PestLossRunoffSediment = PestLossRunoff = 0.0;
    }
    PestLossLeaching = Max(0.0, e.BulkDensity[0] * (PestSoilConc - PestConcInSoilAfterLeach_mg_per_kg) *
                                    MixLayerThickness * 0.1);
    // This is one day's loss against the latest application, not a run total: 2 g/ha lost after
    // 500 g/ha applied gives 0.4 %. Before the first application the share is 0.
    const double lost = PestLossRunoff + PestLossLeaching;
    if (lost == 0.0 && LastApplication > 0.0)
        TotalPestLossAsPercentOfInput = lost; // most days: 0 (of either sign) over a positive amount is itself
    else
        TotalPestLossAsPercentOfInput = LastApplication != 0.0 ? lost / LastApplication * 100.0 : 0.0;
}

void TPesticideObject::CountCriticalExceedances()
{
    ExceedanceStep();
}

inline void TPesticideObject::ExceedanceStep()
{
    // Most days carry no pesticide in runoff, and nothing exceeds a threshold that is not negative.
    if (PestRunoffConc <= 0.0 && CritPestConc >= 0.0)
        return;
    // Each factor is counted separately and equality does not count. With a critical concentration
    // of 10 and runoff at 25, the thresholds 10, 5, 20 and 100 add a day to the first three
    // counters.
    for (std::size_t j = 0; j < kCritFactors.size(); ++j)
        if (CritPestConc * kCritFactors[j] < PestRunoffConc)
            DaysAboveCrit[j] += 1;
}

void TPesticideObject::AccumulatePesticideTotals()
{
    TotalsStep();
}

// ProductApplic gathers grams of active ingredient, not litres of product, and stays a plain sum
// until Summarise divides it.
inline void TPesticideObject::TotalsStep()
{
    ProductApplic += AppliedToday;
    TotalLossRunoffWater += PestLossRunoffWater;
    TotalLossRunoffSediment += PestLossRunoffSediment;
    TotalLossRunoff += PestLossRunoff;
}

// ---- Summary ---------------------------------------------------------------------------------------

void TPesticideObject::Summarise(const TEngineFields& e, ISubmodelLog& log)
{
    const double years = e.number_of_days_in_simulation / 365.0;
    PestApplic = ApplicationCount;
    if (years != 0.0) {
        // Divides the running sum in place, so a second call in the same run would divide it
        // again. A run of 730 days gives 2 years and halves the sum.
        ProductApplic /= years;
        AvgPestLoadWat = TotalLossRunoffWater / years;
        AvgPestLoadSed = TotalLossRunoffSediment / years;
        AvgPestLoadTot = TotalLossRunoff / years;
        DaysCrit1 = DaysAboveCrit[0] / years;
        DaysCrit2 = DaysAboveCrit[1] / years;
        DaysCrit3 = DaysAboveCrit[2] / years;
        DaysCrit4 = DaysAboveCrit[3] / years;
    } else {
        log.LogDivideByZero("UpdatePesticideSummary", "number_of_days_in_simulation", "multiple variables");
        ProductApplic = AvgPestLoadWat = AvgPestLoadSed = AvgPestLoadTot = 0.0;
        DaysCrit1 = DaysCrit2 = DaysCrit3 = DaysCrit4 = 0.0;
    }
    if (e.TotalRunoff > 0.0) {
        // g/ha over mm, times 100: ug/L.
        AvgUnboundPestConcInRunoff = TotalLossRunoffWater / e.TotalRunoff * 100.0;
        AvgBoundPestConcInRunoff = TotalLossRunoffSediment / e.TotalRunoff * 100.0;
        AvgCombinedPestConcInRunoff = TotalLossRunoff / e.TotalRunoff * 100.0;
    } else {
        AvgUnboundPestConcInRunoff = AvgBoundPestConcInRunoff = AvgCombinedPestConcInRunoff = 0.0;
    }
    // Both sides are yearly figures by now, so the years cancel out. With nothing applied, the
    // ratio keeps the 0 set by ClearPesticideSummary.
    if (ProductApplic != 0.0)
        LossAppRatio = AvgPestLoadTot / ProductApplic * 100.0;
}

} // namespace qy
