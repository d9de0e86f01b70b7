/*
 * Gives derived dialogs a frameless modal window that paints its own border and can be dragged by
 * its face. The constructor sets colours, size and position; derived constructors then add their
 * widgets, using Scaled for sizes and MakeHeading for the title. The frame colour is shared by the
 * border and the headings, so SetFrameColour updates both. The mouse handlers stand in for the
 * missing title bar and share the drag state.
 */
#include "FramedDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace qy {

const QColor TFramedDialog::kBlue(0, 128, 255);

TFramedDialog::TFramedDialog(QWidget* parent, int width, int height, int frame)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_frame(frame), m_frameColour(kBlue)
{
    setModal(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, Qt::white);
    setPalette(face);
    setAutoFillBackground(true);
    resize(Scaled(width), Scaled(height));
    // Has to follow resize(), because the centring subtracts the centre of the window's own
    // rectangle.
    CentreOnScreen();
}

int TFramedDialog::Scaled(int pixels) const
{
    // Multiplies before dividing, so the fraction is dropped only once: 21 at 120 dpi gives 2520 /
    // 96 = 26.
    return pixels * logicalDpiX() / 96;
}

void TFramedDialog::CentreOnScreen()
{
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

void TFramedDialog::SetFrameColour(const QColor& colour)
{
    m_frameColour = colour;
    // Headings are found by the object name MakeHeading gives them; one that is renamed keeps its
    // old colour.
    for (QLabel* heading : findChildren<QLabel*>(QStringLiteral("Heading"))) {
        QPalette p = heading->palette();
        p.setColor(QPalette::WindowText, colour);
        heading->setPalette(p);
    }
    update();
}

QLabel* TFramedDialog::MakeHeading(const QString& text)
{
    auto* heading = new QLabel(text, this);
    heading->setObjectName(QStringLiteral("Heading"));
    QFont font = heading->font();
    font.setPixelSize(Scaled(21));
    font.setBold(true);
    heading->setFont(font);
    QPalette p = heading->palette();
    p.setColor(QPalette::WindowText, m_frameColour);
    heading->setPalette(p);
    return heading;
}

void TFramedDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    const int w = Scaled(m_frame);
    QPen pen(m_frameColour, w);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // The pen is centred on the line it draws, so the rectangle is drawn in by half the pen's
    // width to keep the stroke inside the window. With w = 10 and a window 420 wide the sides lie
    // at 5 and 415 and cover 0 to 10 and 410 to 420. The rounding up on the right and bottom
    // serves odd widths.
    painter.drawRect(rect().adjusted(w / 2, w / 2, -(w + 1) / 2, -(w + 1) / 2));
}

void TFramedDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // Global positions are used because local ones shift as the window moves under the mouse.
        // Pressed at (500, 300) with the window at (100, 100), a move to (520, 310) puts the
        // window at (120, 110).
        m_dragStart = event->globalPosition().toPoint();
        m_windowStart = pos();
    }
    QDialog::mousePressEvent(event);
}

void TFramedDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(m_windowStart + event->globalPosition().toPoint() - m_dragStart);
    QDialog::mouseMoveEvent(event);
}

void TFramedDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

void StyleCommandButton(QPushButton* button, const char* colour)
{
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold; "
                                         "border: none; border-radius: 4px; padding: 6px 16px; }"
                                         "QPushButton:disabled { background: #b0b0b0; }"
                                         "QPushButton:focus { border: 2px solid #004080; }")
                              .arg(QLatin1String(colour)));
}

} // namespace qy
