#pragma once
// TCaptionBar: the strip along the bottom of the main window. At its left
// the long hint of the control under the mouse; at its right, the first that
// applies of: the data files being loaded with their progress, the current
// output manager's status ("Simulating ...") with the calculation progress,
// or the size of the current analysis's display area. While the files'
// progress or a status shows, the hint is left out: the two share the bar's
// text area and are never drawn over each other. Its right-most pixels
// are the verification hot zone: with a verification project open, hovering
// there tells whether the model still verifies, and a double-click shows the
// verification report. Main thread only.

#include <QWidget>
#include <functional>

namespace qy {

class TProgramManager;

class TCaptionBar : public QWidget
{
    Q_OBJECT
public:
    explicit TCaptionBar(QWidget* parent = nullptr);

    // The program whose state is shown (null: nothing but the hint).
    void SetProgramManager(TProgramManager* program) { m_program = program; }
    // The long hint of the control under the mouse.
    void SetHint(const QString& hint);
    const QString& GetHint() const { return m_hint; }
    // The data files' loading progress: stored and repainted when it
    // changes, and repainted at 0 and 100 whatever it was.
    void SetFileProgress(int percent);
    int GetFileProgress() const { return m_fileProgress; }
    // The size shown as the analysis's display area.
    std::function<QSize()> OutputSize;

    // The text the bar shows at its right now (empty: none).
    QString GetShownStatus() const;
    int GetShownPercent() const;
    // What the bar showed at its right when it was last painted.
    const QString& GetPaintedStatus() const { return m_paintedStatus; }
    // The hint drawn at the last paint (none while a status shows).
    const QString& GetPaintedHint() const { return m_paintedHint; }
    // The percent of the progress bar drawn at the last paint (-1: none).
    int GetPaintedPercent() const { return m_paintedPercent; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString VerificationHint() const;

    TProgramManager* m_program = nullptr;
    QString m_hint;
    int m_fileProgress = 0;
    int m_lastX = -1;
    QString m_paintedStatus;
    QString m_paintedHint;
    int m_paintedPercent = -1;
};

} // namespace qy
