// The printed form of an output table: the document read back as XML gives
// the heading, the header row and every row's cells as they were given.

#include "project/TablePrintout.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace qy;

namespace {

struct TReadBack
{
    QString heading;
    QStringList header;
    std::vector<QStringList> rows;
    QStringList alignments; // of the first row's cells
    bool wellFormed = false;
};

// Reads the document as XML: the h3 heading, the th cells of the thead and
// the td cells of each tbody row.
TReadBack ReadBack(const QString& html)
{
    TReadBack back;
    QXmlStreamReader xml(html);
    bool inHead = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("h3"))
                back.heading = xml.readElementText();
            else if (name == QLatin1String("thead"))
                inHead = true;
            else if (name == QLatin1String("tbody"))
                inHead = false;
            else if (name == QLatin1String("tr") && !inHead)
                back.rows.emplace_back();
            else if (name == QLatin1String("th") || name == QLatin1String("td")) {
                const QString align = xml.attributes().value(QLatin1String("align")).toString();
                const QString text = xml.readElementText();
                if (inHead) {
                    back.header << text;
                } else {
                    if (back.rows.size() == 1)
                        back.alignments << align;
                    back.rows.back() << text;
                }
            }
        }
    }
    back.wellFormed = !xml.hasError();
    return back;
}

} // namespace

TEST(TablePrintout, TheDocumentHoldsTheHeadingTheHeaderRowAndEveryCellAsGiven)
{
    const struct
    {
        const char* name;
        TTablePrintout table;
        QStringList header;
        std::vector<QStringList> rows;
    } cases[] = {
        {"plain",
         {"Monthly statistical outputs", {"Month", "Rain", "Runoff"}, {{"Jan", "81.2", "3.4"}, {"Feb", "60", "0"}}},
         {"Month", "Rain", "Runoff"},
         {{"Jan", "81.2", "3.4"}, {"Feb", "60", "0"}}},
        {"texts that look like markup",
         {"Soil <Clay> & \"Loam\"", {"Name", "a<b"}, {{"<td>x</td>", "&amp;"}}},
         {"Name", "a<b"},
         {{"<td>x</td>", "&amp;"}}},
        {"a row longer than the headings pads the header",
         {"Wide", {"Year"}, {{"1985", "12", "13"}, {"1986"}}},
         {"Year", "", ""},
         {{"1985", "12", "13"}, {"1986", "", ""}}},
        {"no rows", {"Empty", {"Year", "Runoff"}, {}}, {"Year", "Runoff"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TReadBack back = ReadBack(TablePrintoutHtml(c.table));
        ASSERT_TRUE(back.wellFormed);
        EXPECT_EQ(back.heading, c.table.title);
        EXPECT_EQ(back.header, c.header);
        EXPECT_EQ(back.rows, c.rows);
        if (!c.rows.empty()) {
            // The left column's texts to the left, the numbers to the right.
            ASSERT_FALSE(back.alignments.isEmpty());
            EXPECT_EQ(back.alignments.front(), QStringLiteral("left"));
            for (qsizetype i = 1; i < back.alignments.size(); ++i)
                EXPECT_EQ(back.alignments[i], QStringLiteral("right"));
        }
    }
}

TEST(TablePrintout, AnUntitledTableHasNoHeading)
{
    const QString html = TablePrintoutHtml({QString(), {"Year"}, {{"1985"}}});
    EXPECT_FALSE(html.contains(QStringLiteral("<h3>")));
    EXPECT_EQ(ReadBack(html).rows, std::vector<QStringList>{{"1985"}});
}
