/*
 * Works out which days of the linked climate record a simulation runs over, and whether its links
 * let it run at all. The station link gives the record's first and last dates, the two year nodes
 * may narrow them, and the day count and the evaporation check build on the result. Dates are
 * worked out anew at each call; the climate start index alone is stored, and GetStartDate rewrites
 * it. IsReady and GetRunProblem walk the links in the same order, one for a yes or no, the other
 * for a message, so a new kind of link belongs in both.
 */
#include "templates/SimulationPeriod.h"

#include "core/ContainerTreeObject.h"
#include "templates/DataTemplate.h"
#include "templates/SimulationLinks.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <cmath>

namespace qy {

namespace {
// A daily date's day (end-of-day stamps from 1900 on, start-of-day before).
int YearOf(TDateTime dt)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(dt, y, m, d);
    return y;
}

// The time of day given to the dates encoded below: one millisecond before midnight, as a fraction
// of a day. It matches the stamps of a daily record from 1900 on, so differences between the two
// come out as whole days.
constexpr double kEndOfDay = 86399999.0 / 86400000.0;

// A ticked year node's year; false when unticked or not a number.
bool TickedYear(const TTextTreeObject* node, int& year)
{
    // A node without a check box counts as unticked, whatever state it still holds.
    if (!node || node->GetCheckType() != kCheckTypeCheckBox || node->GetCheckState() != kCheckStateChecked)
        return false;
    const auto v = ParseInteger(node->GetText().trimmed());
    if (!v)
        return false;
    year = static_cast<int>(*v);
    return true;
}
} // namespace

TSimulationPeriod::TSimulationPeriod(TCustomContainerTreeObject& node, const TSimulationLinks& links)
    : m_links(links)
{
    // The nodes are kept as plain pointers and the links by reference, so `node` and `links` must
    // outlive this object. "default" is not a number, so TickedYear turns it down and the record's
    // own dates stand.
    m_startYear = node.AddChild(CreateTextTreeObject(&node, QStringLiteral("Start Year"), QStringLiteral("StartYear")));
    m_endYear = node.AddChild(CreateTextTreeObject(&node, QStringLiteral("End Year"), QStringLiteral("EndYear")));
    m_startYear->SetText(QStringLiteral("default"));
    m_endYear->SetText(QStringLiteral("default"));
}

QString TSimulationPeriod::GetEvaporationProblem() const
{
    // Without a climate template the answer is empty; GetLinkStatusText tells of the missing
    // station. Asking for the dates also refreshes the climate start index.
    const TTimeSeriesDataTemplate* climate = m_links.GetStationTemplate();
    return climate ? climate->GetEvaporationProblem(GetStartDate(), GetDays()) : QString();
}

// ---- Readiness -------------------------------------------------------------------------------------

bool TSimulationPeriod::IsReady() const
{
    // The ticked years play no part here; GetRunProblem is where they are checked.
    if (!m_links.HasRequiredLinks())
        return false;
    if (m_links.GetStationPointer()->IsIncomplete() || m_links.GetSoilPointer()->IsIncomplete())
        return false;
    for (TOptionKind kind : {TOptionKind::Vegetation, TOptionKind::Tillage})
        for (auto* p : m_links.Options(kind))
            if (p->IsIncomplete())
                return false;
    if (m_links.GetIrrigationPointer()->IsIncomplete())
        return false;
    for (auto* p : m_links.Options(TOptionKind::Pesticide))
        if (p->IsIncomplete())
            return false;
    for (auto* p : {m_links.GetPhosphorusPointer(), m_links.GetNitratePointer(), m_links.GetSolutesPointer(),
                    m_links.GetModelOptionsPointer()})
        if (p->IsIncomplete())
            return false;
    return GetEvaporationProblem().isEmpty();
}

