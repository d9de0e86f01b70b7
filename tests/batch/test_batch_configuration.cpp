// The batch configuration node: its project-file element, status text,
// default output folder, filter, presets and the project's creator.

#include "../core/FakeTreeView.h"
#include "project/ProjectTestSupport.h"

#include "batch/BatchProcessObject.h"
#include "core/DataContainerTreeObject.h"
#include "core/TreeFilter.h"
#include "core/TreeFilterLayout.h"
#include "project/QuillabyProject.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// Gives each test its own temporary folder and an empty project, whose batch folder receives the
// nodes under test. GoogleTest makes a new fixture object for every test, so no node or creator
// carries over from one to the next.
class BatchConfigurationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The services must exist first, since the project is constructed with a plain pointer to
        // them.
        services = std::make_unique<FakeProjectServices>(dir.path());
        project = std::make_unique<TQuillabyProject>(services.get());
        // Only sets the name; nothing is saved. The file name matters because it becomes a part of
        // the default output folder.
        project->SetFileName(dir.filePath(QStringLiteral("Farm.qyk")));
    }

    // The node goes into the project's batch folder, so several calls in one test add up there:
    // the filter test counts its two nodes through that folder. Tests use the returned pointer
    // without deleting it.
    TBatchProcessObject* NewNode()
    {
        return new TBatchProcessObject(project->GetParameterDescriptors(),
                                       project->GetBatchConfigurationsFolder());
    }
    // Reads the node from an element's text.
    static pugi::xml_node Read(TBatchProcessObject& node, pugi::xml_document& doc, const char* xml)
    {
        // The document belongs to the caller because the returned node is only a handle into it
        // and is of no use once the document is gone. A parse error is recorded as a failure but
        // does not stop the test here.
        EXPECT_TRUE(doc.load_string(xml));
        return node.ExtractFromXML(doc, doc.first_child());
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // project goes before the services it points to, and the temporary folder is removed at the
    // end.
    QTemporaryDir dir;
    std::unique_ptr<FakeProjectServices> services;
    std::unique_ptr<TQuillabyProject> project;
};

TEST_F(BatchConfigurationTest, FreshNodeStatusAndElement)
{
    TBatchProcessObject* node = NewNode();
    node->SetName(QStringLiteral("Runs"));
    // A new node already lists simulations 1 and 2 but has no outputs, which is where the counts
    // in the text come from.
    EXPECT_EQ(node->GetStatusText(), QStringLiteral("Hasn't been run. (2 simulations, 0 outputs)"));
    EXPECT_EQ(node->GetColumnText(0), QStringLiteral("Runs"));
    EXPECT_TRUE(node->GetColumnText(1).isEmpty());
    EXPECT_TRUE(node->CanEditColumn(0));
    EXPECT_FALSE(node->CanEditColumn(1));
    EXPECT_EQ(node->GetProject(), project.get());
    ASSERT_NE(node->GetSimulationsContainer(), nullptr);
    // The container's key is also the name of the child element that holds the output codes, as
    // the check on the written element shows.
    EXPECT_EQ(node->GetOutputsContainer()->GetKey(), QStringLiteral("TimeSeriesOutputs"));

    // The codes are deliberately not in ascending order, so the check for "1050,1002" also shows
    // that the order given is kept.
    node->SetOutputCodes({QStringLiteral("1050"), QStringLiteral("1002")});
    node->SetIncludeSummaryFile(true);
    pugi::xml_document doc;
    pugi::xml_node element = node->WriteToXML(doc, {});
    ASSERT_TRUE(element);
    EXPECT_STREQ(element.name(), "BatchConfiguration");
    const char* order[] = {"name", "ID", "path", "timestamp", "FormatIndex", "IncludeSummaryFile"};
    int i = 0;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute(), ++i)
        EXPECT_STREQ(a.name(), order[i]);
    // The loop compares only the attributes it finds, so a missing last one would go unnoticed
    // without this count.
    EXPECT_EQ(i, 6);
    EXPECT_STREQ(element.attribute("IncludeSummaryFile").value(), "1");
    EXPECT_STREQ(element.child("Simulations").text().get(), "1,2");
    EXPECT_STREQ(element.child("TimeSeriesOutputs").text().get(), "1050,1002");

    // Written and read back.
    TBatchProcessObject* copy = NewNode();
    ASSERT_TRUE(copy->ExtractFromXML(doc, element));
    EXPECT_EQ(copy->GetName(), QStringLiteral("Runs"));
    EXPECT_EQ(copy->GetOutputCodes(), node->GetOutputCodes());
    EXPECT_TRUE(copy->GetIncludeSummaryFile());
    // The timestamp attribute is written even for a node that has never run, and it reads back as
    // 0, the value for "never run".
    EXPECT_EQ(copy->GetTimestamp(), 0.0);
}

