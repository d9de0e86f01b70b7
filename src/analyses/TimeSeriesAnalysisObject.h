#pragma once
// The time-series analysis without its window: its settings, its copies of
// the selected series (each with the chart series the window draws), the
// layers worked out from them (the data range the period bar shows, the
// messages, the year bands, the trend lines) and the rows of its table. The
// window composes the charts and the table over it and only draws.

#include "analyses/AnalysisManager.h"
#include "analyses/TimeSeriesRules.h"
#include "charts/ChartModel.h"
#include "data/ScatterValues.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QSettings;

namespace qy {

class TDataDefinition;
class TTimeSeriesTreeObject;
class TVeldranOutputObject;

// A series' title as the charts and the legend show it: its display name,
// else its long name.
QString SeriesDisplayTitle(TTimeSeriesTreeObject* series);
// The unit of a series' values: its own, else its output descriptor's.
QString SeriesUnits(TTimeSeriesTreeObject* series);

// One series as the view draws it: a copy the analysis owns.
struct TSeriesProxy
{
    TTimeSeriesTreeObject* source = nullptr;
    TVeldranOutputObject* output = nullptr;
    TChartSeries series;
    bool busy = false;
    int outputCode = -1;
    QString title;
};

class TTimeSeriesAnalysisObject
{
public:
    // ---- Settings -----------------------------------------------------------
    // 0: no year bands; 2 or 4 put "Fill" down (the window's button follows).
    int GetShaderType() const { return m_shaderType; }
    void SetShaderType(int type) { m_shaderType = type; }
    int GetColourisationScheme() const { return m_scheme; }
    void SetColourisationScheme(int scheme) { m_scheme = scheme; }
    int GetUnderlayType() const { return m_underlayType; }
    void SetUnderlayType(int type) { m_underlayType = type; }
    int GetStoredUnderlayType() const { return m_storedUnderlayType; }
    // The two values kept under the analysis's name; nothing without a name.
    void ReadSettings(QSettings& settings, const QString& name);
    void WriteSettings(QSettings& settings, const QString& name) const;

    // ---- Series ---------------------------------------------------------------
    // Takes the selected series in the time step `definition`: each that is
    // not busy and out of date gets the step (or its lists afresh), and its
    // current lists are copied into its chart series. None without a list.
    void Update(const TSeriesList* list, TDataDefinition* definition);
    void Clear();
    const std::vector<std::unique_ptr<TSeriesProxy>>& Proxies() const { return m_proxies; }
    // The copy whose chart series is `series`, or none.
    const TSeriesProxy* FindSeriesNode(const TChartSeries* series) const;
    // The period type of the time step shown; -1 without one.
    int PeriodType() const { return m_periodType; }
    TDataDefinition* GetDefinition() const { return m_definition; }
    // The time step the table and the messages follow (the window's buttons
    // may choose another after the update).
    void SetDefinition(TDataDefinition* definition);

    // ---- Layers ---------------------------------------------------------------
    // The dates the series cover (the period bar's data range); none when
    // every series is busy or none has a point.
    std::optional<TPeriod> DataRange() const;
    // The messages after a chart of `viewType` has been drawn.
    TChartMessages Messages(const TChartModel& chart, int viewType, const ITextMeasure& measure) const;
    // The year bands behind a chart; none while the shader is off.
    std::vector<TYearBand> Bands(const TChartModel& chart, const TPhaseAt& phaseAt) const;
    // The trend line of a series over the chart's visible range (slope 1 and
    // intercept 0 with too few points).
    TTrendLine Trend(const TChartModel& chart, const TChartSeries& series);

    // ---- Table ----------------------------------------------------------------
    // Works out the table's dates, rows and each series' decimals.
    void BuildTable();
    int TableRowCount() const { return m_tableRows; }
    int TableColumnCount() const { return static_cast<int>(m_proxies.size()) + 1; }
    const TTableRange& TableRange() const { return m_tableRange; }
    QString HeaderText(int column) const;
    QString RowDate(int row) const;
    QString CellText(int column, int row) const;
    // The table was scrolled to `topRow`: remember its date.
    void TableScrolled(int topRow);
    // The date of the table's top row; -999999 until the table is scrolled.
    double TableTopDate() const { return m_tableTopDate; }
    // The row that shows the remembered date again, if any.
    std::optional<int> TableTopRow() const;

private:
    int m_shaderType = 2;
    int m_scheme = 0;
    int m_storedUnderlayType = 0;
    int m_underlayType = 8;
    TDataDefinition* m_definition = nullptr;
    int m_periodType = -1;
    std::vector<std::unique_ptr<TSeriesProxy>> m_proxies;
    TTableRange m_tableRange;
    int m_tableRows = 0;
    // Each series' decimals in the table, worked out once per table build.
    std::vector<int> m_tableDecimals;
    double m_tableTopDate = -999999;
    TScatterValues m_trendPairs;
};

} // namespace qy
