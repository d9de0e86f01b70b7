/*
 * Wires a row of buttons straight to a QTextBrowser's own history, so the window keeps no
 * navigation state itself. ShowTopic turns a file and a topic number into a URL, loads it and
 * brings the window forward.
 */
#include "app/widgets/HelpWindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qy {

T_HelpWindow::T_HelpWindow(QWidget* parent) : QDialog(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Quillaby help"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto button = [this, bar](const QString& name, const QString& text, QKeySequence key) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setShortcut(key);
        // A button without a shortcut shows its text alone; otherwise the key follows, as in "Back
        // (Alt+Left)" where that is the platform's key.
        b->setToolTip(key.isEmpty() ? text : text + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) +
                                                  QLatin1Char(')'));
        // There is no history yet; the browser's backwardAvailable and forwardAvailable signals
        // enable Back and Forward later.
        b->setEnabled(false);
        bar->addWidget(b);
        return b;
    };
    m_back = button(QStringLiteral("HelpBack"), QStringLiteral("Back"), QKeySequence::Back);
    m_forward = button(QStringLiteral("HelpForward"), QStringLiteral("Forward"), QKeySequence::Forward);
    m_home = button(QStringLiteral("HelpHome"), QStringLiteral("Contents"), QKeySequence());
    // No signal governs this button, so it is enabled here for good.
    m_home->setEnabled(true);
    bar->addStretch();
    layout->addLayout(bar);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Links inside the help are followed here; others go to the desktop.
    m_browser->setOpenExternalLinks(true);
    layout->addWidget(m_browser, 1);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_home, &QToolButton::clicked, m_browser, &QTextBrowser::home);
    resize(720, 560);
}

bool T_HelpWindow::ShowTopic(const QString& helpFile, int topic)
{
    // Checked before anything changes: on failure the window keeps its page and stays shown or
    // hidden as it was.
    if (!QFileInfo(helpFile).isReadable())
        return false;
    QUrl url = QUrl::fromLocalFile(QFileInfo(helpFile).absoluteFilePath());
    // Topic 12 gives the fragment "topic-12"; zero or a negative number gives none, so the page
    // opens at its start.
    if (topic > 0)
        url.setFragment(QStringLiteral("topic-") + QString::number(topic));
    m_browser->setSource(url);
    show();
    raise();
    activateWindow();
    return true;
}

} // namespace qy
