#pragma once
// The probability analysis without its window: its settings, the curves of
// each selected series (with the chart series the window draws), the header
// line and the read-out of a tracked curve under the pointer. The window
// holds the toolbar and the charts over it and only draws.

#include "analyses/AnalysisManager.h"
#include "analyses/AnalysisViewSettings.h"
#include "analyses/ProbabilityDistribution.h"
#include "analyses/ProbabilityReadout.h"
#include "charts/ChartModel.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QSettings;

namespace qy {

class TTimeSeriesTreeObject;

// The curves of one selected series: all years first, then the three ENSO
// phases when the view is split.
struct TProbDistributionOutputObject
{
    TTimeSeriesTreeObject* series = nullptr;
    TDistribution distribution;
    std::vector<std::unique_ptr<TChartSeries>> curves;
    bool busy = false;
};

class TProbabilityAnalysisObject
{
public:
    // ---- Settings -----------------------------------------------------------
    int GetIntervals() const { return m_settings.intervals; }
    // Kept within 4 to 100.
    void SetIntervals(int n);
    int GetAxisType() const { return m_settings.axisType; }
    // Kept within the four axis types.
    void SetAxisType(int type);
    int GetCalcType() const { return m_settings.calcType; }
    void SetCalcType(int type) { m_settings.calcType = type; }
    bool GetZeroStart() const { return m_settings.zeroStart; }
    void SetZeroStart(bool flag) { m_settings.zeroStart = flag; }
    bool GetGroupByENSO() const { return m_settings.groupByEnso; }
    void SetGroupByENSO(bool flag) { m_settings.groupByEnso = flag; }
    const TProbabilityViewSettings& Settings() const { return m_settings; }
    // The values kept under the analysis's name; nothing without a name.
    void ReadSettings(QSettings& settings, const QString& name);
    void WriteSettings(QSettings& settings, const QString& name) const;

    // ---- Curves ---------------------------------------------------------------
    // Works out the curves of each selected series at its current time step
    // (a busy series gets empty ones); one output object per series, none
    // without a list. The tracked curve stays while it is still drawn.
    void Update(const TSeriesList* list, const TEnsoPhaseAt& phaseAt);
    int GetOutputObjectCount() const { return static_cast<int>(m_objects.size()); }
    const TProbDistributionOutputObject* GetOutputObject(int index) const;
    const std::vector<std::unique_ptr<TProbDistributionOutputObject>>& Objects() const { return m_objects; }
    // The curve that `series` draws, or none.
    const TExceedanceCurve* CurveOf(const TChartSeries* series) const;
    // Whether `chart` draws a curve of one ENSO phase while the view is split
    // (the ENSO legend is drawn over it then).
    bool ShowsEnsoLegend(const TChartModel& chart) const;
    // The header line of the time step `periodType`; empty for another type.
    static QString HeaderLine(int periodType) { return ProbabilityHeaderLine(periodType); }

    // ---- The read-out -----------------------------------------------------------
    const TChartSeries* GetTrackedSeries() const { return m_tracked; }
    // Tracks `series` when it draws a curve; else tracks none.
    void SelectTrackedSeries(const TChartSeries* series);
    // The pointer moved to (x, y) over `chart`: the read-out follows it when
    // the tracked curve is drawn there. True when the read-out changed.
    bool TrackingMouseMove(const TChartModel& chart, int x, int y);
    // Stops tracking and drops the read-out; gives the chart that showed it
    // (none when nothing was tracked).
    const TChartModel* EndTracking();
    // Drops the read-out, keeping the tracked curve.
    void ClearReadout();
    const std::optional<TProbabilityReadout>& Readout() const { return m_readout; }
    const TChartModel* ReadoutChart() const { return m_readoutChart; }

private:
    void SetOutputObjectCount(int n);

    TProbabilityViewSettings m_settings;
    std::vector<std::unique_ptr<TProbDistributionOutputObject>> m_objects;
    const TChartSeries* m_tracked = nullptr;
    const TChartModel* m_readoutChart = nullptr;
    std::optional<TProbabilityReadout> m_readout;
};

} // namespace qy
