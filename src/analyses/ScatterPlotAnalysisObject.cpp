/*
 * Decides which scatter plots an analysis shows and derives from them what each chart displays:
 * axis ranges, titles, messages, statistics, points and hover labels. CollectPlots or ShowTicked
 * first fills m_shown, and Recalculate then passes the options on to those plots and updates their
 * values. The chart queries go from a chart's series back to its plot through PlotOf, so a plot
 * missing from m_shown contributes no data to them. Pairing, ranges and text lines come from the
 * free scatter functions; this class supplies the options and the plots.
 */
#include "ScatterPlotAnalysisObject.h"

#include "ScatterPlotObject.h"
#include "charts/ChartModel.h"
#include "core/Tools.h"
#include "data/TimeSeriesTreeObject.h"

#include <QSettings>
#include <algorithm>
#include <cmath>

namespace qy {

namespace {

const QString kNoScatter = QStringLiteral("No scatter available");
const QString kError = QStringLiteral("Error!");

} // namespace

// ---- Options ------------------------------------------------------------------------------------

TScatterStatisticsShown TScatterPlotAnalysisObject::GetStatisticsShown() const
{
    // Filled by position: the order must match the members of TScatterStatisticsShown, and since
    // those are all bool, a swapped pair would compile unnoticed.
    return {m_options.displayEquation, m_options.displayR, m_options.displayRSquared, m_options.displayRMSE,
            m_options.displaySSE};
}

void TScatterPlotAnalysisObject::SetStatisticsShown(const TScatterStatisticsShown& shown)
{
    m_options.displayEquation = shown.equation;
    m_options.displayR = shown.r;
    m_options.displayRSquared = shown.rSquared;
    m_options.displayRMSE = shown.rmse;
    m_options.displaySSE = shown.sse;
}

// Recalculate does not pass this flag on, so it is pushed to the plots here, ticked or not.
// Without a list only the option changes.
void TScatterPlotAnalysisObject::SetUseDarkLines(bool flag, const TScatterPlotList* plots)
{
    m_options.useDarkLines = flag;
    if (plots)
        for (TScatterPlotObject* plot : *plots)
            if (plot)
                plot->SetUseDarkLine(flag);
}

QString TScatterPlotAnalysisObject::FitCaption(int kind)
{
    switch (kind) {
    case fkLinearBest:
        return QStringLiteral("Linear best Fit");
    case fkLinearOneToOne:
        return QStringLiteral("Linear 1:1 Fit");
    case fkGauss:
        return QStringLiteral("Gauss Fit");
    case fkParabolic:
        return QStringLiteral("Parabolic Fit");
    case fkHyperbolic:
        return QStringLiteral("Hyperbolic Fit");
    case fkLogarithmic:
        return QStringLiteral("Logarithmic Fit");
    // Any kind not listed above also gets the polynomial caption.
    default:
        return QStringLiteral("Polynomial Fit");
    }
}

// An empty name leaves the options as they are, and WriteSettings likewise writes nothing for one.
void TScatterPlotAnalysisObject::ReadSettings(QSettings& settings, const QString& name)
{
    if (!name.isEmpty())
        m_options.Read(settings, name);
}

void TScatterPlotAnalysisObject::WriteSettings(QSettings& settings, const QString& name) const
{
    if (!name.isEmpty())
        m_options.Write(settings, name);
}

// ---- The plots shown -------------------------------------------------------------------------------

void TScatterPlotAnalysisObject::CollectPlots(const TScatterPlotList* plots, TDataDefinition* step,
                                              bool copyFromSource)
{
    // Both lists are emptied before the null check, so a call without plots leaves nothing shown.
    // They hold plain pointers, which must stay valid for as long as the chart queries use them.
    m_shown.clear();
    m_plotSeries.clear();
    if (!plots)
        return;
    for (TScatterPlotObject* plot : *plots) {
        if (!plot)
            continue;
        TTimeSeriesTreeObject* x = plot->GetXSeries();
        TTimeSeriesTreeObject* y = plot->GetYSeries();
        if (!plot->IsChecked() || !x || !y)
            continue;
        for (TTimeSeriesTreeObject* s : {x, y}) {
            // A busy series is left alone, neither opened nor converted, yet its plot is still
            // shown with the data the series has at that moment.
            if (s->IsBusy())
                continue;
            s->OpenData();
            // No step means the raw data. Otherwise the definition is applied only where it
            // differs, which spares series already at that step the update.
            if (!step)
                s->LoadRawData();
            else if (s->GetDefinition() != step)
                s->ApplyDefinitionAndUpdate(step);
        }
        // Follows the loading loop so that the plot copies from its sources after they were
        // brought to the requested step.
        if (copyFromSource)
            plot->CopyFromSources();
        m_shown.push_back(plot);
        // Each series is listed once, in order of first use: plots A/B and A/C give A, B, C.
        for (TTimeSeriesTreeObject* s : {x, y})
            if (std::find(m_plotSeries.begin(), m_plotSeries.end(), s) == m_plotSeries.end())
                m_plotSeries.push_back(s);
    }
}

// Works on m_shown only, so the plots must have been collected before. Kind, regression type and
// filter are set first because UpdateScatterValues comes last and is meant to see them.
void TScatterPlotAnalysisObject::Recalculate()
{
    for (TScatterPlotObject* plot : m_shown) {
        plot->SetScatterPlotType(m_options.scatterKind);
        plot->SetRegressionType(m_options.regressionType);
        plot->SetDataFilter(m_options.dataFilter);
        plot->UpdateScatterValues();
    }
}

// Lighter than CollectPlots: it loads nothing, does not ask whether the plot has both series, and
// leaves m_plotSeries untouched.
void TScatterPlotAnalysisObject::ShowTicked(const TScatterPlotList* plots)
{
    m_shown.clear();
    if (plots)
        for (TScatterPlotObject* plot : *plots)
            if (plot && plot->IsChecked())
                m_shown.push_back(plot);
}

// ---- What a chart shows ---------------------------------------------------------------------------

TScatterPlotObject* TScatterPlotAnalysisObject::PlotOf(const TChartSeries* series) const
{
    // Matched by address: a chart series belongs to a plot when it is that plot's own fit line
    // object. An equal copy of the series would not be found.
    for (TScatterPlotObject* plot : m_shown)
        if (&plot->GetFitLineSeries() == series)
            return plot;
    return nullptr;
}

std::vector<const TScatterValues*> TScatterPlotAnalysisObject::ValuesIn(const TChartModel& chart) const
{
    std::vector<const TScatterValues*> values;
    for (const TChartSeries* s : chart.series) {
        TScatterPlotObject* plot = PlotOf(s);
        // Keeps one entry per series. The null for a plot without pairs matters, as
        // ScatterAxisRange counts it as 0..0 instead of skipping it.
        values.push_back(plot && plot->HasPairs() ? plot->GetValues() : nullptr);
    }
    return values;
}

void TScatterPlotAnalysisObject::AxisRange(const TChartModel& chart, const TChartAxis& axis, double& maximum,
                                           double& minimum) const
{
    if (chart.series.empty())
        return;
    // The lock is passed as false because ScatterAxisRange would put the lower end at 0 even for
    // negative data. Applied below instead, 5..20 becomes 0..20 and -8..-3 becomes -8..0.
    ScatterAxisRange(ValuesIn(chart), axis.horizontal, false, m_options.equaliseAxes, maximum, minimum);
    // From zero: the range holds 0 at one end, and all the data whichever
    // side of 0 it lies.
    if (m_options.lockAxesAtZero) {
        minimum = std::min(0.0, minimum);
        maximum = std::max(0.0, maximum);
    }
    // An axis needs some extent to scale by, so a range of 0..0 becomes -1..1 and 7..7 becomes
    // 6..8.
    if (!(maximum > minimum)) {
        minimum -= 1;
        maximum += 1;
    }
}

QString TScatterPlotAnalysisObject::AxisTitle(const TChartModel& chart, const TChartAxis& axis) const
{
    // The first series names the axis for the whole chart, as it does the title in ChartTitle. An
    // empty chart, or a series of no shown plot, gives the error text.
    TScatterPlotObject* plot = chart.series.empty() ? nullptr : PlotOf(chart.series.front());
    return !plot ? kError : axis.horizontal ? plot->GetXName() : plot->GetYName();
}

QString TScatterPlotAnalysisObject::ChartTitle(const TChartModel& chart) const
{
    TScatterPlotObject* plot = chart.series.empty() ? nullptr : PlotOf(chart.series.front());
    return plot ? plot->GetTitle() : kError;
}

QString TScatterPlotAnalysisObject::ChartMessage(const TChartModel& chart) const
{
    // A chart without series gets no message at all; otherwise the first series alone decides,
    // whatever the others hold.
    if (chart.series.empty())
        return {};
    TScatterPlotObject* first = PlotOf(chart.series.front());
    return first && first->HasPairs() ? QString() : kNoScatter;
}

std::vector<TScatterStatisticsBlock> TScatterPlotAnalysisObject::StatisticsBlocks(const TChartModel& chart) const
{
    const TScatterStatisticsShown statistics = GetStatisticsShown();
    std::vector<TScatterStatisticsBlock> blocks;
    // One block per plot with pairs, in series order, each with its plot's colour so that the
    // lines can be told apart. Such a plot has a block even when all statistics are switched off;
    // its lines are then empty.
    ForEachPlotWithPairs(chart, [&](const TScatterPlotObject& plot, const TChartAxis&, const TChartAxis&) {
        blocks.push_back({plot.GetColour(), ScatterStatisticsLines(*plot.GetValues(), statistics)});
    });
    return blocks;
}

QStringList TScatterPlotAnalysisObject::StatisticsLines(const TChartModel& chart) const
{
    QStringList lines;
    for (const TScatterStatisticsBlock& block : StatisticsBlocks(chart))
        lines << block.lines;
    return lines;
}

TStatisticsBox TScatterPlotAnalysisObject::StatisticsBox(const TChartModel& chart, int startFontSize,
                                                         const ITextMeasure& measure) const
{
    // The box is fitted to the lines of all plots together, so each further plot on the chart can
    // shrink the font.
    return FitStatisticsBox(StatisticsLines(chart), chart.plot, startFontSize, measure);
}

void TScatterPlotAnalysisObject::ForEachPlotWithPairs(
    const TChartModel& chart,
    const std::function<void(const TScatterPlotObject&, const TChartAxis&, const TChartAxis&)>& visit) const
{
    // The HasPairs test is what lets the visitors dereference GetValues() without a check of their
    // own. Each plot is visited with the axes its series names, so plots on different axes are
    // placed by their own scales.
    for (const TChartSeries* s : chart.series)
        if (const TScatterPlotObject* plot = PlotOf(s); plot && plot->HasPairs())
            visit(*plot, chart.Axis(s->horizontalAxis), chart.Axis(s->verticalAxis));
}

std::vector<TScatterPoints> TScatterPlotAnalysisObject::PointsInView(const TChartModel& chart) const
{
    std::vector<TScatterPoints> points;
    ForEachPlotWithPairs(chart, [&](const TScatterPlotObject& plot, const TChartAxis& h, const TChartAxis& v) {
        const TScatterValues& values = *plot.GetValues();
        // A plot whose pairs all lie outside the axes still gets an entry, with no centres. The
        // centres keep fractions of a pixel, unlike the hover labels.
        TScatterPoints p{&plot, plot.GetColour(), LightenColor(plot.GetColour(), 0.6), {}};
        for (int i : PairsInView(values, h, v))
            p.centres.emplace_back(h.ValueToPixel(values.GetX(i), chart.plot),
                                   v.ValueToPixel(values.GetY(i), chart.plot));
        points.push_back(std::move(p));
    });
    return points;
}

std::vector<TScatterHoverLabel> TScatterPlotAnalysisObject::LabelsAt(const TChartModel& chart, int mouseX,
                                                                     int mouseY) const
{
    std::vector<TScatterHoverLabel> labels;
    ForEachPlotWithPairs(chart, [&](const TScatterPlotObject& plot, const TChartAxis& h, const TChartAxis& v) {
        const TScatterValues& values = *plot.GetValues();
        // Every pair within reach gets its own label, so overlapping points from one or several
        // plots give several. Index i serves position, date and values alike, and the plot's time
        // step picks the date's format.
        for (int i : PairsUnderMouse(values, h, v, chart.plot, mouseX, mouseY))
            labels.push_back({static_cast<int>(std::lround(h.ValueToPixel(values.GetX(i), chart.plot))),
                              static_cast<int>(std::lround(v.ValueToPixel(values.GetY(i), chart.plot))),
                              ScatterHoverDate(values.GetDate(i), plot.GetTimeStep()),
                              ScatterHoverValues(values.GetX(i), values.GetY(i))});
    });
    return labels;
}

} // namespace qy
