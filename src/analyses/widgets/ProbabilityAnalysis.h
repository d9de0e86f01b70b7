#pragma once
// The probability-distribution view: each selected series as a curve of the
// percentage of its values (at the chosen time step) that reach each of
// N + 1 values spread over its range, optionally with one curve per ENSO
// phase of the values' dates. The toolbar sets the number of intervals, the
// axis that carries the values (optionally logarithmic), whether the range
// starts at zero and the ENSO split. A click on a curve starts a read-out
// that follows the pointer along it; a left press in a chart ends it.
//
// The curves, the settings and the read-out live in a headless object; the
// window holds the toolbar and the charts over it and draws.
//
// T_QYProbDistAnalysis is the product's version, with the help shown on an
// empty chart. Main thread only.

#include "TimeSeriesAnalysis.h"
#include "analyses/ProbabilityAnalysisObject.h"

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

namespace qy {

class T_ProbabilityDistributionAnalysis : public T_CustomVelloraAnalysis
{
    Q_OBJECT
public:
    explicit T_ProbabilityDistributionAnalysis(QWidget* parent = nullptr);
    ~T_ProbabilityDistributionAnalysis() override;

    int GetAxisType() const { return m_object.GetAxisType(); }
    void SetAxisType(int type);
    int GetCalcType() const { return m_object.GetCalcType(); }
    void SetCalcType(int type) { m_object.SetCalcType(type); }
    bool GetZeroStart() const { return m_object.GetZeroStart(); }
    void SetZeroStart(bool flag);
    bool GetGroupByENSO() const { return m_object.GetGroupByENSO(); }
    void SetGroupByENSO(bool flag);
    int GetIntervals() const { return m_object.GetIntervals(); }
    void SetIntervals(int n);
    int GetOutputObjectCount() const { return m_object.GetOutputObjectCount(); }
    const TProbDistributionOutputObject* GetOutputObject(int index) const { return m_object.GetOutputObject(index); }
    const TProbabilityAnalysisObject& Object() const { return m_object; }
    void SetENSOStorage(void* store) override;

    void UpdateAnalysis() override;
    void UpdateHeader() override;
    void UpdateCharts() override;
    void ReadSettings() override;
    void WriteSettings() override;
    void RemoveAllSeries() override;

    // ---- The read-out ---------------------------------------------------------
    const TChartSeries* GetTrackedSeries() const { return m_object.GetTrackedSeries(); }
    void SelectTrackedSeries(const TChartSeries* series) { m_object.SelectTrackedSeries(series); }
    void TrackingMouseMove(TChartModel& chart, int x, int y);
    void EndTracking(TChartModel& chart, TMouseButton button);
    // The read-out drawn now, if any.
    const std::optional<TProbabilityReadout>& Readout() const { return m_object.Readout(); }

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
    void DrawOverlays(TChartModel& chart);

private:
    TProbabilityAnalysisObject m_object;
    bool m_loadingSettings = false;
    void* m_enso = nullptr;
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
