#pragma once
// The probability-distribution view: each selected series as a curve of the
// percentage of its values (at the chosen time step) that reach each of
// N + 1 values spread over its range, optionally with one curve per ENSO
// phase of the values' dates. The toolbar sets the number of intervals, the
// axis that carries the values (optionally logarithmic), whether the range
// starts at zero and the ENSO split. A click on a curve starts a read-out
// that follows the pointer along it; a left press in a chart ends it.
//
// T_QYProbDistAnalysis is the product's version, with the help shown on an
// empty chart. Main thread only.

#include "TimeSeriesAnalysis.h"
#include "analyses/AnalysisViewSettings.h"
#include "analyses/ProbabilityDistribution.h"
#include "analyses/ProbabilityReadout.h"

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

namespace qy {

// The curves of one selected series: all years first, then the three ENSO
// phases when the view is split.
struct TProbDistributionOutputObject
{
    TTimeSeriesTreeObject* series = nullptr;
    TDistribution distribution;
    std::vector<std::unique_ptr<TChartSeries>> curves;
    bool busy = false;
};

class T_ProbabilityDistributionAnalysis : public T_CustomVelloraAnalysis
{
    Q_OBJECT
public:
    explicit T_ProbabilityDistributionAnalysis(QWidget* parent = nullptr);
    ~T_ProbabilityDistributionAnalysis() override;

    int GetAxisType() const { return m_axisType; }
    void SetAxisType(int type);
    int GetCalcType() const { return m_calcType; }
    void SetCalcType(int type) { m_calcType = type; }
    bool GetZeroStart() const { return m_zeroStart; }
    void SetZeroStart(bool flag);
    bool GetGroupByENSO() const { return m_groupByEnso; }
    void SetGroupByENSO(bool flag);
    int GetIntervals() const;
    void SetIntervals(int n);
    int GetOutputObjectCount() const { return static_cast<int>(m_objects.size()); }
    const TProbDistributionOutputObject* GetOutputObject(int index) const;
    void SetENSOStorage(void* store) override;

    void UpdateAnalysis() override;
    void UpdateHeader() override;
    void UpdateCharts() override;
    void ReadSettings() override;
    void WriteSettings() override;
    void RemoveAllSeries() override;

    // ---- The read-out ---------------------------------------------------------
    const TChartSeries* GetTrackedSeries() const { return m_tracked; }
    void SelectTrackedSeries(const TChartSeries* series);
    void TrackingMouseMove(TChartModel& chart, int x, int y);
    void EndTracking(TChartModel& chart, TMouseButton button);
    // The read-out drawn now, if any.
    const std::optional<TProbabilityReadout>& Readout() const { return m_readout; }

    QSlider* IntervalsTrackBar() const { return m_trackBar; }
    QLabel* IntervalsLabel() const { return m_intervalsLabel; }
    QComboBox* AxisTypeCombo() const { return m_axisCombo; }
    QCheckBox* ENSOBox() const { return m_ensoBox; }
    // Beside "Group By ENSO": says that no phase file is installed, and where
    // it is read from; hidden while the phases are there.
    QLabel* ENSONote() const { return m_ensoNote; }
    QCheckBox* StartAtZeroBox() const { return m_zeroBox; }

protected:
    void CreateSeriesGroups(TChartGrid& grid) override;
    void UpdateChartProperties(TWndOutput& window, TChartModel& chart) override;
    void SetOutputObjectCount(int n);
    const TExceedanceCurve* CurveOf(const TChartSeries* series) const;
    void DrawOverlays(TChartModel& chart);

    std::vector<std::unique_ptr<TProbDistributionOutputObject>> m_objects;

private:
    // The values kept in the settings, as the view holds them now.
    TProbabilityViewSettings StoredSettings() const;
    int m_axisType = patValuesOnX;
    int m_calcType = 0;
    int m_intervals = 10;
    bool m_zeroStart = false;
    bool m_groupByEnso = false;
    bool m_loadingSettings = false;
    void* m_enso = nullptr;
    const TChartSeries* m_tracked = nullptr;
    TChartModel* m_readoutChart = nullptr;
    std::optional<TProbabilityReadout> m_readout;
    QSlider* m_trackBar = nullptr;
    QLabel* m_intervalsLabel = nullptr;
    QComboBox* m_axisCombo = nullptr;
    QCheckBox* m_ensoBox = nullptr;
    QLabel* m_ensoNote = nullptr;
    QCheckBox* m_zeroBox = nullptr;
};

class T_QYProbDistAnalysis : public T_ProbabilityDistributionAnalysis
{
    Q_OBJECT
public:
    explicit T_QYProbDistAnalysis(QWidget* parent = nullptr);
    void UpdateCharts() override;

protected:
    void DrawEmptyChartPicture(TChartModel& chart);
};

} // namespace qy
