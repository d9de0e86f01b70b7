/*
 * Builds a small framed window with a text and a save icon, centred on the primary screen, that
 * closes itself through a single-shot timer. The constructor prepares everything but leaves the
 * timer idle; showEvent starts it, so the time counts from when the notice appears. Closing also
 * deletes the object.
 */
#include "SaveNotificationForm.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace qy {

namespace {
// The program's blue, the frame of its small notices and dialogs.
const QColor kFrameBlue(0, 128, 255);

// Converts a length given for 96 dpi and rounds down: 18 pixels at 120 dpi are 22.5, so 22.
int Scaled(const QWidget* w, int pixels)
{
    return pixels * w->logicalDpiX() / 96;
}
} // namespace

T_SaveNotificationForm::T_SaveNotificationForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("T_SaveNotificationForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The notice must not take the keyboard focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette face = palette();
    face.setColor(QPalette::Window, Qt::white);
    setPalette(face);
    setAutoFillBackground(true);
    setFixedSize(Scaled(this, 333), Scaled(this, 98));

    auto* layout = new QHBoxLayout(this);
    const int margin = Scaled(this, 20);
    layout->setContentsMargins(margin, margin, margin, margin);
    m_label = new QLabel(QStringLiteral("Project has been saved!"), this);
    m_label->setObjectName(QStringLiteral("CommentsNameLabel"));
    QFont font = m_label->font();
    font.setPixelSize(Scaled(this, 18));
    font.setBold(true);
    m_label->setFont(font);
    layout->addWidget(m_label, 1);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    const int side = Scaled(this, 40);
    picture->setPixmap(style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(side, side));
    layout->addWidget(picture);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &QWidget::close);

    // Without a primary screen the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void T_SaveNotificationForm::SetText(const QString& text)
{
    m_label->setText(text);
}

QString T_SaveNotificationForm::GetText() const
{
    return m_label->text();
}

int T_SaveNotificationForm::GetInterval() const
{
    return m_timer->interval();
}

// The caller must not keep the returned pointer past the notice's closing, as the object is then
// deleted.
T_SaveNotificationForm* T_SaveNotificationForm::ShowNotice(const QString& text)
{
    auto* notice = new T_SaveNotificationForm;
    notice->SetText(text);
    notice->show();
    return notice;
}

void T_SaveNotificationForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Showing the notice again while the timer runs restarts the full interval.
    m_timer->start();
}

void T_SaveNotificationForm::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    const int w = Scaled(this, 10);
    QPen pen(kFrameBlue, w);
    // The mitred join keeps the corners of the thick frame square; the default join would cut them
    // off.
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // A pen is centred on its line, so the rectangle is moved in by half the pen width to keep the
    // whole frame visible. A width of 10 gives 5 on each side; an odd 15 is split into 7 and 8.
    painter.drawRect(rect().adjusted(w / 2, w / 2, -(w + 1) / 2, -(w + 1) / 2));
}

} // namespace qy
