#pragma once
// The printed form of a table an output page shows: its title, its column
// headings and its rows, laid out as an HTML document that a text document
// prints page by page with the headings repeated at the top of each page.

#include <QString>
#include <QStringList>

#include <vector>

namespace qy {

struct TTablePrintout
{
    // Printed as the heading above the table; none when empty.
    QString title;
    // The column headings (the left column's heading first).
    QStringList header;
    // One entry per row: the left column's text, then the other columns'.
    std::vector<QStringList> rows;
};

// The document of a printed table: the title as a heading, then the table
// with the headings as its header row and one row per table row. Rows and
// headings shorter than the widest row are padded with empty cells, so that
// no text is dropped; every text is escaped. The first column is aligned
// left and the others right (they hold the numbers).
QString TablePrintoutHtml(const TTablePrintout& table);

} // namespace qy
