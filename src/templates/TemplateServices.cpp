#include "templates/TemplateServices.h"

namespace qy {

namespace {
std::shared_ptr<ITemplatePrompt>& PromptSlot()
{
    static std::shared_ptr<ITemplatePrompt> prompt;
    return prompt;
}

thread_local const std::vector<TSensitivityTrialValue>* tTrials = nullptr;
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

TSensitivityTrialScope::TSensitivityTrialScope(const std::vector<TSensitivityTrialValue>& values)
{
    tTrials = &values;
}

TSensitivityTrialScope::~TSensitivityTrialScope()
{
    tTrials = nullptr;
}

bool ReadSensitivityTrial(const TCustomFormatTreeObject* node, double& value, int& layer)
{
    if (tTrials && node)
        for (const TSensitivityTrialValue& trial : *tTrials)
            if (trial.node == node) {
                value = trial.value;
                layer = trial.layer;
                return true;
            }
    layer = -1;
    return false;
}

} // namespace qy
