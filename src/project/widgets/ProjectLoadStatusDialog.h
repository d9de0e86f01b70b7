#pragma once
// T_ProjectLoadStatusDialog: the borderless window on top while a project is
// read: "Opening Quillaby Project...", the file, and the twenty steps, each
// done (with its count), running (a bar with its percentage) or to come.
// It draws a TProjectLoadStatus and repaints at once when the status asks,
// since the reading keeps the event loop busy.

#include <QWidget>

namespace qy {

class TProjectLoadStatus;

class T_ProjectLoadStatusDialog : public QWidget
{
    Q_OBJECT
public:
    explicit T_ProjectLoadStatusDialog(TProjectLoadStatus& status, QWidget* parent = nullptr);
    ~T_ProjectLoadStatusDialog() override;

    // The rectangle of a step's row.
    QRect GetRowRect(int step) const;
    // The status area of a step's row (the done text or the bar).
    QRect GetStatusRect(int step) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A message that opens while the project is read (a modal box blocks
    // this window) is not left behind a window that stays on top: the
    // window goes for the rest of the reading.
    bool event(QEvent* event) override;

private:
    void LayOut();

    TProjectLoadStatus& m_status;
    QFont m_titleFont, m_subtitleFont, m_rowFont;
    int m_titleBottom = 0, m_subtitleBottom = 0, m_rowHeight = 0, m_labelWidth = 0;
};

} // namespace qy
