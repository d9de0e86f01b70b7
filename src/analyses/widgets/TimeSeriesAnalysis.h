#pragma once
// The series-browsing base and the time-series analyses.
//
// T_CustomVelloraAnalysis: an analysis over the list of selected series its
// manager hands in, with the "Format:" buttons (one per time step the series
// can be shown in), the view buttons (Tiled, Overlaid, Stacked) and the
// common vertical axis button; the view choice is kept in the settings.
//
// T_TimeSeriesAnalysis: the series as lines against time in one series group,
// with the period bar under the charts kept in step with zooming and
// panning, year bands ("Fill"), trend lines ("Trend"), messages for series
// without data, and a table with one row per period step.
//
// T_QYTimeSeriesAnalysis: the product's view. It draws copies of the series
// that it owns, and in the daily step the management events of the run and
// the soil-water limit lines of the outputs. Main thread only.

#include "AnalysisFrame.h"
#include "analyses/TimeSeriesRules.h"
#include "analyses/ValueHint.h"
#include "charts/SeriesGroup.h"
#include "charts/widgets/ChartEditDialog.h"

#include <QPointer>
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

class T_CustomVelloraAnalysis : public T_CustomAnalysis
{
    Q_OBJECT
public:
    explicit T_CustomVelloraAnalysis(QWidget* parent = nullptr);
    ~T_CustomVelloraAnalysis() override;

    void SetSeriesList(const TSeriesList* list) override { m_series = list; }
    const TSeriesList* GetSeriesList() const { return m_series; }
    void SetDataDefinition(TDataDefinition* d) { m_definition = d; }
    TDataDefinition* GetDataDefinition() const { return m_definition; }
    // The time steps; by default the program manager's.
    TDataDefinitionManager* GetDataDefinitionManager() const;
    void SetDataDefinitionManager(TDataDefinitionManager* m) { m_definitions = m; }
    // Where the view choice is kept; null: nothing is kept.
    void SetSettings(QSettings* settings) { m_settings = settings; }
    QSettings* GetSettings() const;

    void SetUseCommonYAxis(bool flag);
    bool GetUseCommonYAxis() const { return m_useCommonYAxis; }
    void SetViewIndex(int index);
    TViewSettingsList& SingleSeriesViews() { return m_singleViews; }
    TViewSettingsList& MultiSeriesViews() { return m_multiViews; }
    TViewSettingsList* GetViewList() const { return m_viewList; }
    TViewSettings* GetViewSettings() const { return m_view; }

    void SelectViews() override;
    void Execute() override;
    // Another analysis is shown: the value hint goes too.
    void Deactivate() override;
    void ReadViewSettings();
    void WriteViewSettings();
    void SetName(const QString& name) override;

    // The "Format:" panel and its buttons, one per offered definition index.
    QWidget* FormatButtonPanel() const { return m_formatPanel; }
    const std::vector<std::pair<QToolButton*, int>>& FormatButtons() const { return m_formatButtons; }
    QToolButton* ViewButton(int viewType) const;
    QWidget* VelloraPanel() const { return m_velloraPanel; }
    // The " Axes:" caption of the view buttons' panel.
    QToolButton* AxesCaption() const { return m_axesCaption; }

    // The value hint: a click on a point of a series shows its X and Y
    // beside the pointer, in the point's colour; moving off both the click's
    // row and column hides it. Derived analyses install the two hooks as
    // their groups' OnClickSeries and OnChartMouseMove.
    void ClickSeriesHook(TChartModel& chart, TChartSeries& series, int index);
    void ChartMouseMoveHook(TChartModel& chart, int x, int y);
    QLabel* ValueHint() const { return m_hintWindow; }
    bool IsValueHintShown() const { return m_hint.IsShown(); }

protected:
    virtual void CreateSeriesGroups(TChartGrid& grid) = 0;
    // Whether the views of several series are offered: more than one series.
    virtual bool UsesMultiSeriesViews() const { return m_series && m_series->size() > 1; }
    // A click on the " Axes:" panel; nothing here.
    virtual void VelloraPanelClick() {}
    virtual void ApplyDataDefinition();
    virtual void CreateFormatButtons();
    void UpdateViewButtons();
    void FormatButtonClick(int definitionIndex);
    // The definitions and the finest stored step of the series.
    void UpdateChartProperties(TWndOutput& window, TChartModel& chart) override;

    bool m_formatButtonsShown = false;
    bool m_formatClickInProgress = false;

private:
    const TSeriesList* m_series = nullptr;
    TDataDefinition* m_definition = nullptr;
    TDataDefinitionManager* m_definitions = nullptr;
    QSettings* m_settings = nullptr;
    bool m_useCommonYAxis = false;
    TViewSettingsList m_singleViews, m_multiViews;
    TViewSettingsList* m_viewList = nullptr;
    TViewSettings* m_view = nullptr;
    QWidget* m_formatPanel = nullptr;
    class QHBoxLayout* m_formatLayout = nullptr;
    std::vector<std::pair<QToolButton*, int>> m_formatButtons;
    QWidget* m_velloraPanel = nullptr;
    QToolButton* m_axesCaption = nullptr;
    QToolButton* m_bLayout = nullptr;
    QToolButton* m_bOverlay = nullptr;
    QToolButton* m_bStack = nullptr;
    QToolButton* m_bLink = nullptr;
    QLabel* m_hintWindow = nullptr;
    TValueHint m_hint;
};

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
    int GetShaderType() const { return m_shaderType; }
    void SetColourisationScheme(int scheme) { m_scheme = scheme; }
    void SetENSOStorage(void* store) override { m_enso = store; }

    // ---- Table ------------------------------------------------------------
    void CalculateTreeProperties() override;
    int GetTableColumnCount() const override { return static_cast<int>(m_proxies.size()) + 1; }
    QString GetHeaderText(int column) const override;
    QString GetLeftTreeColumnText(int row) const override;
    QString GetBodyTreeColumnText(int column, int row) const override;

    // The date of the table's top row; -999999 until the table is scrolled.
    double GetTableTopDate() const { return m_tableTopDate; }
    double GetTableFirstDate() const { return m_tableRange.first; }
    double GetTableLastDate() const { return m_tableRange.last; }

    TPeriodSetter* GetPeriodSetter() const { return m_periodSetter; }
    const std::vector<std::unique_ptr<TSeriesProxy>>& Proxies() const { return m_proxies; }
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
    void ApplyPeriodToCharts();
    void UpdatePeriodRange();
    // The table was scrolled: remember the date of its top row.
    void TreeScroll();

    QToolButton* m_bStats = nullptr;
    QHBoxLayout* m_panel1 = nullptr;
    QWidget* m_panel1Widget = nullptr;
    std::vector<std::unique_ptr<TSeriesProxy>> m_proxies;

private:
    int m_shaderType = 2;
    int m_scheme = 0;
    int m_storedUnderlayType = 0;
    int m_underlayType = 8;
    void* m_enso = nullptr;
    TTableRange m_tableRange;
    double m_tableTopDate = -999999;
    bool m_buildingTable = false;
    TWndOutputSeriesGroup* m_currentGroup = nullptr;
    TPeriodSetter* m_periodSetter = nullptr;
    QToolButton* m_bFill = nullptr;
    QToolButton* m_bTrend = nullptr;
    TScatterValues m_trendPairs;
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
};

} // namespace qy