// Each case is an element's text with the values expected from it, in the order of the fields of
// Case. Together they show that a missing or unreadable attribute falls back to its default and
// does not make the reading fail.
TEST_F(BatchConfigurationTest, ReadingCases)
{
    struct Case
    {
        const char* xml;
        int id;
        QStringList simulations;
        int formatIndex;
        // The attribute is read as a number, where anything but 0 means true: '2' gives true and
        // 'yes' gives false. The as_bool of pugixml would decide both the other way, so it cannot
        // replace the present reading.
        bool summary;
        bool timestamped;
        int outputs;
    };
    // The list of a node nobody has edited; cases without simulation ids expect it unchanged.
    const QStringList initial{QStringLiteral("1"), QStringLiteral("2")};
    const Case cases[] = {
        // Empty "Simulations" keeps the initial list; a missing ID reads -1; no FormatIndex keeps index 0.
        {"<BatchConfiguration name='a'><Simulations></Simulations></BatchConfiguration>", -1, initial, 0,
         false, false, 0},
        {"<BatchConfiguration name='b' ID='4' FormatIndex='14' IncludeSummaryFile='2'>"
         "<Simulations>3,5,7</Simulations><TimeSeriesOutputs>1050</TimeSeriesOutputs></BatchConfiguration>",
         4,
         {QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("7")},
         14,
         true,
         false,
         1},
        {"<BatchConfiguration name='c' IncludeSummaryFile='yes' FormatIndex='x'/>", -1, initial, 0, false,
         false, 0},
        // A timestamp that cannot be read means never run; what follows is still read.
        {"<BatchConfiguration name='d' timestamp='not a time' IncludeSummaryFile='1'>"
         "<Simulations>9</Simulations><TimeSeriesOutputs>1002,1050</TimeSeriesOutputs></BatchConfiguration>",
         -1,
         {QStringLiteral("9")},
         0,
         true,
         false,
         2},
        {"<BatchConfiguration name='e' timestamp='05/03/2012 09:07:03'/>", -1, initial, 0, false, true, 0},
        {"<BatchConfiguration name='f' timestamp='2012-03-05T09:07:03'/>", -1, initial, 0, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // A new node for every case, so that an expected default cannot be a value left by the
        // case before.
        TBatchProcessObject* node = NewNode();
        pugi::xml_document doc;
        ASSERT_TRUE(Read(*node, doc, c.xml));
        EXPECT_EQ(node->GetIndex(), c.id);
        EXPECT_EQ(node->GetSimulationIds(), c.simulations);
        EXPECT_EQ(node->GetFormatIndex(), c.formatIndex);
        EXPECT_EQ(node->GetIncludeSummaryFile(), c.summary);
        EXPECT_EQ(node->GetTimestamp() != 0, c.timestamped);
        EXPECT_EQ(node->GetOutputCodes().size(), c.outputs);
        // Both spellings, day first with slashes and ISO, must give 5 March 2012. Reading the
        // first one with the month in front would give 3 May.
        if (c.timestamped) {
            EXPECT_EQ(DateTimeToQDateTime(node->GetTimestamp()),
                      QDateTime(QDate(2012, 3, 5), QTime(9, 7, 3)));
        }
    }
    // An element without "FormatIndex" keeps monthly steps, long names and ".usr" files.
    TBatchProcessObject* plain = NewNode();
    pugi::xml_document doc;
    Read(*plain, doc, "<BatchConfiguration name='g'/>");
    EXPECT_EQ(plain->GetFormat().GetTimeStep(), kBatchMonthly);
    EXPECT_TRUE(plain->GetFormat().GetLongFileNames());
    EXPECT_EQ(plain->GetFormat().GetFileType(), kBatchUsr);
}

TEST_F(BatchConfigurationTest, TimestampRoundTrip)
{
    // Day 31 cannot be taken for a month, and the single digits in 23:05:09 show the padding with
    // zeros.
    const TDateTime moment = QDateTimeToDateTime(QDateTime(QDate(2020, 1, 31), QTime(23, 5, 9)));
    EXPECT_EQ(FormatBatchTimestamp(moment), QStringLiteral("31/01/2020 23:05:09"));
    // The moment is a double that counts days, with the time as a fraction, so the comparison
    // allows for the last bits to differ.
    EXPECT_DOUBLE_EQ(ParseBatchTimestamp(FormatBatchTimestamp(moment)), moment);
    // A moment at midnight is written as the date alone, without 00:00:00.
    EXPECT_EQ(FormatBatchTimestamp(EncodeDate(2020, 1, 31)), QStringLiteral("31/01/2020"));
    EXPECT_EQ(ParseBatchTimestamp(QString()), 0.0);
    // A day that does not exist is refused and gives 0; it does not roll over into March.
    EXPECT_EQ(ParseBatchTimestamp(QStringLiteral("31/02/2020")), 0.0);
}

TEST_F(BatchConfigurationTest, DefaultOutputFolderIsMadeAndKeptOnRename)
{
    TBatchProcessObject* node = NewNode();
    node->SetName(QStringLiteral("CatchMODS (daily) 0"));
    node->UpdateOutputPathName();
    // The folder is made of the project's own folder, "Batch", the project's file name with its
    // extension, and the node's name. Spaces and brackets in the name are kept. The separators are
    // converted because the node returns its folder in native form.
    const QString expected =
        QDir::toNativeSeparators(dir.path() + QStringLiteral("/Batch/Farm.qyk/CatchMODS (daily) 0"));
    EXPECT_EQ(node->GetOutputFolder(), expected);
    // UpdateOutputPathName does more than set the text: it also creates the folder on disk.
    EXPECT_TRUE(QDir(expected).exists());
    // An edit in column 0 changes the name only. The folder still carries the old name, so results
    // already written there stay where the node points.
    EXPECT_TRUE(node->AcceptEditedText(QStringLiteral("Renamed"), 0));
    EXPECT_EQ(node->GetOutputFolder(), expected);
    // Column 1 cannot be edited, so the text is refused.
    EXPECT_FALSE(node->AcceptEditedText(QStringLiteral("x"), 1));

    // A name with separators stays inside the project's folder.
    TBatchProcessObject* other = NewNode();
    // Joined as it stands, this name would climb two levels from Batch/Farm.qyk and end up beside
    // the Batch folder.
    other->SetName(QStringLiteral("../../escape"));
    other->UpdateOutputPathName();
    EXPECT_TRUE(other->GetOutputFolder().startsWith(
        QDir::toNativeSeparators(dir.path() + QStringLiteral("/Batch/Farm.qyk/"))));
    // Needed besides the check of the prefix, since a path could begin with the right folder and
    // still leave it through ".." further on.
    EXPECT_FALSE(other->GetOutputFolder().contains(QStringLiteral("..")));
}

TEST_F(BatchConfigurationTest, Filter)
{
    TBatchProcessObject* daily = NewNode();
    daily->SetName(QStringLiteral("CatchMODS (daily) 0"));
    TBatchProcessObject* yearly = NewNode();
    yearly->SetName(QStringLiteral("CatchMODS (yearly) 1"));
    struct Case
    {
        const char* filter;
        bool dailyShown, yearlyShown;
    };
    // Words separated by a space must all occur, and case is ignored, so "catchmods yearly" finds
    // only the second node. A bar between words means that either will do. "^1,2" matches neither
    // name.
    const Case cases[] = {{"", true, true},
                          {"daily", true, false},
                          {"catchmods yearly", false, true},
                          {"daily | yearly", true, true},
                          {"^1,2", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(daily->CanConnectFilteredToTree(QString::fromLatin1(c.filter)), c.dailyShown);
        EXPECT_EQ(yearly->CanConnectFilteredToTree(QString::fromLatin1(c.filter)), c.yearlyShown);
    }

    // The batch page's bar counts the configurations it shows; none is ever
    // active (they have no check boxes).
    FakeTreeView view;
    // The bar needs its tree and its container before ConnectTreeObjects, which gives the counts
    // checked next.
    TTreeFilter bar;
    bar.SetTree(&view);
    bar.AddDataContainer(project->GetBatchConfigurationsFolder());
    bar.ConnectTreeObjects();
    EXPECT_EQ(FilterCountsText(bar.GetCounts(), bar.GetFilterActive()), QStringLiteral("0 of 2 active"));
    // Counting again must not change the result: the text is the same right after connecting and
    // after an explicit update.
    bar.UpdateCheckedCount();
    EXPECT_EQ(FilterCountsText(bar.GetCounts(), bar.GetFilterActive()), QStringLiteral("0 of 2 active"));
    bar.SetFilterType(TFilterType::Keyword);
    bar.SetCollapsed(false);
    bar.SetFilterText(QStringLiteral("daily"));
    // From here on the keyword applies. Only the daily node is shown, so the total drops from 2 to
    // 1 and the other node appears as hidden.
    bar.SetFilterActive(true);
    EXPECT_EQ(FilterCountsText(bar.GetCounts(), bar.GetFilterActive()), QStringLiteral("0 of 1 active (1 Hidden)"));
    bar.UpdateCheckedCount();
    EXPECT_EQ(bar.GetCounts().Active, 0);
    // Takes the bar off the view while both still exist; they are locals of this test and are
    // destroyed at its end.
    bar.SetTree(nullptr);
}

TEST_F(BatchConfigurationTest, PresetsAndTheProjectCreator)
{
    // The number is the preset's format index, and it comes back from GetFormatIndex. The preset
    // also fills in outputs, a name and an output folder. The " 0" at the end of the name is a
    // running number: the next configuration made in this project ends in " 1".
    TBatchProcessObject* yearly = AddBatchConfigurationFromPreset(project.get(), 14);
    ASSERT_NE(yearly, nullptr);
    EXPECT_EQ(yearly->GetFormatIndex(), 14);
    EXPECT_FALSE(yearly->GetOutputCodes().isEmpty());
    EXPECT_TRUE(yearly->GetName().endsWith(QStringLiteral(" 0")));
    EXPECT_FALSE(yearly->GetOutputFolder().isEmpty());

    // Has to be set before the library is asked for a configuration, because the library creates
    // its nodes through this maker. The cast below checks that the node has the batch class and
    // not just its base.
    services->creators.batchConfiguration = BatchConfigurationMaker();
    TCustomContainerTreeObject* made = project->GetTemplateLibrary().CreateBatchConfiguration(3);
    auto* node = dynamic_cast<TBatchProcessObject*>(made);
    ASSERT_NE(node, nullptr);
    // Position 1, as the node made from the preset already holds position 0.
    EXPECT_EQ(project->GetTemplateLibrary().GetBatchConfiguration(1), made);
    EXPECT_TRUE(node->GetName().endsWith(QStringLiteral(" 1")));

    // Read with the project file: the node class comes from the creator.
    const QString path = dir.filePath(QStringLiteral("read.qyk"));
    // The file is written by hand, so the test depends on the reader alone and not on what the
    // project would save. The output path is only compared as text.
    WriteAll(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project><Name>P</Name><BatchConfigurations>"
                   "<BatchConfiguration name=\"Daily\" ID=\"0\" path=\"/tmp/out\" FormatIndex=\"2\">"
                   "<Simulations>4</Simulations><TimeSeriesOutputs>1050,1002</TimeSeriesOutputs>"
                   "</BatchConfiguration></BatchConfigurations></Project>\n");
    // A second project on the same services, so the maker set above also serves the nodes read
    // from the file.
    TQuillabyProject read(services.get());
    ASSERT_TRUE(read.LoadFromFile(nullptr, path, false));
    auto* loaded = dynamic_cast<TBatchProcessObject*>(read.GetTemplateLibrary().GetBatchConfiguration(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName(), QStringLiteral("Daily"));
    EXPECT_EQ(loaded->GetOutputFolder(), QStringLiteral("/tmp/out"));
    EXPECT_EQ(loaded->GetFormatIndex(), 2);
    EXPECT_EQ(loaded->GetSimulationIds(), QStringList{QStringLiteral("4")});
    EXPECT_EQ(loaded->GetOutputCodes().size(), 2);
    EXPECT_TRUE(loaded->BuildSimulationList()); // no such simulation: none selected
    // The id 4 from the file stays in the node's list, but it finds no simulation in this project.
    // Building the list still succeeds; it is just empty, and asking for position 0 gives a null
    // pointer.
    EXPECT_EQ(loaded->GetSelectedSimulationCount(), 0);
    EXPECT_EQ(loaded->GetSelectedSimulation(0), nullptr);
}

} // namespace
