#pragma once
// The scatter-plot analysis without its window: its options (the fit, the
// zero filter, the axes, the line's darkness and the statistics shown, kept
// in the settings), the plots it shows with their series readied at the time
// step shown, each plot recalculated with those options, and what each chart
// of those plots shows: its plots, axis ranges and titles, its message, the
// lines of the statistics box, the circles of the pairs in view, the labels
// of the pairs under the mouse, and the header lines. The analysis has no
// table. The window holds the options menu and the charts over it and only
// draws.
//
// Main thread only.

#include "analyses/AnalysisManager.h"
#include "analyses/AnalysisViewSettings.h"
#include "analyses/ScatterPairing.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QSettings;

namespace qy {

struct TChartAxis;
class TChartModel;
struct TChartSeries;
class TDataDefinition;
class TScatterPlotObject;

// A pair named by the hover label.
struct TScatterHoverLabel
{
    int x = 0, y = 0; // the pair's pixel
    QString date;
    QString values;
    bool operator==(const TScatterHoverLabel&) const = default;
};

// The circles of one plot's pairs in view: pen in the plot's colour, filled
// with it lightened, centred on the pairs' pixels.
struct TScatterPoints
{
    const TScatterPlotObject* plot = nullptr;
    TColor pen = 0;
    TColor fill = 0;
    std::vector<QPointF> centres;
};

// One plot's lines of the statistics box, in the plot's colour.
struct TScatterStatisticsBlock
{
    TColor colour = 0;
    QStringList lines;
};

class TScatterPlotAnalysisObject
{
public:
    // ---- Options ------------------------------------------------------------
    int GetRegressionType() const { return m_options.regressionType; }
    void SetRegressionType(int kind) { m_options.regressionType = kind; }
    int GetScatterPlotType() const { return m_options.scatterKind; }
    int GetDataFilter() const { return m_options.dataFilter; }
    void SetDataFilter(int filter) { m_options.dataFilter = filter; }
    bool GetEqualiseAxes() const { return m_options.equaliseAxes; }
    void SetEqualiseAxes(bool flag) { m_options.equaliseAxes = flag; }
    bool GetLockAxesAtZero() const { return m_options.lockAxesAtZero; }
    void SetLockAxesAtZero(bool flag) { m_options.lockAxesAtZero = flag; }
    bool GetUseDarkLines() const { return m_options.useDarkLines; }
    // Gives every plot of `plots` the flag too.
    void SetUseDarkLines(bool flag, const TScatterPlotList* plots);
    TScatterStatisticsShown GetStatisticsShown() const;
    void SetStatisticsShown(const TScatterStatisticsShown& shown);
    // The options button's caption for a fit kind ("Linear best Fit", ...).
    static QString FitCaption(int kind);

    // The options as kept under the analysis's name. Reading takes the
    // current values as defaults and only stores the dark-lines flag: the
    // plots get it when the user changes it. Nothing without a name.
    void ReadSettings(QSettings& settings, const QString& name);
    void WriteSettings(QSettings& settings, const QString& name) const;
    const TScatterPlotViewSettings& StoredSettings() const { return m_options; }

    // ---- The plots shown ----------------------------------------------------------
    // Picks the ticked plots of `plots` that have both series, readies each
    // series that is not busy at the time step `step` (its raw values without
    // one), refreshes the plots' copies from their sources with
    // `copyFromSource`, and lists each plot's series once. A failure
    // propagates; the lists stay as far as they got.
    void CollectPlots(const TScatterPlotList* plots, TDataDefinition* step, bool copyFromSource);
    // Recalculates every shown plot, in order, with the analysis's kind, fit
    // and filter. A plot that fails propagates its failure, and the plots
    // after it are left as they were.
    void Recalculate();
    // The ticked plots of `plots`, as the charts show them.
    void ShowTicked(const TScatterPlotList* plots);
    const std::vector<TScatterPlotObject*>& GetShownPlots() const { return m_shown; }
    // The series of the shown plots, each once, in the order of the plots.
    TSeriesList& PlotSeries() { return m_plotSeries; }
    const TSeriesList& PlotSeries() const { return m_plotSeries; }
    QStringList HeaderLines() const { return ScatterHeaderLines(m_options.dataFilter); }

    // ---- What a chart shows ----------------------------------------------------------
    // The shown plot whose fit line a chart series is; null for none.
    TScatterPlotObject* PlotOf(const TChartSeries* series) const;
    // The values of each series' plot, null where it has no plot or no pairs.
    std::vector<const TScatterValues*> ValuesIn(const TChartModel& chart) const;
    // The range of an axis: the plots' extents (equalised, from zero as
    // chosen), widened by 1 each way when it would be empty. A chart without
    // series keeps the range it is given.
    void AxisRange(const TChartModel& chart, const TChartAxis& axis, double& maximum, double& minimum) const;
    // The X or Y name of the chart's plot (that of its first series);
    // "Error!" without one.
    QString AxisTitle(const TChartModel& chart, const TChartAxis& axis) const;
    // The title of the chart's plot; "Error!" without one.
    QString ChartTitle(const TChartModel& chart) const;
    // "No scatter available" for a chart whose plot has no pairs; empty for
    // a chart without series or with pairs to draw.
    QString ChartMessage(const TChartModel& chart) const;
    // The lines of the statistics box, plot by plot in series order.
    QStringList StatisticsLines(const TChartModel& chart) const;
    std::vector<TScatterStatisticsBlock> StatisticsBlocks(const TChartModel& chart) const;
    // The box as the font that fits it gives it, from `startFontSize` down.
    TStatisticsBox StatisticsBox(const TChartModel& chart, int startFontSize, const ITextMeasure& measure) const;
    // The circles of each plot with pairs, its pairs inside its axes' ranges.
    std::vector<TScatterPoints> PointsInView(const TChartModel& chart) const;
    // The labels of the pairs drawn within 4 pixels of the mouse both ways.
    std::vector<TScatterHoverLabel> LabelsAt(const TChartModel& chart, int mouseX, int mouseY) const;

private:
    // Visits the plot of each series of the chart that has pairs, with the
    // series' axes.
    void ForEachPlotWithPairs(
        const TChartModel& chart,
        const std::function<void(const TScatterPlotObject&, const TChartAxis&, const TChartAxis&)>& visit) const;

    // Until the settings are read: the best linear fit, all pairs, no
    // statistic shown, the axes as the data give them, dark lines.
    TScatterPlotViewSettings m_options{.displaySSE = false,
                                       .displayRSquared = false,
                                       .displayR = false,
                                       .displayRMSE = false,
                                       .displayEquation = false};
    std::vector<TScatterPlotObject*> m_shown;
    TSeriesList m_plotSeries;
};

} // namespace qy
