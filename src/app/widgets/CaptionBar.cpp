/*
 * Draws the strip that shows a hint at the left and a status with progress, or the output size, at
 * the right. Setters store a value and ask for a repaint; paintEvent then takes the content afresh
 * from CaptionBarContent and records what it really drew in the m_painted fields. Mouse moves near
 * the right edge turn the verification report into a tooltip and a hint, and a double-click there
 * opens the full report through the program's prompt.
 */
#include "CaptionBar.h"

#include "app/MainWindowRules.h"
#include "core/widgets/WidgetTools.h"
#include "engine/VerificationStatus.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace qy {

namespace {
// 0x00BBGGRR colours of the bar.
constexpr TColor kHintColour = 0xFF8000;
constexpr TColor kStatusColour = 0x8000FF;
constexpr int kBarHeight = 23;

QFont BarFont(int points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(AdjustFontSizeForScreen(points));
    return font;
}
} // namespace

TCaptionBar::TCaptionBar(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, so hovering would
    // neither show the verification hint nor update m_lastX.
    setMouseTracking(true);
    setFixedHeight(sizeHint().height());
    // Qt no longer clears the background before painting, so paintEvent must fill the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize TCaptionBar::sizeHint() const
{
    // The base height scales with the screen: at 144 dots per inch 23 * 144 / 96 gives 34 in whole
    // numbers. A tall font wins when its height plus 6 is more.
    const int height = qMax(kBarHeight * logicalDpiY() / 96, fontMetrics().height() + 6);
    return {400, height};
}

void TCaptionBar::SetHint(const QString& hint)
{
    // An unchanged hint asks for no repaint, which matters because mouse moves in the hot zone set
    // the same text again and again.
    if (hint == m_hint)
        return;
    m_hint = hint;
    update();
}

void TCaptionBar::SetFileProgress(int percent)
{
    if (percent != m_fileProgress) {
        m_fileProgress = percent;
        update();
    }
    if (percent == 0 || percent == 100)
        update();
}

// Works the text out from the present state as paintEvent does, so it can be ahead of
// m_paintedStatus until the next repaint. Without an OutputSize callback the size is the invalid
// QSize, -1 by -1.
QString TCaptionBar::GetShownStatus() const
{
    if (!m_program)
        return {};
    const QSize size = OutputSize ? OutputSize() : QSize();
    return CaptionBarContent(*m_program, m_fileProgress, size.width(), size.height()).text;
}

int TCaptionBar::GetShownPercent() const
{
    if (!m_program)
        return 0;
    const QSize size = OutputSize ? OutputSize() : QSize();
    return CaptionBarContent(*m_program, m_fileProgress, size.width(), size.height()).percent;
}

void TCaptionBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const TCaptionBarAreas areas = CaptionBarAreas(width(), height());
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::gray);
    painter.drawLine(areas.bar.topLeft(), areas.bar.topRight());

    painter.setFont(BarFont(12));
    // Cleared on each paint, so that a part not drawn this time reads as empty, and -1 tells "no
    // progress bar" from a bar at 0.
    m_paintedStatus.clear();
    m_paintedHint.clear();
    m_paintedPercent = -1;
    using TKind = TCaptionBarContent::TKind;
    TCaptionBarContent content;
    if (m_program) {
        const QSize size = OutputSize ? OutputSize() : QSize();
        content = CaptionBarContent(*m_program, m_fileProgress, size.width(), size.height());
    }
    // The status with its progress and the hint share the text area: while a
    // status shows, the hint waits, so the two are never drawn over each other.
    const bool status = m_program && (content.kind == TKind::LoadingFiles || content.kind == TKind::Status);
    if (!m_hint.isEmpty() && !status) {
        painter.setPen(ToQColor(kHintColour));
        painter.drawText(areas.text, Qt::AlignLeft | Qt::AlignVCenter, m_hint);
        m_paintedHint = m_hint;
    }
    if (!m_program)
        return;
    m_paintedStatus = content.text;
    if (content.kind == TKind::LoadingFiles || content.kind == TKind::Status) {
        painter.setPen(ToQColor(kStatusColour));
        const int textWidth = painter.fontMetrics().horizontalAdvance(content.text);
        QRect textArea = areas.text;
        // Text exactly as wide as the area already takes the clipped branch; right alignment there
        // would cut off the start of a longer text rather than its end.
        if (textWidth < areas.text.width()) {
            painter.drawText(textArea, Qt::AlignRight | Qt::AlignVCenter, content.text);
        } else {
            // Too wide for the area: it starts at the left and is clipped.
            painter.save();
            // The clip is undone by restore() below, since the progress bar lies outside the text
            // area and would otherwise not appear.
            painter.setClipRect(textArea);
            painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, content.text);
            painter.restore();
        }
        painter.setPen(ToQColor(kStatusColour));
        // Keeps the bar within its ends: a percent of 120 is drawn and recorded as 100, a negative
        // one as 0.
        m_paintedPercent = qBound(0, content.percent, 100);
        DrawProgressBar(painter, m_paintedPercent, areas.progress.adjusted(0, 3, 0, -3));
    } else if (content.kind == TKind::OutputSize) {
        painter.setFont(BarFont(10));
        painter.setPen(Qt::gray);
        painter.drawText(areas.bar.adjusted(0, 2, -2, 0), Qt::AlignRight | Qt::AlignTop, content.text);
    }
}

// Builds "tooltip|hint" in one string, where the tooltip may run over several lines. Empty when
// there is no program or no verification project; the report is read only after that check.
QString TCaptionBar::VerificationHint() const
{
    TQuillabyProject* project = m_program ? m_program->GetVerificationProject() : nullptr;
    if (!project)
        return {};
    const TVerificationReportObject& report = m_program->GetVerificationReport();
    QStringList lines{QStringLiteral("Verification Project: ") + QFileInfo(project->GetFileName()).fileName()};
    if (report.IsVerified()) {
        lines << QStringLiteral("Verification OK - Model has not changed since previous version.");
        return lines.join(QLatin1Char('\n')) + QStringLiteral("|Verification Successful");
    }
    lines << QStringLiteral("Verification Failed - Model has been changed since previous version")
          << QString(67, QLatin1Char('*'));
    lines << report.GetReportText(project->GetFileName());
    return lines.join(QLatin1Char('\n')) + QStringLiteral("|Verification FAILED!!");
}

void TCaptionBar::mouseMoveEvent(QMouseEvent* event)
{
    // Remembered on every move, because mouseDoubleClickEvent tests this position and not its own
    // event's.
    m_lastX = event->position().toPoint().x();
    const bool verification = m_program && m_program->GetVerificationProject();
    if (verification && InVerificationHotZone(m_lastX, width())) {
        const QString hint = VerificationHint();
        // Splits at the last bar, since the report text or file name before it could hold one too,
        // while the closing hint holds none.
        const int bar = hint.lastIndexOf(QLatin1Char('|'));
        setToolTip(hint.left(bar));
        SetHint(hint.mid(bar + 1));
    } else {
        setToolTip(QString());
    }
    QWidget::mouseMoveEvent(event);
}

void TCaptionBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_program && m_program->GetVerificationProject() && InVerificationHotZone(m_lastX, width()))
        m_program->GetPrompt().ShowVerificationReport(m_program->GetVerificationReport(),
                                                      m_program->GetVerificationProject()->GetFileName());
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace qy
