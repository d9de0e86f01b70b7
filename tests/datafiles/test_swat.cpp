/*
 * Loads small SWAT output files through TSWATFileModule and checks the tree of series that
 * results. The dialog that asks for a sub-system and a start year is replaced by a TFixedChoice,
 * which a test sets before loading. Its answer decides which lines are read: one sub-system puts
 * its series directly under the node, -1 hangs them under one caption per sub-system, and a
 * refusal leaves named but empty series. Further tests cover reading the same node again, failures
 * that name their line, and the choice kept in the settings.
 */
#include "ModuleFixture.h"
#include "SettingsRoundTrip.h"
#include "data/PeriodMath.h"
#include "data/SWATFileModule.h"


using namespace qy;
using test::EndOfDay;

namespace {

// Answers the choice dialog with fixed values and remembers what it was offered.
struct TFixedChoice : ISWATChoice
{
    bool accept = true;
    int subSystem = 1;
    int startYear = 2001;
    int offeredCount = 0;
    int offeredSubSystem = 0;
    // s is both input and output: its incoming value is noted before it is overwritten. A refusal
    // leaves both references as they came.
    bool Choose(int systemCount, int& s, int& year) override
    {
        offeredCount = systemCount;
        offeredSubSystem = s;
        if (accept) {
            s = subSystem;
            year = startYear;
        }
        return accept;
    }
};

class SWATTest : public test::TModuleFixture<TSWATFileModule>
{
protected:
    // The module is given a pointer, so a test may change choice between two loads and the next
    // load gets the new answer.
    SWATTest() { module.SetChoice(&choice); }
    TFixedChoice choice;
};

QString Swat(const char* name)
{
    return test::Fixture(QStringLiteral("swat/") + QString::fromLatin1(name));
}

} // namespace

