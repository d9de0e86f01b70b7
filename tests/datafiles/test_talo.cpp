#include "TaloFiles.h"
#include "TestSupport.h"
#include "core/FakeTreeView.h"
#include "data/DataDefinition.h"
#include "data/DataFileTreeObject.h"
#include "data/FileModule.h"
#include "data/FileManager.h"
#include "data/TaloFileModule.h"
#include "data/TextLines.h"
#include "data/TimeSeriesTreeObject.h"

#include <QDate>
#include <QSettings>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace qy;
using test::EndOfDay;
using test::TaloLine;

namespace {
constexpr double M = -32768;

class TaloTest : public ::testing::Test
{
protected:
    TaloTest()
        : definitions(dir.path()), settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat),
          manager(&definitions, QString(), dir.path(), kProgramFolderMacro, &settings), module(&manager)
    {
    }

    QString Write(const QString& name, const QStringList& data, bool header = true)
    {
        QStringList lines = header ? test::TaloHeader() : QStringList();
        lines += data;
        const QString path = dir.filePath(name);
        test::WriteLines(path, lines);
        return path;
    }

    // A node of the file, loaded.
    std::unique_ptr<TCustomDataFileTreeObject> Load(const QString& path)
    {
        auto node = std::make_unique<TCustomDataFileTreeObject>(&manager, nullptr, path);
        EXPECT_EQ(node->GetFileModule(), &module);
        EXPECT_TRUE(node->LoadFromFile());
        return node;
    }

    static std::vector<double> Column(TCustomDataFileTreeObject& node, int series)
    {
        return test::ValuesOf(node.GetTimeSeries(series)->GetValues()->GetFirstValueList());
    }

    QTemporaryDir dir;
    TDataDefinitionManager definitions;
    QSettings settings;
    TFileManager manager;
    TTALOStandardWithFAO56 module;
};
} // namespace

TEST_F(TaloTest, Recognition)
{
    const QString filler = QStringLiteral("no marker here");
    struct Case
    {
        const char* name;
        QStringList lines;
        bool accepted;
    };
    QStringList spread{QStringLiteral("Tessaline"), filler, QStringLiteral("x licencee only x"),
                       QStringLiteral("www.tessaline.com")};
    QStringList late;
    late << QStringLiteral("Tessaline") << QStringLiteral("SPACE DELIMITED");
    while (late.size() < 40)
        late << filler;
    late << QStringLiteral("licencee only"); // line 41
    QStringList ten(10, filler);
    ten[2] = QStringLiteral("Tessaline SPACE DELIMITED");
    const Case cases[] = {
        {"one.txt", {QStringLiteral("Tessaline: SPACE DELIMITED and DELIMITED and SPACE")}, true},
        {"spread.txt", spread, true},
        {"upper.TXT", spread, true},
        {"other.csv", spread, false},
        {"late.txt", late, false},
        {"ten.txt", ten, false},
        {"empty.txt", {}, false},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        if (c.lines.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        } else {
            test::WriteLines(path, c.lines);
        }
        // The same answer from the file and from the bytes a file being
        // opened is read into once.
        for (const bool oneRead : {false, true}) {
            std::optional<TFileReadScope> scope;
            if (oneRead)
                scope.emplace();
            EXPECT_EQ(module.CanOpen(path), c.accepted) << c.name << " " << oneRead;
            EXPECT_FALSE(module.CanOpen(dir.filePath(QStringLiteral("missing.txt"))));
        }
    }
}

