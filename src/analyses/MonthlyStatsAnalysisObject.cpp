/*
 * Holds the statistics of the selected series and answers the view that draws them. Update has to
 * run first: it fits the object list to the selection and computes each entry. FillCharts then
 * copies the chosen statistic into the chart series, and the table methods read the same entries
 * by row. A change of statistic needs only another FillCharts, since an entry carries all eight.
 */
#include "analyses/MonthlyStatsAnalysisObject.h"

#include "analyses/AnalysisViewSettings.h"
#include "analyses/TimeSeriesAnalysisObject.h"
#include "core/Tools.h"
#include "data/ArrayObject.h"
#include "data/DataDefinition.h"
#include "data/TimeSeriesTreeObject.h"

#include <QSettings>
#include <algorithm>

namespace qy {

namespace {
constexpr int kYearlyPeriod = 6;
} // namespace

// FillMonthlySeries sets the same kinds by its own expression. The two must agree, or
// PrepareStatsObjects would take filled objects for ones of another kind and rebuild them.
TSeriesKind MonthlySeriesKind(int outputKind)
{
    return outputKind == mokBoxPlot ? TSeriesKind::Box : outputKind == mokLines ? TSeriesKind::Line : TSeriesKind::Bar;
}

void TMonthlyStatsAnalysisObject::SetStatisticType(int type)
{
    m_statisticType = std::clamp(type, 0, kMonthlyStatisticCount - 1);
}

bool TMonthlyStatsAnalysisObject::SetStatisticTag(int tag)
{
    if (tag < 0 || tag > 14 || tag % 2 != 0)
        return false;
    m_statisticType = tag / 2;
    return true;
}

void TMonthlyStatsAnalysisObject::SetSeriesOutputType(int type)
{
    m_seriesOutputType = std::clamp(type, 0, 2);
}

void TMonthlyStatsAnalysisObject::ReadSettings(QSettings& settings, const QString& name)
{
    if (name.isEmpty())
        return;
    // Starting from the current settings lets a missing key keep them. The braces fill the fields
    // in declared order, output type first; both are ints, so a swap would compile.
    TMonthlyStatsViewSettings stored{m_seriesOutputType, m_statisticType};
    stored.Read(settings, name);
    SetSeriesOutputType(stored.seriesOutputType);
    SetStatisticType(stored.statisticType);
}

void TMonthlyStatsAnalysisObject::WriteSettings(QSettings& settings, const QString& name) const
{
    if (name.isEmpty())
        return;
    const TMonthlyStatsViewSettings stored{m_seriesOutputType, m_statisticType};
    stored.Write(settings, name);
}

void TMonthlyStatsAnalysisObject::PrepareStatsObjects(int count)
{
    // The first object speaks for all, since they are created and filled with one kind. Clearing
    // destroys the charts, so a pointer to one must not be kept across an Update that changes the
    // kind or shrinks the selection.
    const bool sameKind = !m_stats.empty() && m_stats.front()->chart.kind == MonthlySeriesKind(m_seriesOutputType);
    if (!sameKind)
        m_stats.clear();
    if (static_cast<int>(m_stats.size()) > count)
        m_stats.resize(static_cast<std::size_t>(count));
    while (static_cast<int>(m_stats.size()) < count) {
        auto o = std::make_unique<TStatsObject>();
        o->chart.kind = MonthlySeriesKind(m_seriesOutputType);
        m_stats.push_back(std::move(o));
    }
    // What a previous selection left is not shown again.
    for (auto& o : m_stats) {
        o->series = nullptr;
        o->busy = false;
        o->title.clear();
        o->stats.Clear();
    }
}

void TMonthlyStatsAnalysisObject::ComputeFor(TStatsObject& object, TTimeSeriesTreeObject* s,
                                             TDataDefinition* monthly, bool yearlyGivesZero)
{
    object.series = s;
    object.title = SeriesDisplayTitle(s);
    object.stats.Clear();
    object.busy = s->IsBusy();
    // The early exits come before the cumulative flag is touched, so they have nothing to restore.
    if (object.busy)
        return;
    TDataDefinition* stored = s->GetStorageDefinition();
    const int storedType = stored ? stored->GetPeriodType() : -1;
    // ComputeMonthlyStatistics gives zeros for yearly storage too; leaving here also spares the
    // series the switch to the monthly step.
    if (yearlyGivesZero && storedType == kYearlyPeriod)
        return;
    if (!monthly)
        return;
    // The flag is off while the lists are rebuilt and read, then put back; a return added between
    // the two would leave the series changed.
    const bool cumulative = s->GetCumulative();
    s->SetCumulative(false);
    if (!s->GetInitialised())
        s->InitialiseForFirstViewing();
    s->ApplyDefinitionAndUpdate(monthly);
    s->UpdateCurrentLists();
    const TValueListPtr dates = s->GetDates() ? s->GetDates()->GetCurrentValueListPtr() : nullptr;
    const TValueListPtr values = s->GetValues() ? s->GetValues()->GetCurrentValueListPtr() : nullptr;
    // The shorter list sets the count, so no date or value is read past its end; a missing list
    // counts as empty.
    const int n = dates && values ? std::min(dates->Count(), values->Count()) : 0;
    if (n > 0)
        object.stats = ComputeMonthlyStatistics(values->Data(), n, dates->Value(0), dates->Value(n - 1), storedType);
    s->SetCumulative(cumulative);
}

void TMonthlyStatsAnalysisObject::Update(const TSeriesList* list, TDataDefinition* monthly, bool activeOnly,
                                         bool yearlyGivesZero)
{
    std::vector<TTimeSeriesTreeObject*> chosen;
    if (list)
        for (TTimeSeriesTreeObject* s : *list)
            if (!activeOnly || s->GetActive())
                chosen.push_back(s);
    PrepareStatsObjects(static_cast<int>(chosen.size()));
    for (std::size_t i = 0; i < chosen.size(); ++i)
        ComputeFor(*m_stats[i], chosen[i], monthly, yearlyGivesZero);
}

void TMonthlyStatsAnalysisObject::FillCharts()
{
    for (auto& o : m_stats)
        if (o->series)
            FillMonthlySeries(o->chart, o->stats, m_statisticType, m_seriesOutputType, o->series->GetSeriesColour(),
                              o->title, false);
}

bool TMonthlyStatsAnalysisObject::IsBusy(const TChartSeries& chart) const
{
    // Matched by address, which stays the same while the list grows because each object is held by
    // pointer.
    for (const auto& o : m_stats)
        if (&o->chart == &chart)
            return o->busy;
    return false;
}

int TMonthlyStatsAnalysisObject::TableRowCount() const
{
    int shown = 0;
    for (const auto& o : m_stats)
        if (o->series)
            ++shown;
    return shown * RowsPerSeries();
}

QString TMonthlyStatsAnalysisObject::HeaderText(int column)
{
    if (column == 0)
        return QStringLiteral("Data");
    return column >= 1 && column <= 12 ? GetMonthAbbreviation(column) : QString();
}

QString TMonthlyStatsAnalysisObject::RowCaption(int row) const
{
    // Row 13 of a box plot lies in block 13 / 9 = 1, the second series. Row -1 would divide to 0
    // there, hence the separate test for negative rows.
    const int index = row / RowsPerSeries();
    if (row < 0 || index >= static_cast<int>(m_stats.size()) || !m_stats[static_cast<std::size_t>(index)]->series)
        return {};
    return MonthlyRowCaption(row, m_seriesOutputType, m_stats[static_cast<std::size_t>(index)]->title);
}

QString TMonthlyStatsAnalysisObject::CellText(int column, int row) const
{
    const int index = row / RowsPerSeries();
    if (row < 0 || column < 1 || column > 12 || index >= static_cast<int>(m_stats.size()))
        return {};
    const TStatsObject& o = *m_stats[static_cast<std::size_t>(index)];
    // A busy series shows blank cells, not the zeros its cleared statistics hold.
    if (!o.series || o.busy)
        return {};
    return MonthlyCellText(o.stats, row, column, m_statisticType, m_seriesOutputType);
}

} // namespace qy