TEST_F(SWATTest, RecognitionAndKinds)
{
    struct Case
    {
        const char* name;
        bool accepted;
    };
    // The extension decides without regard to letter case, and so does the bare name watout.dat in
    // any folder; another .dat file is refused.
    const Case cases[] = {{"a.sbs", true},        {"a.RCH", true},     {"a.bsb", true},  {"a.swt", true},
                          {"/x/WATOUT.DAT", true}, {"watout.dat", true}, {"out.dat", false}, {"a.txt", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(module.CanOpen(QString::fromLatin1(c.name)), c.accepted) << c.name;
        EXPECT_EQ(module.GetFileKind(QString::fromLatin1(c.name)), c.accepted ? 6 : -1) << c.name;
    }
}

TEST_F(SWATTest, OneHRUOfTwelveStepsThroughItsLines)
{
    // Days list HRUs 1 to 12; choosing 3 reads lines first + 2, first + 14 and
    // first + 26. Start year 2001 and first day 32: 1 February 2001 at 00:00.
    choice.subSystem = 3;
    auto node = Node(Swat("output.sbs"));
    // Taken before loading, because loading appends the sub-system to the name.
    const QString name = node->GetName();
    ASSERT_TRUE(node->LoadFromFile());
    EXPECT_EQ(module.GetFileType(), TSWATFileModule::ftHRU);
    EXPECT_EQ(module.GetSystemCount(), 12);
    EXPECT_EQ(choice.offeredCount, 12);
    EXPECT_EQ(node->GetName(), name + QStringLiteral("(HRU-3)"));
    ASSERT_EQ(node->GetSeriesCount(), 2);
    EXPECT_EQ(node->GetTimeSeries(0)->GetName(), QStringLiteral("PRECIPmm"));
    EXPECT_EQ(node->GetTimeSeries(1)->GetName(), QStringLiteral("ETmm"));
    // The first column holds 100 x HRU + day, so 332 is HRU 3 on day 32; a wrong step through the
    // lines would show in the hundreds.
    EXPECT_EQ(Column(*node, 0), (std::vector<double>{332, 333, 334}));
    EXPECT_EQ(Column(*node, 1), (std::vector<double>{6.2, 6.3, 6.4}));
    const double first = period::DayNumber(2001, 2, 1);
    EXPECT_EQ(Dates(*node), (std::vector<double>{first, first + 1, first + 2}));
    EXPECT_EQ(module.GetSubSystem(), 3);
    EXPECT_EQ(module.GetStartYear(), 2001);

    // Loading again appends the suffix again.
    node->Reload();
    EXPECT_EQ(node->GetName(), name + QStringLiteral("(HRU-3)(HRU-3)"));
}

TEST_F(SWATTest, AllSubSystemsHangUnderCaptions)
{
    // -1 asks for all sub-systems at once.
    choice.subSystem = -1;
    auto node = Node(Swat("output.rch"));
    const QString name = node->GetName();
    ASSERT_TRUE(node->LoadFromFile());
    EXPECT_EQ(node->GetName(), name + QStringLiteral("(2 REACH's)"));
    ASSERT_EQ(node->GetChildCount(), 2);
    for (int s = 1; s <= 2; ++s) {
        auto* caption = dynamic_cast<TCustomContainerTreeObject*>(node->GetChild(s - 1));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->GetName(), QStringLiteral("RCH ") + QString::number(s));
        ASSERT_EQ(caption->GetChildCount(), 2);
        auto* flowIn = dynamic_cast<TTimeSeriesTreeObject*>(caption->GetChild(0));
        ASSERT_NE(flowIn, nullptr);
        EXPECT_EQ(flowIn->GetName(), QStringLiteral("FLOW_INcms"));
        // Values are 10 x reach + day, so reach 2 must give 21, 22 and 23.
        EXPECT_EQ(test::ValuesOf(flowIn->GetValues()->GetFirstValueList()),
                  (std::vector<double>{s * 10 + 1.0, s * 10 + 2.0, s * 10 + 3.0}));
        // Compares pointers: the series under every caption share the node's one date array.
        EXPECT_EQ(flowIn->GetDates(), node->GetDateArray());
    }
    EXPECT_EQ(Dates(*node).front(), period::DayNumber(2001, 1, 1));

    // Reading one sub-system afterwards replaces the captions by its series.
    choice.subSystem = 2;
    node->Reload();
    ASSERT_EQ(node->GetSeriesCount(), 2);
    ASSERT_NE(node->GetTimeSeries(0), nullptr);
    EXPECT_EQ(Column(*node, 0), (std::vector<double>{21, 22, 23}));
}

TEST_F(SWATTest, SubBasinsAndWaterOutput)
{
    choice.subSystem = 2;
    auto basins = Node(Swat("output.bsb"));
    ASSERT_TRUE(basins->LoadFromFile());
    ASSERT_EQ(basins->GetSeriesCount(), 2);
    EXPECT_EQ(basins->GetTimeSeries(1)->GetName(), QStringLiteral("SNOMELTmm"));
    EXPECT_EQ(Column(*basins, 0), (std::vector<double>{11, 12, 13}));

    // A water-output file is one sub-system dated at the end of each day, in
    // any folder and any letter case; no choice is offered.
    choice.offeredCount = 0;
    // The .bsb load above had filled the count, hence the reset; a count still at 0 after this
    // load shows that Choose was not called.
    auto water = Node(Copy(QStringLiteral("swat/WATOUT.DAT"), QStringLiteral("WATOUT.DAT")));
    ASSERT_TRUE(water->LoadFromFile());
    EXPECT_EQ(choice.offeredCount, 0);
    EXPECT_EQ(module.GetFileType(), TSWATFileModule::ftWaterOutput);
    ASSERT_EQ(water->GetSeriesCount(), 2);
    EXPECT_EQ(water->GetTimeSeries(0)->GetName(), QStringLiteral("FLOWm^3"));
    EXPECT_EQ(Column(*water, 0), (std::vector<double>{3640, 3650, 10, 20}));
    // The dates run over the year end: days 364 and 365 of 2001 are 30 and 31 December, and day 1
    // of 2002 follows.
    EXPECT_EQ(Dates(*water),
              (std::vector<double>{EndOfDay(2001, 12, 30), EndOfDay(2001, 12, 31), EndOfDay(2002, 1, 1),
                                   EndOfDay(2002, 1, 2)}));
}

