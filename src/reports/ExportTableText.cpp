/*
 * Turns a table into the bytes of a comma-separated or tab-separated file in one pass, joining the
 * items of a row with the format's separator and quoting those that would otherwise be split or
 * end their row early.
 */
#include "ExportTableText.h"

namespace qy {

namespace {

bool NeedsQuotes(const QString& item, QChar separator)
{
    for (const QChar c : item)
        if (c == separator || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return true;
    return false;
}

} // namespace

QByteArray WriteExportTable(const TExportTable& table, TTableFormat format)
{
    const QChar separator = format == TTableFormat::Csv ? QLatin1Char(',') : QLatin1Char('\t');
    QString text;
    for (const QStringList& row : table) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += separator;
            const QString& item = row[i];
            if (NeedsQuotes(item, separator)) {
                QString quoted = item;
                // Inner quotes are doubled before the outer pair is added, since that pair must
                // stay single: a"b becomes "a""b".
                quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                text += QLatin1Char('"') + quoted + QLatin1Char('"');
            } else {
                text += item;
            }
        }
        text += QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

} // namespace qy
