#pragma once
// T_SurfaceParameterAnalysis: the response surfaces of the sensitivity
// results, the analysis face of the sensitivity window. Every checked result
// array of the shown analyses is a layer: a contour chart of its response
// over the first two parameters at the step of the third that the "3rd
// Parameter" scroller selects. The title box holds one line per shown
// analysis (its third parameter and that step's value); each chart's title
// and axis titles come from the arrays it shows. "Back to the Report-view"
// turns the window back to its report, "Edit Charts" opens the chart editor
// on the first chart. An array without a second parameter to draw over is a
// chart of curves, its response over each varied parameter. The table lists
// every value of the drawn arrays.
//
// Main thread only.

#include "analyses/widgets/AnalysisFrame.h"
#include "sensitivity/ResponseSurfaces.h"

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QScrollBar;
class QToolButton;

namespace qy {

class TSensitivityAnalysisManager;
class TSensitivityAnalysisObject;

class T_SurfaceParameterAnalysis : public T_CustomAnalysis
{
    Q_OBJECT
public:
    explicit T_SurfaceParameterAnalysis(QWidget* parent = nullptr);
    ~T_SurfaceParameterAnalysis() override;

    // The manager whose shown analyses are drawn.
    void SetSensitivityManager(TSensitivityAnalysisManager* manager) { m_manager = manager; }
    // The analyses to draw; unset: the manager's shown analyses.
    std::function<std::vector<TSensitivityAnalysisObject*>()> ShownAnalyses;
    // "Back to the Report-view".
    std::function<void()> OnHistoryBack;

    void UpdateAnalysis() override;
    void UpdateHeader() override;
    void UpdateCharts() override;
    void UpdateChartProperties(TWndOutput& window, TChartModel& chart) override;
    void RemoveAllSeries() override;
    // The sensitivity page has no analysis manager: its manager's program says.
    bool UsesWhiteBackground() const override;
    void Activate() override;
    void CalculateTreeProperties() override;
    int GetTableColumnCount() const override { return static_cast<int>(m_table.header.size()); }
    QString GetHeaderText(int column) const override;
    // Parameter names are long: their columns are wide.
    int GetTableColumnWidth(int column) const override;
    QString GetLeftTreeColumnText(int row) const override { return GetBodyTreeColumnText(0, row); }
    QString GetBodyTreeColumnText(int column, int row) const override;
    void Deactivate() override;

    // The scroller moved: its position is the step of the third parameter.
    void ScrollerChange(int position);
    // Opens the chart editor on the first chart (none without a chart).
    void EditCharts();

    const TResponseSurfaces& Surfaces() const { return m_surfaces; }
    const std::vector<std::unique_ptr<TChartSeries>>& LayerSeries() const { return m_series; }
    // The series of a layer's further curves (its first curve is its layer series).
    const std::vector<std::unique_ptr<TChartSeries>>& CurveSeries(std::size_t layer) const { return m_curves[layer]; }
    // The contour lines of each layer, as drawn.
    const std::vector<std::vector<TSurfaceContourLevel>>& LayerLines() const { return m_lines; }
    // The layers a chart shows, by its series.
    std::vector<const TSurfaceObject*> LayersOf(const TChartModel& chart) const;

    QToolButton* bHistoryBack = nullptr;
    QToolButton* bEditCharts = nullptr;
    QScrollBar* Scroller = nullptr;
    QWidget* ScrollerPanel = nullptr;

private:
    void CreateSeriesGroups(TChartGrid& grid);
    void DrawContours(TChartModel& chart);
    const TSurfaceObject* LayerOf(const TChartSeries* series) const;

    TSensitivityAnalysisManager* m_manager = nullptr;
    TResponseSurfaces m_surfaces;
    std::vector<std::unique_ptr<TChartSeries>> m_series;
    std::vector<std::vector<std::unique_ptr<TChartSeries>>> m_curves;
    TResponseTable m_table;
    std::vector<std::vector<TSurfaceContourLevel>> m_lines;
    bool m_settingRange = false;
};

} // namespace qy