TEST_F(TaloTest, DatesGapsAndFields)
{
    const QString path = Write(QStringLiteral("dates.txt"),
                               {TaloLine(1899, 12, 31, 30), TaloLine(1900, 1, 1, 31),
                                TaloLine(1900, 2, 29, 99), TaloLine(1900, 1, 2, 32, QStringLiteral("abc")),
                                QString(), QStringLiteral("    "), TaloLine(1900, 1, 5, 33)});
    test::TReporterScope scope;
    auto node = Load(path);
    EXPECT_TRUE(scope.reporter->messages.isEmpty());
    ASSERT_EQ(node->GetSeriesCount(), 7);
    const char* names[] = {"Max Temperature", "Min Temperature", "Rainfall", "Pan Evaporation",
                           "Solar Radiation", "Vapour Pressure", "FAO56"};
    const char* units[] = {"oC", "oC", "mm", "mm", "MJ/m2", "hPa", "mm"};
    const bool accumulate[] = {false, false, true, true, false, true, true};
    for (int s = 0; s < 7; ++s) {
        TTimeSeriesTreeObject* series = node->GetTimeSeries(s);
        EXPECT_EQ(series->GetName(), QString::fromLatin1(names[s]));
        EXPECT_EQ(series->GetLongName(), QString::fromLatin1(names[s]));
        EXPECT_EQ(series->GetUnits(), QString::fromLatin1(units[s]));
        EXPECT_EQ(series->GetCanAccumulate(), accumulate[s]);
        EXPECT_TRUE(series->GetDataLoaded());
        EXPECT_EQ(series->GetStorageDefinition(), definitions.GetDailyDefinition());
        EXPECT_EQ(series->GetArraysDefinition(), definitions.GetDailyDefinition());
    }
    // 31/12/1899 and 29/02/1900 are skipped; 3 and 4 January are filled in.
    const std::vector<double> dates = test::ValuesOf(node->GetDateArray()->GetFirstValueList());
    ASSERT_EQ(dates.size(), 5u);
    for (int d = 0; d < 5; ++d)
        EXPECT_DOUBLE_EQ(dates[static_cast<size_t>(d)], EndOfDay(1900, 1, 1 + d));
    EXPECT_EQ(Column(*node, 0), (std::vector<double>{31, 32, M, M, 33}));
    EXPECT_EQ(Column(*node, 2), (std::vector<double>{1.5, M, M, M, 1.5})); // letters: missing
    EXPECT_EQ(Column(*node, 3), (std::vector<double>{M, M, M, M, M}));     // "-"
    EXPECT_EQ(Column(*node, 6), (std::vector<double>{2.25, 2.25, M, M, 2.25}));
    EXPECT_EQ(
        node->GetComments(),
        QStringLiteral("// Test station, Tessaline TALO standard text\n// Data are SPACE DELIMITED: columns "
                       "are DELIMITED and SPACE padded"));
}

// A row with a quote or a comma is split as a comma text: commas between
// fields, a quoted field, and a comma glued to a value read as that text
// splits, the rows around them as runs of blank-separated fields.
TEST_F(TaloTest, RowsWithCommasOrQuotesAreSplitAsCommaTexts)
{
    QString commas = TaloLine(2001, 1, 2, 21);
    commas = commas.simplified().replace(QLatin1Char(' '), QStringLiteral(", "));
    QString quoted = TaloLine(2001, 1, 3, 22, QStringLiteral("\"4.5\""));
    // "23,0" is two fields of a comma text: from there on every field moves
    // one place to the right, and the FAO56 value read is the vapour pressure.
    QString glued = TaloLine(2001, 1, 4, 23);
    glued.replace(QStringLiteral("  23 0"), QStringLiteral("  23,0 0"));
    const QString path = Write(QStringLiteral("commas.txt"),
                               {TaloLine(2001, 1, 1, 20), commas, quoted, glued, TaloLine(2001, 1, 5, 24)});
    test::TReporterScope scope;
    auto node = Load(path);
    EXPECT_TRUE(scope.reporter->messages.isEmpty());
    EXPECT_EQ(Column(*node, 0), (std::vector<double>{20, 21, 22, 23, 24}));
    EXPECT_EQ(Column(*node, 1), (std::vector<double>{10, 11, 12, 0, 14}));
    EXPECT_EQ(Column(*node, 2), (std::vector<double>{1.5, 1.5, 4.5, 0, 1.5}));
    EXPECT_EQ(Column(*node, 6), (std::vector<double>{2.25, 2.25, 2.25, 100, 2.25}));
}

