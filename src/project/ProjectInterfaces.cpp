#include "ProjectInterfaces.h"

#include "core/DataContainerTreeObject.h"
#include "core/ErrorReport.h"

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

TSensitivitySetupDialogCreator& SensitivitySetupDialogCreator()
{
    static TSensitivitySetupDialogCreator creator;
    return creator;
}

void SetSensitivitySetupDialogCreator(TSensitivitySetupDialogCreator creator)
{
    SensitivitySetupDialogCreator() = std::move(creator);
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

} // namespace qy
