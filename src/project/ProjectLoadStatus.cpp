/*
 * Keeps the progress of a project load as plain numbers and turns them into the texts of the step
 * rows. A step is started first, then given its item count, then its item progress, because
 * starting a step resets all three numbers. The recorded counts outlive their step and feed the
 * texts of finished rows.
 */
#include "ProjectLoadStatus.h"

namespace qy {

namespace {
// Indexed by step number, so the order must match the ranges in GetStatusText: 0 to 15 load, 16
// and 17 connect.
const char* const kLabels[TProjectLoadStatus::kStepCount] = {
    "Loading project attributes",
    "Loading climate data",
    "Loading imported data",
    "Loading soil templates",
    "Loading vegetation templates",
    "Loading tillage templates",
    "Loading irrigation templates",
    "Loading pesticide templates",
    "Loading phosphorus templates",
    "Loading nitrate templates",
    "Loading solute templates",
    "Loading model options templates",
    "Loading simulations",
    "Loading sensitivity analysis records",
    "Loading batch-process configurations",
    "Loading parameter filter settings",
    "Connecting sensitivity analysis",
    "Connecting batch processes",
    "Initialising project",
    "Preparing project GUI",
};
} // namespace

void TProjectLoadStatus::SetStep(int step)
{
    m_currentStep = step;
    m_itemCount = 1;
    m_itemProgress = 1;
    m_percent = 0;
    Repaint();
}

void TProjectLoadStatus::SetStepItemCount(int count)
{
    m_itemCount = count;
    // A step outside the table records nothing, which keeps the write inside the array.
    if (m_currentStep >= 0 && m_currentStep < kStepCount)
        m_stepCounts[static_cast<std::size_t>(m_currentStep)] = count;
}

void TProjectLoadStatus::SetStepItemProgress(int index)
{
    m_itemProgress = index;
    if (m_itemCount != 0) {
        // Divided as double, since integers would give 0 until the last item; item 2 of 3 gives
        // 66. With 1000 items, items 11 to 19 all give 1 and cause no further repaint.
        const int percent = static_cast<int>(static_cast<double>(index) / m_itemCount * 100.0);
        if (percent != m_percent) {
            m_percent = percent;
            Repaint();
        }
    } else {
        m_percent = 100;
        Repaint();
    }
}

int TProjectLoadStatus::GetStepCount(int step) const
{
    if (step < 0 || step >= kStepCount)
        return 0;
    return m_stepCounts[static_cast<std::size_t>(step)];
}

QString TProjectLoadStatus::GetStepLabel(int step)
{
    if (step < 0 || step >= kStepCount)
        return {};
    return QString::fromLatin1(kLabels[step]);
}

QString TProjectLoadStatus::GetStatusText(int step) const
{
    if (step < 0 || step >= kStepCount || step >= m_currentStep)
        return {};
    if (step <= 15)
        return QStringLiteral("Loaded ") + QString::number(GetStepCount(step));
    if (step <= 17)
        return QStringLiteral("Connected ") + QString::number(GetStepCount(step));
    if (step == 18)
        return QStringLiteral("Initialised ");
    return QStringLiteral("Setup ");
}

void TProjectLoadStatus::Repaint()
{
    if (OnRepaint)
        OnRepaint();
}

} // namespace qy