// Rows of every shape the reader meets: values of no to three places and of
// many digits, missing ones, exponents, signs and letters, tabs and wide
// padding, lines shorter and longer than 128 bytes, days in order over month
// and year ends with a gap now and then. Each value is what ReadNumber gives
// for its field, bit for bit, and each row lies on its date.
TEST_F(TaloTest, RowsOfEveryShapeReadAsTheirFields)
{
    std::uint32_t seed = 4242;
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    const char* const odd[] = {
        "-",   "1e3",      "+2.5",  "abc", "2.5E-1",   "1234567890123456", ".5",   "-.", "7.",
        "0x1", "\xC3\xA9", "1.2.3", "-0",  "00012.50", "99999999999999.9", "1e400"};
    const auto number = [&]() -> std::string {
        const std::uint32_t form = next(20);
        if (form == 0)
            return odd[next(sizeof odd / sizeof *odd)];
        if (form < 3)
            return "-";
        const int places = static_cast<int>(next(4));
        const long long scale = places == 0 ? 1 : places == 1 ? 10 : places == 2 ? 100 : 1000;
        const long long whole =
            form < 5 ? static_cast<long long>(next(100000000)) : static_cast<long long>(next(400));
        std::string text = (next(3) == 0 ? "-" : "") + std::to_string(whole);
        if (places > 0)
            text +=
                "." + std::to_string(scale + static_cast<long long>(next(static_cast<std::uint32_t>(scale))))
                          .substr(1);
        return text;
    };
    const auto gap = [&]() -> std::string {
        const std::uint32_t kind = next(30);
        if (kind == 0)
            return "\t";
        if (kind == 1)
            return std::string(20 + next(40), ' ');
        return std::string(1 + next(3), ' ');
    };
    const int columns[] = {3, 5, 7, 9, 11, 13, 17};
    QStringList lines;
    std::vector<double> dates;
    std::vector<std::vector<double>> values(7);
    QDate day(1999, 12, 20);
    size_t longLines = 0;
    for (int row = 0; row < 3000; ++row) {
        const int skipped = row > 0 && next(40) == 0 ? static_cast<int>(1 + next(3)) : 0;
        for (int k = 0; k < skipped; ++k) {
            dates.push_back(EndOfDay(day.year(), day.month(), day.day()));
            for (auto& column : values)
                column.push_back(M);
            day = day.addDays(1);
        }
        std::vector<std::string> fields{day.toString(QStringLiteral("yyyyMMdd")).toStdString(),
                                        std::to_string(day.dayOfYear()),
                                        day.toString(QStringLiteral("dd-MM-yyyy")).toStdString()};
        while (fields.size() < 19)
            fields.push_back(number());
        std::string line = next(10) == 0 ? " " : "";
        for (size_t f = 0; f < fields.size(); ++f)
            line += (f ? gap() : std::string()) + fields[f];
        longLines += line.size() >= 128;
        lines << QString::fromStdString(line);
        dates.push_back(EndOfDay(day.year(), day.month(), day.day()));
        for (int s = 0; s < 7; ++s)
            values[static_cast<size_t>(s)].push_back(
                text::ReadNumber(fields[static_cast<size_t>(columns[s])]));
        day = day.addDays(1);
    }
    ASSERT_GT(longLines, 100u);
    test::TReporterScope scope;
    auto node = Load(Write(QStringLiteral("shapes.txt"), lines));
    EXPECT_TRUE(scope.reporter->messages.isEmpty());
    const std::vector<double> readDates = test::ValuesOf(node->GetDateArray()->GetFirstValueList());
    ASSERT_EQ(readDates.size(), dates.size());
    for (size_t i = 0; i < dates.size(); ++i)
        ASSERT_EQ(readDates[i], dates[i]) << i;
    for (int s = 0; s < 7; ++s) {
        const std::vector<double> read = Column(*node, s);
        ASSERT_EQ(read.size(), dates.size()) << s;
        for (size_t i = 0; i < read.size(); ++i)
            ASSERT_EQ(std::memcmp(&read[i], &values[static_cast<size_t>(s)][i], sizeof(double)), 0)
                << "series " << s << ", row " << i << ": " << read[i] << " for "
                << values[static_cast<size_t>(s)][i];
    }
}

TEST_F(TaloTest, MonthLettersAndMissingUnitLine)
{
    QStringList lines(42, QStringLiteral("// Tessaline SPACE DELIMITED DELIMITED and SPACE"));
    QString line = TaloLine(2001, 1, 15, 20);
    line.replace(4, 2, QStringLiteral("AB"));
    lines << line << TaloLine(2001, 1, 16, 21);
    const QString path = Write(QStringLiteral("nounit.txt"), lines, false);
    auto node = Load(path);
    const std::vector<double> dates = test::ValuesOf(node->GetDateArray()->GetFirstValueList());
    ASSERT_EQ(dates.size(), 2u);
    EXPECT_DOUBLE_EQ(dates[0], EndOfDay(2001, 1, 15));
    EXPECT_EQ(node->GetComments().count(QLatin1Char('\n')), 40); // lines 0 to 40
}

