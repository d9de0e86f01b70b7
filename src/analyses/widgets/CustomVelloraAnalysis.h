#pragma once
// T_CustomVelloraAnalysis: the series-browsing base of the analyses. An
// analysis over the list of selected series its manager hands in, with the
// "Format:" buttons (one per time step the series can be shown in), the view
// buttons (Tiled, Overlaid, Stacked) and the common vertical axis button; the
// view choice is kept in the settings. Main thread only.

#include "AnalysisFrame.h"
#include "analyses/TimeSeriesAnalysisObject.h"
#include "analyses/ValueHint.h"
#include "charts/SeriesGroup.h"

#include <functional>
#include <vector>

class QLabel;
class QLayout;
class QSettings;
class QToolButton;
class QCPPainter;
class QWidget;

namespace qy {

class TAdvChart;
class TDataDefinition;
class TDataDefinitionManager;
class TTimeSeriesTreeObject;

// A flat tool button with `text` and `tip`, added to `layout`.
QToolButton* AddToolButton(QWidget* parent, QLayout* layout, const QString& text, const QString& tip, bool checkable);

// The ENSO phase of a date from the phase table `store` (an IENSOStorage):
// 1 El Nino, 2 La Nina, 3 neutral, 0 outside the table; empty without a table.
std::function<int(double)> EnsoPhaseOfDate(void* store);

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
    // "Link Y": one vertical axis for every series of an overlaid chart.
    QToolButton* LinkButton() const { return m_bLink; }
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
    // The run of Execute: `prepare` readies the series, then the format
    // buttons, the analysis, the header and the output; a failure of any
    // step is reported.
    void ExecuteSteps(const std::function<void()>& prepare);
    // Charts only: no table button and no stacked view. The single-series
    // views are "Normal View"; the multi-series views `tiledName` (tiled)
    // and "Overlayed View", all with the two flags given.
    void UseTiledAndOverlaidViews(const QString& tiledName, bool useCommonYAxis, bool linkGroups);
    // For a derived analysis's destructor: its settings are written, then
    // the charts let go of its series before they go.
    void WriteSettingsAndReleaseCharts();
    // Whether the view has nothing to show, so that an empty chart may draw
    // its help: no series selected.
    virtual bool ShowsNothing() const { return !m_series || m_series->empty(); }
    void UpdateViewButtons();
    void FormatButtonClick(int definitionIndex);
    // The definitions and the finest stored step of the series.
    void UpdateChartProperties(TWndOutput& window, TChartModel& chart) override;

    // While the view shows nothing, the first chart draws `picture` after
    // itself and is redrawn (at once, or queued).
    void ArmEmptyChartPicture(std::function<void(TChartModel&)> picture, bool queuedReplot = false);
    // The canvas of `chart` while it is the window's only chart and empty;
    // null otherwise.
    QCPPainter* EmptyChartCanvas(TChartModel& chart) const;
    // The help of an empty chart: `message` in the middle, the two hints in
    // the top corners.
    void DrawEmptyChartHelp(TChartModel& chart, const QString& message, const QString& leftHint,
                            const QString& rightHint) const;

    bool m_formatButtonsShown = false;
    bool m_formatClickInProgress = false;
    // "Link Y" is offered with the view buttons; off where every chart has
    // one vertical axis whatever the button says.
    bool m_commonYAxisOffered = true;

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

} // namespace qy
