#include "core/Notifier.h"
#include "templates/KESTRAImporter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace qy;

namespace {

QString Fixture(const char* name)
{
    return QStringLiteral(QY_TEST_DATA "/datafiles/") + QString::fromLatin1(name);
}

struct TMessages : INotifier
{
    void ShowMessage(TMessageKind, const QString& text) override { texts << text; }
    QStringList texts;
};

struct TMessageScope
{
    TMessageScope() : messages(std::make_shared<TMessages>()) { SetNotifier(messages); }
    ~TMessageScope() { SetNotifier(nullptr); }
    std::shared_ptr<TMessages> messages;
};

} // namespace

TEST(SoilWorkbook, RecordsGroupedByNameWithLayersByColumn)
{
    TMessageScope scope;
    KESTRAImporter importer(Fixture("soils.xlsx"));
    ASSERT_TRUE(importer.Run());
    EXPECT_TRUE(scope.messages->texts.isEmpty());
    EXPECT_EQ(importer.GetHeader().first(), QStringLiteral("NAME")); // "name" in any case

    // The title row above the header has text in its first two cells and
    // becomes a record of its own; the two spellings of Clay A make one
    // record named as first written; its row without a second cell adds no layer.
    const auto& records = importer.GetRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]->GetName(), QStringLiteral("Soil database export"));
    EXPECT_EQ(records[0]->GetLayerCount(), 1);
    const KESTRAImporter::Record& clay = *records[1];
    EXPECT_EQ(clay.GetName(), QStringLiteral("Clay A"));
    EXPECT_EQ(clay.GetLayerCount(), 2);
    EXPECT_EQ(records[2]->GetName(), QStringLiteral("Loam B"));
    EXPECT_EQ(importer.FindRecord(QStringLiteral("loam b")), records[2].get());
    EXPECT_EQ(importer.FindRecord(QStringLiteral("Loam B")), nullptr); // the key is lower-case

    struct Case
    {
        const char* column;
        int layer;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {"Thickness (mm)", 0, 100, "100"},
        {"thickness (MM)", 1, 200, "200"},
        {"LL15 (mm/mm)", 0, 0.2, ""}, // a value falls back to the first word, a text does not
        {"LL15", 1, 0.22, "0.22"},
        {"BD (g/cc)", 1, 0, "dense"}, // not a number
        {"State", 0, 0, "QLD"},
        {"Missing", 0, 0, ""},
        {"Thickness (mm)", 2, 0, ""}, // no third layer
        {"Thickness (mm)", -1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_DOUBLE_EQ(clay.GetLayerValue(QString::fromLatin1(c.column), c.layer), c.value);
        EXPECT_EQ(clay.GetLayerText(QString::fromLatin1(c.column), c.layer), QString::fromLatin1(c.text));
    }

    // The untitled column gives no variable; the others keep their values.
    TSoilImportRecord record = clay.ToSoilImportRecord();
    EXPECT_EQ(record.header, (QStringList{"NAME", "Thickness (mm)", "LL15", "DUL (mm/mm)", "SAT (mm/mm)",
                                          "BD (g/cc)", "State"}));
    EXPECT_EQ(record.LayerCount(), 2);
    EXPECT_EQ(record.GetLayerText(QStringLiteral("name"), 1), QStringLiteral(" clay a "));
    EXPECT_DOUBLE_EQ(record.GetLayerValue(QStringLiteral("LL15 (mm/mm)"), 0), 0.2);
    EXPECT_DOUBLE_EQ(record.GetLayerValue(QStringLiteral("dul (mm/mm)"), 1), 0.37);
}

TEST(SoilWorkbook, WorkbooksThatGiveNoRecords)
{
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("garbage.xlsx"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a workbook at all");
    }
    struct Case
    {
        QString path;
        bool warned;
        const char* reason; // what the failure says beside the file's name
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing.xlsx")), false, ""}, // not shown, but kept
        {garbage, true, "error reading excel file"},
        {dir.filePath(QStringLiteral("missing.xls")), false, ""},
        {Fixture("soils_noheader.xlsx"), false, "no row of its first sheet begins with \"name\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        TMessageScope scope;
        KESTRAImporter importer(c.path);
        const TResult read = importer.Run();
        EXPECT_FALSE(read.Ok);
        EXPECT_TRUE(read.Reason.contains(c.path)) << read.Reason.toStdString();
        EXPECT_TRUE(read.Reason.contains(QString::fromUtf8(c.reason))) << read.Reason.toStdString();
        EXPECT_TRUE(importer.GetRecords().empty());
        EXPECT_EQ(!scope.messages->texts.isEmpty(), c.warned);
        if (c.warned) {
            EXPECT_TRUE(scope.messages->texts[0].startsWith(QStringLiteral("error reading excel file ") + c.path));
        }
    }
}
