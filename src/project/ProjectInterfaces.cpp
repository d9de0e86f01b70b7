/*
 * Gives prompts and services their default behaviour, so that code can ask, report and look up
 * creators without a window or a program manager. Messages become plain reports, and the shared
 * fallback objects are function-local statics, built on first use. The helpers that take services
 * accept null.
 */
#include "ProjectInterfaces.h"

#include "core/DataContainerTreeObject.h"
#include "core/ErrorReport.h"
#include "templates/TemplateServices.h"

#include <QDir>
#include <QFileInfo>

namespace qy {

void IProjectPrompt::ShowError(const QString& text)
{
    ReportMessage(text);
}

void IProjectPrompt::ShowInformation(const QString& text)
{
    ReportMessage(text);
}

std::unique_ptr<IProgressSteps> IProjectPrompt::ShowProgress(const QString&, int)
{
    return nullptr;
}

IProjectPrompt& HeadlessProjectPrompt()
{
    static THeadlessProjectPrompt headless;
    return headless;
}

ITemplatePrompt& IProjectServices::GetTemplatePrompt() const
{
    return HeadlessTemplatePrompt();
}

const TProjectCreators& IProjectServices::GetCreators() const
{
    // Static because the caller gets a reference, which must outlive this call.
    static const TProjectCreators none;
    return none;
}

TErrorChoice ReportErrorThrough(const IProjectServices* services, const QString& unit, const QString& cls,
                                const QString& function, const QString& message)
{
    return ReporterOf(services).Report(CatchHandlerReport(unit, cls, function, message));
}

TErrorChoice ReportSeriousErrorThrough(const IProjectServices* services, const QString& unit, const QString& cls,
                                       const QString& function)
{
    return ReporterOf(services).Report(SeriousErrorReport(unit, cls, function));
}

TProjectCreators CreatorsOf(const IProjectServices* services)
{
    // Returned by value, so the null case can hand out a temporary whose creators are all empty;
    // test one before calling it.
    return services ? services->GetCreators() : TProjectCreators();
}

QString EnsoPhaseFileNote(const IENSOStorage* store)
{
    if (store && store->HasPhases())
        return {};
    const QString file = store ? store->GetFileName() : QString();
    const QFileInfo info(file.isEmpty() ? QStringLiteral("SOIValues.txt") : file);
    QString note = QStringLiteral("No SOI phase file is installed: the ENSO phases are read from \"") +
                   info.fileName() + QLatin1Char('"');
    // Without a store or file name the note ends after "SOIValues.txt", since absolutePath would
    // then give just the current working directory.
    if (!file.isEmpty())
        note += QStringLiteral(" in the folder \"") + QDir::toNativeSeparators(info.absolutePath()) + QLatin1Char('"');
    return note + QLatin1Char('.');
}

} // namespace qy