TEST_F(TaloTest, ShortLineEndsReading)
{
    QString shortLine = TaloLine(2001, 1, 3, 22);
    shortLine = shortLine.left(shortLine.lastIndexOf(QLatin1Char(' ')));           // drop "0"
    shortLine = shortLine.left(shortLine.lastIndexOf(QLatin1Char(' '))).trimmed(); // drop FAO56: 17 fields
    const QString path =
        Write(QStringLiteral("short.txt"),
              {TaloLine(2001, 1, 1, 20), TaloLine(2001, 1, 2, 21), shortLine, TaloLine(2001, 1, 4, 23)});
    test::TReporterScope scope;
    auto node = std::make_unique<TCustomDataFileTreeObject>(&manager, nullptr, path);
    EXPECT_FALSE(node->LoadFromFile()); // a record cut short is no success
    EXPECT_FALSE(node->IsLoaded());
    EXPECT_FALSE(manager.IsLoading());
    ASSERT_EQ(scope.reporter->messages.size(), 1);
    EXPECT_EQ(scope.reporter->messages.first(),
              QStringLiteral("There was an error reading the line 7\n") + shortLine +
                  QStringLiteral(
                      "\nThe line has 17 fields: the FAO56 value is field 18.\nData import is cancelled"));
    // The rows before the failure, and the values read on its own row, stay.
    EXPECT_EQ(Column(*node, 0), (std::vector<double>{20, 21, 22}));
    EXPECT_EQ(Column(*node, 5), (std::vector<double>{1.1, 1.1, 1.1}));
    EXPECT_EQ(Column(*node, 6), (std::vector<double>{2.25, 2.25, M}));
}

// A row is read up to its line break, wherever that falls among the
// sixteen-byte blocks a line is read in: the fields and the commas of the
// line after it, which the same blocks may hold, are not the row's. Lines
// end in '\n' and in "\r\n", and the row is moved along by a blank at a time.
TEST_F(TaloTest, ARowEndsAtItsLineBreakWhateverFollows)
{
    QString full = TaloLine(2001, 1, 1, 20);
    QString shortLine = TaloLine(2001, 1, 2, 21);
    shortLine = shortLine.left(shortLine.lastIndexOf(QLatin1Char(' ')));           // drop "0"
    shortLine = shortLine.left(shortLine.lastIndexOf(QLatin1Char(' '))).trimmed(); // drop FAO56: 17 fields
    QString commas = TaloLine(2001, 1, 2, 22).simplified().replace(QLatin1Char(' '), QStringLiteral(","));
    for (const char* lineEnd : {"\n", "\r\n"}) {
        for (int shift = 0; shift <= 16; ++shift) {
            SCOPED_TRACE(testing::Message() << "shift " << shift << (lineEnd[0] == '\r' ? ", CRLF" : ""));
            const QString blanks(shift, QLatin1Char(' '));
            const auto write = [&](const QString& name, const QStringList& rows) {
                const QString path = dir.filePath(name);
                QFile f(path);
                EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                f.write((test::TaloHeader() + rows).join(QLatin1String(lineEnd)).toUtf8() + lineEnd);
                return path;
            };
            // Moved along after its date, the full row ends anywhere in its last block.
            QString moved = full;
            moved.insert(8, blanks);
            QString movedShort = shortLine;
            movedShort.insert(8, blanks);
            {
                test::TReporterScope scope;
                auto node = Load(write(QStringLiteral("commas.txt"), {moved, commas, TaloLine(2001, 1, 3, 23)}));
                EXPECT_TRUE(scope.reporter->messages.isEmpty());
                EXPECT_EQ(Column(*node, 0), (std::vector<double>{20, 22, 23}));
                EXPECT_EQ(Column(*node, 6), (std::vector<double>{2.25, 2.25, 2.25}));
            }
            test::TReporterScope scope;
            auto node = std::make_unique<TCustomDataFileTreeObject>(
                &manager, nullptr, write(QStringLiteral("short.txt"), {movedShort, TaloLine(2001, 1, 3, 23)}));
            EXPECT_FALSE(node->LoadFromFile());
            ASSERT_EQ(scope.reporter->messages.size(), 1);
            EXPECT_EQ(scope.reporter->messages.first(),
                      QStringLiteral("There was an error reading the line 5\n") + movedShort +
                          QStringLiteral("\nThe line has 17 fields: the FAO56 value is field 18.\nData import "
                                         "is cancelled"));
        }
    }
}

