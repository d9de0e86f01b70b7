/*
 * Holds the analysis page's state: m_current, moved by SetCurrentAnalysisIndex, picks the m_pages
 * entry that GetProjectPage and SetProjectPage work on.
 */
#include "AnalysisPages.h"

namespace qy {

namespace {
constexpr const char* kCaptions[TAnalysisPages::kAnalysisCount] = {
    "Time-series", "Water-balance summaries", "Monthly statistics", "Probability distributions",
    "Scatter plots"};
}

QString TAnalysisPages::AnalysisCaption(int index)
{
    if (index < 0 || index >= kAnalysisCount)
        return {};
    return QString::fromLatin1(kCaptions[index]);
}

void TAnalysisPages::SetCurrentAnalysisIndex(int index)
{
    // Other values leave m_current as it was, so it stays at -1 or a valid array index.
    if (index >= 0 && index < kAnalysisCount)
        m_current = index;
}

int TAnalysisPages::GetProjectPage() const
{
    return m_current < 0 ? 0 : m_pages[static_cast<std::size_t>(m_current)];
}

void TAnalysisPages::SetProjectPage(int page)
{
    if (m_current >= 0)
        m_pages[static_cast<std::size_t>(m_current)] = page;
}

void TAnalysisPages::SetRunning(bool running)
{
    m_running = running;
    // A finished run leaves no stale status caption.
    if (!running)
        m_caption.clear();
}

void TAnalysisPages::RefreshView()
{
    if (OnRefresh)
        OnRefresh();
}

} // namespace qy
