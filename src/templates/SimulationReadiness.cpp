#include "templates/SimulationObject.h"

#include <QLocale>

namespace qy {

// ---- Readiness and status -------------------------------------------------------------------------

bool TSimulationObject::GetReadyToSimulate() const
{
    return m_period->IsReady();
}

QString TSimulationObject::GetRunProblem() const
{
    return m_period->GetRunProblem();
}

bool TSimulationObject::UpdateReadiness()
{
    try {
        if (!m_links->HasRequiredLinks())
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
    if (QString text = m_period->GetLinkStatusText(); !text.isEmpty())
        return text;
    if (GetReadyToSimulate() && m_output && m_output->GetVolumeBalanceError() > 1)
        return QStringLiteral("VBE = ") + QLocale::c().toString(m_output->GetVolumeBalanceError(), 'f', 0);
    return {};
}

} // namespace qy