// Broken data lines end the import with a message naming the line; none of
// them may hang the reader or fill a gap row by row for centuries.
TEST_F(TaloTest, BrokenDataLinesAreRefusedQuickly)
{
    const QString nul(QChar(0));
    QString nulValue = TaloLine(2001, 1, 2, 21);
    nulValue.replace(QStringLiteral("  1.5 "), "  1" + nul + "5 ");
    QString nulDate = TaloLine(2001, 1, 2, 21);
    nulDate[5] = QChar(0);
    struct Case
    {
        const char* name;
        QString second;   // the line after a good first day, 01/01/2001
        bool loads;       // whether the whole file is accepted
        QString message;  // the text after the line itself
        int rows;         // the rows kept
    };
    const Case cases[] = {
        {"a NUL inside a value", nulValue, true, QString(), 2},
        // The NUL separates like a blank: "20010" is no date, and the line is skipped.
        {"a NUL in the date", nulDate, true, QString(), 1},
        {"a date in the year 9999", TaloLine(9999, 12, 31, 21), false,
         "The date 31/12/9999 is more than 200 years after the date 01/01/2001 of the line before.", 1},
        {"a date going backwards", TaloLine(2000, 12, 31, 21), false,
         "The date 31/12/2000 does not come after the date 01/01/2001 of the line before.", 1},
        {"the same date twice", TaloLine(2001, 1, 1, 21), false,
         "The date 01/01/2001 does not come after the date 01/01/2001 of the line before.", 1},
        {"a gap of two hundred years", TaloLine(2200, 12, 31, 21), true, QString(), 73048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(QStringLiteral("broken.txt"), {TaloLine(2001, 1, 1, 20), c.second});
        test::TReporterScope scope;
        auto node = std::make_unique<TCustomDataFileTreeObject>(&manager, nullptr, path);
        EXPECT_EQ(node->LoadFromFile(), c.loads);
        EXPECT_FALSE(manager.IsLoading());
        if (c.loads) {
            EXPECT_TRUE(scope.reporter->messages.isEmpty());
        } else {
            ASSERT_EQ(scope.reporter->messages.size(), 1);
            EXPECT_EQ(scope.reporter->messages.first(), "There was an error reading the line 6\n" + c.second +
                                                            "\n" + c.message + "\nData import is cancelled");
        }
        EXPECT_EQ(static_cast<int>(Column(*node, 0).size()), c.rows);
        EXPECT_EQ(Column(*node, 0).front(), 20);
    }
}

// Gaps each within bounds may not add up to more than 200 years of days.
TEST_F(TaloTest, GapsAddingUpPastTwoHundredYearsAreRefused)
{
    const QString last = TaloLine(2290, 1, 1, 22);
    const QString path = Write(QStringLiteral("gaps.txt"),
                               {TaloLine(2001, 1, 1, 20), TaloLine(2150, 1, 1, 21), last});
    test::TReporterScope scope;
    auto node = std::make_unique<TCustomDataFileTreeObject>(&manager, nullptr, path);
    EXPECT_FALSE(node->LoadFromFile());
    EXPECT_FALSE(manager.IsLoading());
    ASSERT_EQ(scope.reporter->messages.size(), 1);
    EXPECT_EQ(scope.reporter->messages.first(),
              "There was an error reading the line 7\n" + last +
                  "\nWith the date 01/01/2290 the gaps of the file would add up to more than 200 years."
                  "\nData import is cancelled");
    const std::vector<double> first = Column(*node, 0);
    ASSERT_EQ(static_cast<double>(first.size()),
              period::DayNumber(2150, 1, 1) - period::DayNumber(2001, 1, 1) + 1);
    EXPECT_EQ(first.front(), 20);
    EXPECT_EQ(first.back(), 21);
}

TEST_F(TaloTest, LoadStatesIdsAndColours)
{
    const QString path =
        Write(QStringLiteral("states.txt"), {TaloLine(2001, 1, 1, 20), TaloLine(2001, 1, 2, 21)});
    TCustomDataFileTreeObject node(&manager, nullptr, path);
    EXPECT_FALSE(node.IsLoaded());
    // Asking for a series past those known reads the file.
    TTimeSeriesTreeObject* solar = node.GetTimeSeries(4);
    ASSERT_NE(solar, nullptr);
    EXPECT_TRUE(node.IsLoaded());
    std::vector<TTimeSeriesTreeObject*> series;
    std::vector<int> ids;
    std::vector<TColor> colours;
    for (int s = 0; s < 7; ++s) {
        series.push_back(node.GetTimeSeries(s));
        ids.push_back(series.back()->GetIndex());
        colours.push_back(series.back()->GetSeriesColour());
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));

    node.Unload();
    EXPECT_FALSE(node.IsLoaded());
    EXPECT_EQ(node.GetDateArray()->GetDefaultArraySize(), 0);
    EXPECT_EQ(series[0]->GetValueCount(), 0);
    node.EnsureLoaded();
    EXPECT_TRUE(node.IsLoaded());
    EXPECT_EQ(series[0]->GetValueCount(), 2);

    test::WriteLines(path, test::TaloHeader() + QStringList{TaloLine(2001, 1, 1, 25)});
    node.Reload();
    EXPECT_TRUE(node.IsLoaded());
    for (int s = 0; s < 7; ++s) {
        EXPECT_EQ(node.GetTimeSeries(s), series[static_cast<size_t>(s)]); // the same nodes
        EXPECT_GT(series[static_cast<size_t>(s)]->GetIndex(), 7);         // new identifiers
        EXPECT_NE(series[static_cast<size_t>(s)]->GetSeriesColour(), colours[static_cast<size_t>(s)]);
    }
    EXPECT_EQ(Column(node, 0), (std::vector<double>{25}));

    // A series that must read its values asks its file.
    series[2]->SetDataLoaded(false);
    series[2]->OpenData();
    EXPECT_TRUE(series[2]->GetDataLoaded());
}

