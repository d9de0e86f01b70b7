#include "templates/TemplateServices.h"

namespace qy {

namespace {
std::shared_ptr<ITemplatePrompt>& PromptSlot()
{
    static std::shared_ptr<ITemplatePrompt> prompt;
    return prompt;
}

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

} // namespace qy
