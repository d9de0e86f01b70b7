#include "templates/SimulationObject.h"

#include "templates/DataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QLocale>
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

constexpr double kEndOfDay = 86399999.0 / 86400000.0;

// Why the simulation's climate gives no evaporative demand; empty when it does.
QString EvaporationProblem(const TSimulationObject& simulation)
{
    const TTimeSeriesDataTemplate* climate = simulation.GetStationTemplate();
    return climate ? climate->GetEvaporationProblem(simulation.GetSimulationStartDate(),
                                                    simulation.GetDaysInSimulation())
                   : QString();
}

// A ticked year node's year; false when unticked or not a number.
bool TickedYear(const TTextTreeObject* node, int& year)
{
    if (!node || node->GetCheckType() != kCheckTypeCheckBox || node->GetCheckState() != kCheckStateChecked)
        return false;
    const auto v = ParseInteger(node->GetText().trimmed());
    if (!v)
        return false;
    year = static_cast<int>(*v);
    return true;
}
} // namespace

// ---- Readiness and status -------------------------------------------------------------------------

bool TSimulationObject::GetReadyToSimulate() const
{
    if (!m_station->HasDataTemplate() || !m_soil->HasDataTemplate() || m_vegetation.empty() ||
        !m_vegetation.front()->HasDataTemplate())
        return false;
    if (m_station->IsIncomplete() || m_soil->IsIncomplete())
        return false;
    for (auto* p : m_vegetation)
        if (p->IsIncomplete())
            return false;
    for (auto* p : m_tillage)
        if (p->IsIncomplete())
            return false;
    if (m_irrigation->IsIncomplete())
        return false;
    for (auto* p : m_pesticide)
        if (p->IsIncomplete())
            return false;
    for (auto* p : {m_phosphorus, m_nitrate, m_solutes, m_modelOptions})
        if (p->IsIncomplete())
            return false;
    return EvaporationProblem(*this).isEmpty();
}

QString TSimulationObject::GetRunProblem() const
{
    if (!m_station->HasDataTemplate() || !m_soil->HasDataTemplate() || m_vegetation.empty() ||
        !m_vegetation.front()->HasDataTemplate())
        return QStringLiteral("it is not ready to simulate (") + GetStatusText() + QLatin1Char(')');
    std::vector<TDataTemplatePointerTreeObject*> links{m_station, m_soil};
    links.insert(links.end(), m_vegetation.begin(), m_vegetation.end());
    links.insert(links.end(), m_tillage.begin(), m_tillage.end());
    links.push_back(m_irrigation);
    links.insert(links.end(), m_pesticide.begin(), m_pesticide.end());
    for (auto* p : {m_phosphorus, m_nitrate, m_solutes, m_modelOptions})
        links.push_back(p);
    for (TDataTemplatePointerTreeObject* link : links)
        if (link->IsIncomplete()) {
            const QString problem = link->GetDataTemplate()->GetProblemText();
            return problem.isEmpty()
                       ? QStringLiteral("the template ") + link->GetDataTemplate()->GetExpandedFileName() +
                             QStringLiteral(" is not complete")
                       : problem;
        }
    if (const QString problem = EvaporationProblem(*this); !problem.isEmpty())
        return problem;
    // A ticked year is the run's bound: it must be a year of the climate record.
    struct TBound
    {
        const TTextTreeObject* node;
        const char* name;
    };
    const TBound bounds[] = {{m_startYear.get(), "start year"}, {m_endYear.get(), "end year"}};
    const TTimeSeriesDataTemplate* climate = GetStationTemplate();
    const bool period = climate && !IsMissing(climate->GetStartDate()) && !IsMissing(climate->GetEndDate());
    int years[2] = {0, 0};
    bool ticked[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        const TTextTreeObject* node = bounds[i].node;
        if (node->GetCheckType() != kCheckTypeCheckBox || node->GetCheckState() != kCheckStateChecked)
            continue;
        const QString text = node->GetText().trimmed();
        const auto year = ParseInteger(text);
        if (!year)
            return QStringLiteral("the ") + QLatin1String(bounds[i].name) + QStringLiteral(" \"") + text +
                   QStringLiteral("\" is not a year");
        if (period && (*year < YearOf(climate->GetStartDate()) || *year > YearOf(climate->GetEndDate())))
            return QStringLiteral("the ") + QLatin1String(bounds[i].name) + QLatin1Char(' ') +
                   QString::number(*year) + QStringLiteral(" is outside the climate record (") +
                   QString::number(YearOf(climate->GetStartDate())) + QStringLiteral(" to ") +
                   QString::number(YearOf(climate->GetEndDate())) + QLatin1Char(')');
        years[i] = static_cast<int>(*year);
        ticked[i] = true;
    }
    if (ticked[0] && ticked[1] && years[0] > years[1])
        return QStringLiteral("the start year ") + QString::number(years[0]) +
               QStringLiteral(" is after the end year ") + QString::number(years[1]);
    return {};
}

