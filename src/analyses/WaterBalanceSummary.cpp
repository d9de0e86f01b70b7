/*
 * Turns the end-of-run values of a simulation into pies and table texts for three water balances:
 * whole period, in-crop and fallow. A row of kKeys gives each balance its lookup keys and title
 * texts, so the pie and the table cells share the same code. WaterBalancePies walks the
 * simulations and has WaterBalancePie build each pie, which FillSeries later copies into a chart
 * series. Most numbers pass through ValueOf, which turns an absent value into 0; the crop yield is
 * read directly so that its absence can be shown.
 */
#include "WaterBalanceSummary.h"

#include "core/Tools.h"

#include <algorithm>

namespace qy {

namespace {
// The title and rainfallText are display texts; the other fields are keys handed to a
// TSummaryValueAt. A null key means that the balance has no such value, and ValueOf then gives 0.
struct TSummaryKeys
{
    const char* title;
    const char* runoff;
    const char* evaporation;
    const char* transpiration; // none for fallow
    const char* drainage;
    const char* rainfallText;
    const char* rainfall;
    const char* irrigation; // none for fallow
    const char* erosion;
    const char* yield; // the crops' yield (kg/ha); none for fallow
};

// The rows stand in the order of TWaterBalanceSummary and are indexed by it, so a new balance
// needs its row at the matching position and a higher kWaterBalanceSummaryCount.
const TSummaryKeys kKeys[kWaterBalanceSummaryCount] = {
    {"Total Water Balance", "Runoff", "SoilEvap", "Transpiration", "Drainage", "\nRainfall (+Irrigation): ",
     "Rainfall", "Irrigation", "SoilErosion", "AvgYieldPerYear"},
    {"In-Crop Water Balance", "CropRunoff", "CropSoilEvap", "CropTranspiration", "CropDrainage",
     "\nRainfall (+Irrigation): ", "CropRainfall", "CropIrrigation", "CropSoilErosion", "AvgYieldPerPlant"},
    {"Fallow Water Balance", "FallowRunoff", "FallowSoilEvap", nullptr, "FallowDrainage", "\nRainfall: ",
     "FallowRainfall", nullptr, "FallowSoilErosion", nullptr},
};

constexpr TColor kRunoff = 0xFFFF00, kEvaporation = 0x8080FF, kTranspiration = 0x00FF00, kDrainage = 0x80FFFF;

// The key is tested before it becomes a QString. No key, no lookup function, no stored value and
// the kMissing marker all come out as 0, so sums and slices need no checks.
double ValueOf(const TSummaryValueAt& valueAt, const char* key)
{
    if (!key || !valueAt)
        return 0;
    const std::optional<double> v = valueAt(QString::fromLatin1(key));
    return v && *v != kMissing ? *v : 0;
}
} // namespace

std::vector<int> ChosenSummaries(TSummarySet set)
{
    // The list is ascending, and bits above the known balances are ignored: set 5 (binary 101)
    // gives {0, 2}, total and fallow.
    std::vector<int> list;
    for (int s = 0; s < kWaterBalanceSummaryCount; ++s)
        if (HasSummary(set, s))
            list.push_back(s);
    return list;
}

void TWaterBalancePie::FillSeries(TChartSeries& series, bool chartOutput) const
{
    // Clearing first lets the same series be filled again. The x, y, label and colour lists grow
    // together, one entry per slice, and must stay equally long.
    series.Clear();
    series.kind = TSeriesKind::Pie;
    series.title = title;
    for (std::size_t i = 0; i < slices.size(); ++i) {
        const TPieSlice& s = slices[i];
        series.x.push_back(static_cast<double>(i));
        series.y.push_back(s.value);
        series.labels.push_back(chartOutput ? s.name + QStringLiteral(": ") + FormatNumberAdaptive(s.value) +
                                                  QStringLiteral("mm")
                                            : s.name);
        series.mainColours.push_back(s.colour);
    }
}

TWaterBalancePie WaterBalancePie(int summary, const QString& simulationName, const TSummaryValueAt& valueAt,
                                 bool chartOutput)
{
    // The clamp keeps the row index inside kKeys: -1 reads row 0 and 7 reads row 2.
    const TSummaryKeys& k = kKeys[std::clamp(summary, 0, kWaterBalanceSummaryCount - 1)];
    TWaterBalancePie pie;
    pie.summary = summary;
    pie.slices.push_back({QStringLiteral("Runoff"), kRunoff, ValueOf(valueAt, k.runoff)});
    pie.slices.push_back({QStringLiteral("Evaporation"), kEvaporation, ValueOf(valueAt, k.evaporation)});
    if (k.transpiration)
        pie.slices.push_back({QStringLiteral("Transpiration"), kTranspiration, ValueOf(valueAt, k.transpiration)});
    pie.slices.push_back({QStringLiteral("Drainage"), kDrainage, ValueOf(valueAt, k.drainage)});
    // Fallow has a null irrigation key, which adds 0, so its total is rainfall alone.
    pie.rainfall = ValueOf(valueAt, k.rainfall) + ValueOf(valueAt, k.irrigation);
    if (chartOutput)
        pie.title = QString::fromLatin1(k.title) + QLatin1Char('\n') + simulationName +
                    QString::fromLatin1(k.rainfallText) + FormatNumberAdaptive(pie.rainfall) + QStringLiteral("mm");
    return pie;
}

std::vector<TWaterBalancePie> WaterBalancePies(const std::vector<TSimulationSummary>& simulations, TSummarySet set,
                                               bool chartOutput)
{
    std::vector<TWaterBalancePie> pies;
    for (std::size_t j = 0; j < simulations.size(); ++j) {
        if (!simulations[j].valueAt)
            continue;
        for (int summary : ChosenSummaries(set)) {
            pies.push_back(WaterBalancePie(summary, simulations[j].name, simulations[j].valueAt, chartOutput));
            // The index counts the skipped simulations too: if the second of three has no values,
            // the pies carry 0 and 2.
            pies.back().simulation = static_cast<int>(j);
        }
    }
    return pies;
}

QString WaterBalanceHeaderText(int column)
{
    static const char* const kHeaders[] = {"",
                                           "Runoff (mm)",
                                           "Evaporation (mm)",
                                           "Transpiration (mm)",
                                           "Drainage (mm)",
                                           "Soil Erosion (tha)",
                                           "Crop Yield (tha)"};
    return column >= 0 && column < 7 ? QString::fromLatin1(kHeaders[column]) : QString();
}

QString WaterBalanceCellText(const TSimulationSummary& simulation, TSummarySet set, int column)
{
    // The name is given before the checks, so a simulation without output still shows its name
    // beside empty cells.
    if (column == 0)
        return simulation.name;
    const std::vector<int> chosen = ChosenSummaries(set);
    if (!simulation.valueAt || chosen.empty() || column < 1 || column > 6)
        return {};
    // The list is in ascending order, so set 6 (in-crop and fallow) shows the in-crop values.
    const int summary = chosen.front();
    const TSummaryKeys& k = kKeys[summary];
    const bool fallow = summary == wbsFallow;
    switch (column) {
    case 1:
        return QString::number(ValueOf(simulation.valueAt, k.runoff), 'f', 1);
    case 2:
        return QString::number(ValueOf(simulation.valueAt, k.evaporation), 'f', 1);
    case 3:
        return fallow ? QStringLiteral("0") : QString::number(ValueOf(simulation.valueAt, k.transpiration), 'f', 1);
    case 4:
        return QString::number(ValueOf(simulation.valueAt, k.drainage), 'f', 1);
    case 5:
        return QString::number(ValueOf(simulation.valueAt, k.erosion), 'f', 4);
    // The range check above leaves only column 6 here. A yield of 4250 reads "4.25", and a missing
    // one is kept apart from a true 0.
    default: {
        if (fallow)
            return QStringLiteral("0");
        // kg/ha shown as t/ha; a run without a planted crop has no yield.
        const std::optional<double> yield = simulation.valueAt(QString::fromLatin1(k.yield));
        return yield && *yield != kMissing ? QString::number(*yield / 1000.0, 'f', 2) : QStringLiteral("n/a");
    }
    }
}

} // namespace qy
