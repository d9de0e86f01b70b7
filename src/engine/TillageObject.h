#pragma once
// TTillageObject: one tillage option of a simulation.
//
// The tillage template fills the inputs before a run; each simulated day the
// engine renews the dates of the current year (AdjustDatesForYear) and, in its
// tillage step, asks every tillage object whether it tills today (TillsToday,
// from the engine record and the current crop, both read only); the engine
// then applies the tillage. Tillage acts only while the LAI crop model is in
// use. Plain C++: this runs inside the day loop and never allocates.

#include "EngineFields.h"
#include "VegetationObjects.h"

#include <array>
#include <vector>

namespace qy {


// What the tillages of a day ask of the current crop, read once for them all.
struct TTillageCropState
{
    bool lai = false;            // an LAI crop is current (no other crop is tilled)
    bool fallow = false;         // ... and it lies fallow
    bool harvestedToday = false; // ... after its harvest today
    bool firstGrowthDay = false; // ... or it grows on its first day
    int cropNumber = 0;          // 1 for the first vegetation option
};

// The inputs of one tillage option, as the tillage template writes them.
struct TTillageInputs
{
    // 0 "Automatic", 1 "Fixed Dates (annual)", 2-5 "At Planting (All Crops)" and
    // crops 1-3, 6-9 "At Harvest (All Crops)" and crops 1-3, 10 "Sequence".
    int TillageFormat = 0;
    int PrimaryTillType = 0; // kept for reports; no daily step reads it
    double PrimaryCropResMultiplier = 1.0, PrimaryRoughnessRatio = 0.0;
    TDayMonth StartTillWindow, EndTillWindow;
    TDayMonth PrimaryTillDate, SecondaryTillDate1, SecondaryTillDate2, SecondaryTillDate3;
    std::array<bool, 4> TillDateActive{true, false, false, false};
    double RainForPrimaryTill = 0.0;
    int NoDaysToTotalRain = 0, MinDaysBetweenTills = 0;
    std::vector<double> PrimaryTillageDates; // full dates, for "Sequence"
};

class TTillageObject : public TTillageInputs
{
public:
    enum TFormat {
        Automatic = 0,
        FixedDates = 1,
        AtPlantingAll = 2,
        AtPlantingCrop1 = 3,
        AtHarvestAll = 6,
        AtHarvestCrop1 = 7,
        Sequence = 10
    };

    TTillageObject() = default;
    TTillageObject(const TTillageObject&) = delete;
    TTillageObject& operator=(const TTillageObject&) = delete;

    // Renews the fixed dates and the window for the year. A day and month that
    // forms no date in the year (29 February outside a leap year) gives no
    // date: that date, or the whole window, does not till that year.
    void AdjustDatesForYear(int year);
    // Whether the format's condition holds today for the current crop (none: no tillage).
    bool TillsToday(const TEngineFields& f, const TCustomVELDRANVegObject* currentCrop) const
    {
        return TillsToday(f, CropStateOf(currentCrop));
    }
    // The same from what the current crop says (CropStateOf).
    bool TillsToday(const TEngineFields& f, const TTillageCropState& crop) const;
    static TTillageCropState CropStateOf(const TCustomVELDRANVegObject* currentCrop)
    {
        TTillageCropState state;
        if (!currentCrop || currentCrop->Kind() != TVegetationModel::LAI)
            return state;
        state.lai = true;
        state.cropNumber = currentCrop->ListPosition + 1;
        state.fallow = currentCrop->IsFallow();
        if (state.fallow)
            state.harvestedToday = currentCrop->HarvestedToday;
        else
            state.firstGrowthDay = currentCrop->IsGrowing() &&
                                   static_cast<const TVELDRAN_LAI_VegObject*>(currentCrop)->FirstGrowthDay;
        return state;
    }

    // ---- Dates of the current year (kEngineMissing where there is none) ----
    std::array<double, 4> TillDatesThisYear{kEngineMissing, kEngineMissing, kEngineMissing, kEngineMissing};
    double WindowStartDate = kEngineMissing, WindowEndDate = kEngineMissing;

private:
    bool IsInWindow(double today) const;

    // What the current dates were worked out from: the engine asks every day,
    // the dates change only with the year or the inputs.
    struct TDatesKey
    {
        int year = 0, format = 0;
        std::array<TDayMonth, 6> days{};
        std::array<bool, 4> active{};
        bool set = false;
    };
    bool DatesAreFor(int year) const;
    TDatesKey m_datesKey;
};

} // namespace qy