TEST_F(TaloTest, SelectedSeriesReadsTheWholeFile)
{
    const QString path =
        Write(QStringLiteral("selected.txt"), {TaloLine(2001, 1, 1, 20), TaloLine(2001, 1, 2, 21)});
    TCustomDataFileTreeObject node(&manager, nullptr, path);
    TTimeSeriesTreeObject* series = node.ExtractSelectedDataFromFile(QStringLiteral("Rainfall"), 2);
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series, node.GetTimeSeries(0)); // the first series, whatever the index
    EXPECT_EQ(module.GetSelectedIndex(), 2);
    EXPECT_EQ(node.GetTimeSeries(2)->GetValueCount(), 2);
}

TEST_F(TaloTest, StructureWithoutValues)
{
    const QString path = Write(QStringLiteral("structure.txt"), {TaloLine(2001, 1, 1, 20)});
    TCustomDataFileTreeObject node(&manager, nullptr, path);
    EXPECT_TRUE(node.LoadStructureIntoFileObject());
    EXPECT_TRUE(node.GetStructureLoaded());
    EXPECT_EQ(node.GetSeriesCount(), 7);
    EXPECT_FALSE(node.IsLoaded());
    EXPECT_EQ(node.GetTimeSeries(6)->GetName(), QStringLiteral("FAO56"));
    EXPECT_EQ(node.GetTimeSeries(6)->GetValueCount(), 0);
}

