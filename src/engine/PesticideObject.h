#pragma once
// TPesticideObject: the pesticide model's state for one pesticide option of
// a simulation: its inputs, its three stores, the day's values, the run
// totals and the run's summary.
//
// The pesticide template fills the inputs before a run. The day sequence
// calls Initialise at the start of a run, Day on each simulated day and
// Summarise at its end; the model reads the engine record and the current
// crop through const references and keeps every result in its own fields.
// Day decides whether the product is sprayed today, splits the active
// ingredient between the canopy, the stubble and the soil, degrades each
// store with a half-life corrected for the day's air temperature, washes a
// fraction of canopy and stubble into the soil on days of rain, leaches the
// soil store with the infiltrating water and works out the concentrations
// in the runoff and the day's losses. Summarise turns the run totals into
// yearly averages.
//
// Amounts are grams of active ingredient per hectare (g/ha) unless stated.
// Plain C++: this runs inside the day loop and never allocates.

#include "EngineFields.h"
#include "SubmodelLog.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace qy {

// The inputs of one pesticide option, as the pesticide template writes them.
struct TPesticideInputs
{
    enum TTiming
    {
        FixedDate = 0,
        DatesAndRates = 1,
        GDDCrop1 = 2, // 2-4: degree days of crops 1-3
        DASCrop1 = 5, // 5-7: days after sowing of crops 1-3
        DaysSinceFallow = 8
    };
    enum TPosition
    {
        AboveCanopy = 0,
        BelowCanopy = 1,
        DirectToSoil = 2
    };

    std::string PesticideName;
    int PestApplicationTiming = FixedDate;
    int PestApplicationPosition = AboveCanopy;
    int TriggerGGDFirst = 0, TriggerGGDSubsequent = 0; // degree days
    int TriggerDaysFirst = 0, TriggerDaysSubsequent = 0;
    TDayMonth ApplicationDate;
    double CritPestConc = 0.0;                                                                // ug/L
    double ConcActiveIngred = 0.0;                                                            // g/L
    double ProductRate = 0.0, SubsequentProductRate = 0.0;                                    // l/ha
    double PestEfficiency = 0.0;                                                              // %
    double HalfLife = 0.0, HalfLifeVeg = 0.0, HalfLifeStubble = 0.0;                          // days
    double RefTempHalfLifeVeg = 0.0, RefTempHalfLifeStubble = 0.0, RefTempHalfLifeSoil = 0.0; // deg C
    double DegradationActivationEnergy = 0.0;                                                 // J/mol
    int MixLayerThickness = 0;                                                                // mm
    double SorptionCoefficient = 0.0, ExtractCoefficient = 0.0;
    double BandSpraying = 0.0;         // % of the area sprayed
    double CoverWashoffFraction = 0.0; // fraction
    // The listed application dates and the product rate (l/ha) of each.
    TDatedAmounts PesticideDatesAndRates;
};

// What the day's current crop says to the crop-triggered timings.
struct TPesticideCropState
{
    bool laiCrop = false; // there is a current crop, of the LAI crop model
    int cropIndex = -1;   // its place in the vegetation list
    bool planted = false; // it is sown (not fallow)
    double heatUnitIndex = 0.0, degreeDays = 0.0, daysSincePlanting = 0.0;
};

struct TPesticideObject : TPesticideInputs
{
    // The days of rain (mm) from which canopy and stubble wash off.
    static constexpr double kWashoffRain = 5.0;
    // Factors of the critical concentration whose exceedances are counted.
    static constexpr std::array<double, 4> kCritFactors{1.0, 0.5, 2.0, 10.0};

    // Whether the timing follows the current crop (degree days or days after
    // sowing of a crop, or days of fallow).
    bool UsesCropTrigger() const
    {
        return PestApplicationTiming >= GDDCrop1 && PestApplicationTiming <= DaysSinceFallow;
    }
    // Empties the stores, the day's values, the run totals and the summary;
    // at the start of every run.
    void Initialise();
    // Zeroes the run totals and the summary values (part of Initialise).
    void ClearPesticideSummary();
    // The day's pesticide step. Whether the product was applied today (the
    // engine records the management event).
    bool Day(const TEngineFields& f, const TPesticideCropState& crop, ISubmodelLog& log);
    // The run totals as yearly averages and shares; once, at the end of a run.
    void Summarise(const TEngineFields& f, ISubmodelLog& log);

