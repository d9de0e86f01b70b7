/*
 * Builds the HTML text of a table in one pass: the column count is fixed first, then Row writes
 * the header and each table row with that many cells, and Cell escapes the text and sets the
 * alignment.
 */
#include "TablePrintout.h"

#include <algorithm>

namespace qy {

namespace {

QString Cell(const char* tag, const QString& text, int column)
{
    const QString name = QString::fromLatin1(tag);
    const QLatin1String align = column == 0 ? QLatin1String("left") : QLatin1String("right");
    // Only the text is escaped; the tag goes in as given, so it must be a plain element name.
    return QLatin1Char('<') + name + QStringLiteral(" align=\"") + align + QStringLiteral("\">") +
           text.toHtmlEscaped() + QStringLiteral("</") + name + QLatin1Char('>');
}

QString Row(const char* tag, const QStringList& cells, int columns)
{
    QString row = QStringLiteral("<tr>");
    // The caller passes the widest row's length, so no cell is cut off and missing ones become
    // empty.
    for (int c = 0; c < columns; ++c)
        row += Cell(tag, c < cells.size() ? cells[c] : QString(), c);
    return row + QStringLiteral("</tr>\n");
}

} // namespace

QString TablePrintoutHtml(const TTablePrintout& table)
{
    // A header of 3 cells with rows of 2 and 4 gives 4 columns.
    qsizetype columns = table.header.size();
    for (const QStringList& row : table.rows)
        columns = std::max(columns, row.size());
    const int count = static_cast<int>(columns);

    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"/><title>") + table.title.toHtmlEscaped() +
                   QStringLiteral("</title></head><body>\n");
    if (!table.title.isEmpty())
        html += QStringLiteral("<h3>") + table.title.toHtmlEscaped() + QStringLiteral("</h3>\n");
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">\n");
    // The header section is repeated at the top of every printed page.
    html += QStringLiteral("<thead>") + Row("th", table.header, count) + QStringLiteral("</thead>\n<tbody>\n");
    for (const QStringList& row : table.rows)
        html += Row("td", row, count);
    html += QStringLiteral("</tbody>\n</table>\n</body></html>\n");
    return html;
}

} // namespace qy
