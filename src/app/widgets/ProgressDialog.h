#pragma once
// T_ProgressDialog: the small borderless box that shows a caption and a
// percentage bar while long work runs. The program keeps one for the
// sensitivity passes (it follows their progress, which may arrive from the
// sensitivity thread and is handed to the main thread); other work makes a
// short-lived one and steps it directly. The box can be dragged by its
// frame, caption or bar.

#include "app/MainWindowRules.h"
#include "core/DataContainerTreeObject.h"
#include "core/Tools.h"
#include "sensitivity/SensitivityEngine.h"

#include <QPoint>
#include <QWidget>

class QLabel;

namespace qy {

class T_ProgressDialog : public QWidget, public ISensitivityProgress, public IProgressSteps
{
    Q_OBJECT
public:
    explicit T_ProgressDialog(QWidget* parent = nullptr);

    // The caption; the bar goes back to 0 percent.
    void SetCaption(const QString& text);
    QString GetCaption() const;
    // The caption's colour and the frame's (0x00BBGGRR).
    void SetColour(TColor colour);
    void SetMaxValue(int steps) { m_counter.SetMaxValue(steps); }
    void SetPosition(int steps);
    void StepIt() override { SetPosition(m_counter.GetPosition() + 1); }
    // Shows that percent whatever the maximum (the passes' progress).
    void SetPercent(int percent);
    int GetShownPercent() const { return m_counter.GetPercent(); }
    // How often the bar was asked to repaint (tests watch it).
    int GetRepaintCount() const { return m_repaints; }

    // ---- ISensitivityProgress (any thread) ----------------------------------------------
    void PassStarted() override;
    void Progress(int percent) override;
    void PassEnded() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void RepaintBar();

    class TBar;
    QLabel* m_caption = nullptr;
    TBar* m_bar = nullptr;
    TColor m_colour = 0xFF0000;
    TProgressCounter m_counter;
    int m_repaints = 0;
    bool m_dragging = false;
    QPoint m_dragStart;
    QPoint m_startPosition;
};

} // namespace qy
