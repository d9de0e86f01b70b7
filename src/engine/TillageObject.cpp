/*
 * Turns a tillage option's days and months into dates of one year, then decides whether a given
 * day is tilled. AdjustDatesForYear must run for the current year before TillsToday, which
 * compares Today with the stored dates or window. The planting, harvest and Sequence formats use
 * neither: they go by the crop state or the list of full dates.
 */
#include "TillageObject.h"

#include "EngineTools.h"
#include "VegetationObjects.h"

namespace qy {

namespace {

// The date of a day and month in a year; missing when the year has no such day.
double DateOrMissing(int year, const TDayMonth& dm)
{
    return IsValidCivilDate(year, dm.month, dm.day) ? CivilToDate(year, dm.month, dm.day) : kEngineMissing;
}

} // namespace

// Compares by value, so an edited input triggers a renewal just as a new year does.
bool TTillageObject::DatesAreFor(int year) const
{
    const TDatesKey& k = m_datesKey;
    if (!k.set || k.year != year || k.format != TillageFormat || k.active != TillDateActive)
        return false;
    const TDayMonth* days[6] = {&PrimaryTillDate,    &SecondaryTillDate1, &SecondaryTillDate2,
                                &SecondaryTillDate3, &StartTillWindow,    &EndTillWindow};
    for (std::size_t i = 0; i < k.days.size(); ++i)
        if (k.days[i].day != days[i]->day || k.days[i].month != days[i]->month)
            return false;
    return true;
}

void TTillageObject::AdjustDatesForYear(int year)
{
    if (DatesAreFor(year))
        return;
    // The six days keep the order used in DatesAreFor, which compares them by position.
    m_datesKey = {year,
                  TillageFormat,
                  {PrimaryTillDate, SecondaryTillDate1, SecondaryTillDate2, SecondaryTillDate3,
                   StartTillWindow, EndTillWindow},
                  TillDateActive,
                  true};
    // Only the dates of the current format are renewed; the format is in the key, so switching it
    // renews the others.
    if (TillageFormat == FixedDates) {
        const TDayMonth* dates[4] = {&PrimaryTillDate, &SecondaryTillDate1, &SecondaryTillDate2,
                                     &SecondaryTillDate3};
        for (std::size_t i = 0; i < 4; ++i)
            TillDatesThisYear[i] = TillDateActive[i] ? DateOrMissing(year, *dates[i]) : kEngineMissing;
    } else if (TillageFormat == Automatic) {
        WindowStartDate = DateOrMissing(year, StartTillWindow);
        WindowEndDate = DateOrMissing(year, EndTillWindow);
    }
}

bool TTillageObject::IsInWindow(double today) const
{
    if (WindowStartDate == kEngineMissing || WindowEndDate == kEngineMissing)
        return false;
    // Both ends count. A window from 1 November to 28 February starts after it ends within the
    // year: 15 January passes the last test, 1 July does not.
    if (WindowStartDate <= WindowEndDate)
        return WindowStartDate <= today && today <= WindowEndDate;
    // Across the new year: from the start to 31 December and from 1 January to the end.
    return today >= WindowStartDate || today <= WindowEndDate;
}

bool TTillageObject::TillsToday(const TEngineFields& e, const TTillageCropState& crop) const
{
    if (!crop.lai)
        return false;
    const int cropNumber = crop.cropNumber;
    const int f = TillageFormat;
    if (crop.fallow) {
        // On a harvest day only the harvest formats can till, even if a fixed date falls on it.
        // Format 8 gives 8 - 7 + 1 = 2, the second crop.
        if (crop.harvestedToday)
            return f == AtHarvestAll || (f >= AtHarvestCrop1 && f <= AtHarvestCrop1 + 2 &&
                                         cropNumber == f - AtHarvestCrop1 + 1);
        switch (f) {
        case FixedDates:
            for (double d : TillDatesThisYear)
                if (d != kEngineMissing && d == e.Today)
                    return true;
            return false;
        case Automatic:
            // A DaysSinceTillage of -1 passes whatever the minimum gap; rain equal to the
            // threshold is enough.
            return IsInWindow(e.Today) && (e.DaysSinceTillage == -1 || e.DaysSinceTillage >= MinDaysBetweenTills) &&
                   SumRecentRainfall(e.RainfallSeries, e.ClimateIndex, NoDaysToTotalRain, 0) >= RainForPrimaryTill;
        case Sequence:
            return IndexOfDate(e.Today, PrimaryTillageDates) >= 0;
        default:
            return false;
        }
    }
    if (crop.firstGrowthDay)
        return f == AtPlantingAll ||
               (f >= AtPlantingCrop1 && f <= AtPlantingCrop1 + 2 && cropNumber == f - AtPlantingCrop1 + 1);
    return false;
}

} // namespace qy
