// The soil-database workbook reader, on ".xlsx" workbooks (the package's XML
// parts); ".xls" is left out for the reason fuzz/CMakeLists.txt gives.

#include "FuzzSupport.h"

#include "templates/KESTRAImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qy;
    const fuzz::TNamedInput input = fuzz::PickName({"soils.xlsx"}, data, size);
    KESTRAImporter importer(fuzz::WriteInput(input.name, input.data, input.size));
    importer.ReadFirstSheet();
    return 0;
}
