#pragma once
// The time-series analyses, on the series-browsing base.
//
// T_TimeSeriesAnalysis: the series as lines against time in one series group,
// with the period bar under the charts kept in step with zooming and
// panning, year bands ("Fill"), trend lines ("Trend"), messages for series
// without data, and a table with one row per period step.
//
// T_QYTimeSeriesAnalysis: the product's view. It draws copies of the series
// that it owns, and in the daily step the management events of the run and
// the soil-water limit lines of the outputs. Main thread only.

#include "CustomVelloraAnalysis.h"
#include "analyses/ProductLayers.h"
#include "analyses/TimeSeriesAnalysisObject.h"
#include "analyses/TimeSeriesRules.h"
#include "analyses/ValueHint.h"
#include "charts/SeriesGroup.h"
#include "charts/widgets/ChartEditDialog.h"

#include <QPointer>
#include <map>
#include <memory>
#include <vector>

class QLabel;
class QSettings;
class QToolButton;
class QWidget;

namespace qy {

class TDataDefinition;
class TDataDefinitionManager;
class TPeriodSetter;
class TTimeSeriesTreeObject;
class TVeldranOutputObject;

class T_TimeSeriesAnalysis : public T_CustomVelloraAnalysis
{
    Q_OBJECT
public:
    explicit T_TimeSeriesAnalysis(QWidget* parent = nullptr);
    ~T_TimeSeriesAnalysis() override;

    void Reset() override;
    void UpdateAnalysis() override;
    void UpdateHeader() override;
    void UpdateCharts() override;
    void UpdateTable() override;
    void Activate() override;
    void Deactivate() override;
    void ReadSettings() override;
    void WriteSettings() override;
    void SetShaderType(int type) override;
    int GetShaderType() const { return m_object.GetShaderType(); }
    void SetColourisationScheme(int scheme) { m_object.SetColourisationScheme(scheme); }
    void SetENSOStorage(void* store) override { m_enso = store; }

    // ---- Table ------------------------------------------------------------
    void CalculateTreeProperties() override;
    int GetTableColumnCount() const override { return m_object.TableColumnCount(); }
    QString GetHeaderText(int column) const override;
    QString GetLeftTreeColumnText(int row) const override;
    QString GetBodyTreeColumnText(int column, int row) const override;

    // The date of the table's top row; -999999 until the table is scrolled.
    double GetTableTopDate() const { return m_object.TableTopDate(); }
    double GetTableFirstDate() const { return m_object.TableRange().first; }
    double GetTableLastDate() const { return m_object.TableRange().last; }

    TPeriodSetter* GetPeriodSetter() const { return m_periodSetter; }
    const std::vector<std::unique_ptr<TSeriesProxy>>& Proxies() const { return m_object.Proxies(); }
    // What the view shows, worked out without the window.
    const TTimeSeriesAnalysisObject& Object() const { return m_object; }
    // Its colour menu's last item says when no ENSO phase file is installed.
    QToolButton* FillButton() const { return m_bFill; }
    QToolButton* TrendButton() const { return m_bTrend; }
    int PeriodType() const;

protected:
    void CreateSeriesGroups(TChartGrid& grid) override;
    void UpdateChartProperties(TWndOutput& window, TChartModel& chart) override;
    const TSeriesProxy* FindSeriesNode(const TChartSeries* series) const;
    virtual void DrawChartMessages(TChartModel& chart);
    void DrawPeriodBackground(TChartModel& chart);
    void DrawStackBaselines(TChartModel& chart);
    void ChartAxesChanged(TChartModel& chart);
    void PeriodSetterChange();
    // Sets the period bar's period on every chart and draws them; the
    // grid's rebuild leaves the drawing to its end, which draws every chart
    // from its model once.
    void ApplyPeriodToCharts(bool draw = true);
    void UpdatePeriodRange();
    // The table was scrolled: remember the date of its top row.
    void TreeScroll();

    QToolButton* m_bStats = nullptr;
    QHBoxLayout* m_panel1 = nullptr;
    QWidget* m_panel1Widget = nullptr;
    TTimeSeriesAnalysisObject m_object;

private:
    // The object follows the time step the window shows.
    void FollowDefinition();
    void* m_enso = nullptr;
    bool m_buildingTable = false;
    TWndOutputSeriesGroup* m_currentGroup = nullptr;
    TPeriodSetter* m_periodSetter = nullptr;
    QToolButton* m_bFill = nullptr;
    QToolButton* m_bTrend = nullptr;
    bool m_syncingAxes = false;
};

class T_QYTimeSeriesAnalysis : public T_TimeSeriesAnalysis
{
    Q_OBJECT
public:
    explicit T_QYTimeSeriesAnalysis(QWidget* parent = nullptr);
    void Execute() override;
    void UpdateHeader() override;
    QToolButton* AnnotationsButton() const { return m_bAnnotations; }
    // The chart-editing dialog opened from the " Axes:" panel, while open.
    TChartEditDialog* ChartEditDialog() const { return m_editDialog; }
    // What the last painting of a chart wrote of its events: the conditions'
    // legend lines and the rectangles of the event labels it drew.
    struct TDrawnEvents
    {
        std::vector<TLegendLine> legend;
        std::vector<TPixelRect> labels;
        int markers = 0;
    };
    TDrawnEvents DrawnEvents(const TChartModel& chart) const
    {
        const auto it = m_drawnEvents.find(&chart);
        return it == m_drawnEvents.end() ? TDrawnEvents{} : it->second;
    }

protected:
    void VelloraPanelClick() override;
    void UpdateCharts() override;
    // The help pictures of the empty chart (no series selected).
    void DrawEmptyChartPicture(TChartModel& chart);
    void DrawChartMessages(TChartModel& chart) override;
    void DrawSoilLimits(TChartModel& chart);
    void DrawManagementEvents(TChartModel& chart);
    void UpdateManagementFlags();

private:
    QToolButton* m_bAnnotations = nullptr;
    QPointer<TChartEditDialog> m_editDialog;
    std::map<const TChartModel*, TDrawnEvents> m_drawnEvents;
};

} // namespace qy
