// The day-table editors' paste: a table copied from a spreadsheet, split into
// lines and fields and checked line by line, then copied out again and read
// back. The first byte picks the editor's rule and the grid's column count;
// the rest is the clipboard's text in UTF-8.

#include "FuzzSupport.h"

#include "templates/CurveTableRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qy;
    if (size == 0)
        return 0;
    const TPasteRule rules[] = {TPasteRule::ExactlySix, TPasteRule::AtLeastFive, TPasteRule::Any};
    const TPasteRule rule = rules[data[0] % 3];
    const int columns = 1 + (data[0] / 3) % 8;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    for (const QString& line : SplitPastedLines(text))
        IsHeadingLine(SplitPastedFields(line));
    const TPasteResult result = ParseCurvePaste(text, rule, columns);
    if (!result.Ok())
        return 0;
    // What a copy of the pasted grid puts on the clipboard reads back.
    std::vector<int> keys;
    for (int c = 0; c < columns; ++c)
        keys.push_back(c);
    const QString copied = CopyTableText(result.rows, keys);
    ParseCurvePaste(copied, rule, columns);
    for (const QString& line : SplitPastedLines(copied))
        SplitPastedFields(line);
    return 0;
}
