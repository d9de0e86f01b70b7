/*
 * Exercises the file manager together with its data-file nodes, series and reader modules, and the
 * proxy settings it keeps. Most tests use a fixture that joins a manager to a temporary folder and
 * settings file; a small test module exposes the children of one node as its series, so the shared
 * array code can run without parsing a file. The proxy tests open the same settings file in
 * several sessions, because what matters there is what reaches the disk once a session has ended.
 * The tests on copied nodes delete objects in a chosen order, since series are shared between
 * nodes by pointer.
 */
#include "SettingsRoundTrip.h"
#include "TaloFiles.h"
#include "TestSupport.h"
#include "core/Tools.h"
#include "data/DataDefinition.h"
#include "data/DataFileTreeObject.h"
#include "data/FileManager.h"
#include "data/FileModule.h"
#include "data/SWATFileModule.h"
#include "data/TimeSeriesTreeObject.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qy;
using test::EndOfDay;

namespace {
// The value that marks a missing reading: gap filling must put it in inserted rows, and trimming
// must cut it from the tail.
constexpr double M = -32768;

// A module whose series are the children of one data-file node.
class TTestModule : public TCustomFileModule
{
public:
    // Passing the manager to the base constructor is what registers the module; the tests make no
    // other call for it.
    TTestModule(TFileManager* fm, const QString& suffix = QString()) : TCustomFileModule(fm), m_suffix(suffix)
    {
    }
    // A module without a suffix must claim no file. QString::endsWith is true for an empty suffix,
    // so without the first test such a module would accept any name.
    bool CanOpen(const QString& name) override { return !m_suffix.isEmpty() && name.endsWith(m_suffix); }
    TTimeSeriesTreeObject* GetTimeSeries(int index) override
    {
        // Gives null both before a node is set and when the child is not a time series.
        return node ? dynamic_cast<TTimeSeriesTreeObject*>(node->GetChild(index)) : nullptr;
    }
    // Not owned. NodeWithRows sets it and hands the node to the caller, who must keep it alive for
    // as long as the module is asked for series.
    TCustomDataFileTreeObject* node = nullptr;

private:
    QString m_suffix;
};

class FileManagerTest : public ::testing::Test
{
protected:
    // The settings go to an ini file in the temporary folder, so no test reads or changes the
    // settings of the user who runs it.
    FileManagerTest()
        : definitions(dir.path()),
          settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat),
          manager(&definitions, QString(), dir.path(), kProgramFolderMacro, &settings)
    {
    }

    // A node with two series whose rows hold the given dates.
    std::unique_ptr<TCustomDataFileTreeObject> NodeWithRows(TTestModule& module,
                                                            const std::vector<double>& dates)
    {
        // The caller owns the node; the series are handed over to the node, which is also passed
        // to them as parent.
        auto node = std::make_unique<TCustomDataFileTreeObject>(&manager, &module, QString());
        for (int s = 0; s < 2; ++s)
            node->AddSeries(std::make_unique<TTimeSeriesTreeObject>(node.get(), QStringLiteral("S%1").arg(s)));
        // Set before the calls below, because GetTimeSeries answers from this pointer and would
        // give null for both series without it.
        module.node = node.get();
        module.SetSeriesCount(2);
        // The arrays need their size first; the loop then writes one date per row, so dates {1, 2,
        // 3} give rows 0 to 2.
        module.ResizeArrays(node->GetDateArray(), static_cast<int>(dates.size()));
        for (size_t i = 0; i < dates.size(); ++i)
            node->GetDateArray()->SetDefaultValue(static_cast<int>(i), dates[i]);
        return node;
    }

    // The order of these members matters. Each is built from those above it, and destruction runs
    // backwards, so the manager goes while its definitions and settings still exist, and the
    // folder is removed last.
    QTemporaryDir dir;
    TDataDefinitionManager definitions;
    QSettings settings;
    TFileManager manager;
};
} // namespace

