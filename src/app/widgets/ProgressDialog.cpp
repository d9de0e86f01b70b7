/*
 * Shows a borderless, always-on-top box with a caption and a percent bar, and keeps both in step
 * with a counter of work done. Steps and direct percents both end in the counter, and RepaintBar
 * then asks the bar to redraw itself from the percent the counter holds. The sensitivity callbacks
 * may come from another thread, so they post their work to the box's own thread before touching a
 * widget. Showing the box puts the percent back to 0, so a percent set before show() does not
 * survive it. The mouse handlers move the window themselves, since it has no title bar.
 */
#include "ProgressDialog.h"

#include "core/widgets/WidgetTools.h"

#include <QLabel>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace qy {

namespace {
// Sizes at 96 pixels per inch.
constexpr int kWidth = 516, kHeight = 110;
constexpr int kFrameWidth = 10;
// Blue is the high byte and red the low one: 0xFF8000 is blue 255, green 128, red 0, an azure and
// not an orange.
constexpr TColor kBarColour = 0xFF8000;

// Integer arithmetic, multiplied before it is divided so that little is lost: 110 pixels at 144
// per inch give 110 * 144 / 96 = 165.
int Scaled(const QWidget* widget, int pixels)
{
    return pixels * widget->logicalDpiX() / 96;
}

// Runs work in the box's thread, once the box still exists.
void InMainThread(QWidget* box, std::function<void()> work)
{
    // A posted call may run after the box is gone; the guarded pointer then reads null and the
    // work, which holds a plain `this`, is skipped.
    QPointer<QWidget> guard(box);
    // AutoConnection runs the work at once when the caller is already in the box's thread and
    // queues it otherwise.
    QMetaObject::invokeMethod(
        box,
        [guard, work = std::move(work)] {
            if (guard)
                work();
        },
        Qt::AutoConnection);
}
} // namespace

// The bar: a painted area that passes the mouse on to the box (so it drags it too).
class T_ProgressDialog::TBar : public QWidget
{
public:
    TBar(T_ProgressDialog* box) : QWidget(box), m_box(box) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(12);
        painter.setFont(font);
        painter.setBrush(Qt::NoBrush);
        // One pen draws the hatched bar and its percent label.
        painter.setPen(ToQColor(kBarColour));
        // At 96 pixels per inch the 469 by 34 bar leaves an area of 349 by 26.
        const QRect area = rect().adjusted(Scaled(this, 50), Scaled(this, 4), -Scaled(this, 70), -Scaled(this, 4));
        DrawProgressBar(painter, qBound(0, m_box->GetShownPercent(), 100), area);
    }

private:
    T_ProgressDialog* m_box;
};

T_ProgressDialog::T_ProgressDialog(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowOpacity(180.0 / 255.0);
    setFixedSize(Scaled(this, kWidth), Scaled(this, kHeight));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    m_caption = new QLabel(QStringLiteral("Batch-Processing Progress"), this);
    QFont font(QStringLiteral("Arial Black"));
    font.setPointSize(14);
    font.setBold(true);
    m_caption->setFont(font);
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption->setGeometry(Scaled(this, 28), Scaled(this, 14), Scaled(this, 469), Scaled(this, 30));
    m_bar = new TBar(this);
    m_bar->setGeometry(Scaled(this, 28), Scaled(this, 50), Scaled(this, 469), Scaled(this, 34));
    // Must come after the caption is made, because SetColour reads and replaces the label's
    // palette.
    SetColour(m_colour);
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void T_ProgressDialog::SetCaption(const QString& text)
{
    m_caption->setText(text);
    m_counter.SetPercent(0);
    RepaintBar();
}

QString T_ProgressDialog::GetCaption() const
{
    return m_caption->text();
}

void T_ProgressDialog::SetColour(TColor colour)
{
    m_colour = colour;
    QPalette palette = m_caption->palette();
    palette.setColor(QPalette::WindowText, ToQColor(colour));
    m_caption->setPalette(palette);
    update();
}

void T_ProgressDialog::SetPosition(int steps)
{
    // The counter's answer decides whether a step is worth a repaint.
    if (m_counter.SetPosition(steps))
        RepaintBar();
}

void T_ProgressDialog::SetPercent(int percent)
{
    m_counter.SetPercent(percent);
    RepaintBar();
}

void T_ProgressDialog::RepaintBar()
{
    ++m_repaints;
    // update() only schedules painting and Qt merges several requests, so m_repaints counts
    // requests and not paint events.
    m_bar->update();
}

void T_ProgressDialog::PassStarted()
{
    // One posted block keeps caption, colour and show() together and in order, ahead of percents
    // posted later from the same thread.
    InMainThread(this, [this] {
        SetCaption(QStringLiteral("Running Sensitivity Analysis"));
        SetColour(0xFF00FF);
        show();
        raise();
    });
}

void T_ProgressDialog::Progress(int percent)
{
    InMainThread(this, [this, percent] { SetPercent(percent); });
}

void T_ProgressDialog::PassEnded()
{
    InMainThread(this, [this] { hide(); });
}

void T_ProgressDialog::showEvent(QShowEvent* event)
{
    m_counter.SetPercent(0);
    RepaintBar();
    QWidget::showEvent(event);
}

void T_ProgressDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    QPen pen(ToQColor(m_colour));
    const int frame = Scaled(this, kFrameWidth);
    pen.setWidth(frame);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // A pen is centred on its line, so the outline moves in by half the frame; the extra 1 is
    // there because drawRect reaches one pixel past the rectangle's width and height. A frame of
    // 10 gives adjustments of 5, 5, -6, -6.
    painter.drawRect(rect().adjusted(frame / 2, frame / 2, -frame / 2 - 1, -frame / 2 - 1));
}

void T_ProgressDialog::mousePressEvent(QMouseEvent* event)
{
    m_dragging = event->button() == Qt::LeftButton;
    m_dragStart = event->globalPosition().toPoint();
    m_startPosition = pos();
    QWidget::mousePressEvent(event);
}

void T_ProgressDialog::mouseMoveEvent(QMouseEvent* event)
{
    // Measured from the press in screen coordinates, since positions relative to the box would
    // shift as the box itself moves.
    if (m_dragging)
        move(m_startPosition + (event->globalPosition().toPoint() - m_dragStart));
    QWidget::mouseMoveEvent(event);
}

void T_ProgressDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

} // namespace qy
