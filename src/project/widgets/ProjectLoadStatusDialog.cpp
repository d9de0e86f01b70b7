/*
 * Paints the progress of a project being read, straight from a status object owned elsewhere. The
 * constructor measures the fonts once and fixes the window's size; the row rectangles and
 * paintEvent work from those measures. Each change reaches the window through the OnRepaint
 * callback it installs in the status, and painting then pulls texts, step and percentage from the
 * same status. The status must outlive the window, whose destructor still writes to it.
 */
#include "ProjectLoadStatusDialog.h"

#include "core/widgets/WidgetTools.h"
#include "project/ProjectLoadStatus.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace qy {

namespace {
const QColor kBlue(0, 128, 255);
const QColor kGreen(0, 128, 0);

QFont Font(int points)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(points);
    return font;
}
} // namespace

T_ProjectLoadStatusDialog::T_ProjectLoadStatusDialog(TProjectLoadStatus& status, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_status(status)
{
    setObjectName(QStringLiteral("T_ProjectLoadStatusDialog"));
    // Promises that paintEvent covers the whole window, which its white fill does; Qt then does
    // not erase the background first, and the frequent repaints do not flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Showing the window leaves the keyboard focus where it is.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_titleFont = Font(18);
    m_subtitleFont = Font(12);
    m_rowFont = Font(10);
    // Measures the three fonts, so it has to come after they are set.
    LayOut();
    m_status.OnRepaint = [this] {
        // The reading runs on this thread: paint now, not when the loop is free again.
        if (isVisible())
            repaint();
    };
}

T_ProjectLoadStatusDialog::~T_ProjectLoadStatusDialog()
{
    // The callback captures this window; left in place, the status would call into a destroyed
    // object.
    m_status.OnRepaint = nullptr;
}

bool T_ProjectLoadStatusDialog::event(QEvent* event)
{
    // Once hidden, the window also stops painting, because OnRepaint tests isVisible(). Nothing in
    // this class shows it again.
    if (event->type() == QEvent::WindowBlocked)
        hide();
    return QWidget::event(event);
}

void T_ProjectLoadStatusDialog::LayOut()
{
    const int width = 818 * logicalDpiX() / 96;
    m_titleBottom = QFontMetrics(m_titleFont).height() + 1;
    m_subtitleBottom = m_titleBottom + QFontMetrics(m_subtitleFont).height() + 1;
    const QFontMetrics rows(m_rowFont);
    m_rowHeight = rows.height();
    // This one text sets the width of the label column for all steps; a step label wider than it
    // would not fit.
    m_labelWidth = rows.horizontalAdvance(QStringLiteral("Loading batch-process configurations"));
    // GetRowRect needs the subtitle's bottom and the row height, so both are set above. The height
    // then leaves one blank row's height below the last step.
    const int lastBottom = GetRowRect(TProjectLoadStatus::kStepCount - 1).bottom();
    setFixedSize(width, lastBottom + 1 + m_rowHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QRect T_ProjectLoadStatusDialog::GetRowRect(int step) const
{
    // Rows are one pixel apart: with m_subtitleBottom 50 and a row height of 16, step 2 starts at
    // 51 + 2 * 17 = 85.
    const int top = m_subtitleBottom + 1 + step * (m_rowHeight + 1);
    return QRect(1, top, 818 * logicalDpiX() / 96 - 2, m_rowHeight);
}

QRect T_ProjectLoadStatusDialog::GetStatusRect(int step) const
{
    const QRect row = GetRowRect(step);
    return QRect(row.left() + m_labelWidth + 5, row.top(), 140 * logicalDpiX() / 96, row.height());
}

void T_ProjectLoadStatusDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(kBlue);
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so both are
    // reduced by one to keep the right and bottom lines visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    painter.setFont(m_titleFont);
    painter.drawText(QRect(5, 1, width() - 6, m_titleBottom), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Opening Quillaby Project..."));
    painter.setFont(m_subtitleFont);
    painter.setPen(Qt::black);
    painter.drawText(QRect(5, m_titleBottom, width() - 6, m_subtitleBottom - m_titleBottom),
                     Qt::AlignLeft | Qt::AlignTop, m_status.GetSubtitleText());

    painter.setFont(m_rowFont);
    for (int step = 0; step < TProjectLoadStatus::kStepCount; ++step) {
        const QRect row = GetRowRect(step);
        painter.setPen(Qt::black);
        painter.drawText(QRect(row.left(), row.top(), m_labelWidth, row.height()),
                         Qt::AlignRight | Qt::AlignVCenter, TProjectLoadStatus::GetStepLabel(step));
        const QRect status = GetStatusRect(step);
        // Steps before the current one show their result, the current one its bar; later steps get
        // neither and show the label alone.
        if (step < m_status.GetCurrentStep()) {
            painter.setPen(kGreen);
            painter.drawText(status, Qt::AlignLeft | Qt::AlignVCenter, m_status.GetStatusText(step));
        } else if (step == m_status.GetCurrentStep()) {
            painter.setPen(kBlue);
            DrawProgressBar(painter, m_status.GetPercent(), status);
        }
    }
}

} // namespace qy