TEST_F(FileManagerTest, ProgressAtStepsAndAlwaysAtEnds)
{
    // Of 3, 5, 5, 7, 10, 100, 100 the callback sees 5, 10, 100, 100: 3 and 7 lie between steps of
    // five and the second 5 repeats the last step, but 100 is passed on each time, so a listener
    // does not miss the end.
    TTestModule module(&manager);
    std::vector<int> seen;
    manager.SetProgressCallback([&seen](int p) { seen.push_back(p); });
    for (int p : {3, 5, 5, 7, 10, 100, 100})
        module.SetProgress(p);
    EXPECT_EQ(seen, (std::vector<int>{5, 10, 100, 100}));
}

TEST_F(FileManagerTest, GapFilling)
{
    // Dates count in days, so an hour is 1/24 and the comparison below needs a tolerance.
    const double hour = 1.0 / 24;
    const double day1 = period::DayNumber(2001, 3, 1);
    struct Case
    {
        int periodType;
        std::vector<double> rows; // dates of rows 0 and 1
        std::vector<double> expectedDates;
    };
    // In order: two hours are missing between hours 1 and 4; two days are missing; the next day
    // follows directly, though given at its start and not its end, so nothing is added and the
    // date stays as it is; two years are missing and the last row's June date moves to the end of
    // 2004; monthly rows are left alone even though February is absent.
    const Case cases[] = {
        {ptHour,
         {day1 + hour, day1 + 4 * hour},
         {day1 + hour, day1 + 2 * hour, day1 + 3 * hour, day1 + 4 * hour}},
        {ptDay,
         {EndOfDay(2001, 3, 1), EndOfDay(2001, 3, 4)},
         {EndOfDay(2001, 3, 1), EndOfDay(2001, 3, 2), EndOfDay(2001, 3, 3), EndOfDay(2001, 3, 4)}},
        {ptDay, {EndOfDay(2001, 3, 1), period::DayNumber(2001, 3, 2)}, {EndOfDay(2001, 3, 1), day1 + 1}},
        {ptYear,
         {EndOfDay(2001, 12, 31), period::DayNumber(2004, 6, 1)},
         {EndOfDay(2001, 12, 31), EndOfDay(2002, 12, 31), EndOfDay(2003, 12, 31), EndOfDay(2004, 12, 31)}},
        {ptMonth,
         {EndOfDay(2001, 1, 31), EndOfDay(2001, 3, 31)},
         {EndOfDay(2001, 1, 31), EndOfDay(2001, 3, 31)}},
    };
    // A fresh module and node for each case, since filling changes the arrays in place.
    for (const Case& c : cases) {
        TTestModule module(&manager);
        auto node = NodeWithRows(module, c.rows);
        module.SetPeriodType(c.periodType);
        // A known value in row 0 of both series shows later that inserting rows does not disturb
        // the rows before them.
        for (int s = 0; s < 2; ++s)
            module.GetTimeSeries(s)->GetValues()->SetDefaultValue(0, 7);
        // The row is passed by reference. It names the later of the two rows to compare and comes
        // back as that row's new position: with two hours inserted, 1 becomes 3.
        int row = 1;
        module.FillGaps(node->GetDateArray(), row);
        const int last = static_cast<int>(c.expectedDates.size()) - 1;
        EXPECT_EQ(row, last) << "type " << c.periodType;
        for (int i = 0; i <= last; ++i)
            EXPECT_NEAR(node->GetDateArray()->GetDefaultValue(i), c.expectedDates[static_cast<size_t>(i)],
                        1e-9)
                << "type " << c.periodType << " row " << i;
        // Only the rows strictly between the two given ones were inserted. Both series must have
        // them, marked as missing, or values and dates would no longer line up. With no gap, last
        // is 1 and the loop does not run.
        for (int i = 1; i < last; ++i)
            for (int s = 0; s < 2; ++s)
                EXPECT_EQ(module.GetTimeSeries(s)->GetValues()->GetDefaultValue(i), M);
        EXPECT_EQ(module.GetTimeSeries(1)->GetValues()->GetDefaultValue(0), 7);

        // Row 0 has no row before it to measure a gap from, so the call must leave it at 0.
        int zero = 0;
        module.FillGaps(node->GetDateArray(), zero);
        EXPECT_EQ(zero, 0);
    }
}

