#include "ProjectInterfaces.h"

#include "core/DataContainerTreeObject.h"
#include "core/ErrorReport.h"
#include "templates/TemplateServices.h"

#include <QDir>
#include <QFileInfo>

namespace qy {

namespace {
std::shared_ptr<IProjectPrompt>& Prompt()
{
    static std::shared_ptr<IProjectPrompt> prompt;
    return prompt;
}
} // namespace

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

IProjectPrompt& ProjectPrompt()
{
    static THeadlessProjectPrompt headless;
    if (Prompt())
        return *Prompt();
    return headless;
}

void SetProjectPrompt(std::shared_ptr<IProjectPrompt> prompt)
{
    Prompt() = std::move(prompt);
}

TBatchConfigurationCreator& BatchConfigurationCreator()
{
    static TBatchConfigurationCreator creator;
    return creator;
}

TProjectEntryCreator& SensitivityAnalysisCreator()
{
    static TProjectEntryCreator creator;
    return creator;
}

TSetupRecordCreator& SensitivitySetupRecordCreator()
{
    static TSetupRecordCreator creator;
    return creator;
}

ITemplatePrompt& IProjectServices::GetTemplatePrompt() const
{
    return TemplatePrompt();
}

const TProjectCreators& IProjectServices::GetCreators() const
{
    static const TProjectCreators none;
    return none;
}

TProjectCreators CreatorsOf(const IProjectServices* services)
{
    TProjectCreators creators = services ? services->GetCreators() : TProjectCreators();
    if (!creators.batchConfiguration)
        creators.batchConfiguration = BatchConfigurationCreator();
    if (!creators.sensitivityAnalysis)
        creators.sensitivityAnalysis = SensitivityAnalysisCreator();
    if (!creators.sensitivitySetupRecord)
        creators.sensitivitySetupRecord = SensitivitySetupRecordCreator();
    return creators;
}

void SetBatchConfigurationCreator(TBatchConfigurationCreator creator)
{
    BatchConfigurationCreator() = std::move(creator);
}

void SetSensitivityAnalysisCreator(TProjectEntryCreator creator)
{
    SensitivityAnalysisCreator() = std::move(creator);
}

void SetSensitivitySetupRecordCreator(TSetupRecordCreator creator)
{
    SensitivitySetupRecordCreator() = std::move(creator);
}


QString EnsoPhaseFileNote(const IENSOStorage* store)
{
    if (store && store->HasPhases())
        return {};
    const QString file = store ? store->GetFileName() : QString();
    const QFileInfo info(file.isEmpty() ? QStringLiteral("SOIValues.txt") : file);
    QString note = QStringLiteral("No SOI phase file is installed: the ENSO phases are read from \"") +
                   info.fileName() + QLatin1Char('"');
    if (!file.isEmpty())
        note += QStringLiteral(" in the folder \"") + QDir::toNativeSeparators(info.absolutePath()) + QLatin1Char('"');
    return note + QLatin1Char('.');
}

} // namespace qy
