#pragma once
// The monthly-statistics view: each selected series summarised by calendar
// month over all its years (maximum, minimum, mean and the 25, 33, 50, 66
// and 75 percentiles), one statistic drawn as bars or lines, or all of them
// as box plots, in the chart grid; or a 13-column table. The statistic
// buttons choose the statistic, "Display:" the kind of series, and
// "Y Axis Max" fixes the vertical axes of the tiled view.
//
// The statistics, the settings and the table's rows live in a headless
// object; the window holds the toolbar, the charts and the table over it.
//
// T_QYMonthlyStatsAnalysis is the product's version: only the active series
// get statistics, and an empty chart shows how to choose series. Main
// thread only.

#include "TimeSeriesAnalysis.h"
#include "analyses/MonthlyStatsAnalysisObject.h"

#include <memory>
#include <vector>

class QLineEdit;
class QAction;

namespace qy {

class T_MonthlyStatsAnalysis : public T_CustomVelloraAnalysis
{
    Q_OBJECT
public:
    explicit T_MonthlyStatsAnalysis(QWidget* parent = nullptr);
    ~T_MonthlyStatsAnalysis() override;

    int GetStatisticType() const { return m_object.GetStatisticType(); }
    void SetStatisticType(int type);
    int GetSeriesOutputType() const { return m_object.GetSeriesOutputType(); }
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

    const std::vector<std::unique_ptr<TStatsObject>>& StatsObjects() const { return m_object.StatsObjects(); }
    const TMonthlyStatsAnalysisObject& Object() const { return m_object; }
    QLineEdit* MaxYEdit() const { return m_maxYEdit; }
    QToolButton* StatisticButton(int statistic) const;
    QToolButton* DisplayButton() const { return m_bDisplay; }

protected:
    void CreateSeriesGroups(TChartGrid& grid) override;
    void UpdateChartProperties(TWndOutput& window, TChartModel& chart) override;
    void UpdateOutputTypeControls();
    void UpdateStatisticButtons();
    // The statistics of the selected series (only the active ones with
    // `activeOnly`; a yearly series gets zeros with `yearlyGivesZero`).
    void ComputeStatistics(bool activeOnly, bool yearlyGivesZero);
    virtual void DrawChartMessages(TChartModel& chart);

private:
    TMonthlyStatsAnalysisObject m_object;
    QLineEdit* m_maxYEdit = nullptr;
    QToolButton* m_bMax = nullptr;
    QToolButton* m_bMed = nullptr;
    QToolButton* m_bAvg = nullptr;
    QToolButton* m_bMin = nullptr;
    QToolButton* m_bDisplay = nullptr;
    QAction* m_miLine = nullptr;
    QAction* m_miBar = nullptr;
    QAction* m_miBox = nullptr;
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