// The shared real record: 37 years of daily weather, read completely.
TEST_F(TaloTest, ChampionRecord)
{
    const QString path = QStringLiteral(QY_EXAMPLE_DATA "/champion_daily.txt");
    ASSERT_TRUE(QFileInfo::exists(path));
    ASSERT_TRUE(module.CanOpen(path));
    test::TReporterScope scope;
    auto node = Load(path);
    EXPECT_TRUE(scope.reporter->messages.isEmpty());
    ASSERT_EQ(node->GetSeriesCount(), 7);
    const std::vector<double> dates = test::ValuesOf(node->GetDateArray()->GetFirstValueList());
    ASSERT_EQ(dates.size(), 13514u);
    EXPECT_DOUBLE_EQ(dates.front(), EndOfDay(1982, 1, 1));
    EXPECT_DOUBLE_EQ(dates.back(), EndOfDay(2018, 12, 31));
    for (size_t i = 1; i < dates.size(); ++i)
        ASSERT_NEAR(dates[i] - dates[i - 1], 1.0, 1e-8) << i;

    const double first[] = {3.3, -21.1, 0.0, M, 10.7, 1.1, 1.59};
    const double last[] = {0.2, -13.8, 0.0, M, 8.1, 2.1, 1.04};
    for (int s = 0; s < 7; ++s) {
        const std::vector<double> v = Column(*node, s);
        ASSERT_EQ(v.size(), 13514u);
        EXPECT_EQ(v.front(), first[s]) << s;
        EXPECT_EQ(v.back(), last[s]) << s;
    }
    // 14 Feb 1982 (row 44): 15.5, -2.3, radiation 13.4, FAO56 2.65.
    EXPECT_EQ(Column(*node, 0)[44], 15.5);
    EXPECT_EQ(Column(*node, 1)[44], -2.3);
    EXPECT_EQ(Column(*node, 4)[44], 13.4);
    EXPECT_EQ(Column(*node, 6)[44], 2.65);

    // The series show their raw daily lists: dates and values alike, with
    // their statistics made once the record is read.
    EXPECT_EQ(node->GetDateArray()->GetValueLists().size(), 1u);
    const TAdvChartValueList* dateList = node->GetDateArray()->GetCurrentValueList();
    ASSERT_NE(dateList, nullptr);
    EXPECT_FALSE(dateList->StatsAreStale());
    EXPECT_DOUBLE_EQ(dateList->GetMinimum(), EndOfDay(1982, 1, 1));
    EXPECT_DOUBLE_EQ(dateList->GetMaximum(), EndOfDay(2018, 12, 31));
    EXPECT_EQ(Column(*node, 2).size(), 13514u);
    EXPECT_FALSE(node->GetTimeSeries(2)->GetValues()->GetCurrentValueList()->StatsAreStale());
    EXPECT_NEAR(node->GetTimeSeries(2)->GetValues()->GetCurrentValueList()->GetTotal() / 37, 414, 1);
    for (int s = 0; s < 7; ++s) {
        TTeeTimeSeriesStorageObject* storage = node->GetTimeSeries(s)->GetStorage();
        EXPECT_EQ(storage->GetDateCount(), 13514) << s;
        EXPECT_EQ(storage->GetData()->GetCurrentValueList(), storage->GetData()->GetFirstValueList()) << s;
    }
    EXPECT_DOUBLE_EQ(node->GetTimeSeries(0)->GetStorage()->GetDate(1), EndOfDay(1982, 1, 2));

    const std::vector<double> pan = Column(*node, 3);
    EXPECT_TRUE(std::all_of(pan.begin(), pan.end(), [](double v) { return v == M; }));
    const std::vector<double> rain = Column(*node, 2);
    EXPECT_TRUE(std::none_of(rain.begin(), rain.end(), [](double v) { return v == M || std::isnan(v); }));

    // Mean annual totals of the record: rain 414 mm, FAO-56 1,361 mm.
    TTimeSeriesTreeObject* rainfall = node->GetTimeSeries(2);
    rainfall->ApplyDefinition(definitions.GetDefinition(3));
    TTeeTimeSeriesStorageObject* storage = rainfall->GetStorage();
    ASSERT_EQ(storage->GetData()->GetCurrentValueList()->Count(), 37);
    EXPECT_NEAR(storage->GetData()->GetCurrentValueList()->GetTotal() / 37, 414, 1);
    TTimeSeriesTreeObject* fao = node->GetTimeSeries(6);
    fao->ApplyDefinition(definitions.GetDefinition(3));
    EXPECT_NEAR(fao->GetStorage()->GetData()->GetCurrentValueList()->GetTotal() / 37, 1361, 1);
    EXPECT_TRUE(node->GetComments().startsWith(QStringLiteral("// Champion, Nebraska")));
}

// The open files appear at the top of a tree (the manager has no row of its
// own), each with its seven series as ticked or unticked check boxes.
TEST_F(TaloTest, OpenFilesInATree)
{
    const QString path = Write(QStringLiteral("tree.txt"), {TaloLine(2001, 1, 1, 20)});
    auto* file = new TCustomDataFileTreeObject(&manager, true);
    file->SetFileName(path);
    ASSERT_TRUE(file->LoadFromFile());
    file->GetTimeSeries(2)->SetCheckState(kCheckStateChecked);

    FakeTreeView tree;
    manager.ConnectToTree(&tree);
    ASSERT_EQ(tree.Roots().size(), 1u);
    EXPECT_EQ(tree.Roots()[0]->data, file);
    EXPECT_TRUE(tree.Roots()[0]->expanded);
    ASSERT_EQ(tree.Roots()[0]->children.size(), 7u);
    TTreeNode* rainRow = tree.Roots()[0]->children[2];
    EXPECT_EQ(rainRow->data, file->GetTimeSeries(2));
    EXPECT_EQ(rainRow->checkType, kCheckTypeCheckBox);
    EXPECT_EQ(rainRow->checkState, kCheckStateChecked);

    tree.Clear(); // the filter bar shows the matching series anew
    TFilterCounts counts;
    for (int s = 0; s < 7; ++s)
        file->GetTimeSeries(s)->ConnectFilteredToTree(&tree, QStringLiteral("temperature"), counts);
    EXPECT_EQ(counts.Total, 7);
    EXPECT_EQ(counts.Shown, 2);
    EXPECT_EQ(counts.Active, 0);
    EXPECT_EQ(tree.NodeCount(), 2);
    EXPECT_TRUE(file->AcceptsFilter(QStringLiteral("fao")));
    EXPECT_FALSE(file->AcceptsFilter(QStringLiteral("wind")));

    file->Unload();
    EXPECT_TRUE(file->AcceptsFilter(QString()));
    EXPECT_FALSE(file->AcceptsFilter(QStringLiteral("fao")));
    manager.CloseAllFiles();
    EXPECT_EQ(manager.GetChildCount(), 0);
    EXPECT_EQ(tree.NodeCount(), 0);
}