TEST_F(FileManagerTest, SeriesColoursCycle)
{
    std::vector<TColor> colours;
    // 35 calls are enough to go once round the palette and show the restart: calls 0 to 32 give
    // colours 1 to 33, call 33 gives colour 0, and call 34 gives colour 1 again.
    for (int i = 0; i < 35; ++i)
        colours.push_back(manager.NextSeriesColour());
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(colours[static_cast<size_t>(i)], GetPaletteColor(i + 1));
    EXPECT_EQ(colours[33], GetPaletteColor(0));
    EXPECT_EQ(colours[34], GetPaletteColor(1));
}

TEST_F(FileManagerTest, SeriesIdsSkipThoseInUse)
{
    auto* file = new TCustomDataFileTreeObject(&manager, true);
    for (int id : {1, 2}) {
        // The node takes the series over; the returned pointer stays usable while the node keeps
        // it.
        TTimeSeriesTreeObject* s = file->AddSeries(std::make_unique<TTimeSeriesTreeObject>(file, QString()));
        s->SetIndex(id);
    }
    // The ids are set again once both series are listed, so 1 and 2 are in use here whatever
    // adding the second series did to the first.
    file->GetChild(0)->SetIndex(1);
    file->GetChild(1)->SetIndex(2);
    // The second call gives 4 although no series has taken 3: an id that was handed out counts as
    // used.
    EXPECT_EQ(manager.NextSeriesId(), 3);
    EXPECT_EQ(manager.NextSeriesId(), 4);
}

TEST_F(FileManagerTest, FirstRegisteredModuleReadsTheFile)
{
    // Both modules accept the same suffix, so only the order in which they were built decides. The
    // first answers for the file and the second stays reachable at index 1.
    TTestModule swat(&manager, QStringLiteral(".dat"));
    TTestModule column(&manager, QStringLiteral(".dat"));
    EXPECT_EQ(manager.FindModuleForFile(QStringLiteral("out.dat")), &swat);
    EXPECT_EQ(manager.FindModuleForFile(QStringLiteral("x.abc")), nullptr);
    EXPECT_EQ(manager.GetModule(1), &column);
    EXPECT_EQ(manager.GetModule(2), nullptr);

    // Collects the reported messages for the rest of the test, so the refusal can be compared word
    // for word.
    test::TReporterScope scope;
    EXPECT_FALSE(swat.Reload(nullptr, nullptr));
    EXPECT_EQ(scope.reporter->messages,
              QStringList{QStringLiteral("Sorry...Reloading is not yet supported for this file type.")});
}

TEST(FileManagerProxy, PasswordIsNeverKeptInTheClear)
{
    // Three sessions share one ini file: the first sets the proxy values, the second looks at what
    // was stored and plants a password in clear text, as a file might already hold, and the third
    // lets a manager take it over.
    QTemporaryDir dir;
    TDataDefinitionManager definitions(dir.path());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
        // Declared before the manager in each block, so that it outlives it. QSettings writes
        // pending changes when it is destroyed, so the file is up to date after the closing brace.
        QSettings empty(path, QSettings::IniFormat);
        TFileManager m(&definitions, QString(), QString(), QString(), &empty);
        EXPECT_TRUE(m.GetProxyServer().isEmpty());
        EXPECT_EQ(m.GetProxyPort(), 0);
        m.SetProxyServer(QStringLiteral("proxy.local"));
        m.SetProxyPort(8080);
        m.SetProxyUserName(QStringLiteral("ann"));
        m.SetProxyPassword(QStringLiteral("secret"));
    }
    {
        QSettings s(path, QSettings::IniFormat);
        EXPECT_EQ(s.value(QStringLiteral("InternetSettings/ProxyServer")).toString(),
                  QStringLiteral("proxy.local"));
        EXPECT_EQ(s.value(QStringLiteral("InternetSettings/ProxyPort")).toInt(), 8080);
        // Server and port were stored, but the password set in the same session was not.
        EXPECT_FALSE(s.contains(QStringLiteral("InternetSettings/ProxyPassword")));
        s.setValue(QStringLiteral("InternetSettings/ProxyPassword"), QStringLiteral("old-clear"));
    }
    {
        QSettings s(path, QSettings::IniFormat);
        TFileManager m(&definitions, QString(), QString(), QString(), &s);
        EXPECT_EQ(m.GetProxyUserName(), QStringLiteral("ann"));
        // The planted password is still usable through the manager, while its key has already gone
        // from the settings.
        EXPECT_EQ(m.GetProxyPassword(), QStringLiteral("old-clear")); // this session only
        EXPECT_FALSE(s.contains(QStringLiteral("InternetSettings/ProxyPassword")));
    }
    // Reads the raw bytes and not the keys, so the password would be found under any other key as
    // well.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("old-clear"));
}

