/*
 * Pairs the dates and values of two series into scatter values, fits a line through them and keeps
 * that line as a two-point chart series. Pairing reads the copies held per side, not the series:
 * outside copy mode UpdateScatterValues refreshes them itself, in copy mode CopyFromSources has to
 * run first or the old copies are paired again. A link object hung on each series reports the
 * series' deletion back to the plot, so the plot and its series can go in either order. Fit kind,
 * filter and scatter kind are read during the recalculation, so they must be set before it.
 */
#include "ScatterPlotObject.h"

#include "data/ArrayObject.h"
#include "data/DataDefinition.h"
#include "data/TimeSeriesTreeObject.h"

#include <algorithm>
#include <cmath>

namespace qy {

void TScatterSeriesCopy::TakeFrom(TTimeSeriesTreeObject& series)
{
    dates.clear();
    values.clear();
    busy = series.IsBusy();
    displayName = series.GetDisplayName();
    if (displayName.isEmpty())
        displayName = series.GetName();
    TDataDefinition* definition = series.GetDefinition();
    periodType = definition ? definition->GetPeriodType() : -1;
    definitionName = definition ? definition->GetName() : QString();
    // A busy series still gives its names and period type, but its lists stay empty, and
    // UpdateScatterValues then leaves the last results alone.
    if (busy)
        return;
    if (!series.GetInitialised())
        series.InitialiseForFirstViewing();
    const TValueListPtr xs = series.GetDates() ? series.GetDates()->GetCurrentValueListPtr() : nullptr;
    const TValueListPtr ys = series.GetValues() ? series.GetValues()->GetCurrentValueListPtr() : nullptr;
    // The shorter list decides, so each copied date has a value: 5 dates and 3 values give 3
    // points, and a missing list gives none.
    const int n = xs && ys ? std::min(xs->Count(), ys->Count()) : 0;
    if (n > 0) {
        dates.assign(xs->Data(), xs->Data() + n);
        values.assign(ys->Data(), ys->Data() + n);
    }
}

// Listens on a series for the plot: the series deletes its listeners when it
// goes, and this one tells the plot to let go of the series.
class TScatterPlotObject::TSeriesLink : public TCustomTreeObject
{
public:
    TSeriesLink(TScatterPlotObject* plot) : TCustomTreeObject(nullptr, QString()), plot(plot) {}
    ~TSeriesLink() override
    {
        // Null once Unlink has cut the link; then the plot has already dealt with this side and
        // must not be called.
        if (plot)
            plot->SeriesGone(this);
    }
    TScatterPlotObject* plot;
};

TScatterPlotObject::TScatterPlotObject(TCustomContainerTreeObject* parent, const QString& caption)
    : TCheckTreeObject(parent, caption)
{
    SetCheckType(kCheckTypeCheckBox);
    m_fitLine.kind = TSeriesKind::FastLine;
    m_fitLine.title = caption;
    SetUseDarkLine(true);
}

TScatterPlotObject::~TScatterPlotObject()
{
    // Both links must go before the plot does, or a series deleted later would call SeriesGone on
    // a destroyed plot.
    Unlink(m_x);
    Unlink(m_y);
}

void TScatterPlotObject::Unlink(TSide& side)
{
    if (!side.link)
        return;
    // Cut before the delete below: otherwise the link's destructor would call SeriesGone, which
    // would reset this side and drop the results in the middle of the unlinking.
    side.link->plot = nullptr;
    if (side.series)
        side.series->RemoveScatterPlot(side.link);
    delete side.link;
    side.link = nullptr;
}

void TScatterPlotObject::SeriesGone(TSeriesLink* link)
{
    for (TSide* side : {&m_x, &m_y})
        if (side->link == link) {
            // The link is being destroyed by its series at this moment, so it is forgotten here
            // and not deleted. With one series on both sides there are two links, and each call
            // clears its own side.
            side->link = nullptr;
            side->series = nullptr;
            side->copy = {};
        }
    m_values.reset();
    m_fitLine.Clear();
}

void TScatterPlotObject::SetSeries(TSide& side, TTimeSeriesTreeObject* series)
{
    if (side.series != series) {
        Unlink(side);
        side.series = series;
        side.copy = {};
        if (series) {
            side.link = new TSeriesLink(this);
            series->AddScatterPlot(side.link);
        }
    }
    // Released even when the same series is set again, so GetValues gives null until the next
    // recalculation.
    m_values.reset();
}

void TScatterPlotObject::SetXSeries(TTimeSeriesTreeObject* series)
{
    SetSeries(m_x, series);
}

void TScatterPlotObject::SetYSeries(TTimeSeriesTreeObject* series)
{
    SetSeries(m_y, series);
}

void TScatterPlotObject::CopyFromSources()
{
    if (!m_copyMode)
        return;
    for (TSide* side : {&m_x, &m_y})
        if (side->series)
            side->copy.TakeFrom(*side->series);
}

void TScatterPlotObject::SetUseDarkLine(bool dark)
{
    m_darkLine = dark;
    m_fitLine.colour = dark ? 0x000000 : kColourSilver;
    m_fitLine.penWidth = dark ? 2 : 1;
}

void TScatterPlotObject::UpdateScatterValues()
{
    if (!m_x.series || !m_y.series) {
        m_fitLine.Clear();
        m_values.reset();
        return;
    }
    // Outside copy mode the series are read as they stand now.
    if (!m_copyMode) {
        m_x.copy.TakeFrom(*m_x.series);
        m_y.copy.TakeFrom(*m_y.series);
    }
    const TScatterSeriesCopy& x = m_x.copy;
    const TScatterSeriesCopy& y = m_y.copy;
    if (x.busy || y.busy || x.values.empty() || y.values.empty())
        return;
    // The same object is refilled by later recalculations, so a pointer from GetValues lasts until
    // a series is set or lost.
    if (!m_values)
        m_values = std::make_unique<TScatterValues>(this);
    m_title = ScatterTitle(x.definitionName, x.displayName, y.definitionName, y.displayName);
    m_xName = x.displayName;
    m_yName = y.displayName;
    m_fitLine.Clear();
    TPairingSeries px{&x.dates, &x.values, x.periodType, kMissing};
    TPairingSeries py{&y.dates, &y.values, y.periodType, kMissing};
    if (m_scatterKind != 0)
        px.dates = nullptr; // only pairing by date is built
    const TPairingResult result = PairSeries(px, py, m_dataFilter, *m_values, m_fit);
    // With different period types the time step keeps its earlier value, -1 if there never was a
    // common one.
    if (x.periodType == y.periodType)
        m_timeStep = x.periodType;
    // A linear fit that failed (not finite) leaves nothing defined to draw.
    const bool linear = m_fit.kind == fkLinearBest || m_fit.kind == fkLinearOneToOne;
    if (linear && !result.fitted && m_values->GetCount() > 0)
        TScatterRegression::SetUndefined(*m_values);
    if (result.fitted) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        TScatterRegression::FitLineEnds(*m_values, m_fit, x1, y1, x2, y2);
        // A line that is not finite is not drawn.
        if (std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2)) {
            m_fitLine.x = {x1, x2};
            m_fitLine.y = {y1, y2};
        }
    }
}

void TScatterPlotObject::ConnectToTree(ITreeView* tree)
{
    // The Y series must already have its node in this very tree, as that node becomes the parent;
    // otherwise nothing is added.
    if (!tree || !m_y.series || m_y.series->GetTree() != tree || !m_y.series->GetNode())
        return;
    AddOwnNode(tree, m_y.series->GetNode());
}

void TScatterPlotObject::SetPaintFont(TPaintFont& font, int column) const
{
    TCheckTreeObject::SetPaintFont(font, column);
    if (IsChecked()) {
        font.colour = m_colour;
        font.bold = true;
    }
}

} // namespace qy
