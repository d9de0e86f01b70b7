// One data-file reader (QY_FUZZ_MODULE, with the file names QY_FUZZ_NAMES it
// tells kinds apart by) reads the input as a whole file through the file
// manager, as opening a data file in the program does.

#include "FuzzSupport.h"

#include "data/DairyModFileModule.h"
#include "data/DataDefinition.h"
#include "data/DataFileTreeObject.h"
#include "data/FileManager.h"
#include "data/PredictorFileModule.h"
#include "data/SWATFileModule.h"
#include "data/SimpleFormatFileModule.h"
#include "data/TaloFileModule.h"

#include <QSettings>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qy;
    const QString folder = fuzz::Scratch().path();
    static TDataDefinitionManager definitions(folder);
    static QSettings settings(folder + QStringLiteral("/settings.ini"), QSettings::IniFormat);
    static TFileManager manager(&definitions, QString(), folder, QStringLiteral("$(QUILLABY)"), &settings);
    static QY_FUZZ_MODULE module(&manager);
    const fuzz::TNamedInput input = fuzz::PickName({QY_FUZZ_NAMES}, data, size);
    const QString path = fuzz::WriteInput(input.name, input.data, input.size);
    TCustomDataFileTreeObject node(&manager, &module, path);
    node.LoadFromFile();
    return 0;
}