TEST(FileManagerProxy, SettingsAreRewrittenOnlyWhenAValueChanged)
{
    QTemporaryDir dir;
    TDataDefinitionManager definitions(dir.path());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    // One program session: settings, manager and a SWAT module are built, changed by the callback,
    // and destroyed in reverse order, so anything they write on closing is in the file when the
    // call returns.
    const auto session = [&](const std::function<void(TFileManager&)>& change) {
        QSettings settings(path, QSettings::IniFormat);
        TFileManager m(&definitions, QString(), QString(), QString(), &settings);
        TSWATFileModule swat(&m);
        change(m);
    };
    // A file that does not open reads as empty. That fails a check that text is present but would
    // satisfy a check that it is absent, so the last absence check is followed by one for the new
    // port.
    const auto read = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // A session without changes on a file that does not exist yet still writes the defaults; the
    // later sessions then have values to compare with.
    session([](TFileManager&) {});
    ASSERT_TRUE(read().contains("StartYear=1900"));
    ASSERT_TRUE(read().contains("ProxyPort=0"));
    // The settings store drops comments when it writes: a comment that
    // survives a session shows that nothing was written.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("; kept\n");
    }
    session([](TFileManager&) {});
    EXPECT_TRUE(read().contains("; kept"));
    // One changed value is enough for a rewrite: the comment goes and the new port is there.
    session([](TFileManager& m) { m.SetProxyPort(3128); });
    EXPECT_FALSE(read().contains("; kept"));
    EXPECT_TRUE(read().contains("ProxyPort=3128"));
}

TEST_F(FileManagerTest, XmlOfOpenFiles)
{
    // Only a.txt is created; none.txt stays absent, to show how a project is read when one of its
    // files has gone.
    test::WriteLines(dir.filePath(QStringLiteral("a.txt")), QStringList{QStringLiteral("x")});
    pugi::xml_document doc;
    const QString text =
        QStringLiteral("<Project><VelloraOpenFiles><File href=\"%1\" Comments=\"c\" "
                       "Description=\"d\"/><File href=\"%2\"/></VelloraOpenFiles></Project>")
            .arg(dir.filePath(QStringLiteral("a.txt")), dir.filePath(QStringLiteral("none.txt")));
    ASSERT_TRUE(doc.load_string(text.toUtf8().constData()));
    test::TReporterScope scope; // no module knows the files
    ASSERT_TRUE(manager.ExtractFromXML(doc, doc.document_element()));
    // The absent file still gets its node, so the count is 2 and the second node has an empty
    // name.
    ASSERT_EQ(manager.GetChildCount(), 2);
    TCustomDataFileTreeObject* a = manager.GetDataFileNode(0);
    EXPECT_EQ(a->GetFileName(), dir.filePath(QStringLiteral("a.txt")));
    EXPECT_EQ(a->GetComments(), QStringLiteral("c"));
    EXPECT_EQ(a->GetDescription(), QStringLiteral("d"));
    EXPECT_TRUE(a->GetOwnedByFileManager());
    EXPECT_TRUE(manager.GetDataFileNode(1)->GetFileName().isEmpty()); // file missing: nothing stored

    pugi::xml_document out;
    // Written with an empty parent handle, so the element is checked through the returned node.
    // The comments and description read above are not written back.
    pugi::xml_node element = a->WriteToXML(out, pugi::xml_node());
    ASSERT_TRUE(element);
    EXPECT_STREQ(element.name(), "File");
    EXPECT_EQ(QString::fromUtf8(element.attribute("href").value()), dir.filePath(QStringLiteral("a.txt")));
    EXPECT_FALSE(element.attribute("Comments"));
    EXPECT_FALSE(element.attribute("Description"));

    pugi::xml_document project;
    pugi::xml_node root = project.append_child("Project");
    pugi::xml_node files = manager.WriteToXML(project, root);
    ASSERT_TRUE(files);
    EXPECT_STREQ(files.name(), "VelloraOpenFiles");
    EXPECT_EQ(QString::fromUtf8(files.first_child().attribute("href").value()),
              dir.filePath(QStringLiteral("a.txt")));
    // Both nodes are written, the one without a file name too.
    EXPECT_EQ(std::distance(files.begin(), files.end()), 2);
}

