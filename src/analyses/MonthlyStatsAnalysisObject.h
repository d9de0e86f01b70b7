#pragma once
// The monthly-statistics analysis without its window: its settings (the
// statistic and the kind of series), the statistics of each selected series
// with the chart series that draws them, the header line and the rows of its
// table. The window holds the toolbar, the charts and the table over it and
// only draws.

#include "analyses/AnalysisManager.h"
#include "analyses/MonthlyStatistics.h"
#include "charts/ChartSeries.h"

#include <QString>
#include <memory>
#include <vector>

class QSettings;

namespace qy {

class TDataDefinition;
class TTimeSeriesTreeObject;

// The statistics of one series and the chart series that draws them.
struct TStatsObject
{
    TTimeSeriesTreeObject* series = nullptr;
    TMonthlyStatistics stats;
    TChartSeries chart;
    bool busy = false;
    QString title;
};

class TMonthlyStatsAnalysisObject
{
public:
    // ---- Settings -----------------------------------------------------------
    int GetStatisticType() const { return m_statisticType; }
    // Kept within the eight statistics.
    void SetStatisticType(int type);
    // A statistic button's tag (0, 2, ..., 14) chooses statistic tag / 2;
    // false, changing nothing, for another tag.
    bool SetStatisticTag(int tag);
    int GetSeriesOutputType() const { return m_seriesOutputType; }
    // Kept within bars, lines and box plots.
    void SetSeriesOutputType(int type);
    // The values kept under the analysis's name; nothing without a name.
    void ReadSettings(QSettings& settings, const QString& name);
    void WriteSettings(QSettings& settings, const QString& name) const;

    // ---- Statistics ---------------------------------------------------------------
    // The statistics of the selected series at the monthly step `monthly`
    // (the series are left at that step, each with its cumulative flag as
    // it was), only of the active ones with `activeOnly`. A series stored yearly gets
    // zeros with `yearlyGivesZero`; a busy one, or all without `monthly`,
    // get zeros too. None without a list.
    void Update(const TSeriesList* list, TDataDefinition* monthly, bool activeOnly, bool yearlyGivesZero);
    const std::vector<std::unique_ptr<TStatsObject>>& StatsObjects() const { return m_stats; }
    // Fills each shown object's chart series with the chosen statistic.
    void FillCharts();
    // Whether the series drawing `chart` is busy.
    bool IsBusy(const TChartSeries& chart) const;
    QString HeaderLine() const { return MonthlyHeaderLine(m_statisticType, m_seriesOutputType); }

    // ---- Table ----------------------------------------------------------------
    // One row per series, nine for box plots.
    int TableRowCount() const;
    static constexpr int TableColumnCount() { return 13; }
    // "Data", then the months.
    static QString HeaderText(int column);
    QString RowCaption(int row) const;
    QString CellText(int column, int row) const;

private:
    // Objects for `count` series; all new when the kind of series changed.
    void PrepareStatsObjects(int count);
    void ComputeFor(TStatsObject& object, TTimeSeriesTreeObject* series, TDataDefinition* monthly,
                    bool yearlyGivesZero);
    int RowsPerSeries() const { return m_seriesOutputType == mokBoxPlot ? 9 : 1; }

    int m_statisticType = msMedian;
    int m_seriesOutputType = mokBars;
    std::vector<std::unique_ptr<TStatsObject>> m_stats;
};

// The chart series kind of an output kind.
TSeriesKind MonthlySeriesKind(int outputKind);

} // namespace qy
