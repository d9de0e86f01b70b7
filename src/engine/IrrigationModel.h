#pragma once
// The irrigation model's state: the day's application and its losses, the
// days since the last one, and the ring tank that may supply it (its store,
// the day's inflows and losses, the run sums and the run's summary). The
// engine record holds it (the names are the engine's own); the day sequence
// calls Initialise, Day, TankDay, TankTotals and Summarise, and the model
// reads the rest of the record through a const reference. The engine puts
// the water that Day delivers into the profile.

#include "SubmodelLog.h"

namespace qy {

struct TEngineFields;

// What the day's current crop and the calendar say about irrigating.
struct TIrrigationCropState
{
    bool growing = false;        // the current crop is growing
    bool canBeIrrigated = false; // ... and may still be irrigated
    bool inWindow = false;       // today lies in the irrigation window
    double rootZoneWaterRatio = 0.0;
};

struct TIrrigationModel
{
    // ---- The day's irrigation (mm) -----------------------------------------
    double Irrigation = 0.0, IrrigationInfiltration = 0.0, IrrigationRunoff = 0.0,
           IrrigationEvaporativeLosses = 0.0;
    int DaysSinceIrrigation = 0;
    // The next application is the crop's first (its own runoff share).
    bool FirstIrrigation = false;

    // ---- Ring tank: store (m3) and the day's volumes (ML, storage level %) ----
    int AdditionalInflowCursor = 0;
    double RingTankStorage = 0.0;
    // The volumes that have run sums come first, in the order of their sums,
    // so that the day adds them to the sums two at a time.
    double RingTankIrrigationLosses = 0.0, RingTankEvaporationLosses = 0.0, RingTankSeepageLosses = 0.0,
           RingTankOvertoppingLosses = 0.0, RingTankRunoffCaptureInflow = 0.0, RingTankRainfalInflow = 0.0,
           RingTankEffectiveAdditionalInflow = 0.0, RingTankTotalAdditionalInflow = 0.0, storage_level = 0.0;
    double RingTankTotalLosses = 0.0, RingTotalInflow = 0.0, RingTankIneffectiveAdditionalInflow = 0.0,
           RingTankStorageVolume = 0.0;

    // ---- Ring tank run sums (ML, storage level in % days) and summary ----------
    double RingTankIrrigationLossesSum = 0.0, RingTankEvaporationLossesSum = 0.0, RingTankSeepageLossesSum = 0.0,
           RingTankOvertoppingLossesSum = 0.0, RingTankRunoffCaptureInflowSum = 0.0,
           RingTankRainfallInflowSum = 0.0, RingTankEffectiveAdditionalInflowSum = 0.0,
           RingTankTotalAdditionalInflowSum = 0.0, RingTankStorageLevelSum = 0.0;
    int RingTankOverflowDays = 0, RingTankOverflowYears = 0;
    int LastRingTankOverflowYear = 0; // the calendar year of the last overtopping day (0: none yet)
    // Per year (ML/yr), and the storage and overtopping shares (%).
    double OutflowIrrigationML_yr = 0.0, OutflowEvaporationML_yr = 0.0, OutflowSeepageML_yr = 0.0,
           OutflowOverflowML_yr = 0.0, InflowRunoffML_yr = 0.0, InflowRainfallML_yr = 0.0,
           InflowAdditionalML_yr = 0.0, EffectiveInflowAdditionalML_yr = 0.0, AverageStorageLevel = 0.0,
           PropDaysOverflow = 0.0, PropYearsOverflow = 0.0;

    // Clears the day, the tank and the run sums.
    void Initialise();
    // The start of a day: no irrigation yet.
    void StartDay()
    {
        Irrigation = 0.0;
        IrrigationInfiltration = 0.0;
    }
    // A crop was planted: its first irrigation is still to come.
    void CropPlanted() { FirstIrrigation = true; }
    // The day's application (when the simulation irrigates): the amount
    // asked for, what the ring tank can give and the runoff and evaporation
    // losses. Whether the day has an application; the water that reaches
    // the soil is then IrrigationInfiltration (mm).
    // Inline in EngineFields.h: most days ask for nothing.
    inline bool Day(const TEngineFields& f, const TIrrigationCropState& crop);
    // The profile target of an application: the option of the amount asked
    // for (dated amounts fill towards saturation).
    static int TargetOption(const TEngineFields& f);
    // The day's ring tank: reset, inflows, losses and store.
    void TankDay(const TEngineFields& f, ISubmodelLog& log);
    // Adds the day's ring tank volumes to the run sums (inline in EngineFields.h).
    inline void TankTotals(const TEngineFields& f);
    // The ring tank's yearly volumes and shares of the run.
    void Summarise(const TEngineFields& f);

    // The day's additional inflow into the ring tank (m3).
    double AdditionalInflowOfDay(const TEngineFields& f);

private:
    // The application of a day that may have one (the format's conditions
    // hold): the amount asked for, the ring tank's share and the losses;
    // whether there is one.
    bool Apply(const TEngineFields& f);
    // Take the day's runoff and evaporation losses from `amount` (mm) and return what is left.
    double ApplyRunoff(const TEngineFields& f, double amount);
    double ApplyEvaporation(const TEngineFields& f, double amount);
};

} // namespace qy
