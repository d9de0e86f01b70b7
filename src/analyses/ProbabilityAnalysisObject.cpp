/*
 * Turns the selected series into exceedance curves and keeps one output object per series, each
 * pairing its calculated curves with the chart series that draw them, index by index. Update
 * rebuilds both from the settings; the tracking calls then go from a chart series back to its
 * curve through CurveOf. The tracked pointer does not own its target, so the code that removes
 * chart series resets it first. The read-out and its chart are set and cleared as a pair.
 */
#include "analyses/ProbabilityAnalysisObject.h"

#include "analyses/TimeSeriesAnalysisObject.h"
#include "data/ArrayObject.h"
#include "data/TimeSeriesTreeObject.h"

#include <QSettings>
#include <algorithm>

namespace qy {

void TProbabilityAnalysisObject::SetIntervals(int n)
{
    m_settings.intervals = std::clamp(n, 4, 100);
}

void TProbabilityAnalysisObject::SetAxisType(int type)
{
    m_settings.axisType = std::clamp(type, 0, 3);
}

void TProbabilityAnalysisObject::ReadSettings(QSettings& settings, const QString& name)
{
    if (name.isEmpty())
        return;
    // The setters run after the copy so that the two ranges hold whatever was read: an interval
    // count of 500 coming out of Read ends as 100, an axis type of -1 as 0.
    TProbabilityViewSettings stored = m_settings;
    stored.Read(settings, name);
    m_settings = stored;
    SetIntervals(stored.intervals);
    SetAxisType(stored.axisType);
}

void TProbabilityAnalysisObject::WriteSettings(QSettings& settings, const QString& name) const
{
    if (name.isEmpty())
        return;
    m_settings.Write(settings, name);
}

const TProbDistributionOutputObject* TProbabilityAnalysisObject::GetOutputObject(int index) const
{
    return index < 0 || index >= GetOutputObjectCount() ? nullptr : m_objects[static_cast<std::size_t>(index)].get();
}

void TProbabilityAnalysisObject::SetOutputObjectCount(int n)
{
    // The tracked pointer is compared before the object that owns the chart series is destroyed;
    // afterwards it would dangle. Objects that stay keep their address, because the vector holds
    // pointers.
    while (static_cast<int>(m_objects.size()) > n) {
        for (const auto& c : m_objects.back()->curves)
            if (c.get() == m_tracked)
                m_tracked = nullptr;
        m_objects.pop_back();
    }
    while (static_cast<int>(m_objects.size()) < n)
        m_objects.push_back(std::make_unique<TProbDistributionOutputObject>());
}

void TProbabilityAnalysisObject::Update(const TSeriesList* list, const TEnsoPhaseAt& phaseAt)
{
    // The old read-out was worked out from curves that are about to be replaced.
    ClearReadout();
    const int n = list ? static_cast<int>(list->size()) : 0;
    SetOutputObjectCount(n);
    TDistributionSettings settings;
    settings.intervals = m_settings.intervals;
    settings.zeroStart = m_settings.zeroStart;
    settings.groupByEnso = m_settings.groupByEnso;
    settings.axisType = m_settings.axisType;
    settings.calcType = m_settings.calcType;
    for (int i = 0; i < n; ++i) {
        TProbDistributionOutputObject& o = *m_objects[static_cast<std::size_t>(i)];
        TTimeSeriesTreeObject* s = (*list)[static_cast<std::size_t>(i)];
        o.series = s;
        o.busy = s->IsBusy();
        std::vector<double> values, dates;
        // A busy series leaves both vectors empty but still goes through the calculation, so it
        // keeps its title and its number of curves, each with a count of 0.
        if (!o.busy) {
            if (!s->GetInitialised())
                s->InitialiseForFirstViewing();
            const TValueListPtr xs = s->GetDates() ? s->GetDates()->GetCurrentValueListPtr() : nullptr;
            const TValueListPtr ys = s->GetValues() ? s->GetValues()->GetCurrentValueListPtr() : nullptr;
            // Dates and values are paired by index, so the longer list is cut to the shorter, and
            // a missing list gives no pairs at all.
            const int count = xs && ys ? std::min(xs->Count(), ys->Count()) : 0;
            values.assign(ys ? ys->Data() : nullptr, ys ? ys->Data() + count : nullptr);
            dates.assign(xs ? xs->Data() : nullptr, xs ? xs->Data() + count : nullptr);
        }
        o.distribution =
            CalculateDistribution(values, dates, settings, SeriesDisplayTitle(s), s->GetSeriesColour(), phaseAt);
        // The tracked curve survives when it is still drawn.
        const std::size_t curves = o.distribution.curves.size();
        // Splitting by ENSO phase gives four curves and no split gives one, so turning it off
        // removes the last three chart series. The others are refilled in place, which keeps
        // pointers to them valid.
        while (o.curves.size() > curves) {
            if (o.curves.back().get() == m_tracked)
                m_tracked = nullptr;
            o.curves.pop_back();
        }
        while (o.curves.size() < curves)
            o.curves.push_back(std::make_unique<TChartSeries>());
        for (std::size_t c = 0; c < curves; ++c) {
            TChartSeries& series = *o.curves[c];
            o.distribution.curves[c].FillSeries(series, m_settings.axisType);
            series.kind = TSeriesKind::Line;
        }
    }
}

// Matches by address, so null or a foreign series finds nothing. The result points into the
// distribution that the next Update replaces; don't keep it across that call.
const TExceedanceCurve* TProbabilityAnalysisObject::CurveOf(const TChartSeries* series) const
{
    for (const auto& o : m_objects)
        for (std::size_t c = 0; c < o->curves.size() && c < o->distribution.curves.size(); ++c)
            if (o->curves[c].get() == series)
                return &o->distribution.curves[c];
    return nullptr;
}

bool TProbabilityAnalysisObject::ShowsEnsoLegend(const TChartModel& chart) const
{
    if (!m_settings.groupByEnso)
        return false;
    for (const TChartSeries* s : chart.series)
        if (const TExceedanceCurve* c = CurveOf(s); c && c->stratum != 0)
            return true;
    return false;
}

void TProbabilityAnalysisObject::SelectTrackedSeries(const TChartSeries* series)
{
    m_tracked = CurveOf(series) ? series : nullptr;
}

bool TProbabilityAnalysisObject::TrackingMouseMove(const TChartModel& chart, int x, int y)
{
    if (!m_tracked || m_tracked->chart != &chart)
        return false;
    const TExceedanceCurve* curve = CurveOf(m_tracked);
    std::optional<TProbabilityReadout> next =
        curve ? ProbabilityReadoutAt(chart, *m_tracked, *curve, m_settings.axisType, x, y) : std::nullopt;
    // Leaving the plot returns true once, while a read-out is still there to erase, and false on
    // later moves outside.
    if (!next && !m_readout)
        return false;
    m_readout = std::move(next);
    m_readoutChart = m_readout ? &chart : nullptr;
    return true;
}

const TChartModel* TProbabilityAnalysisObject::EndTracking()
{
    m_tracked = nullptr;
    // Must be taken before ClearReadout, which sets the member to null.
    const TChartModel* shown = m_readoutChart;
    ClearReadout();
    return shown;
}

void TProbabilityAnalysisObject::ClearReadout()
{
    m_readout.reset();
    m_readoutChart = nullptr;
}

} // namespace qy