// A file read again with fewer columns keeps the first series, renamed and
// refilled, and lets the extra one go.
TEST_F(SWATTest, AFileReadAgainWithFewerColumnsDropsTheExtraSeries)
{
    const QByteArray wide = "Water output of the test catchment\n\n"
                            "  Year   Day   Time   FLOWm^3   SEDtons   NO3kg\n"
                            "  2001   364  3640.000    3.6400    7.0\n"
                            "  2001   365  3650.000    3.6500    8.0\n";
    const QString path = WriteBytes(QStringLiteral("WATOUT.DAT"), wide);
    auto water = Node(path);
    ASSERT_TRUE(water->LoadFromFile());
    ASSERT_EQ(water->GetSeriesCount(), 3);
    EXPECT_EQ(water->GetTimeSeries(2)->GetName(), QStringLiteral("NO3kg"));

    // Written to the same path, so the node rereads its own file, now with two value columns
    // instead of three.
    Copy(QStringLiteral("swat/WATOUT.DAT"), QStringLiteral("WATOUT.DAT"));
    water->Reload();
    ASSERT_EQ(water->GetSeriesCount(), 2);
    EXPECT_EQ(water->GetTimeSeries(1)->GetName(), QStringLiteral("SEDtons"));
    EXPECT_EQ(Column(*water, 0), (std::vector<double>{3640, 3650, 10, 20}));
    // The remaining children must belong to the node both by their parent pointer and by
    // ownership; a series let go on one side only would show here.
    for (TCustomTreeObject* child : water->GetChildList()) {
        EXPECT_EQ(child->GetParent(), water.get());
        EXPECT_TRUE(water->OwnsChild(child));
    }
}

TEST_F(SWATTest, RefusedChoiceKeepsEmptyNamedSeries)
{
    choice.accept = false;
    auto node = Node(Swat("output.sbs"));
    // A refusal is not a failure: the load returns true, and the series get their names but no
    // values.
    ASSERT_TRUE(node->LoadFromFile());
    ASSERT_EQ(node->GetSeriesCount(), 2);
    EXPECT_EQ(node->GetTimeSeries(0)->GetName(), QStringLiteral("PRECIPmm"));
    EXPECT_TRUE(Column(*node, 0).empty());
}