QString TSimulationPeriod::GetRunProblem() const
{
    if (!m_links.HasRequiredLinks())
        return QStringLiteral("it is not ready to simulate (") + GetLinkStatusText() + QLatin1Char(')');
    // The links in the order IsReady tests them, so the first incomplete one gives the message.
    std::vector<TDataTemplatePointerTreeObject*> links{m_links.GetStationPointer(), m_links.GetSoilPointer()};
    for (TOptionKind kind : {TOptionKind::Vegetation, TOptionKind::Tillage})
        links.insert(links.end(), m_links.Options(kind).begin(), m_links.Options(kind).end());
    links.push_back(m_links.GetIrrigationPointer());
    links.insert(links.end(), m_links.Options(TOptionKind::Pesticide).begin(),
                 m_links.Options(TOptionKind::Pesticide).end());
    for (auto* p : {m_links.GetPhosphorusPointer(), m_links.GetNitratePointer(), m_links.GetSolutesPointer(),
                    m_links.GetModelOptionsPointer()})
        links.push_back(p);
    for (TDataTemplatePointerTreeObject* link : links)
        if (link->IsIncomplete()) {
            // The template's own account of its problem comes first; the file name is the
            // fallback.
            const QString problem = link->GetDataTemplate()->GetProblemText();
            return problem.isEmpty()
                       ? QStringLiteral("the template ") + link->GetDataTemplate()->GetExpandedFileName() +
                             QStringLiteral(" is not complete")
                       : problem;
        }
    if (const QString problem = GetEvaporationProblem(); !problem.isEmpty())
        return problem;
    // A ticked year is the run's bound: it must be a year of the climate record.
    struct TBound
    {
        const TTextTreeObject* node;
        const char* name;
    };
    const TBound bounds[] = {{m_startYear, "start year"}, {m_endYear, "end year"}};
    const TTimeSeriesDataTemplate* climate = m_links.GetStationTemplate();
    // With a date missing there is no range to hold the years against, and just the number and
    // order checks apply.
    const bool period = climate && !IsMissing(climate->GetStartDate()) && !IsMissing(climate->GetEndDate());
    int years[2] = {0, 0};
    bool ticked[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        const TTextTreeObject* node = bounds[i].node;
        if (!node || node->GetCheckType() != kCheckTypeCheckBox || node->GetCheckState() != kCheckStateChecked)
            continue;
        const QString text = node->GetText().trimmed();
        const auto year = ParseInteger(text);
        if (!year)
            return QStringLiteral("the ") + QLatin1String(bounds[i].name) + QStringLiteral(" \"") + text +
                   QStringLiteral("\" is not a year");
        // Both end years count as inside: with a record of 1990 to 2000, 1990 and 2000 pass while
        // 1989 and 2001 are turned down.
        if (period && (*year < YearOf(climate->GetStartDate()) || *year > YearOf(climate->GetEndDate())))
            return QStringLiteral("the ") + QLatin1String(bounds[i].name) + QLatin1Char(' ') +
                   QString::number(*year) + QStringLiteral(" is outside the climate record (") +
                   QString::number(YearOf(climate->GetStartDate())) + QStringLiteral(" to ") +
                   QString::number(YearOf(climate->GetEndDate())) + QLatin1Char(')');
        years[i] = static_cast<int>(*year);
        ticked[i] = true;
    }
    // Equal years pass, as they make a run within one year. A single ticked year needs no such
    // test, being held to the record above.
    if (ticked[0] && ticked[1] && years[0] > years[1])
        return QStringLiteral("the start year ") + QString::number(years[0]) +
               QStringLiteral(" is after the end year ") + QString::number(years[1]);
    return {};
}

QString TSimulationPeriod::GetLinkStatusText() const
{
    // This asks whether templates are linked, not whether they are complete, and looks at the
    // first vegetation option alone. Each test below leans on those above having failed: `c && s`
    // is reached with v false, so vegetation is what is missing.
    const bool c = m_links.GetStationPointer()->HasDataTemplate();
    const bool s = m_links.GetSoilPointer()->HasDataTemplate();
    const auto& vegetation = m_links.Options(TOptionKind::Vegetation);
    const bool v = !vegetation.empty() && vegetation.front()->HasDataTemplate();
    if (c && s && v)
        return GetEvaporationProblem().isEmpty() ? QString() : QStringLiteral("No Evaporation Data");
    if (c && s)
        return QStringLiteral("Missing Veg");
    if (c && v)
        return QStringLiteral("Missing Soil");
    if (c)
        return QStringLiteral("Missing Soil, Veg");
    if (s && v)
        return QStringLiteral("Missing Location");
    if (s)
        return QStringLiteral("Missing Location & Veg");
    if (v)
        return QStringLiteral("Missing Location & Soil");
    return QStringLiteral("Missing Location, Soil, Veg");
}

// ---- Run period -------------------------------------------------------------------------------------

TDateTime TSimulationPeriod::GetStartDate() const
{
    const TTimeSeriesDataTemplate* climate = m_links.GetStationTemplate();
    // The last date is needed too, since the ticked year is held against it. This return leaves
    // the climate start index as it was.
    if (!climate || IsMissing(climate->GetStartDate()) || IsMissing(climate->GetEndDate()))
        return 0;
    const TDateTime first = climate->GetStartDate();
    const TDateTime last = climate->GetEndDate();
    TDateTime start = first;
    int year = 0;
    // The year must come after the record's first year: with a record from 15 March 1990 to 2000,
    // 1995 starts the run on 1 January 1995, but 1990 keeps 15 March, as the record has no earlier
    // day.
    if (TickedYear(m_startYear, year) && YearOf(first) < year && year <= YearOf(last))
        start = EncodeDate(year, 1, 1) + kEndOfDay;
    // No run starts before 1900. If the record ends earlier than that, the start falls after the
    // end and GetDays gives 0.
    if (start < EncodeDate(1900, 1, 1))
        start = EncodeDate(1900, 1, 1);
    // Counts from 0 at the record's first day. The half rounds to the nearest day, so a difference
    // stored as 364.9999999 gives 365 where truncation alone would give 364.
    m_climateStartIndex = static_cast<int>(std::trunc(start - first + 0.5));
    return start;
}

TDateTime TSimulationPeriod::GetEndDate() const
{
    const TTimeSeriesDataTemplate* climate = m_links.GetStationTemplate();
    if (!climate || IsMissing(climate->GetStartDate()) || IsMissing(climate->GetEndDate()))
        return 0;
    const TDateTime first = climate->GetStartDate();
    const TDateTime last = climate->GetEndDate();
    int year = 0;
    // The record's last year keeps the record's last day, which may fall before 31 December; an
    // earlier year ends on its own 31 December.
    if (TickedYear(m_endYear, year) && YearOf(first) <= year && year < YearOf(last))
        return EncodeDate(year, 12, 31) + kEndOfDay;
    return last;
}

int TSimulationPeriod::GetDays() const
{
    const TDateTime start = GetStartDate();
    const TDateTime end = GetEndDate();
    // The two zeros of a missing climate record end here, as do equal dates.
    if (!(start < end))
        return 0;
    // First and last day both count, hence the 1: 1 January and 31 December 2001 lie 364 days
    // apart and make 365.
    return static_cast<int>(std::trunc(end - start + 0.5)) + 1;
}

} // namespace qy