bool TSimulationObject::UpdateReadiness()
{
    try {
        const bool linked = m_station->HasDataTemplate() && m_soil->HasDataTemplate() &&
                            !m_vegetation.empty() && m_vegetation.front()->HasDataTemplate();
        if (!linked)
            return false;
        const bool ready = GetReadyToSimulate();
        SetCheckType(ready ? kCheckTypeCheckBox : kCheckTypeNone);
        return ready;
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("GetReadyToSimulate"));
        return false;
    }
}

bool TSimulationObject::CanRun() const
{
    return GetModified() && GetReadyToSimulate();
}

void TSimulationObject::RunInputsTaken()
{
    m_runInputsCount = GetModificationCount();
}

void TSimulationObject::RunCompleted()
{
    // An edit while the run was under way marked the node again: its results
    // stay out of date and the next run takes the edit.
    if (m_runInputsCount && *m_runInputsCount == GetModificationCount())
        SetModified(false);
    m_runInputsCount.reset();
    if (IsConnected())
        GetTree()->InvalidateNode(GetNode());
}

QString TSimulationObject::GetStatusText() const
{
    const bool c = m_station->HasDataTemplate();
    const bool s = m_soil->HasDataTemplate();
    const bool v = !m_vegetation.empty() && m_vegetation.front()->HasDataTemplate();
    if (c && s && v) {
        if (!EvaporationProblem(*this).isEmpty())
            return QStringLiteral("No Evaporation Data");
        if (GetReadyToSimulate() && m_output && m_output->GetVolumeBalanceError() > 1)
            return QStringLiteral("VBE = ") +
                   QLocale::c().toString(m_output->GetVolumeBalanceError(), 'f', 0);
        return {};
    }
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

TDateTime TSimulationObject::GetSimulationStartDate() const
{
    const TTimeSeriesDataTemplate* climate = GetStationTemplate();
    if (!climate || IsMissing(climate->GetStartDate()) || IsMissing(climate->GetEndDate()))
        return 0;
    const TDateTime first = climate->GetStartDate();
    const TDateTime last = climate->GetEndDate();
    TDateTime start = first;
    int year = 0;
    if (TickedYear(m_startYear.get(), year) && YearOf(first) < year && year <= YearOf(last))
        start = EncodeDate(year, 1, 1) + kEndOfDay;
    if (start < EncodeDate(1900, 1, 1))
        start = EncodeDate(1900, 1, 1);
    m_climateStartIndex = static_cast<int>(std::trunc(start - first + 0.5));
    return start;
}

TDateTime TSimulationObject::GetSimulationEndDate() const
{
    const TTimeSeriesDataTemplate* climate = GetStationTemplate();
    if (!climate || IsMissing(climate->GetStartDate()) || IsMissing(climate->GetEndDate()))
        return 0;
    const TDateTime first = climate->GetStartDate();
    const TDateTime last = climate->GetEndDate();
    int year = 0;
    if (TickedYear(m_endYear.get(), year) && YearOf(first) <= year && year < YearOf(last))
        return EncodeDate(year, 12, 31) + kEndOfDay;
    return last;
}

int TSimulationObject::GetDaysInSimulation() const
{
    const TDateTime start = GetSimulationStartDate();
    const TDateTime end = GetSimulationEndDate();
    if (!(start < end))
        return 0;
    return static_cast<int>(std::trunc(end - start + 0.5)) + 1;
}

} // namespace qy
