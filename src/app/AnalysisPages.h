#pragma once
// TAnalysisPages: the output manager of the analysis page while its analysis
// views are not part of the program. It knows the five analyses by their
// captions, which one the page shows, the input page each shows, and the
// running flag and status caption of the main engine's runs; the analysis
// host window shows the current analysis's caption over an empty page.
// Main thread only.

#include "project/ProjectInterfaces.h"

#include <QString>
#include <array>
#include <functional>

namespace qy {

class TAnalysisPages : public IAnalysisManager
{
public:
    static constexpr int kAnalysisCount = 5;
    // The caption of an analysis view; empty outside 0 to 4.
    static QString AnalysisCaption(int index);

    void SetCurrentAnalysisIndex(int index) override;
    int GetCurrentAnalysisIndex() const override { return m_current; }
    // The page of the current analysis (the Scenarios page when none is current).
    int GetProjectPage() const override;
    void SetProjectPage(int page) override;
    QString GetCaption() const override { return m_caption; }
    void SetCaption(const QString& text) override { m_caption = text; }
    bool IsRunning() const override { return m_running; }
    void SetRunning(bool running) override;
    void RefreshView() override;

    // Called after every refresh (the host window redraws its page).
    std::function<void()> OnRefresh;

private:
    int m_current = -1;
    std::array<int, kAnalysisCount> m_pages{0, 0, 0, 0, 0};
    QString m_caption;
    bool m_running = false;
};

} // namespace qy
