// The soil and crop template readers: the first byte picks the kind, the
// rest is the template file, read into one template of each kind in turn.

#include "FuzzProjectServices.h"
#include "FuzzSupport.h"

#include "project/QuillabyProject.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/SoilDataTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qy;
    static fuzz::TProjectServices services(fuzz::Scratch().path());
    static TQuillabyProject project(&services);
    static auto* soil = dynamic_cast<TSoilDataTemplate*>(
        project.GetTemplateLibrary().AddTemplateObject(project.GetSoilTemplatesFolder()));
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
