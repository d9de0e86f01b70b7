#pragma once
// The program's side of the ".xls" helper's cell stream (the helper, its
// format and its limits are described in xlshelper/XlsDump.h): the stream
// is read strictly, and anything but the exact format (an unknown line, a
// number with a sign or beyond the bounds, an unknown escape, text that is
// not UTF-8, a missing "end" line or bytes after it) refuses the workbook.

#include "Workbook.h"

#include <QString>
#include <optional>
#include <string_view>

namespace qy {

// The workbook the stream describes; none, with the reason in `error`.
std::optional<TWorkbook> ParseXlsCellStream(std::string_view stream, QString& error);

} // namespace qy
