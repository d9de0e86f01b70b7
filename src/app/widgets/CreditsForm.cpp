/*
 * Runs an about dialog whose rich text scrolls in a loop while its headings pulse and its bullet
 * turns. The constructor draws the bullet pictures, builds the document from HTML and keeps a text
 * cursor on each heading; through those cursors and the bullet's URL the document is later changed
 * in place. The timer calls Tick, which scrolls, advances m_animation and then copies its heading
 * level and picture into the document. A press on the text or on the form's own area accepts the
 * dialog.
 */
#include "CreditsForm.h"

#include "MainFormLook.h"
#include "core/ErrorReport.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace qy {

using namespace mainform;

namespace {

// Also given to m_animation, whose picture number indexes m_pictures in ShowBullet, so both must
// use this count.
constexpr int kPictureCount = 8;
// Unscaled. It is both layout margin and pen width, so the contents begin where the painted frame
// ends.
constexpr int kFrame = 10;
const QColor kBackground(255, 255, 128);
const QUrl kBulletUrl(QStringLiteral("credits:bullet"));

// The bullet's pictures: a sun whose rays turn a little from one to the next.
std::vector<QImage> BulletPictures()
{
    std::vector<QImage> pictures;
    for (int i = 0; i < kPictureCount; ++i) {
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(16, 16);
        // The eight rays stand 45 degrees apart, so a 45-degree turn looks like none. Each picture
        // turns 45 / 8 = 5.625 degrees further; the last stands at 39.375, and going back to the
        // first continues the turn without a jump.
        p.rotate(i * 45.0 / kPictureCount);
        p.setPen(QPen(QColor(0xFF, 0x80, 0x00), 2.5));
        for (int ray = 0; ray < 8; ++ray) {
            p.drawLine(QPointF(0, 9), QPointF(0, 15));
            p.rotate(45);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xC0, 0x00));
        p.drawEllipse(QPointF(0, 0), 7.5, 7.5);
        pictures.push_back(image);
    }
    return pictures;
}

// The text goes in as HTML, unescaped. A style must stay below 18 points and not be bold, or
// BuildDocument takes the paragraph for a heading and recolours it.
QString Paragraph(const QString& text, const char* style = "font-family: Arial; font-size: 12pt; color: #FFFF00;")
{
    return QStringLiteral("<p style=\"%1\">%2</p>").arg(QLatin1String(style), text);
}

} // namespace

T_CreditsForm::T_CreditsForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_animation(kPictureCount)
{
    setObjectName(QStringLiteral("CreditsForm"));
    setWindowTitle(QStringLiteral("About Quillaby"));
    setModal(true);
    resize(Scaled(this, 608), Scaled(this, 269));
    auto* layout = new QVBoxLayout(this);
    const int frame = Scaled(this, kFrame);
    layout->setContentsMargins(frame, frame, frame, frame);
    m_view = new QTextBrowser(this);
    m_view->setObjectName(QStringLiteral("rv"));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setOpenLinks(false);
    m_view->viewport()->setCursor(Qt::PointingHandCursor);
    // The text is yellow: it is drawn on a dark panel inside the light frame.
    m_view->setStyleSheet(QStringLiteral("QTextBrowser { background: #004080; }"));
    // Presses on the text reach the viewport, not the form's mousePressEvent, so eventFilter
    // catches them there.
    m_view->viewport()->installEventFilter(this);
    // The close button in its own strip above the text.
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(0, 0, 0, Scaled(this, 2));
    strip->addStretch(1);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("bClose"));
    m_close->setText(QStringLiteral("Close"));
    m_close->setToolTip(QStringLiteral("Close this window"));
    m_close->setStyleSheet(QStringLiteral("QToolButton { color: #000080; background: white; border: 1px solid #0000FF; "
                                          "border-radius: 3px; padding: 2px 10px; }"));
    connect(m_close, &QToolButton::clicked, this, &T_CreditsForm::accept);
    strip->addWidget(m_close);
    layout->addLayout(strip);
    layout->addWidget(m_view);
    // Must precede BuildDocument, which registers the first picture.
    m_pictures = BulletPictures();
    try {
        BuildDocument();
    } catch (...) {
        ReportError(QStringLiteral("CreditsForm"), QStringLiteral("T_CreditsForm"), QStringLiteral("FormCreate"),
                           QStringLiteral("There was an error creating form."));
    }
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &T_CreditsForm::Tick);
    // Centred on the screen, over the window that opened it where there is one.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = owner ? owner->frameGeometry()
                             : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                                 : QRect(0, 0, width(), height()));
    // For an owner frame at (100, 100) of 1000 x 800 and a form of 608 x 269, the centres are
    // (599, 499) and (303, 134), so the form goes to (296, 365). Calling move() also sets
    // WA_Moved, which makes TDialogPlacement leave this position alone.
    move(area.center() - rect().center());
}

