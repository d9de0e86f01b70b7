// The data-definition reader: the input is "DataDefinitions.xml" of a folder.

#include "FuzzSupport.h"

#include "data/DataDefinition.h"

#include <QDir>

// Overwrites one file with each input, then constructs a fresh manager on its folder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qy;
    static const QString folder = [] {
        // WriteInput creates no folders, so this one must exist before the first write.
        QDir(fuzz::Scratch().path()).mkpath(QStringLiteral("definitions"));
        return fuzz::Scratch().filePath(QStringLiteral("definitions"));
    }();
    fuzz::WriteInput(QStringLiteral("definitions/DataDefinitions.xml"), data, size);
    TDataDefinitionManager definitions(folder);
    return 0;
}
