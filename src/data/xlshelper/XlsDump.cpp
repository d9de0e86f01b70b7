/*
 * Reads a workbook with freexl and writes it to a file descriptor as lines of text. DumpWorkbook
 * walks the sheets in order and each sheet's grid row by row; CellText makes a value into valid
 * UTF-8, AppendEscaped makes it fit on one line, and WriteAll sends the buffer whenever it has
 * grown past 1 MiB. Earlier lines may already be written when a later sheet fails, so the final
 * "end" line is what marks the stream as complete.
 */
#include "XlsDump.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace qy::xls {

namespace {

// Bounds on what one workbook may make, as the program's reader has them.
constexpr unsigned int kMaxSheets = 4096;
constexpr unsigned int kMaxRows = 1048576;
constexpr unsigned int kMaxColumns = 16384;
constexpr long long kMaxCells = 5'000'000;

std::string NumberText(double v)
{
    // The range first: a conversion of a value beyond long long is undefined.
    if (std::abs(v) < 1e15 && v == static_cast<double>(static_cast<long long>(v)))
        return std::to_string(static_cast<long long>(v));
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

// Writes everything or fails.
bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write() may take only part of the bytes, so the loop goes on from what was taken. A
        // signal before any byte was written is retried; a result of 0 counts as failure, which
        // keeps the loop from spinning.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::string ValidUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        std::size_t length = 0;
        unsigned int code = 0, least = 0;
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // The lead byte tells the length, and `least` is the smallest code that needs that length.
        // For C3 A9 the code starts as 3 and becomes (3 << 6) | 0x29 = 0xE9, above 0x80 and so
        // valid. A stray continuation byte matches no branch and keeps length 0.
        if ((c & 0xE0) == 0xC0) {
            length = 2, code = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, code = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, code = c & 0x07, least = 0x10000;
        }
        // The length is tested against the end first, so the loop does not read past a sequence
        // that is cut off.
        bool valid = length != 0 && i + length <= n;
        for (std::size_t k = 1; valid && k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (p[i + k] & 0x3F);
        }
        // Refuses overlong forms (C0 80 would give 0, below 0x80), codes beyond Unicode and
        // surrogate halves, which a strict decoder rejects as well.
        if (valid && (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            valid = false;
        if (valid) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // Only one byte is skipped, so reading resumes at the very next one: a cut-off E2 82
            // becomes two replacement characters. Each bad byte grows to three, so the result is
            // never shorter than the input.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

std::string CellText(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return std::to_string(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return NumberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        if (!cell.value.text_value)
            return {};
        // Bounded: a text longer than a cell can hold is not read further.
        return ValidUtf8(std::string_view(cell.value.text_value, strnlen(cell.value.text_value, kMaxTextBytes + 1)));
    default:
        return {};
    }
}

void AppendEscaped(std::string& out, std::string_view text)
{
    // Going byte by byte is enough, as the bytes of a multi-byte UTF-8 character are all 0x80 or
    // above and cannot match a case.
    for (const char c : text)
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
}

int DumpWorkbook(const char* path, int out, std::string& error)
{
    const void* handle = nullptr;
    if (freexl_open(path, &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        error = "The file is not a workbook that can be read.";
        return 1;
    }
    // Closes the handle on every return from here on, including the early ones on errors.
    struct TCloser
    {
        const void* h;
        ~TCloser() { freexl_close(h); }
    } closer{handle};

    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        error = "The workbook's sheets cannot be read.";
        return 1;
    }
    // This bound also lets the unsigned short counter of the sheet loop reach `count` without
    // wrapping.
    if (count > kMaxSheets) {
        error = "The workbook holds too many sheets to be read.";
        return 1;
    }
    std::string buffer(kStreamHeader);
    buffer += '\n';
    long long cells = 0;
    for (unsigned short i = 0; i < count; ++i) {
        const char* sheetName = nullptr;
        std::string name;
        if (freexl_get_worksheet_name(handle, i, &sheetName) == FREEXL_OK && sheetName)
            name = ValidUtf8(std::string_view(sheetName, strnlen(sheetName, kMaxTextBytes)));
        unsigned int rows = 0;
        unsigned short columns = 0;
        // The sheet must be made active first: the dimensions here and the cell values below are
        // read from the active one.
        if (freexl_select_active_worksheet(handle, i) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
            error = "The sheet " + name + " cannot be read.";
            return 1;
        }
        // Bounds the grid to be walked, empty cells included: 1,000,000 rows by 6 columns is
        // refused however few cells are filled. The product is taken as long long because the
        // largest sides give 2^34, too much for 32 bits.
        if (rows > kMaxRows || columns > kMaxColumns ||
            static_cast<long long>(rows) * columns > kMaxCells) {
            error = "The sheet " + name + " is too large to be read.";
            return 1;
        }
        buffer += "sheet\t";
        AppendEscaped(buffer, name);
        buffer += '\n';
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                    continue;
                const std::string text = CellText(cell);
                if (text.empty())
                    continue;
                if (text.size() > kMaxTextBytes) {
                    error = "The sheet " + name + " holds a text longer than a cell can hold.";
                    return 1;
                }
                // Counts filled cells across all sheets, whereas the test above looks at one
                // sheet's grid.
                if (++cells > kMaxCells) {
                    error = "The workbook holds too many cells to be read.";
                    return 1;
                }
                buffer += "cell\t" + std::to_string(r) + '\t' + std::to_string(c) + '\t';
                AppendEscaped(buffer, text);
                buffer += '\n';
                if (buffer.size() > 1 << 20) {
                    if (!WriteAll(out, buffer)) {
                        error = "The cells could not be handed on.";
                        return 1;
                    }
                    buffer.clear();
                }
            }
    }
    buffer += "end\n";
    if (!WriteAll(out, buffer)) {
        error = "The cells could not be handed on.";
        return 1;
    }
    return 0;
}

} // namespace qy::xls
