/*
 * Tests the period definitions and the manager that holds them. The manager reads
 * DataDefinitions.xml from its folder when constructed and falls back to four built-ins, so those
 * tests prepare the folder first and then look at the result. The other tests follow a
 * definition's change counter, which value lists carry as a stamp to show whether they are still
 * up to date.
 */
#include "TestSupport.h"
#include "data/DataDefinition.h"
#include "data/ValueList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace qy;

namespace {
// A failed open ends only this helper, and the calling test continues. The bytes reach the disk
// when `f` is destroyed on return.
void WriteFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}
} // namespace

TEST(DataDefinitionManager, BuiltInsWithoutFile)
{
    QTemporaryDir dir;
    TDataDefinitionManager m(dir.path());
    ASSERT_EQ(m.DefinitionCount(), 4);
    const char* names[] = {"Hourly", "Daily", "Monthly", "Yearly"};
    // Period types are not consecutive: 4 has no built-in, which is why the search for it below
    // gives null.
    const int types[] = {2, 3, 5, 6};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m.GetDefinition(i)->GetName(), QString::fromLatin1(names[i]));
        EXPECT_EQ(m.GetDefinition(i)->GetPeriodType(), types[i]);
        EXPECT_EQ(m.GetDefinition(i)->GetPeriodCount(), 1);
        EXPECT_EQ(m.GetDefinition(i)->GetAggregation(), 0);
        EXPECT_EQ(m.GetDefinition(i)->GetAlignmentTiming()->GetDays(), i < 3 ? 1 : 0); // a year has no day
        EXPECT_EQ(m.GetDefinition(i)->GetAlignmentTiming()->GetMonths(), 1);
    }
    // An index outside 0 to 3 gives null, so callers can probe without checking the count first.
    EXPECT_EQ(m.GetDefinition(-1), nullptr);
    EXPECT_EQ(m.GetDefinition(4), nullptr);
    EXPECT_EQ(m.FindDefinitionByPeriod(5), m.GetDefinition(2));
    EXPECT_EQ(m.FindDefinitionByPeriod(4), nullptr);
    EXPECT_EQ(m.GetDailyDefinition(), m.GetDefinition(1));
    EXPECT_EQ(m.GetMonthlyDefinition(), m.GetDefinition(2));
    EXPECT_EQ(m.GetDefinition(2)->GetStartTiming()->GetDays(), 1);
    EXPECT_EQ(m.GetDefinition(2)->GetLengthTiming()->GetMonths(), 1);
    EXPECT_EQ(m.GetDefinition(3)->GetLengthTiming()->GetYears(), 1);
    EXPECT_EQ(m.GetDefinition(0)->GetLengthTiming()->GetHours(), 1);
    EXPECT_TRUE(m.GetFileName().endsWith(QStringLiteral("/DataDefinitions.xml")));
}

// A definitions file that yields no daily or monthly definition (its elements
// carry nothing a definition reads), or that cannot be read, leaves the
// built-ins in place; only the unreadable file is reported, with why.
TEST(DataDefinitionManager, FileWithoutUsableDefinitionsFallsBackToBuiltIns)
{
    struct Case
    {
        QByteArray text; // empty: a folder stands in the file's place
        bool reported;
        QString reason; // what the report ends with
    };
    // Takes the parser's own description of the same broken text, so the test does not depend on
    // how the library words it.
    const QString unclosed = QString::fromUtf8(pugi::xml_document().load_string("<PeriodDefn><A>").description());
    const Case cases[] = {
        {"<PeriodDefn><A/><B/><C/></PeriodDefn>", false, {}},
        {"<Root><PeriodDefn><A/></PeriodDefn></Root>", false, {}},
        {"<Other><Thing/></Other>", false, {}},
        {"<PeriodDefn><A>", true, unclosed},
        {"", true, QStringLiteral(", not a regular file: it was not read.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.constData());
        // Has to precede the manager, whose constructor reads the file and reports the failure.
        test::TReporterScope scope;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("DataDefinitions.xml"));
        if (c.text.isEmpty())
            ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("DataDefinitions.xml")));
        else
            WriteFile(file, c.text);
        TDataDefinitionManager m(dir.path());
        EXPECT_EQ(m.DefinitionCount(), 4);
        ASSERT_NE(m.GetDailyDefinition(), nullptr);
        EXPECT_EQ(m.FindDefinitionByPeriod(3)->GetName(), QStringLiteral("Daily"));
        // Exactly one message is required for an unreadable file; falling back from a readable one
        // is silent.
        ASSERT_EQ(scope.reporter->messages.size(), c.reported ? 1 : 0);
        if (c.reported) {
            const QString message = scope.reporter->messages.first();
            EXPECT_TRUE(message.startsWith(QStringLiteral("There was an error reading in the file \"") +
                                           m.GetFileName() + "\".\nThe file"))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("check the datafiles.\n\n"))) << message.toStdString();
            EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
        }
    }
}

TEST(DataDefinition, ChangeCounter)
{
    TDataDefinition d;
    EXPECT_EQ(d.GetChangeCount(), 0);
    d.GetLengthTiming()->SetDays(0); // same value: no change
    EXPECT_EQ(d.GetChangeCount(), 0);
    d.GetLengthTiming()->SetDays(2);
    EXPECT_EQ(d.GetChangeCount(), 1);
    d.SetName(QStringLiteral("x"));
    d.SetAggregation(5);
    // The name and the aggregation do not count as changes, so the counter stays at 1 from the
    // timing change.
    EXPECT_EQ(d.GetChangeCount(), 1);
    d.GetStartTiming()->Reset(); // a reset always counts
    EXPECT_EQ(d.GetChangeCount(), 2);
}

TEST(DataDefinition, SetPeriodTypeRewritesAlignment)
{
    TDataDefinition d;
    // Gives the alignment an hour that a daily period does not use, so that the rewrite has
    // something to clear.
    d.GetAlignmentTiming()->SetHours(5);
    const int before = d.GetChangeCount();
    d.SetPeriodType(3);
    EXPECT_EQ(d.GetAlignmentTiming()->GetHours(), 0);
    EXPECT_EQ(d.GetAlignmentTiming()->GetDays(), 1);
    EXPECT_EQ(d.GetAlignmentTiming()->GetMonths(), 1);
    EXPECT_EQ(d.GetAlignmentTiming()->GetSeconds(), 0);
    // Only growth is checked, because one change of type rewrites several timing fields and the
    // number of counted steps is left open.
    EXPECT_GT(d.GetChangeCount(), before);
    d.SetPeriodType(1);
    // Type 1 aligns on second 1, where the daily type above had 0.
    EXPECT_EQ(d.GetAlignmentTiming()->GetSeconds(), 1);
}

TEST(DataDefinition, IsOutOfDate)
{
    TDataDefinition d;
    TAdvChartValueList a, b;
    EXPECT_FALSE(d.IsOutOfDate(&a, nullptr)); // a missing list: never out of date
    EXPECT_TRUE(d.IsOutOfDate(&a, &b));       // new lists carry -1
    // Both lists are stamped with the current count, 0 here, which makes them up to date.
    a.SetDefinitionStamp(d.GetChangeCount());
    b.SetDefinitionStamp(d.GetChangeCount());
    EXPECT_FALSE(d.IsOutOfDate(&a, &b));
    d.GetLengthTiming()->SetDays(1);
    // The length change raised the count to 1 while both stamps stayed at 0, so the lists need
    // rebuilding.
    EXPECT_TRUE(d.IsOutOfDate(&a, &b));
}
