/*
 * Shows errors, warnings and notices to the user from whichever thread reports them. On the main
 * thread the reporter and notifier open their boxes directly; from another thread they write to
 * standard error and queue a box through ShowLater, without waiting. An error report opens
 * TErrorMsgDialog, whose answer goes back to the caller and may run the kill handler. Warnings
 * differ from the rest: they gather in one non-modal box, and BeginWarnings starts a new list.
 */
#include "ErrorMsgDialog.h"

#include "core/widgets/WidgetTools.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <cstdio>

namespace qy {

namespace {

QMessageBox::Icon IconOf(TMessageKind kind)
{
    switch (kind) {
    case TMessageKind::Information:
        return QMessageBox::Information;
    case TMessageKind::Warning:
        return QMessageBox::Warning;
    case TMessageKind::Error:
        break;
    }
    // Reached for Error, and also for a value outside the enumeration.
    return QMessageBox::Critical;
}

// A message box shown by the main thread when it next runs its events; the
// calling thread goes on at once.
void ShowLater(QMessageBox::Icon icon, const QString& text)
{
    // Without an application object there is nothing to queue on; the callers have already written
    // the text to standard error.
    if (!qApp)
        return;
    // Widgets may be used only on the main thread, so the box is built there, in the queued call.
    // Icon and text are captured by value because the caller may have returned by then.
    QMetaObject::invokeMethod(
        qApp,
        [icon, text] {
            auto* box = new QMessageBox(icon, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->show();
        },
        Qt::QueuedConnection);
}

QLabel* RedLabel(const QString& text, double scale, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(200, 0, 0));
    label->setPalette(palette);
    return label;
}

} // namespace

TErrorMsgDialog::TErrorMsgDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Error!"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(RedLabel(QStringLiteral("Program Error!!"), 1.6, this), 0, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* image = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(iconSize, iconSize));
    layout->addWidget(image, 0, 1, Qt::AlignRight | Qt::AlignTop);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(m_memo, 1, 0, 1, 2);

    layout->addWidget(RedLabel(QStringLiteral("Warning!!! Program could become unstable!!"), 1.1, this), 2, 0, 1, 2,
                      Qt::AlignHCenter);

    auto* buttons = new QDialogButtonBox(this);
    m_continue = buttons->addButton(QStringLiteral("Continue..."), QDialogButtonBox::AcceptRole);
    m_continue->setObjectName(QStringLiteral("bCreate"));
    m_kill = buttons->addButton(QStringLiteral("Kill Program"), QDialogButtonBox::DestructiveRole);
    m_kill->setObjectName(QStringLiteral("ToolbarButton971"));
    QPalette killPalette = m_kill->palette();
    killPalette.setColor(QPalette::ButtonText, QColor(200, 0, 0));
    m_kill->setPalette(killPalette);
    // Enter continues, so the program is not ended by a stray key press.
    m_continue->setDefault(true);
    layout->addWidget(buttons, 3, 0, 1, 2);
    connect(m_continue, &QPushButton::clicked, this, [this] {
        m_choice = TErrorChoice::Continue;
        accept();
    });
    // Both buttons close with accept(), so the dialog's result code does not tell them apart;
    // GetChoice does. A button with the destructive role does not close the dialog by itself,
    // hence this handler.
    connect(m_kill, &QPushButton::clicked, this, [this] {
        m_choice = TErrorChoice::Kill;
        accept();
    });

    // At 120 dpi the scale is 1.25, giving a width of 596 and a height of 297 plus the button row.
    const double scale = logicalDpiX() / 96.0;
    resize(static_cast<int>(477 * scale), static_cast<int>(238 * scale) + buttons->sizeHint().height());
}

void TErrorMsgDialog::ComposeText()
{
    m_memo->setPlainText(m_report.ComposeText());
}

void TErrorMsgDialog::showEvent(QShowEvent* event)
{
    // Reset at each showing, so closing with Escape or the title bar counts as Continue and not as
    // an earlier answer.
    m_choice = TErrorChoice::Continue;
    ComposeText();
    QApplication::beep();
    QDialog::showEvent(event);
}

void KillProgram()
{
    // Main windows are closed first so that their own close handling runs. Quitting is then
    // requested whatever close() returned.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(w))
            main->close();
    QCoreApplication::quit();
}

TErrorChoice TWidgetErrorReporter::Report(const TErrorReport& report)
{
    // The calling thread cannot wait for an answer here, so it is told to continue and the user
    // gets a plain box instead of the choice.
    if (!OnMainThread()) {
        TStdErrReporter().Report(report);
        ShowLater(QMessageBox::Critical, report.GetMessage());
        return TErrorChoice::Continue;
    }
    TErrorMsgDialog dialog(QApplication::activeWindow());
    dialog.SetReport(report);
    dialog.exec();
    const TErrorChoice choice = dialog.GetChoice();
    // The handler is optional; without one the caller still receives Kill and has to act on it.
    if (choice == TErrorChoice::Kill && m_kill)
        m_kill();
    return choice;
}

void TWidgetErrorReporter::Message(const QString& text)
{
    if (!OnMainThread()) {
        TStdErrReporter().Message(text);
        ShowLater(QMessageBox::Critical, text);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}

void TWidgetErrorReporter::Warning(const QString& text)
{
    if (!OnMainThread()) {
        TStdErrReporter().Message(text);
        ShowLater(QMessageBox::Warning, text);
        return;
    }
    // The first warning after BeginWarnings drops the old list. A box still open is reused with
    // its text replaced, not extended.
    if (m_newRun) {
        m_newRun = false;
        m_warned.clear();
        if (m_warningBox) {
            m_warned.insert(text);
            m_warningBox->setText(text);
            m_warningBox->raise();
            return;
        }
    }
    // A text already shown in this run is dropped, even if the user has closed the box since.
    if (m_warned.contains(text))
        return;
    m_warned.insert(text);
    // Warnings A, B and A again leave one box reading A, a blank line, then B.
    if (m_warningBox) {
        m_warningBox->setText(m_warningBox->text() + QStringLiteral("\n\n") + text);
        m_warningBox->raise();
        return;
    }
    m_warningBox = new QMessageBox(QMessageBox::Warning, QApplication::applicationDisplayName(), text,
                                   QMessageBox::Ok, QApplication::activeWindow());
    m_warningBox->setAttribute(Qt::WA_DeleteOnClose);
    // Non-modal and opened with show(), so the work that raised the warning goes on without
    // waiting for the user.
    m_warningBox->setWindowModality(Qt::NonModal);
    m_warningBox->show();
}

void TWidgetErrorReporter::BeginWarnings()
{
    // The box keeps the previous list until the new run has a warning of its
    // own, so a run without warnings does not leave an empty box.
    m_newRun = true;
}

void TWidgetNotifier::ShowMessage(TMessageKind kind, const QString& text)
{
    if (!OnMainThread()) {
        TStdErrNotifier().ShowMessage(kind, text);
        ShowLater(IconOf(kind), text);
        return;
    }
    QMessageBox box(IconOf(kind), QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    // Blocks until the user answers, unlike the queued box used from other threads.
    box.exec();
}

} // namespace qy
