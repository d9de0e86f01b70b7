/*
 * Composes error reports and passes them to one process-wide reporter. The Report functions build
 * a TErrorReport, or take a plain text, and fetch the reporter through ErrorReporter, which falls
 * back to standard error while none is installed. A mutex guards the installed pointer, so any
 * thread may look it up.
 */
#include "ErrorReport.h"

#include <QMutex>
#include <cstdio>

namespace qy {

namespace {
const QString kStars(47, QLatin1Char('*'));

// Guards the pointer in Installed, not the calls made on the reporter itself.
QMutex g_reporterMutex;
std::shared_ptr<IErrorReporter>& Installed()
{
    static std::shared_ptr<IErrorReporter> reporter;
    return reporter;
}
TStdErrReporter& Fallback()
{
    static TStdErrReporter reporter;
    return reporter;
}
} // namespace

QStringList TErrorReport::ComposeLines() const
{
    // The message comes first, then the origin framed by two rows of stars. A field that was not
    // set leaves its label with nothing after it.
    return {m_message,
            kStars,
            QStringLiteral("Calling Unit:") + m_unit,
            QStringLiteral("Calling Class:") + m_class,
            QStringLiteral("Calling Function:") + m_function,
            QStringLiteral("Calling Line:") + m_line,
            kStars};
}

QString TErrorReport::ComposeText() const
{
    return ComposeLines().join(QLatin1Char('\n'));
}

TErrorChoice TStdErrReporter::Report(const TErrorReport& report)
{
    const QByteArray text = report.ComposeText().toUtf8();
    std::fprintf(stderr, "%s\n", text.constData());
    std::fflush(stderr);
    return TErrorChoice::Continue;
}

void TStdErrReporter::Message(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

IErrorReporter& ErrorReporter()
{
    // The lock ends with this function, so Report and Message run without it and a reporter may
    // itself call ErrorReporter; QMutex is not recursive.
    QMutexLocker lock(&g_reporterMutex);
    if (auto& r = Installed())
        return *r;
    return Fallback();
}

void SetErrorReporter(std::shared_ptr<IErrorReporter> reporter)
{
    QMutexLocker lock(&g_reporterMutex);
    // The replaced reporter may be destroyed here with the mutex held, so its destructor must not
    // report anything.
    Installed() = std::move(reporter);
}

TErrorReport CatchHandlerReport(const QString& unit, const QString& cls, const QString& function,
                                const QString& message)
{
    TErrorReport r;
    r.SetCallingUnit(unit);
    r.SetCallingClass(cls);
    r.SetCallingFunction(function);
    r.SetCallingLine(QStringLiteral("0"));
    r.SetMessage(message);
    return r;
}

TErrorChoice ReportError(const QString& unit, const QString& cls, const QString& function,
                         const QString& message)
{
    return ErrorReporter().Report(CatchHandlerReport(unit, cls, function, message));
}

TErrorReport SeriousErrorReport(const QString& unit, const QString& cls, const QString& function)
{
    TErrorReport r;
    r.SetCallingUnit(unit);
    r.SetCallingClass(cls);
    r.SetCallingFunction(function);
    r.SetMessage(QStringLiteral("There was a serious error in the function ") + function);
    return r;
}

TErrorChoice ReportSeriousError(const QString& unit, const QString& cls, const QString& function)
{
    return ErrorReporter().Report(SeriousErrorReport(unit, cls, function));
}

void ReportMessage(const QString& text)
{
    ErrorReporter().Message(text);
}

void ReportSmartPointerDestroyError() noexcept
{
    // An exception leaving a noexcept function ends the program through std::terminate, so a
    // failing reporter is ignored here.
    try {
        ReportMessage(QStringLiteral("There was an error destorying a smartpointer"));
    } catch (...) {
    }
}

} // namespace qy
