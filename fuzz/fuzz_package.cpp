// The package importer: the input is a ".quillabypkg" archive, unpacked into
// a fresh folder of the scratch space with every question answered yes.

#include "FuzzProjectServices.h"
#include "FuzzSupport.h"

#include "project/ProjectInterfaces.h"
#include "project/ProjectPackage.h"
#include "project/QuillabyProject.h"

namespace {
// Unpacks each input through a new project, while the services and the prompt they hold are built
// on the first run and kept for later ones.
struct TYesPrompt : qy::IProjectPrompt
{
    qy::TSaveAnswer AskSaveModifiedTemplate(const QString&) override { return qy::TSaveAnswer::No; }
    bool ConfirmOverwritePartlyLoaded(const QString&) override { return true; }
    bool AskYesNo(const QString&) override { return true; }
    void ShowError(const QString&) override {}
    void ShowInformation(const QString&) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qy;
    static fuzz::TProjectServices services(fuzz::Scratch().path());
    // The comma expression lets a static initializer call SetPrompt, so the prompt is installed
    // once, on the first input.
    static const bool prompt = (services.SetPrompt(std::make_shared<TYesPrompt>()), true);
    (void)prompt;
    const QString path = fuzz::WriteInput(QStringLiteral("Fuzz.quillabypkg"), data, size);
    const QString target = fuzz::Scratch().filePath(QStringLiteral("unpacked"));
    // The target path is the same on each run, so files left from the previous input must go
    // first.
    QDir(target).removeRecursively();
    TQuillabyProject project(&services);
    project.GetPackager().ImportPackageData(path, FolderImportLocations(target));
    return 0;
}
