#include "templates/TemplateServices.h"

namespace qy {

namespace {
std::shared_ptr<ITemplatePrompt>& PromptSlot()
{
    static std::shared_ptr<ITemplatePrompt> prompt;
    return prompt;
}

thread_local const std::vector<TSensitivityTrialValue>* tTrials = nullptr;

TSensitivityTrialReader& TrialSlot()
{
    static TSensitivityTrialReader reader;
    return reader;
}
} // namespace

ITemplatePrompt& TemplatePrompt()
{
    static THeadlessTemplatePrompt headless;
    if (auto& p = PromptSlot())
        return *p;
    return headless;
}

ITemplatePrompt& ITemplateProject::GetTemplatePrompt()
{
    return TemplatePrompt();
}

ITemplatePrompt& TemplatePromptOf(ITemplateProject* project)
{
    return project ? project->GetTemplatePrompt() : TemplatePrompt();
}

void SetTemplatePrompt(std::shared_ptr<ITemplatePrompt> prompt)
{
    PromptSlot() = std::move(prompt);
}

void SetSensitivityTrialReader(TSensitivityTrialReader reader)
{
    TrialSlot() = std::move(reader);
}

bool ReadSensitivityTrial(TSensitivityAnalysisParameter* parameter, double& value, int& layer)
{
    layer = -1;
    if (!parameter || !TrialSlot())
        return false;
    return TrialSlot()(parameter, value, layer);
}

TSensitivityTrialScope::TSensitivityTrialScope(const std::vector<TSensitivityTrialValue>& values)
{
    tTrials = &values;
}

TSensitivityTrialScope::~TSensitivityTrialScope()
{
    tTrials = nullptr;
}

bool ReadSensitivityTrial(const TCustomFormatTreeObject* node, TSensitivityAnalysisParameter* parameter,
                          double& value, int& layer)
{
    if (tTrials && node)
        for (const TSensitivityTrialValue& trial : *tTrials)
            if (trial.node == node) {
                value = trial.value;
                layer = trial.layer;
                return true;
            }
    return ReadSensitivityTrial(parameter, value, layer);
}

} // namespace qy
