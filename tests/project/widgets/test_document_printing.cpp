// A table of an output page printed: the document goes to a PDF file as it
// would to a printer, one page for a short table and more for a long one,
// under the name it was given.

#include "project/TablePrintout.h"
#include "project/widgets/DocumentPrinting.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qy;

namespace {

TTablePrintout Table(int rows)
{
    TTablePrintout table{QStringLiteral("Monthly statistical outputs"), {"Year", "Rain", "Runoff"}, {}};
    for (int r = 0; r < rows; ++r)
        table.rows.push_back({QString::number(1985 + r), QString::number(600 + r), QString::number(r * 0.5)});
    return table;
}

// The pages of a PDF file as Qt writes it (one page object each).
int PageCount(const QByteArray& pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    int count = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next())
        ++count;
    return count;
}

} // namespace

TEST(DocumentPrinting, ATableIsPrintedToItsPagesUnderItsName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char* name;
        int rows;
        bool severalPages;
    } cases[] = {{"short", 5, false}, {"long", 400, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        ASSERT_TRUE(PrintHtmlDocument(printer, QStringLiteral("Monthly statistical outputs"),
                                      TablePrintoutHtml(Table(c.rows))));
        EXPECT_EQ(printer.docName(), QStringLiteral("Monthly statistical outputs"));
        EXPECT_EQ(printer.copyCount(), 1);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_TRUE(pdf.startsWith("%PDF"));
        const int pages = PageCount(pdf);
        if (c.severalPages)
            EXPECT_GT(pages, 1);
        else
            EXPECT_EQ(pages, 1);
    }
}

TEST(DocumentPrinting, AnEmptyDocumentPrintsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.pdf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    EXPECT_FALSE(PrintHtmlDocument(printer, QStringLiteral("nothing"), QString()));
    EXPECT_FALSE(QFile::exists(path));
}
