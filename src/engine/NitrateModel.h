#pragma once
// The nitrate model's state: the day's nitrogen in runoff, in drainage and
// on sediment, each group's position in its day table, the run sums and the
// run's summary. The engine record holds it (the names are the engine's
// own); the day sequence calls Initialise, Day and Summarise, and the model
// reads the rest of the record through a const reference.

#include "SubmodelLog.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace qy {

struct TEngineFields;
class TScatterValues;

struct TNitrateModel
{
    // ---- The day's nitrogen (kg/ha, mg/L; missing on a day without a store) ----
    double N03NStoreTopLayer = 0.0, N03_N_Dissolved_Runoff_mg_per_L = 0.0, N03_N_Load_Runoff_kg_per_ha = 0.0,
           N03NStoreBotLayer = 0.0, N03_N_Dissolved_Leaching_mg_per_L = 0.0,
           N03_N_Load_Leaching_kg_per_ha = 0.0, TotalNStoreTopLayer = 0.0,
           Particulate_N_Runoff_kg_per_ha = 0.0, PNHLC = 0.0;

    // ---- State, run sums and summary ---------------------------------------------
    int NitrateDayIndex1 = 0, NitrateDayIndex2 = 0, NitrateDayIndex3 = 0;
    // Days with a store value (not missing).
    int N03TopLayerDayCount = 0, N03BotLayerDayCount = 0, TotalNTopLayerDayCount = 0;
    // Run sums over the counted days; annual means after the summary.
    double Annual_N03_N_Load_Runoff_kg_per_ha = 0.0, Annual_N03_N_Store_TopLayer_kg_per_ha = 0.0,
           Annual_N03_N_Load_Leaching_kg_per_ha = 0.0, Annual_N03_N_Store_BotLayer_kg_per_ha = 0.0,
           Annual_Particulate_N_Runoff_kg_per_ha = 0.0, Annual_TotalN_Store_TopLayer_kg_per_ha = 0.0,
           Annual_Runoff_N03Period = 0.0, Annual_Drainage_N03Period = 0.0;
    // Monthly day counts and sums; amounts per 30 counted days after the summary.
    std::array<double, 12> MonthlyN03TopLayerDays{}, MonthlyN03BotLayerDays{}, MonthlyTotalNTopLayerDays{},
        MonthlyN03NLoadRunoff{}, MonthlyN03NStoreTopLayer{}, MonthlyN03NLoadLeaching{},
        MonthlyN03NStoreBotLayer{}, MonthlyParticulateNRunoff{}, MonthlyTotalNStoreTopLayer{},
        MonthlyRunoffN03Period{}, MonthlyDrainageN03Period{};

    void Initialise();
    // The day's groups that can run (a group that cannot keeps its previous
    // results) and the run sums.
    void Day(const TEngineFields& f, ISubmodelLog& log);
    // Annual means and the monthly tables of the groups that ran.
    void Summarise(const TEngineFields& f, ISubmodelLog& log);
    // Whether a group has what it needs: a day table, or its imported series.
    static bool DissolvedInRunoffReady(const TEngineFields& f);
    static bool DissolvedInLeachingReady(const TEngineFields& f);
    static bool ParticulateInRunoffReady(const TEngineFields& f);
    // Advances a group's day index into its day table (see Nitrate.cpp).
    static void AdvanceDayIndex(const TEngineFields& f, const TScatterValues& table, int& index);

private:
    // The day's unweighted stores (kg/ha; missing when a series has no value).
    double SurfaceLayerStore(const TEngineFields& f);
    double BottomLayerStore(const TEngineFields& f);
    double TopLayerTotalStore(const TEngineFields& f);
    void DissolvedInRunoff(const TEngineFields& f, ISubmodelLog& log);
    void DissolvedInLeaching(const TEngineFields& f, ISubmodelLog& log);
    void ParticulateInRunoff(const TEngineFields& f, ISubmodelLog& log);
    void Accumulate(const TEngineFields& f);

    // A day table's stores by day index, kept as they are worked out: a
    // table read by the day of the year (or of a cycle of years) gives the
    // same store at the same index every cycle, so each index is
    // interpolated once in a run. It belongs to one table, known by where
    // its days and stores lie: another table, or one moved or resized,
    // starts it afresh, and so does every run (Initialise). A table
    // refilled in place with as many pairs during a run is not noticed.
    // The table's way of being read (by the day of the year, or of the run)
    // is kept with it too, so that the day's step to the next index reads
    // nothing of the table.
    class TTableStores
    {
    public:
        void Clear();
        // Advances the group's day index into the table (as AdvanceDayIndex
        // does) and gives the store at the new index.
        double Next(const TEngineFields& f, const TScatterValues& table, int& index);

    private:
        enum class TReading : std::uint8_t
        {
            None,        // an empty table: the index stays
            ByDayOfYear, // a table of one year
            ByDayOfRun   // a longer table, started again on a 1 January
        };
        [[gnu::noinline]] double Start(const TEngineFields& f, const TScatterValues& table, int& index);
        [[gnu::noinline]] double WorkOut(const TScatterValues& table, int index);
        static constexpr std::size_t kDays = 2048;
        // The table the stores belong to: where its days and stores are.
        const double* m_x = nullptr;
        const double* m_xEnd = nullptr;
        const double* m_y = nullptr;
        TReading m_reading = TReading::None;
        double m_lastX = 0.0; // the table's last day
        std::array<double, kDays> m_store{};
        std::array<std::uint8_t, kDays> m_known{};
    };
    TTableStores m_tableStores1, m_tableStores2, m_tableStores3;
};

} // namespace qy
