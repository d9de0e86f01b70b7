#pragma once
// Error reports: where a failure happened and what it was.
//
// Model code never opens a window. It composes a TErrorReport and hands it to
// the reporter installed for the process (the GUI shows it in its error
// window; headless runs write the composed text to standard error).

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace qy {

class TErrorReport
{
public:
    void SetCallingUnit(const QString& s) { m_unit = s; }
    void SetCallingClass(const QString& s) { m_class = s; }
    void SetCallingFunction(const QString& s) { m_function = s; }
    void SetCallingLine(const QString& s) { m_line = s; }
    void SetMessage(const QString& s) { m_message = s; }

    const QString& GetCallingUnit() const { return m_unit; }
    const QString& GetCallingClass() const { return m_class; }
    const QString& GetCallingFunction() const { return m_function; }
    const QString& GetCallingLine() const { return m_line; }
    const QString& GetMessage() const { return m_message; }

    // The lines of the report, in the order the error window shows them.
    QStringList ComposeLines() const;
    // The lines joined with "\n".
    QString ComposeText() const;

private:
    QString m_unit, m_message, m_line, m_class, m_function;
};

// What a reporter does with a report. Kill asks the program to end.
enum class TErrorChoice
{
    Continue,
    Kill
};

class IErrorReporter
{
public:
    virtual ~IErrorReporter() = default;
    virtual TErrorChoice Report(const TErrorReport& report) = 0;
    // A plain message (the engine threads' message box); kind is for display.
    virtual void Message(const QString& text) = 0;
    // A finished simulation's warnings: the caller goes on at once, so a
    // window shows them without waiting to be closed. Main thread.
    virtual void Warning(const QString& text) { Message(text); }
    // A new run of simulations begins: the warnings that follow are that
    // run's own list, so a warning met again is shown again. Main thread.
    virtual void BeginWarnings() {}
};

// Writes every report to standard error and always continues.
class TStdErrReporter : public IErrorReporter
{
public:
    TErrorChoice Report(const TErrorReport& report) override;
    void Message(const QString& text) override;
};

// The process-wide reporter. Never null: the standard-error reporter is used
// until another is installed. Installing null restores it.
IErrorReporter& ErrorReporter();
void SetErrorReporter(std::shared_ptr<IErrorReporter> reporter);

// The usual report of a catch handler: unit, class, function, line "0" and a
// message that begins "There was an error".
TErrorReport CatchHandlerReport(const QString& unit, const QString& cls, const QString& function,
                                const QString& message);
TErrorChoice ReportError(const QString& unit, const QString& cls, const QString& function,
                         const QString& message);

// The shared form of many classes: "There was a serious error in the function "
// followed by the function name, with no line.
TErrorReport SeriousErrorReport(const QString& unit, const QString& cls, const QString& function);
TErrorChoice ReportSeriousError(const QString& unit, const QString& cls, const QString& function);

// A plain message through the process-wide reporter.
void ReportMessage(const QString& text);

} // namespace qy
