/*
 * Turns the selected series into chart series the analysis owns, then works out ranges, messages,
 * year bands, trend lines and table cells from those copies. Update has to come first: it rebuilds
 * the proxies, and a chart series is later traced back to its proxy by address. BuildTable comes
 * after it, because the row count, date range and decimals it stores describe the proxies of that
 * moment. The period type set with the definition steers the messages and the conversion between
 * table rows and dates.
 */
#include "TimeSeriesAnalysisObject.h"

#include "analyses/AnalysisViewSettings.h"
#include "core/Toolbox.h"
#include "data/ArrayObject.h"
#include "data/DataDefinition.h"
#include "data/TimeSeriesTreeObject.h"
#include "outputs/OutputSeries.h"

#include <algorithm>

namespace qy {

QString SeriesDisplayTitle(TTimeSeriesTreeObject* series)
{
    const QString name = series->GetDisplayName();
    return name.isEmpty() ? series->GetLongName() : name;
}

QString SeriesUnits(TTimeSeriesTreeObject* series)
{
    if (!series->GetUnits().isEmpty())
        return series->GetUnits();
    return series->GetToolbox() ? series->GetToolbox()->Units : QString();
}

void TTimeSeriesAnalysisObject::ReadSettings(QSettings& settings, const QString& name)
{
    if (name.isEmpty())
        return;
    TTimeSeriesViewSettings stored;
    stored.Read(settings, name);
    m_shaderType = stored.shaderType;
    // The underlay read goes to the stored field; m_underlayType, the one in use, is left as it
    // is.
    m_storedUnderlayType = stored.underlayType;
}

void TTimeSeriesAnalysisObject::WriteSettings(QSettings& settings, const QString& name) const
{
    if (name.isEmpty())
        return;
    // Writes back the underlay as it was read, so a change made through SetUnderlayType does not
    // reach the settings.
    const TTimeSeriesViewSettings stored{m_shaderType, m_storedUnderlayType};
    stored.Write(settings, name);
}

void TTimeSeriesAnalysisObject::Clear()
{
    m_proxies.clear();
}

void TTimeSeriesAnalysisObject::SetDefinition(TDataDefinition* definition)
{
    m_definition = definition;
    m_periodType = definition ? definition->GetPeriodType() : -1;
}

void TTimeSeriesAnalysisObject::Update(const TSeriesList* list, TDataDefinition* definition)
{
    SetDefinition(definition);
    // Destroys the earlier proxies, so chart series pointers taken from them before this call must
    // no longer be used.
    m_proxies.clear();
    if (!list)
        return;
    for (TTimeSeriesTreeObject* s : *list) {
        // Each proxy has its own allocation, so the address of its chart series holds while the
        // vector grows; FindSeriesNode depends on that.
        auto proxy = std::make_unique<TSeriesProxy>();
        proxy->source = s;
        proxy->busy = s->IsBusy();
        // Also when the series' lists went out of date (shown cumulative, say).
        if (!proxy->busy && (s->GetDefinition() != definition ||
                             (s->GetStorage() && s->GetStorage()->IsCurrentListModified())))
            s->ApplyDefinitionAndUpdate(definition);
        if (auto* output = dynamic_cast<TVELDRANTimeSeriesTreeObject*>(s))
            proxy->output = output->GetOutputObject();
        if (s->GetToolbox())
            proxy->outputCode = s->GetToolbox()->OutputCode;
        proxy->title = SeriesDisplayTitle(s);
        TChartSeries& c = proxy->series;
        c.kind = TSeriesKind::FastLine;
        c.title = proxy->title;
        c.units = SeriesUnits(s);
        c.colour = s->GetSeriesColour();
        c.penWidth = s->GetLineWidth();
        // A busy series keeps its proxy with empty lists, so it still has its title and its table
        // column.
        if (!proxy->busy) {
            if (!s->GetInitialised())
                s->InitialiseForFirstViewing();
            // The series' current lists: its values in the time step shown.
            TDateArrayObject* dates = s->GetDates();
            TDataArrayObject* values = s->GetValues();
            const TValueListPtr xs = dates ? dates->GetCurrentValueListPtr() : nullptr;
            const TValueListPtr ys = values ? values->GetCurrentValueListPtr() : nullptr;
            // Points are copied up to the shorter list: 10 dates with 8 values give 8 points, and
            // a missing list gives none.
            const int n = xs && ys ? std::min(xs->Count(), ys->Count()) : 0;
            c.x.resize(static_cast<std::size_t>(n));
            c.y.resize(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                c.x[static_cast<std::size_t>(i)] = xs->Value(i);
                c.y[static_cast<std::size_t>(i)] = ys->Value(i);
            }
        }
        m_proxies.push_back(std::move(proxy));
    }
}

const TSeriesProxy* TTimeSeriesAnalysisObject::FindSeriesNode(const TChartSeries* series) const
{
    // Compares addresses, not contents: a copy of a chart series is not found, and neither is one
    // from before the last Update.
    for (const auto& p : m_proxies)
        if (&p->series == series)
            return p.get();
    return nullptr;
}

std::optional<TPeriod> TTimeSeriesAnalysisObject::DataRange() const
{
    // This is also true of an empty list, so no proxies gives no range.
    if (std::all_of(m_proxies.begin(), m_proxies.end(), [](const auto& p) { return p->busy; }))
        return std::nullopt;
    std::optional<TPeriod> range;
    for (const auto& p : m_proxies) {
        bool found = false;
        const double a = p->series.MinX(&found);
        // A series without points is skipped, or its meaningless minimum would stretch the range.
        if (!found)
            continue;
        const double b = p->series.MaxX();
        // The first series with points sets the range and later ones widen it: 10 to 20 followed
        // by 15 to 40 gives 10 to 40.
        range = range ? TPeriod{std::min(range->start, a), std::max(range->end, b)} : TPeriod{a, b};
    }
    return range;
}

TChartMessages TTimeSeriesAnalysisObject::Messages(const TChartModel& chart, int viewType,
                                                    const ITextMeasure& measure) const
{
    // Gives no state for a chart series that belongs to none of the proxies, which keeps it apart
    // from one that is known and not busy.
    auto stateOf = [this](const TChartSeries& s) -> std::optional<TSeriesState> {
        const TSeriesProxy* p = FindSeriesNode(&s);
        if (!p)
            return std::nullopt;
        return TSeriesState{p->busy, p->title};
    };
    return TimeSeriesChartMessages(chart, viewType, m_periodType, stateOf, measure, 12);
}

std::vector<TYearBand> TTimeSeriesAnalysisObject::Bands(const TChartModel& chart, const TPhaseAt& phaseAt) const
{
    if (m_shaderType == 0)
        return {};
    return YearBands(m_scheme, chart.Bottom(), chart.plot, phaseAt);
}

TTrendLine TTimeSeriesAnalysisObject::Trend(const TChartModel& chart, const TChartSeries& series)
{
    const TChartAxis& x = chart.Bottom();
    // The fit covers the axis range in view, so it changes with zooming. m_trendPairs is
    // overwritten by each call, which is why the method is not const.
    const std::optional<TTrendLine> line = TrendOverRange(series.x, series.y, x.minimum, x.maximum, m_trendPairs);
    // Without a fit the line is y = x across the view: an axis from 10 to 50 gives the ends (10,
    // 10) and (50, 50).
    return line ? *line : TTrendLine{1, 0, x.minimum, x.minimum, x.maximum, x.maximum};
}

// ---- Table ------------------------------------------------------------------------------------

void TTimeSeriesAnalysisObject::BuildTable()
{
    std::vector<TTableSeries> series;
    m_tableDecimals.clear();
    for (const auto& p : m_proxies) {
        // The entries point into the proxies' own lists, so they hold only while the proxies do;
        // the vector is dropped at the end of this method.
        series.push_back({&p->series.x, &p->series.y, p->busy, kMissing});
        // Filled in proxy order, so index i here and in m_proxies means the same series; CellText
        // relies on it.
        m_tableDecimals.push_back(SeriesDecimals(p->series.y));
    }
    m_tableRange = TableDates(series);
    // Without a time step a row has no length in time, so the table has no rows.
    m_tableRows = m_definition ? qy::TableRowCount(m_tableRange, m_periodType) : 0;
}

QString TTimeSeriesAnalysisObject::HeaderText(int column) const
{
    if (column == 0)
        return QStringLiteral("Date");
    // Column 0 holds the dates, so column 1 is proxy 0; a column past the last proxy gives an
    // empty text.
    if (column >= 1 && column <= static_cast<int>(m_proxies.size()))
        return m_proxies[static_cast<std::size_t>(column - 1)]->title;
    return {};
}

QString TTimeSeriesAnalysisObject::RowDate(int row) const
{
    return TableRowDate(m_tableRange.first, row, m_periodType);
}

QString TTimeSeriesAnalysisObject::CellText(int column, int row) const
{
    if (column < 1 || column > static_cast<int>(m_proxies.size()) || !m_definition)
        return {};
    const std::size_t i = static_cast<std::size_t>(column - 1);
    const TSeriesProxy& p = *m_proxies[i];
    // The decimals can be fewer than the proxies when Update has added series since the last
    // BuildTable; -1 then stands in for the missing entry.
    const int decimals = i < m_tableDecimals.size() ? m_tableDecimals[i] : -1;
    return TableCellText({&p.series.x, &p.series.y, p.busy, kMissing, decimals}, m_tableRange.first, row,
                         m_periodType);
}

void TTimeSeriesAnalysisObject::TableScrolled(int topRow)
{
    // A date is remembered instead of a row number, because the same row means another date once
    // the time step or the table's first date changes.
    if (m_definition && topRow >= 0)
        m_tableTopDate = qy::TableTopDate(m_tableRange.first, topRow, m_periodType);
}

std::optional<int> TTimeSeriesAnalysisObject::TableTopRow() const
{
    if (!m_definition)
        return std::nullopt;
    // Looks the remembered date up in the table as last built, so after a change of step
    // BuildTable must run before this.
    return qy::TableTopRow(m_tableRange, m_tableTopDate, m_periodType, m_tableRows);
}

} // namespace qy