TEST_F(FileManagerTest, MissingAndUnknownFiles)
{
    test::TReporterScope scope;
    TCustomDataFileTreeObject node(&manager, nullptr, QString());
    // A name whose file does not exist is not taken over, so the node stays without a name;
    // loading it then fails without a message.
    node.SetFileName(dir.filePath(QStringLiteral("absent.txt")));
    EXPECT_TRUE(node.GetFileName().isEmpty());
    EXPECT_FALSE(node.GetStored());
    EXPECT_FALSE(node.LoadFromFile());
    EXPECT_TRUE(scope.reporter->messages.isEmpty());

    const QString unknown = dir.filePath(QStringLiteral("data.xyz"));
    test::WriteLines(unknown, QStringList{QStringLiteral("1 2 3")});
    // This file exists, so its name is kept although no module can read it. Loading now fails with
    // a message, the only one in the list because the first half reported none.
    node.SetFileName(unknown);
    EXPECT_TRUE(node.GetStored());
    EXPECT_EQ(node.GetFileExtension(), QStringLiteral(".xyz"));
    EXPECT_FALSE(node.LoadFromFile());
    EXPECT_FALSE(node.IsLoaded());
    EXPECT_EQ(scope.reporter->messages,
              QStringList{QStringLiteral("Vellora cannot determine the \"type\" of this file.\nTherefore, it "
                                         "cannot be read in at this stage.")});
}

TEST_F(FileManagerTest, ActiveSeriesListHoldsAtMostEighty)
{
    TCustomDataFileTreeObject node(&manager, nullptr, QString());
    for (int i = 0; i < 100; ++i) {
        TTimeSeriesTreeObject* s =
            node.AddSeries(std::make_unique<TTimeSeriesTreeObject>(&node, QStringLiteral("S%1").arg(i)));
        // Only checked series count as active, so all 100 qualify and it is the limit that cuts
        // the list to 80.
        s->SetCheckState(kCheckStateChecked);
    }
    std::vector<TTimeSeriesTreeObject*> list;
    node.AddActiveSeriesToList(list);
    EXPECT_EQ(list.size(), 80u);
}

TEST_F(FileManagerTest, CopiedNodesShareTheirSeries)
{
    // Held by plain pointers because the test decides when each node is deleted.
    auto* first = new TCustomDataFileTreeObject(&manager, nullptr, QString());
    const char* names[] = {"Rain", "Rain max", "Rain min"};
    for (const char* name : names)
        first->AddSeries(std::make_unique<TTimeSeriesTreeObject>(first, QString::fromLatin1(name)));
    first->SetLoaded(true);
    // No series is called "Rain m", so the search falls back on names that begin with it: "Rain"
    // is too short, and "Rain max" comes before "Rain min".
    EXPECT_EQ(first->FindSeries(QStringLiteral("Rain m"))->GetName(), QStringLiteral("Rain max"));

    auto* second = new TCustomDataFileTreeObject(&manager, nullptr, QString());
    second->CopyFrom(first);
    ASSERT_EQ(second->GetSeriesCount(), 3);
    // The same objects, not equal copies: a change made through one node shows in the other.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(second->GetTimeSeries(i), first->GetTimeSeries(i));
    EXPECT_EQ(second->GetDateArray(), first->GetDateArray());
    // Taken before the first node is deleted, to check that this very object survives and is
    // handed to the second node.
    TTimeSeriesTreeObject* kept = second->GetTimeSeries(2);
    delete first;
    EXPECT_EQ(kept->GetParent(), second); // alive under the other node
    EXPECT_EQ(kept->DataFileCount(), 1);
    EXPECT_EQ(kept->GetName(), QStringLiteral("Rain min"));
    delete second;
}

