#pragma once
// The state behind the project load-status window: twenty fixed steps, the
// running step with its item count, item progress and percentage, and the
// item count recorded for every step. The window draws it; the project
// reader and the program manager advance it. Every change that the window
// must show asks for a repaint through OnRepaint.

#include "core/DataContainerTreeObject.h"

#include <QString>
#include <array>
#include <functional>

namespace qy {

class TProjectLoadStatus : public ILoadStatus
{
public:
    static constexpr int kStepCount = 20;

    // Makes the step the running one: item count 1, item progress 1, percent 0; repaints.
    void SetStep(int step);
    // The running step's item count, also recorded as that step's count; no repaint.
    void SetStepItemCount(int count) override;
    // Item progress; the percent becomes index / count * 100 (truncated) and a
    // changed percent repaints; with a count of 0 the percent becomes 100 and repaints.
    void SetStepItemProgress(int index) override;
    // Passed on to OnReadProgress.
    void SetReadProgress(int percent) override
    {
        if (OnReadProgress)
            OnReadProgress(percent);
    }

    int GetCurrentStep() const { return m_currentStep; }
    int GetItemCount() const { return m_itemCount; }
    int GetItemProgress() const { return m_itemProgress; }
    int GetPercent() const { return m_percent; }
    int GetStepCount(int step) const;

    void SetSubtitleText(const QString& text) { m_subtitle = text; }
    const QString& GetSubtitleText() const { return m_subtitle; }

    // The label of a step's row ("Loading project attributes", ...).
    static QString GetStepLabel(int step);
    // What a row shows beside its label: the done text ("Loaded 3",
    // "Connected 0", "Initialised ", "Setup ") below the running step, empty
    // for the running step (it shows a bar) and for the steps to come.
    QString GetStatusText(int step) const;

    std::function<void()> OnRepaint;
    // Told the percent of each folder read; empty: nobody is told.
    std::function<void(int)> OnReadProgress;

private:
    void Repaint();

    int m_currentStep = 0;
    int m_itemCount = 0;
    int m_itemProgress = 0;
    int m_percent = 0;
    std::array<int, kStepCount> m_stepCounts{};
    QString m_subtitle;
};

} // namespace qy
