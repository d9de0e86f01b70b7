#pragma once
// The developer tools of the main window that need no window: the
// blank-line tool for the batch output files (".usr") and the figures of the
// process's own memory that the memory commands report.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class QSaveFile;

namespace qy {

// Reads the file as lines and deletes every empty line (a line of blanks
// stays). When some went, the report gains "<n> blank lines removed from
// <file>" and the file is written again, all or nothing, keeping its line
// breaks; otherwise the file is not touched. False when the file cannot be
// read or written (the reason in `error`); the file is then as it was.
// `write` puts the new text into the opened save file (empty: all of it at
// once); false from it abandons the save.
using TSaveFileWriter = std::function<bool(QSaveFile&, const QByteArray&)>;
bool RemoveBlankLines(const QString& file, QStringList& report, QString* error = nullptr,
                      const TSaveFileWriter& write = {});

// The text of the tool's last box for its report (first line "Found <n>
// files"): the no-blank-lines notice when only that line is there; the first
// 20 lines and "... PLUS <rest> more files" for 20 lines or more; else all.
QString BlankLineToolSummary(const QStringList& report);

// The process's allocated heap bytes (the C library's own figure where it
// gives one, else the data segment of /proc/self/status); none when neither
// can be read.
std::optional<std::int64_t> AllocatedBytes();
// A count with thousands separators, as "#,##0" writes it: 1234567 -> "1,234,567".
QString FormatThousands(std::int64_t value);

} // namespace qy