TEST_F(SWATTest, FailuresNameTheirLine)
{
    QStringList sbs;
    {
        QFile f(Swat("output.sbs"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        sbs = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    }
    QStringList letters = sbs;
    letters[14].replace(QStringLiteral("   632.000"), QStringLiteral("   abc.def"));
    QStringList shortFile = sbs.mid(0, 12);
    struct Case
    {
        const char* name;
        QStringList lines;
        const char* message;
    };
    // An empty list of lines means that the fixture of that name is loaded as it stands. The
    // yearly one has a year, 2001, where the first day number is expected.
    const Case cases[] = {
        {"letters.sbs", letters, "unsupported \ncharacter on line 15."},
        {"short.sbs", shortFile, "unsupported \ncharacter on line 1."},
        {"yearly.sbs", {}, "yearly SWAT file.\nThe value representing the first julian day is \"2001\""},
    };
    choice.subSystem = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new reporter for each case, so the single message counted below comes from this load.
        test::TReporterScope scope;
        const QString path = c.lines.isEmpty()
                                 ? Swat(c.name)
                                 : WriteBytes(QString::fromLatin1(c.name), c.lines.join(QLatin1Char('\n')).toUtf8());
        auto node = Node(path);
        EXPECT_FALSE(node->LoadFromFile());
        EXPECT_FALSE(node->IsLoaded());
        // A failed load must also end the manager's loading state.
        EXPECT_FALSE(manager.IsLoading());
        ASSERT_EQ(scope.reporter->messages.size(), 1);
        EXPECT_TRUE(scope.reporter->messages[0].contains(QString::fromLatin1(c.message)))
            << scope.reporter->messages[0].toStdString();
    }
}

TEST_F(SWATTest, ThirteenthLineShorterThanTheValuesGivesNoSeries)
{
    QByteArray content;
    for (int i = 0; i < 9; ++i)
        content += "header\n";
    // The heading stops at MON and names no value column. Nine header lines, this one and two HRUs
    // come first, so the thirteenth line is that of HRU 3.
    content += "LULC HRU       GIS  SUB  MGT MON\n";
    for (int hru = 1; hru <= 4; ++hru)
        content += "AGRL   " + QByteArray::number(hru) + "      1001    1    1   1\n";
    auto node = Node(WriteBytes(QStringLiteral("narrow.sbs"), content));
    ASSERT_TRUE(node->LoadFromFile());
    EXPECT_EQ(node->GetSeriesCount(), 0);
}

TEST_F(SWATTest, ChoiceDialogRulesAndTheRememberedChoice)
{
    struct Case
    {
        const char* typed;
        bool all;
        const char* shown;
    };
    // A number above the count and text that is no number both become the count, 12; the word All
    // is kept when all is true.
    const Case cases[] = {{"40", false, "12"}, {"letters", false, "12"}, {"5", false, "5"}, {"12", false, "12"},
                          {"All", true, "All"}};
    for (const Case& c : cases)
        EXPECT_EQ(TSWATFileModule::LimitSubSystemText(QString::fromLatin1(c.typed), 12, c.all),
                  QString::fromLatin1(c.shown))
            << c.typed;
    EXPECT_EQ(TSWATFileModule::SubSystemFromText(QStringLiteral("ALL")), -1);
    EXPECT_EQ(TSWATFileModule::SubSystemFromText(QStringLiteral("7")), 7);
    EXPECT_EQ(TSWATFileModule::StartYearFromText(QStringLiteral("x")), 1900);

    // "ALL" is remembered for the next start of the program.
    {
        // The block destroys first before next is built, so the values next returns have outlived
        // the module that set them. 1 and 1900 are the starting values when nothing is stored.
        TSWATFileModule first(&manager);
        EXPECT_EQ(first.GetSubSystem(), 1);
        EXPECT_EQ(first.GetStartYear(), 1900);
        first.SetSubSystem(-1);
        first.SetStartYear(1987);
    }
    TSWATFileModule next(&manager);
    EXPECT_EQ(next.GetSubSystem(), -1);
    EXPECT_EQ(next.GetStartYear(), 1987);
}

TEST_F(SWATTest, BrokenFilesGiveAClearAnswer)
{
    // Each extension is tried with the fixture's default answer, sub-system 1 and year 2001.
    ExpectClearAnswers({".sbs", ".rch", ".bsb", ".swt"}, test::BrokenContents(),
                       [](TCustomDataFileTreeObject& node) { return node.LoadFromFile(); });
}

TEST(SWATFileModule, RememberedChoicesRoundTripUnderTheirKeys)
{
    // Neither value is one that a new module starts with, so a key that is written but not read
    // back shows as a difference.
    const TSWATInfo changed{-1, 1985};
    test::ExpectSettingsRoundTrip(
        changed, {{"SWATInfo/SystemNumber", "-1"}, {"SWATInfo/StartYear", "1985"}}, TSWATInfo{},
        [](TSWATInfo& i, QSettings& s) { i.Read(s); }, [](const TSWATInfo& i, QSettings& s) { i.Write(s); });
}