    // The steps of a day, in the order Day calls them. CheckApplication
    // says whether the product is applied today.
    bool CheckApplication(const TEngineFields& f, const TPesticideCropState& crop);
    void CheckDegreeDayTrigger(const TPesticideCropState& crop);
    void CheckDaysSincePlantingTrigger(const TPesticideCropState& crop);
    void CheckFallowDaysTrigger(const TEngineFields& f);
    void ApplyPesticide(const TEngineFields& f);
    void CalculateDegradingPestOnVeg(const TEngineFields& f, ISubmodelLog& log);
    void CalculateDegradingPestOnStubble(const TEngineFields& f, ISubmodelLog& log);
    void CalculateDegradingPestInSoil(const TEngineFields& f, ISubmodelLog& log);
    void CalculatePesticideRunoffConcentrations(const TEngineFields& f, ISubmodelLog& log);
    void CalculatePesticideLosses(const TEngineFields& f);
    void CountCriticalExceedances();
    void AccumulatePesticideTotals();

    // The half-life (days) at the reference temperature (deg C) corrected by
    // Arrhenius for the day's mean air temperature; 0, logged under the
    // texts given, when a temperature is absolute zero.
    double AdjustedHalfLife(const TEngineFields& f, ISubmodelLog& log, double halfLife, double refTemp,
                            const char* function, const char* temperatures, const char* halfLifeName) const;

    // ---- The day --------------------------------------------------------------
    int DaysAfterApplication = 0;
    double ProductToday = 0.0; // l/ha
    double AppliedToday = 0.0;
    double AppliedPestOnVeg = 0.0, AppliedPestOnStubble = 0.0, AppliedPestOnSoil = 0.0;
    // The three stores; they carry over from day to day and across crops.
    double PestOnVeg = 0.0, PestOnStubble = 0.0, PestInSoil = 0.0;
    // What the day's rain washed from canopy and stubble into the soil.
    double PestWashedToSoil = 0.0;
    double PestSoilConc = 0.0;                       // mg/kg, before leaching
    double PestConcInSoilAfterLeach_mg_per_kg = 0.0; // mg/kg
    double PestWaterPhaseConc = 0.0;                 // ug/L
    double PestSedimentPhaseConc = 0.0;              // mg/kg
    double PestRunoffConc = 0.0;                     // ug/L
    double PestLossRunoffWater = 0.0, PestLossRunoffSediment = 0.0, PestLossRunoff = 0.0;
    double PestLossLeaching = 0.0;
    double TotalPestLossAsPercentOfInput = 0.0; // % of the last application
    double LastApplication = 0.0;

    // ---- The run ---------------------------------------------------------------
    int ApplicationCount = 0;
    // Applications triggered in the current crop or fallow (timings 2 to 8).
    int TriggerCount = 0;
    std::array<int, 4> DaysAboveCrit{};
    double TotalLossRunoffWater = 0.0, TotalLossRunoffSediment = 0.0, TotalLossRunoff = 0.0;
    // What degradation took from the three stores: with the losses and the
    // stores it accounts for every gram applied.
    double TotalDegraded = 0.0;