void T_CreditsForm::BuildDocument()
{
    QTextDocument* document = m_view->document();
    document->setDocumentMargin(Scaled(this, 20));
    document->addResource(QTextDocument::ImageResource, kBulletUrl, m_pictures.front());
    // A heading's red, dark or bright as it pulses, reads on a light band across the dark panel.
    const QString heading = QStringLiteral("<p style=\"font-family: Arial; font-size: 18pt; font-weight: bold; "
                                           "font-style: italic; color: #960000; background-color: #FFFF80;\" "
                                           "class=\"heading\">%1</p>");
    QString html;
    // Empty lines at both ends, so that the jump from the end back to the start falls on blank
    // stretches of text.
    const QString blank = QStringLiteral("<p>&nbsp;</p>").repeated(10);
    html += blank;
    html += QStringLiteral("<p><img src=\"%1\" width=\"32\" height=\"32\"></p>").arg(kBulletUrl.toString());
    html += heading.arg(QStringLiteral("Quillaby, Revision 5.49.03 beta"));
    html += Paragraph(QStringLiteral(
        "Quillaby simulates, day by day, the water balance of a paddock under the crops, pastures and "
        "management a land manager chooses: runoff, soil evaporation, transpiration and drainage, soil "
        "erosion, crop and pasture growth, and the movement of pesticides, nutrients and solutes. It is "
        "made for extension officers, consultants, students and landholders who compare ways of using "
        "land over long climate records."));
    html += heading.arg(QStringLiteral("Acknowledgements"));
    html += Paragraph(QStringLiteral(
        "Quillaby grew out of many years of field trials and of the models built on them. Our thanks go "
        "to the landholders who kept their paddocks open to the measurements, to the technical staff "
        "who ran the sites, and to everyone who tested the program and told us what did not work."));
    html += heading.arg(QStringLiteral("Original model's references"));
    html += Paragraph(QStringLiteral(
        "The water balance follows the daily curve-number approach to runoff with a layered soil "
        "profile; erosion follows the universal soil loss equation in its daily form; crop cover follows "
        "the cover-and-residue approach of the paddock-scale models it was built on. The references are "
        "listed in the program's help file."));
    html += Paragraph(QStringLiteral("Thank you for using Quillaby"),
                      "font-family: Arial; font-size: 14pt; color: #FFFF00; text-align: center;");
    html += blank;
    m_view->setHtml(html);
    // The headings' text, to recolour as the level changes.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // An empty block has no fragment to read; the default format it gets here never counts as
        // a heading.
        const QTextCharFormat format = block.begin().atEnd() ? QTextCharFormat() : block.begin().fragment().charFormat();
        if (format.fontPointSize() >= 18 || format.fontWeight() >= QFont::Bold) {
            QTextCursor cursor(block);
            cursor.select(QTextCursor::BlockUnderCursor);
            cursor.setPosition(block.position());
            // The selection must cover the heading's characters only. length() counts the block's
            // separator too, hence the -1: "Acknowledgements" at position 40 has length 17 and is
            // selected from 40 to 56.
            cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
            m_headings.push_back(cursor);
        }
    }
    // Tick advances by singleStep, so this gives one pixel per 50 ms, 20 a second.
    m_view->verticalScrollBar()->setSingleStep(1);
    ShowHeadingColour();
}

QColor T_CreditsForm::GetHeadingColour() const
{
    if (m_headings.empty())
        return {};
    QTextCursor cursor = m_headings.front();
    // charFormat() describes the character before the cursor, so it must stand after the heading's
    // first one. The cursor is a copy; the stored selection stays.
    cursor.setPosition(cursor.selectionStart() + 1);
    return cursor.charFormat().foreground().color();
}

void T_CreditsForm::ShowHeadingColour()
{
    QTextCharFormat format;
    // The level is the red channel and must lie within 0 to 255. Only the foreground is set, so
    // merging keeps size and weight.
    format.setForeground(QColor(m_animation.GetHeadingLevel(), 0, 0));
    for (QTextCursor& cursor : m_headings)
        cursor.mergeCharFormat(format);
}

void T_CreditsForm::ShowBullet()
{
    QTextDocument* document = m_view->document();
    document->addResource(QTextDocument::ImageResource, kBulletUrl,
                          m_pictures[static_cast<size_t>(m_animation.GetPicture())]);
    // The picture is read again when its block is laid out once more.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        if (block.text().contains(QChar::ObjectReplacementCharacter)) {
            // Replacing the resource does not redraw the picture by itself. The document has a
            // single image, so marking the first block that holds one is enough.
            document->markContentsDirty(block.position(), block.length());
            break;
        }
}

void T_CreditsForm::Tick()
{
    try {
        QScrollBar* bar = m_view->verticalScrollBar();
        // With a range of 0 to 900, one pass takes 900 ticks or 45 seconds, and the tick after
        // reaching 900 goes back to 0. A text that fits the view has the range 0 to 0 and stays
        // put.
        if (bar->value() >= bar->maximum())
            bar->setValue(bar->minimum());
        else
            bar->setValue(bar->value() + bar->singleStep());
        // Must come before the two calls below, which read the new level and picture.
        m_animation.Tick();
        ShowHeadingColour();
        ShowBullet();
    } catch (...) {
        ReportError(QStringLiteral("CreditsForm"), QStringLiteral("T_CreditsForm"), QStringLiteral("tmrTimer"),
                           QStringLiteral("There was an error in the function tmrTimer."));
    }
}

void T_CreditsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Starting a running timer only restarts its interval, so repeated show events do not speed up
    // the scrolling.
    m_timer.start();
}

void T_CreditsForm::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QDialog::hideEvent(event);
}

void T_CreditsForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    const int frame = Scaled(this, kFrame);
    p.setPen(QPen(QColor(0, 0, 255), frame, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // A pen paints half its width on either side of the line. With a frame of 10 the line runs 5
    // pixels inside the edge, so the stroke covers exactly the outer 10.
    p.drawRect(QRectF(rect()).adjusted(frame / 2.0, frame / 2.0, -frame / 2.0, -frame / 2.0));
}

void T_CreditsForm::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    accept();
}

bool T_CreditsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonPress) {
        accept();
        // Consumed, so that the text view does not begin a selection.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qy
