// The soil-database workbook reader (".xls" through freexl, ".xlsx" through
// the package's XML parts): the first byte picks the kind.

#include "FuzzSupport.h"

#include "templates/KESTRAImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qy;
    const fuzz::TNamedInput input = fuzz::PickName({"soils.xls", "soils.xlsx"}, data, size);
    KESTRAImporter importer(fuzz::WriteInput(input.name, input.data, input.size));
    importer.ReadFirstSheet();
    return 0;
}
