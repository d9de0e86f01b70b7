// The project reader: the input is a project file, read with its template
// files (none of which exist beside it), as the batch road reads one.

#include "FuzzProjectServices.h"
#include "FuzzSupport.h"

#include "project/QuillabyProject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qy;
    static fuzz::TProjectServices services(fuzz::Scratch().path());
    const QString path = fuzz::WriteInput(QStringLiteral("Fuzz.qyk"), data, size);
    TQuillabyProject project(&services);
    project.LoadFromFile(nullptr, path, true);
    return 0;
}
