#pragma once
// The monthly-statistics view: each selected series summarised by calendar
// month over all its years (maximum, minimum, mean and the 25, 33, 50, 66
// and 75 percentiles), one statistic drawn as bars or lines, or all of them
// as box plots, in the chart grid; or a 13-column table. The statistic
// buttons choose the statistic, "Display:" the kind of series, and
// "Y Axis Max" fixes the vertical axes of the tiled view.
//
// T_QYMonthlyStatsAnalysis is the product's version: only the active series
// get statistics, and an empty chart shows how to choose series. Main
// thread only.

#include "TimeSeriesAnalysis.h"
#include "analyses/MonthlyStatistics.h"

#include <memory>
#include <vector>

class QLineEdit;
class QAction;

namespace qy {

// The statistics of one series and the chart series that draws them.
struct TStatsObject
{
    TTimeSeriesTreeObject* series = nullptr;
    TMonthlyStatistics stats;
    TChartSeries chart;
    bool busy = false;
    QString title;
};

class T_MonthlyStatsAnalysis : public T_CustomVelloraAnalysis
{
    Q_OBJECT
public:
    explicit T_MonthlyStatsAnalysis(QWidget* parent = nullptr);
    ~T_MonthlyStatsAnalysis() override;

    int GetStatisticType() const { return m_statisticType; }
    void SetStatisticType(int type);
    int GetSeriesOutputType() const { return m_seriesOutputType; }
    void SetSeriesOutputType(int type);
    // A statistic button's tag (0, 2, ..., 14) chooses statistic tag / 2.
    void ChangeStatisticsType(int tag);
    // A "Display:" menu tag: 0 lines, 1 bars, 2 box plots.
    void ChangeStatSeriesOutputType(int tag);

    void Reset() override;
    void UpdateAnalysis() override;
    void UpdateHeader() override;
    void UpdateCharts() override;
    void UpdateTable() override;
    void ReadSettings() override;
    void WriteSettings() override;
    void RemoveAllSeries() override;

    int GetTableColumnCount() const override { return 13; }
    QString GetHeaderText(int column) const override;
    QString GetLeftTreeColumnText(int row) const override;
    QString GetBodyTreeColumnText(int column, int row) const override;
    void CalculateTreeProperties() override;

    const std::vector<std::unique_ptr<TStatsObject>>& StatsObjects() const { return m_stats; }
    QLineEdit* MaxYEdit() const { return m_maxYEdit; }
    QToolButton* StatisticButton(int statistic) const;
    QToolButton* DisplayButton() const { return m_bDisplay; }

protected:
    void CreateSeriesGroups(TChartGrid& grid) override;
    void UpdateChartProperties(TWndOutput& window, TChartModel& chart) override;
    void UpdateOutputTypeControls();
    void UpdateStatisticButtons();
    // Objects for `count` series; all new when the kind of series changed.
    void PrepareStatsObjects(int count);
    // The monthly statistics of a series (zero when busy or yearly).
    void ComputeFor(TStatsObject& object, TTimeSeriesTreeObject* series, bool yearlyGivesZero);
    virtual void DrawChartMessages(TChartModel& chart);

    std::vector<std::unique_ptr<TStatsObject>> m_stats;

private:
    int m_statisticType = msMedian;
    int m_seriesOutputType = mokBars;
    QLineEdit* m_maxYEdit = nullptr;
    QToolButton* m_bMax = nullptr;
    QToolButton* m_bMed = nullptr;
    QToolButton* m_bAvg = nullptr;
    QToolButton* m_bMin = nullptr;
    QToolButton* m_bDisplay = nullptr;
    QAction* m_miLine = nullptr;
    QAction* m_miBar = nullptr;
    QAction* m_miBox = nullptr;
    int m_tableSeries = 0;
};

class T_QYMonthlyStatsAnalysis : public T_MonthlyStatsAnalysis
{
    Q_OBJECT
public:
    explicit T_QYMonthlyStatsAnalysis(QWidget* parent = nullptr);
    void Execute() override;
    void UpdateAnalysis() override;
    void UpdateCharts() override;

protected:
    void DrawEmptyChartPicture(TChartModel& chart);
};

} // namespace qy
