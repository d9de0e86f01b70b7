// The ".xls" helper's own work on what freexl hands it, and the program's
// reading of the helper's output, end to end: the input is made into cells
// as freexl gives them (a type, a number, a text of any bytes), the helper
// turns them into its stream, and the program's reader must read back the
// same texts. A difference is a finding (the process aborts).

#include "FuzzSupport.h"
#include "XlsDump.h"

#include "data/XlsCellStream.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qy;
    static const unsigned char kTypes[] = {FREEXL_CELL_NULL,     FREEXL_CELL_INT,      FREEXL_CELL_DOUBLE,
                                           FREEXL_CELL_TEXT,     FREEXL_CELL_SST_TEXT, FREEXL_CELL_DATE,
                                           FREEXL_CELL_DATETIME, FREEXL_CELL_TIME,     0xff};
    std::string stream(xls::kStreamHeader);
    stream += "\nsheet\t";
    xls::AppendEscaped(stream, xls::ValidUtf8("Fuzz\tsheet"));
    stream += '\n';
    std::vector<std::string> expected;
    std::size_t at = 0;
    while (at + 10 <= size && expected.size() < 64) {
        FreeXL_CellValue cell;
        std::memset(&cell, 0, sizeof cell);
        cell.type = kTypes[data[at] % sizeof kTypes];
        std::memcpy(&cell.value.double_value, data + at + 1, sizeof(double));
        const std::size_t length = data[at + 9];
        at += 10;
        std::string text(reinterpret_cast<const char*>(data + at), std::min(length, size - at));
        at += text.size();
        if (cell.type == FREEXL_CELL_INT)
            std::memcpy(&cell.value.int_value, data + at - text.size() - 9, sizeof(int));
        else if (cell.type != FREEXL_CELL_DOUBLE)
            cell.value.text_value = text.c_str(); // ends at its first NUL, as freexl's do
        const std::string shown = xls::CellText(cell);
        if (shown.empty())
            continue;
        stream += "cell\t0\t" + std::to_string(expected.size()) + '\t';
        xls::AppendEscaped(stream, shown);
        stream += '\n';
        expected.push_back(shown);
    }
    stream += "end\n";

    QString error;
    const std::optional<TWorkbook> book = ParseXlsCellStream(stream, error);
    if (!book || book->sheets.size() != 1 || book->sheets[0].name != QStringLiteral("Fuzz\tsheet"))
        std::abort();
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (book->sheets[0].Cell(static_cast<int>(i), 0) != QString::fromStdString(expected[i]))
            std::abort();

    // The reader side alone: any bytes at all end in a workbook or a reason.
    ParseXlsCellStream(std::string_view(reinterpret_cast<const char*>(data), size), error);
    return 0;
}
