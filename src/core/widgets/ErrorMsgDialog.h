#pragma once
// The error window and the window side of the model's reporting interfaces.
//
// TErrorMsgDialog shows one error report: the message, then between two
// rows of asterisks the calling unit, class, function and line, with the
// choice to continue (the program carries on with the operation's neutral
// result) or to kill the program. Escape and the close button continue.
//
// TWidgetErrorReporter and TWidgetNotifier are what the GUI installs for the
// process (InstallWidgetServices, WidgetServices.h): on the main thread they show the error
// window or a message box; called from any other thread they never wait on
// a window: they write to standard error and leave a message box to the
// main thread.

#include "core/ErrorReport.h"
#include "core/Notifier.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <functional>

class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qy {

class TErrorMsgDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TErrorMsgDialog(QWidget* parent = nullptr);

    void SetReport(const TErrorReport& report) { m_report = report; }
    const TErrorReport& GetReport() const { return m_report; }
    void SetCallingUnit(const QString& s) { m_report.SetCallingUnit(s); }
    void SetCallingClass(const QString& s) { m_report.SetCallingClass(s); }
    void SetCallingFunction(const QString& s) { m_report.SetCallingFunction(s); }
    void SetCallingLine(const QString& s) { m_report.SetCallingLine(s); }
    void SetMessage(const QString& s) { m_report.SetMessage(s); }

    // Fills the memo from the report (done again each time the window shows).
    void ComposeText();
    // The user's choice once the window has closed: Continue unless "Kill
    // Program" was pressed.
    TErrorChoice GetChoice() const { return m_choice; }

    QPlainTextEdit* Memo() const { return m_memo; }
    QPushButton* ContinueButton() const { return m_continue; }
    QPushButton* KillButton() const { return m_kill; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TErrorReport m_report;
    TErrorChoice m_choice = TErrorChoice::Continue;
    QPlainTextEdit* m_memo;
    QPushButton* m_continue;
    QPushButton* m_kill;
};

// Closes the main window (its normal closing path runs) and asks the
// application to end.
void KillProgram();

class TWidgetErrorReporter : public IErrorReporter
{
public:
    TErrorChoice Report(const TErrorReport& report) override;
    void Message(const QString& text) override;
    // Warnings gather in one box that leaves the window usable. The box
    // lists the warnings of the latest run, each text once: the first
    // warning of a new run replaces the previous run's list, and a box the
    // user closed opens again when a later run warns.
    void Warning(const QString& text) override;
    void BeginWarnings() override;
    QMessageBox* WarningBox() const { return m_warningBox; }
    // What "Kill Program" does; KillProgram unless replaced (tests).
    void SetKillHandler(std::function<void()> handler) { m_kill = std::move(handler); }

private:
    std::function<void()> m_kill = KillProgram;
    QPointer<QMessageBox> m_warningBox;
    QSet<QString> m_warned;    // the texts of the latest run's list
    bool m_newRun = false;     // the next warning starts a new list
};

class TWidgetNotifier : public INotifier
{
public:
    void ShowMessage(TMessageKind kind, const QString& text) override;
};

} // namespace qy
