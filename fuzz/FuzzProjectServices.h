#pragma once
// The program's services as the project and template readers need them in a
// fuzz target: the scratch folder stands for the program's folder, with a
// parameter registry of its own.

#include "project/ProjectInterfaces.h"
#include "registry/ParameterRegistry.h"

#include <QString>
#include <memory>
#include <utility>

namespace qy::fuzz {

class TProjectServices : public IProjectServices
{
public:
    explicit TProjectServices(const QString& folder)
        : m_folder(folder), m_registry(std::make_unique<TVeldranInputModule>(nullptr, folder))
    {
    }
    QString GetProgramDirectory() const override { return m_folder; }
    QString GetProgramDirectoryMacro() const override { return QStringLiteral("$(QUILLABY)"); }
    TVeldranInputModule* GetInputModule() const override { return m_registry.get(); }
    IProjectPrompt& GetPrompt() const override { return m_prompt ? *m_prompt : HeadlessProjectPrompt(); }
    // The prompt the target's projects ask through; none: the headless answers.
    void SetPrompt(std::shared_ptr<IProjectPrompt> prompt) { m_prompt = std::move(prompt); }

private:
    QString m_folder;
    std::shared_ptr<IProjectPrompt> m_prompt;
    std::unique_ptr<TVeldranInputModule> m_registry;
};

} // namespace qy::fuzz
