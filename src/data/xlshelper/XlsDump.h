#pragma once
// The ".xls" helper's side of reading a workbook: it opens the file with
// freexl and writes every cell it read as one line of a plain text stream
// that the program reads back strictly (XlsCellStream.h in the data
// library):
//
//   quillaby-xls 1
//   sheet<TAB>name
//   cell<TAB>row<TAB>column<TAB>text
//   ...
//   end
//
// Rows and columns count from 0; texts are UTF-8 with "\\", TAB, LF and CR
// written as \\, \t, \n and \r. Only cells with text are written. The
// helper runs as a process of its own under memory and time limits, so a
// workbook that makes freexl misbehave ends that process only.
//
// Plain C++ and freexl: the helper links no Qt.

#include <freexl.h>

#include <string>
#include <string_view>

namespace qy::xls {

inline constexpr std::string_view kStreamHeader = "quillaby-xls 1";
// The longest cell text written; longer texts (a BIFF string holds at most
// 32,767 characters) mean the file is damaged.
inline constexpr std::size_t kMaxTextBytes = 4 * 32767;

// The text a cell shows: whole numbers without a decimal point, other
// numbers with 15 significant digits, dates and texts as freexl gives them
// (invalid UTF-8 replaced). Empty for an empty cell or an unknown type.
std::string CellText(const FreeXL_CellValue& cell);

// Appends `text` with the stream's escapes.
void AppendEscaped(std::string& out, std::string_view text);
// Replaces what is not UTF-8 in `text` by U+FFFD.
std::string ValidUtf8(std::string_view text);

// Reads the workbook and writes its stream to `out` (a file descriptor).
// 0 on success; otherwise the reason is in `error` and the stream is left
// without its "end" line.
int DumpWorkbook(const char* path, int out, std::string& error);

} // namespace qy::xls