    // ---- Summary (ProductApplic sums AppliedToday during the run) ---------------
    double PestApplic = 0.0, ProductApplic = 0.0, AvgPestLoadWat = 0.0, AvgPestLoadSed = 0.0,
           AvgPestLoadTot = 0.0, LossAppRatio = 0.0, DaysCrit1 = 0.0, DaysCrit2 = 0.0, DaysCrit3 = 0.0,
           DaysCrit4 = 0.0;
    double AvgUnboundPestConcInRunoff = 0.0, AvgBoundPestConcInRunoff = 0.0,
           AvgCombinedPestConcInRunoff = 0.0;

private:
    // The Arrhenius factor of the day's air temperature against a reference
    // temperature (both kelvin). The three stores of a day usually share their
    // reference temperature: the factors of the current air temperature are
    // kept, so each is worked out once a day.
    double ArrheniusFactor(double tair, double tref) const
    {
        if (tair == m_factorTair)
            for (std::size_t i = 0; i < m_factorCount; ++i)
                if (m_factors[i].tref == tref && m_factors[i].energy == DegradationActivationEnergy)
                    return m_factors[i].factor;
        return NewArrheniusFactor(tair, tref);
    }
    // Works the factor out and keeps it.
    double NewArrheniusFactor(double tair, double tref) const;
    // AdjustedHalfLife for the day's stores (inline where the day loop calls it).
    inline double DayHalfLife(const TEngineFields& f, ISubmodelLog& log, double halfLife, double refTemp,
                              const char* function, const char* temperatures, const char* halfLifeName) const;
    struct TFactorMemo
    {
        double tref = 0.0, energy = 0.0, factor = 0.0;
    };
    mutable std::array<TFactorMemo, 3> m_factors{};
    mutable std::size_t m_factorCount = 0;
    mutable double m_factorTair = 0.0;
    // The fractions of the three stores that survive a day's degradation at
    // one air temperature (kelvin).
    struct TSurvivals
    {
        double tair, veg, stubble, soil;
    };
    // The day's air temperature comes back year after year: the surviving
    // fractions are kept by it, in a four-way table (four places per hash of
    // the temperature, the newest first, two cache lines), each
    // worked out once for the half-lives, reference temperatures and
    // activation energy in m_survivalInputs. The values are std::exp's own,
    // so a run gives the same figures as without the table. A record of
    // tenths of a degree has about a thousand mean temperatures, which the
    // 4,096 places hold with room to spare.
    static constexpr int kSurvivalBits = 10;
    static constexpr int kSurvivalWays = 4;
    struct alignas(128) TSurvivalSet
    {
        TSurvivals way[kSurvivalWays];
    };
    std::array<TSurvivalSet, std::size_t{1} << kSurvivalBits> m_survivals{};
    std::array<double, 7> m_survivalInputs{};
    bool m_survivalsKept = false; // m_survivals belong to m_survivalInputs
    // The kept fractions of the day's air temperature; none (nullptr) when a
    // temperature is absolute zero or a half-life is not above 0, days that
    // take the logged steps. The look in the table is inline; a new
    // temperature's fractions are worked out by NewDaySurvivals.
    inline const TSurvivals* DaySurvivals(const TEngineFields& f);
    const TSurvivals* NewDaySurvivals(TSurvivalSet& set, double tair);
    // Whether m_survivals belong to the current half-lives, reference
    // temperatures and activation energy.
    inline bool SurvivalsKept() const;
    // Empties the table and keeps the current inputs as its own.
    void KeepSurvivalInputs();
    void ClearSurvivals();
    // The set of the table that holds an air temperature (kelvin).
    inline TSurvivalSet& SurvivalSetOf(double tair);

    // One canopy or stubble store through the day's degradation and rain.
    void DegradeCoverStore(const TEngineFields& f, ISubmodelLog& log, double& store, double applied,
                           double halfLife, double refTemp, const char* function, const char* temperatures,
                           const char* halfLifeName, const char* rateName);
    // The same with the day's surviving fraction of the store.
    inline void DegradeCoverStoreBy(const TEngineFields& f, double& store, double applied, double survival);
    // The soil store through the day's degradation (the surviving fraction
    // given) and leaching.
    inline void DegradeSoilStoreBy(const TEngineFields& f, ISubmodelLog& log, double survival);
    // The product of a first-and-subsequent trigger on `reached` of the crop
    // or fallow against its first and subsequent thresholds.
    inline void ApplyTrigger(double reached, double first, double subsequent);

    // The bodies of the public steps that Day calls, inline in Day (the
    // public steps are calls of them): the library is built as position
    // independent code, where the compiler calls rather than inlines an
    // ordinary member function of another.
    inline bool ApplicationStep(const TEngineFields& f, const TPesticideCropState& crop);
    inline void RunoffConcentrationStep(const TEngineFields& f, ISubmodelLog& log);
    inline void LossStep(const TEngineFields& f);
    inline void ExceedanceStep();
    inline void TotalsStep();
};

} // namespace qy