// Open files stored in a project with the program-folder macro are found,
// bound to this reader and given their structure.
TEST_F(TaloTest, OpenFilesFromAProject)
{
    Write(QStringLiteral("macro.txt"), {TaloLine(2001, 1, 1, 20), TaloLine(2001, 1, 2, 21)});
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(
        "<Project><VelloraOpenFiles><File href=\"$(QUILLABY)/macro.txt\"/></VelloraOpenFiles></Project>"));
    ASSERT_TRUE(manager.ExtractFromXML(doc, doc.document_element()));
    TCustomDataFileTreeObject* file = manager.GetDataFileNode(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetFileName(), QStringLiteral("$(QUILLABY)/macro.txt"));
    EXPECT_EQ(file->GetFileModule(), &module);
    EXPECT_TRUE(file->GetStructureLoaded());
    EXPECT_EQ(file->GetSeriesCount(), 7);
    EXPECT_TRUE(file->LoadFromFile());
    EXPECT_EQ(file->GetTimeSeries(0)->GetValueCount(), 2);
}

// Under a read limit the rows past the runs' last year are not read, the
// record's end is kept, and the read carries on where the runs would need
// more: a record that starts after the earliest end year, a temperature
// column with no value yet, a bad line past the limit is never met.
TEST_F(TaloTest, ReadLimitStopsAfterTheRunsLastYear)
{
    const auto days = [](int fromYear, int toYear, bool temperatures) {
        QStringList lines;
        for (int y = fromYear; y <= toYear; ++y)
            for (int m = 1; m <= 12; ++m)
                for (int d = 1; d <= 2; ++d) {
                    QString line = TaloLine(y, m, d, 20 + d);
                    if (!temperatures && y < 2003)
                        line.replace(QStringLiteral("  %1 0  %2 0").arg(20 + d).arg(10 + d),
                                     QStringLiteral("  - -  - -"));
                    lines << line;
                }
        return lines;
    };
    const QString whole = Write(QStringLiteral("whole.txt"), days(2000, 2005, true));
    const QString late = Write(QStringLiteral("late.txt"), days(2000, 2005, false));
    QStringList broken = days(2000, 2005, true);
    broken.insert(broken.size() - 3, QStringLiteral("20050101   1 01-01-2005  1.0 0"));
    const QString spoilt = Write(QStringLiteral("spoilt.txt"), broken);
    struct Case
    {
        const char* name;
        QString path;
        std::optional<std::pair<int, int>> limit;
        bool stopped;
    };
    const Case cases[] = {
        {"no limit", whole, std::nullopt, false},
        {"limit", whole, std::make_pair(2001, 2002), true},
        {"an end year before the record", whole, std::make_pair(1999, 2002), false},
        {"temperatures missing until 2003", late, std::make_pair(2001, 2001), true},
        {"a bad line past the limit", spoilt, std::make_pair(2002, 2002), true},
    };
    const double recordEnd = EndOfDay(2005, 12, 2);
    for (const Case& c : cases) {
        std::optional<TRecordReadLimit> limit;
        if (c.limit)
            limit.emplace(c.limit->first, c.limit->second);
        auto node = Load(c.path);
        TAdvChartValueList* dates = node->GetDateArray()->GetFirstValueList();
        ASSERT_GT(dates->Count(), 0) << c.name;
        const double last = dates->Value(dates->Count() - 1);
        if (c.stopped) {
            ASSERT_TRUE(node->GetUnreadRecordEnd()) << c.name;
            EXPECT_DOUBLE_EQ(*node->GetUnreadRecordEnd(), recordEnd) << c.name;
            // Each series holds the rows up to the stop, and no more.
            EXPECT_EQ(Column(*node, 2).size(), static_cast<size_t>(dates->Count())) << c.name;
            // The last row of the runs' last year; with no temperature yet,
            // the first row that has one.
            if (std::string(c.name) != "temperatures missing until 2003")
                EXPECT_DOUBLE_EQ(last, EndOfDay(c.limit->second, 12, 2)) << c.name;
            else
                EXPECT_DOUBLE_EQ(last, EndOfDay(2003, 1, 1)) << c.name;
        } else {
            EXPECT_FALSE(node->GetUnreadRecordEnd()) << c.name;
            EXPECT_DOUBLE_EQ(last, recordEnd) << c.name;
        }
    }
}
