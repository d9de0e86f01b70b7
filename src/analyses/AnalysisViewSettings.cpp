/*
 * Loads and saves the display choices of five kinds of analysis view through tables that pair a
 * stored key with a struct field. Each struct has one table, used by both its Read and its Write,
 * so a setting added there is loaded and saved alike. The caller supplies the settings object and
 * the group; Read fills the struct it is called on, and Write leaves it unchanged.
 */
#include "AnalysisViewSettings.h"

#include "core/SettingsTable.h"

namespace qy {

namespace {

// The key strings identify the stored values, so renaming one would cut users off from the choice
// they saved under it. The same holds for the tables below.
constexpr TSettingsKey<TVelloraViewSettings> kVelloraKeys[] = {
    {"ViewList1Index", &TVelloraViewSettings::singleSeriesView, 0},
    {"ViewList2Index", &TVelloraViewSettings::multiSeriesView, 0},
    {"UseCommonYAxis", &TVelloraViewSettings::useCommonYAxis, false},
};

// These entries omit the third value given above, so TSettingsKey's own default for it applies.
constexpr TSettingsKey<TMonthlyStatsViewSettings> kMonthlyStatsKeys[] = {
    {"SeriesOutputType", &TMonthlyStatsViewSettings::seriesOutputType},
    {"StatisticType", &TMonthlyStatsViewSettings::statisticType},
};

constexpr TSettingsKey<TProbabilityViewSettings> kProbabilityKeys[] = {
    {"NumberOfIntervals", &TProbabilityViewSettings::intervals},
    {"AxisType", &TProbabilityViewSettings::axisType},
    {"CalcType", &TProbabilityViewSettings::calcType},
    {"ZeroStart", &TProbabilityViewSettings::zeroStart},
    {"ShowENSOStratifications", &TProbabilityViewSettings::groupByEnso},
};

// Integer and bool fields share one table here; where a third value is given, it is written in the
// type of its field.
constexpr TSettingsKey<TScatterPlotViewSettings> kScatterPlotKeys[] = {
    {"ScatterPlotType", &TScatterPlotViewSettings::scatterKind},
    {"RegressionType", &TScatterPlotViewSettings::regressionType, 0},
    {"DisplaySSE", &TScatterPlotViewSettings::displaySSE, true},
    {"DisplayRSquared", &TScatterPlotViewSettings::displayRSquared, true},
    {"DisplayR", &TScatterPlotViewSettings::displayR, true},
    {"DisplayRMSE", &TScatterPlotViewSettings::displayRMSE, true},
    {"DisplayEquation", &TScatterPlotViewSettings::displayEquation, true},
    {"EqualiseAxes", &TScatterPlotViewSettings::equaliseAxes, false},
    {"LockAxesAtZero", &TScatterPlotViewSettings::lockAxesAtZero, false},
    {"UseDarkLines", &TScatterPlotViewSettings::useDarkLines, true},
    {"DataFilter", &TScatterPlotViewSettings::dataFilter, 0},
};

// The second key must keep its exact spelling, since values already stored are found under it.
constexpr TSettingsKey<TTimeSeriesViewSettings> kTimeSeriesKeys[] = {
    {"ShaderType", &TTimeSeriesViewSettings::shaderType, 0},
    {"FtatisticalUnderlayType", &TTimeSeriesViewSettings::underlayType, 0},
};

} // namespace

// Passes the whole struct, and the table decides which fields are touched; a field without an
// entry takes no part in loading or saving.
void TVelloraViewSettings::Read(QSettings& settings, const QString& group)
{
    LoadSettings(settings, group, kVelloraKeys, *this);
}

void TVelloraViewSettings::Write(QSettings& settings, const QString& group) const
{
    SaveSettings(settings, group, kVelloraKeys, *this);
}

void TMonthlyStatsViewSettings::Read(QSettings& settings, const QString& group)
{
    LoadSettings(settings, group, kMonthlyStatsKeys, *this);
}

void TMonthlyStatsViewSettings::Write(QSettings& settings, const QString& group) const
{
    SaveSettings(settings, group, kMonthlyStatsKeys, *this);
}

void TProbabilityViewSettings::Read(QSettings& settings, const QString& group)
{
    LoadSettings(settings, group, kProbabilityKeys, *this);
}

void TProbabilityViewSettings::Write(QSettings& settings, const QString& group) const
{
    SaveSettings(settings, group, kProbabilityKeys, *this);
}

void TScatterPlotViewSettings::Read(QSettings& settings, const QString& group)
{
    LoadSettings(settings, group, kScatterPlotKeys, *this);
}

void TScatterPlotViewSettings::Write(QSettings& settings, const QString& group) const
{
    SaveSettings(settings, group, kScatterPlotKeys, *this);
}

void TTimeSeriesViewSettings::Read(QSettings& settings, const QString& group)
{
    LoadSettings(settings, group, kTimeSeriesKeys, *this);
}

void TTimeSeriesViewSettings::Write(QSettings& settings, const QString& group) const
{
    SaveSettings(settings, group, kTimeSeriesKeys, *this);
}

} // namespace qy