// A series belongs to the file that made it and is listed by its copy.
// Whichever of the two goes first, the other keeps the series and owns it;
// a series deleted while both list it leaves both lists.
TEST_F(FileManagerTest, SharedSeriesOutliveEitherFileAndLeaveBothListsWhenDeleted)
{
    // Runs the same steps for both orders, because the owner going first must pass ownership on,
    // whereas the copy going first must only leave the series' list of files.
    for (const bool originalFirst : {true, false}) {
        SCOPED_TRACE(originalFirst ? "the original goes first" : "the copy goes first");
        auto original = std::make_unique<TCustomDataFileTreeObject>(&manager, nullptr, QString());
        for (const char* name : {"Rain", "Evap"})
            original->AddSeries(
                std::make_unique<TTimeSeriesTreeObject>(original.get(), QString::fromLatin1(name)));
        auto copy = std::make_unique<TCustomDataFileTreeObject>(&manager, nullptr, QString());
        copy->CopyFrom(original.get());
        ASSERT_EQ(copy->GetSeriesCount(), 2);
        EXPECT_TRUE(original->OwnsChild(copy->GetChild(1)));
        EXPECT_FALSE(copy->OwnsChild(copy->GetChild(1)));

        // Deleted through the copy, which does not own it. The original must drop it too, or it
        // would keep a dangling pointer.
        delete copy->GetChild(0); // "Rain"
        EXPECT_EQ(original->GetSeriesCount(), 1);
        EXPECT_EQ(copy->GetSeriesCount(), 1);

        TTimeSeriesTreeObject* evap = copy->GetTimeSeries(0);
        ASSERT_TRUE(evap);
        (originalFirst ? original : copy).reset();
        // The node that was not reset; its pointer is still valid, and from here on it must be the
        // sole owner of "Evap".
        TCustomDataFileTreeObject& left = originalFirst ? *copy : *original;
        ASSERT_EQ(left.GetSeriesCount(), 1);
        EXPECT_EQ(left.GetTimeSeries(0), evap);
        EXPECT_EQ(evap->GetParent(), &left);
        EXPECT_EQ(evap->DataFileCount(), 1);
        EXPECT_TRUE(left.OwnsChild(evap));
        EXPECT_EQ(evap->GetName(), QStringLiteral("Evap"));
    } // the file left deletes the series once (the address sanitizer checks)
}

TEST_F(FileManagerTest, TrailingMissingValuesOfTheFirstSeriesAreCut)
{
    TTestModule module(&manager);
    auto node = NodeWithRows(module, {1, 2, 3, 4, 5});
    // Only the first series ends in missing values. The second is full, which shows that the first
    // alone decides where the rows end.
    const double first[] = {1, 2, 3, M, M};
    for (int i = 0; i < 5; ++i) {
        module.GetTimeSeries(0)->GetValues()->SetDefaultValue(i, first[i]);
        module.GetTimeSeries(1)->GetValues()->SetDefaultValue(i, 9);
    }
    module.TrimTrailingMissing(node.get());
    // Dates and first series shrink from 5 to 3 rows, while the second series keeps its 5 values.
    EXPECT_EQ(node->GetDateArray()->GetDefaultArraySize(), 3);
    EXPECT_EQ(module.GetTimeSeries(0)->GetValueCount(), 3);
    EXPECT_EQ(module.GetTimeSeries(1)->GetValueCount(), 5);
}

TEST(FileManagerProxy, ProxyValuesRoundTripUnderTheirKeys)
{
    // Server, port and user name fill the whole struct; the key list below has no password. The
    // port is a number here and text in the expected keys.
    const TProxySettings changed{QStringLiteral("proxy.local"), 8080, QStringLiteral("ann")};
    test::ExpectSettingsRoundTrip(
        changed,
        {{"InternetSettings/ProxyServer", "proxy.local"},
         {"InternetSettings/ProxyPort", "8080"},
         {"InternetSettings/ProxyUserName", "ann"}},
        changed, [](TProxySettings& p, QSettings& s) { p.Read(s); },
        [](const TProxySettings& p, QSettings& s) { p.Write(s); });
}
