// The project reader: the input is a project file, read with its template
// files (none of which exist beside it), as the batch road reads one.

#include "FuzzSupport.h"

#include "project/ProjectInterfaces.h"
#include "project/QuillabyProject.h"
#include "registry/ParameterRegistry.h"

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
    const QString path = fuzz::WriteInput(QStringLiteral("Fuzz.qyk"), data, size);
    TQuillabyProject project(&services);
    project.LoadFromFile(nullptr, path, true);
    return 0;
}
