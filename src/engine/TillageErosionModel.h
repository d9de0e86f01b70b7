#pragma once
// The tillage and erosion model's state: the days since the last tillage,
// the day's roughness and residue taken by tillage, the year the tillages
// last renewed their dates, and the day's hill-slope erosion and the
// sediment it delivers. The engine record holds it (the names are the
// engine's own); the day sequence calls Initialise, StartDay, TillageDay,
// Tilled (for each tillage that tills) and ErosionDay, and the model reads
// the rest of the record through a const reference. The tillage objects
// decide whether they till; the engine applies a tillage to the crops'
// residue.

namespace qy {

struct TEngineFields;

struct TTillageErosionModel
{
    // ---- Tillage ---------------------------------------------------------------
    int DaysSinceTillage = -1;
    // The day's roughness ratio of a tillage, and the residue it took (kg/ha).
    double RoughnessRatio = 0.0, ResidueReductionFromTillage = 0.0;
    // The year for which the tillages last renewed their dates (each also
    // renews them when its inputs change): asked again only in a new year.
    int TillageDatesYear = -1000000;

    // ---- The day's erosion (t/ha) and delivered sediment (g/L, t/ha) ------------
    double HillSlopeErosion = 0.0, CKQ = 0.0, SedimentDelivered = 0.0, OffSiteSedDel = 0.0;

    void Initialise()
    {
        DaysSinceTillage = -1;
        TillageDatesYear = -1000000;
    }
    // The start of a day: no tillage yet.
    void StartDay()
    {
        RoughnessRatio = 0.0;
        ResidueReductionFromTillage = 0.0;
    }
    // Whether the tillages must renew their dates for the day's year (and
    // remembers that they did).
    bool RenewDatesFor(const TEngineFields& f);
    // The same from the record's tillage switch and year (the day asks this).
    bool RenewDatesFor(bool useTillage, int currentYear)
    {
        if (!useTillage || currentYear == TillageDatesYear)
            return false;
        TillageDatesYear = currentYear;
        return true;
    }
    // The day's tillage step (when the simulation tills) starts: one day more
    // since the last tillage. False when the simulation does not till.
    bool TillageDay(const TEngineFields& f);
    // The same from the record's tillage switch (the day asks this).
    bool TillageDay(bool useTillage)
    {
        if (!useTillage)
            return false;
        if (DaysSinceTillage != -1)
            DaysSinceTillage += 1;
        return true;
    }
    // A tillage of the day: its roughness, and the residue it took.
    void Tilled(double roughnessRatio, double residueTaken)
    {
        RoughnessRatio = roughnessRatio;
        DaysSinceTillage = 0;
        ResidueReductionFromTillage = residueTaken;
    }
    // The day's hill-slope erosion and the sediment delivered off the slope
    // (inline in EngineFields.h).
    inline void ErosionDay(const TEngineFields& f);
    // The total cover (%) that the erosion step takes: canopy and residue, or
    // what the irrigation's cover-effects option leaves of them on a day with
    // irrigation runoff.
    static inline double ErosionCoverPercent(const TEngineFields& f);
};

} // namespace qy
