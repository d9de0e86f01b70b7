/*
 * Turns the text printed by the helper process into a TWorkbook in one forward pass, refusing it
 * at the first line that breaks a rule. The loop in ParseXlsCellStream cuts the stream at each LF,
 * tells lines apart by what stands before their first TAB, and hands numbers to Index and texts to
 * Text. Cells go into the sheet added last, so a sheet line has to come before its cells. A
 * workbook is returned only once the closing "end" line has been seen.
 */
#include "XlsCellStream.h"

#include <QStringDecoder>

namespace qy {

namespace {

constexpr std::string_view kHeader = "quillaby-xls 1";
constexpr int kMaxSheets = 4096;

// A count from 0 written in decimal digits only, below `limit`.
std::optional<int> Index(std::string_view digits, int limit)
{
    // Nine digits make at most 999,999,999, which fits an int, so the sum below cannot overflow.
    // Leading zeros are accepted: "007" gives 7.
    if (digits.empty() || digits.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value >= limit)
        return std::nullopt;
    return value;
}

// The text of an escaped field; none when an escape is unknown, a TAB or
// CR stands unescaped, or the bytes are not UTF-8.
std::optional<QString> Text(std::string_view field)
{
    std::string bytes;
    bytes.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\t' || c == '\r')
            return std::nullopt;
        if (c != '\\') {
            bytes += c;
            continue;
        }
        // A backslash as the last byte has nothing to escape. The step also moves past the
        // backslash, so the switch sees the letter after it.
        if (++i == field.size())
            return std::nullopt;
        switch (field[i]) {
        case '\\':
            bytes += '\\';
            break;
        case 't':
            bytes += '\t';
            break;
        case 'n':
            bytes += '\n';
            break;
        case 'r':
            bytes += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    // A cell may begin with U+FEFF: kept as it stands, not taken for a byte-order mark.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The conversion runs when the result is stored as a QString, so hasError() can be asked only
    // after this line. Stateless makes a sequence cut off at the end an error instead of a
    // remainder kept for a later call.
    QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<TWorkbook> ParseXlsCellStream(std::string_view stream, QString& error)
{
    TWorkbook book;
    long long cells = 0;
    std::size_t at = 0;
    long long lineNumber = 0;
    bool ended = false;
    auto fail = [&](const char* what) {
        error = QStringLiteral("The workbook reader's output is broken at line %1: %2.")
                    .arg(lineNumber)
                    .arg(QString::fromLatin1(what));
        return std::nullopt;
    };
    while (at < stream.size()) {
        ++lineNumber;
        if (ended)
            return fail("there is more after its end");
        const std::size_t end = stream.find('\n', at);
        // A last line without its LF is refused, since a stream cut off in mid-line could
        // otherwise pass with a shortened text.
        if (end == std::string_view::npos)
            return fail("the line does not end");
        const std::string_view line = stream.substr(at, end - at);
        at = end + 1;
        if (lineNumber == 1) {
            if (line != kHeader)
                return fail("it does not begin as the reader's output");
            continue;
        }
        if (line == "end") {
            ended = true;
            continue;
        }
        const std::size_t tab = line.find('\t');
        const std::string_view kind = line.substr(0, tab);
        if (tab == std::string_view::npos)
            return fail("a line of an unknown kind");
        const std::string_view rest = line.substr(tab + 1);
        if (kind == "sheet") {
            if (static_cast<int>(book.sheets.size()) >= kMaxSheets)
                return fail("too many sheets");
            const std::optional<QString> name = Text(rest);
            if (!name)
                return fail("a sheet name that cannot be read");
            book.sheets.emplace_back();
            book.sheets.back().name = *name;
        } else if (kind == "cell") {
            if (book.sheets.empty())
                return fail("a cell before any sheet");
            const std::size_t second = rest.find('\t');
            if (second == std::string_view::npos)
                return fail("a cell without its column");
            const std::size_t third = rest.find('\t', second + 1);
            if (third == std::string_view::npos)
                return fail("a cell without its text");
            // With "12", TAB, "3", TAB, "Ab" in rest, second is 2 and third is 4: the row is "12",
            // the column is the one character at 3, and the text starts at 5.
            const std::optional<int> row = Index(rest.substr(0, second), IWorkbookReader::kMaxRows);
            const std::optional<int> column =
                Index(rest.substr(second + 1, third - second - 1), IWorkbookReader::kMaxColumns);
            if (!row || !column)
                return fail("a cell whose row or column is not a count within the bounds");
            const std::optional<QString> text = Text(rest.substr(third + 1));
            if (!text || text->isEmpty())
                return fail("a cell whose text cannot be read");
            // The count runs over all sheets: cell 5,000,000 is kept, the next one refuses the
            // workbook.
            if (++cells > IWorkbookReader::kMaxCells)
                return fail("too many cells");
            book.sheets.back().SetCell(*column, *row, *text);
        } else {
            return fail("a line of an unknown kind");
        }
    }
    // Without bytes the loop never ran, so there is no line to name in the message.
    if (lineNumber == 0) {
        error = QStringLiteral("The workbook reader's output is empty.");
        return std::nullopt;
    }
    // The helper leaves out "end" when it fails part way, so whole lines alone do not prove a
    // complete workbook.
    if (!ended)
        return fail("it stops before its end");
    return book;
}

} // namespace qy
