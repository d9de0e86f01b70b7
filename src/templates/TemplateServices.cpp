/*
 * Supplies the default prompt and keeps, per thread, a pointer to the trial values that
 * TSensitivityTrialScope sets and ReadSensitivityTrial searches.
 */
#include "templates/TemplateServices.h"

namespace qy {

namespace {
thread_local const std::vector<TSensitivityTrialValue>* tTrials = nullptr;
} // namespace

ITemplatePrompt& HeadlessTemplatePrompt()
{
    static THeadlessTemplatePrompt headless;
    return headless;
}

ITemplatePrompt& ITemplateProject::GetTemplatePrompt()
{
    return HeadlessTemplatePrompt();
}

ITemplatePrompt& TemplatePromptOf(ITemplateProject* project)
{
    return project ? project->GetTemplatePrompt() : HeadlessTemplatePrompt();
}

TSensitivityTrialScope::TSensitivityTrialScope(const std::vector<TSensitivityTrialValue>& values)
{
    // Only the address is kept, so the vector must outlive the scope.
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
    // On a miss `value` is left untouched, while `layer` is reset to -1.
    layer = -1;
    return false;
}

} // namespace qy
