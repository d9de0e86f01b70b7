#pragma once
// The water-balance summaries of a run as the water-balance view shows them:
// for the whole period ("total"), the in-crop periods and the fallow periods,
// the slices of a pie (runoff, evaporation, transpiration, drainage; fallow
// has no transpiration), the rainfall (plus irrigation) in its title, and
// the texts of the summary table. The values come from the end-of-run
// summary values of a simulation's output object, by key.

#include "charts/ChartSeries.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace qy {

enum TWaterBalanceSummary : int
{
    wbsTotal = 0,
    wbsInCrop = 1,
    wbsFallow = 2
};
inline constexpr int kWaterBalanceSummaryCount = 3;

// The summaries shown, a set of flags (bit 0 total, bit 1 in-crop, bit 2 fallow).
using TSummarySet = unsigned;
inline constexpr TSummarySet kTotalOnly = 1u << wbsTotal;
inline bool HasSummary(TSummarySet set, int summary)
{
    return (set >> summary) & 1u;
}
// The chosen summaries in drawing order (total, in-crop, fallow).
std::vector<int> ChosenSummaries(TSummarySet set);

// A summary value by key ("Runoff", "CropSoilEvap", ..., and the crops'
// yields together, "AvgYieldPerYear" and "AvgYieldPerPlant" in kg/ha); none
// when the run holds no such value.
using TSummaryValueAt = std::function<std::optional<double>(const QString& key)>;

struct TPieSlice
{
    QString name; // "Runoff", "Evaporation", "Transpiration", "Drainage"
    TColor colour = 0;
    double value = 0;
};

struct TWaterBalancePie
{
    int summary = wbsTotal;
    int simulation = 0; // position in the active-simulation list
    QString title;      // empty outside chart output
    double rainfall = 0;
    std::vector<TPieSlice> slices;

    // The pie series: slice values, their marks' labels (name, value and
    // "mm" in chart output, the name alone otherwise) and colours.
    void FillSeries(TChartSeries& series, bool chartOutput) const;
};

// The pie of one summary of one simulation; a missing value counts as 0.
TWaterBalancePie WaterBalancePie(int summary, const QString& simulationName, const TSummaryValueAt& valueAt,
                                 bool chartOutput);

// The pies of the active simulations for the chosen summaries: for each
// simulation in order, its summaries in the order total, in-crop, fallow.
// A simulation without values (no output object) gives no pies.
struct TSimulationSummary
{
    QString name;
    TSummaryValueAt valueAt; // empty: the simulation has no output
};
std::vector<TWaterBalancePie> WaterBalancePies(const std::vector<TSimulationSummary>& simulations, TSummarySet set,
                                               bool chartOutput);

// The table: 7 columns, one row per active simulation, showing the first
// chosen summary; a simulation without output, or no summary chosen, gives
// empty cells.
QString WaterBalanceHeaderText(int column);
QString WaterBalanceCellText(const TSimulationSummary& simulation, TSummarySet set, int column);

} // namespace qy
