// The soil and crop template readers: the first byte picks the kind, the
// rest is the template file, read into one template of each kind in turn.

#include "FuzzSupport.h"

#include "project/ProjectInterfaces.h"
#include "project/QuillabyProject.h"
#include "registry/ParameterRegistry.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/SoilDataTemplate.h"

namespace {

class TServices : public qy::IProjectServices
{
public:
    explicit TServices(const QString& folder)
        : m_folder(folder), m_registry(std::make_unique<qy::TVeldranInputModule>(nullptr, folder))
    {
    }
    QString GetProgramDirectory() const override { return m_folder; }
    QString GetProgramDirectoryMacro() const override { return QStringLiteral("$(QUILLABY)"); }
    qy::TVeldranInputModule* GetInputModule() const override { return m_registry.get(); }

private:
    QString m_folder;
    std::unique_ptr<qy::TVeldranInputModule> m_registry;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qy;
    static TServices services(fuzz::Scratch().path());
    static TQuillabyProject project(&services);
    static auto* soil = dynamic_cast<TSoilDataTemplate*>(project.AddTemplateObject(project.GetSoilTemplatesFolder()));
    static auto* crop = new TLAIVegDataTemplate(&project, project.GetCropTemplatesFolder());
    const fuzz::TNamedInput input = fuzz::PickName({"fuzz.soil", "fuzz.vege"}, data, size);
    const QString path = fuzz::WriteInput(input.name, input.data, input.size);
    if (input.name.endsWith(QLatin1String(".soil"))) {
        if (soil)
            soil->LoadXMLTemplate(path);
    } else {
        crop->LoadXMLTemplate(path);
    }
    return 0;
}
