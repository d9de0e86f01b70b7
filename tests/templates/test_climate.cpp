/*
 * Exercises the climate template against a small generated text file and a long shared record,
 * covering location parsing, data period, project entry, binding into engine inputs and series
 * lists. A test usually makes a template, points it at a file by loading it or setting its path,
 * and then reads its state or binds it. Binding loads the file on demand, so a path alone is
 * enough there. Bound inputs point at shared columns until the template releases its data. The
 * fixture's services record messages, which is how the failure test sees what the user would be
 * told.
 */
#include "TemplateTestSupport.h"

#include "data/DataFileTreeObject.h"
#include "data/TimeSeriesTreeObject.h"
#include "engine/SimulationInputs.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <thread>

using namespace qy;
using namespace qy::test;

namespace {

class ClimateTemplateTest : public ::testing::Test
{
protected:
    TServicesScope services;
    TTestProject project;

    TTimeSeriesDataTemplate* NewClimate() { return new TTimeSeriesDataTemplate(&project, project.climate); }

    // A small TALO file of `days` days from 1 January 2000 (seven series).
    QString WriteTalo(const QString& name, const QString& firstLine, int days)
    {
        // The caller's first line comes before the fixed header because the location is read from
        // the first line of the file. Passing "-27.50, 151.95" therefore gives the site its
        // latitude and longitude.
        QString text = firstLine + QStringLiteral("\n// Tessaline TALO standard text\n");
        text += QStringLiteral("// Data are SPACE DELIMITED: columns are DELIMITED and SPACE padded\n");
        text += QStringLiteral(
            "Date       Day      Date2 T.Max Smx T.Min Smn   Rain Srn  Evap Sev  Radn Ssl    VP "
            "Svp RHmaxT RHminT FAO56 Sfa\n");
        text += QStringLiteral(
            "(yyyymmdd) (jday) (dd-mm-yyyy) (oC) () (oC) () (mm) () (mm) () (MJ/m2) () (hPa) () "
            "(%) (%) (mm) ()\n");
        // Rain falls on every third day, starting with the first: d = 0, 3, 6 give 10.0 and the
        // others 0.0. The other weather values are the same on each row, so a test can check any
        // row for them.
        for (int d = 0; d < days; ++d) {
            const QDate date = QDate(2000, 1, 1).addDays(d);
            // The day number simply counts up from 1 and does not restart at a new year. As 2000
            // has 366 days, it equals the day of the year only while `days` is at most 366.
            text += date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" %1 ").arg(d + 1) +
                    date.toString(QStringLiteral("dd-MM-yyyy")) +
                    QStringLiteral("  25.0 0  12.0 0    %1 0   5.0 0  20.0 0  15.0 0  80.0  40.0  4.50 0\n")
                        .arg(d % 3 == 0 ? QStringLiteral("10.0") : QStringLiteral("0.0"));
        }
        project.WriteText(name, text);
        return project.Path(name);
    }
};

TEST_F(ClimateTemplateTest, ReadLocationFromFirstLine)
{
    struct Case
    {
        const char* line;
        double latitude, longitude;
    };
    const Case cases[] = {
        {"-27.50, 151.95 station", -27.5, 151.95},
        {"\"Somewhere\" -27.50", 0, 0},                      // a single number gives neither
        {"// Champion 40.47 -101.75 daily", 40.47, -101.75}, // north of the equator, west of Greenwich
        {"-12.12345 130.98765", -12.123, 130.988},           // rounded to 3 decimals
        {"no numbers here 12 13", 0, 0},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh template, so a line that yields no location shows 0 and 0 and not
        // the numbers left by the case before.
        TTimeSeriesDataTemplate* t = NewClimate();
        project.WriteText(QStringLiteral("loc.txt"), QString::fromLatin1(c.line) + QStringLiteral("\n"));
        t->ReadLocationFromFile(project.Path(QStringLiteral("loc.txt")));
        EXPECT_DOUBLE_EQ(t->GetLatitude(), c.latitude) << c.line;
        EXPECT_DOUBLE_EQ(t->GetLongitude(), c.longitude) << c.line;
    }
}

TEST_F(ClimateTemplateTest, SharedRecordLoadsWithLocationAndPeriod)
{
    TTimeSeriesDataTemplate* t = NewClimate();
    // Index 3 is the fourth line of the status text. The section call drops whatever follows the
    // first bar, so only the visible part is compared.
    EXPECT_EQ(t->GetStatusText(false).split(QStringLiteral("\r\n")).value(3).section('|', 0, 0),
              QStringLiteral("   Data Period: Not yet known... file has not been opened"));
    ASSERT_TRUE(t->LoadXMLTemplate(ChampionPath()));
    EXPECT_TRUE(t->GetLoaded());
    EXPECT_EQ(t->GetName(), QStringLiteral("champion_daily.txt"));
    EXPECT_EQ(t->GetDataFileNode()->GetSeriesCount(), 7);
    EXPECT_EQ(FormatDate(t->GetStartDate()), QStringLiteral("01/01/1982"));
    EXPECT_EQ(FormatDate(t->GetEndDate()), QStringLiteral("31/12/2018"));
    EXPECT_DOUBLE_EQ(t->GetLatitude(), 40.47);
    EXPECT_DOUBLE_EQ(t->GetLongitude(), -101.75);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_TRUE(t->GetStatusText(false).contains(QStringLiteral("   Data Period: 01/01/1982 to 31/12/2018")));
    // Loaded once: a second load does nothing.
    EXPECT_FALSE(t->LoadXMLTemplate(ChampionPath()));

    // The project entry with period and location; read back without them.
    pugi::xml_document doc;
    pugi::xml_node folder = doc.append_child("ClimateData");
    // The entry is written from the loaded template, so the period and location come from the
    // data. Coordinates are written without padding: 40.47, not 40.470.
    pugi::xml_node entry = t->WriteToXML(doc, folder);
    EXPECT_STREQ(entry.name(), "DataFile");
    EXPECT_EQ(ReadXMLAttribute(entry, QStringLiteral("StartDate")), QStringLiteral("01/01/1982"));
    EXPECT_EQ(ReadXMLAttribute(entry, QStringLiteral("EndDate")), QStringLiteral("31/12/2018"));
    EXPECT_EQ(ReadXMLAttribute(entry, QStringLiteral("Latitude")), QStringLiteral("40.47"));
    EXPECT_EQ(ReadXMLAttribute(entry, QStringLiteral("Longitude")), QStringLiteral("-101.75"));
    TTimeSeriesDataTemplate* read = NewClimate();
    // With false as the last argument the entry is read without loading the data. ReadDataPeriod
    // then has to find the two dates itself, which is why they are checked only after it succeeds.
    read->ReadProjectEntry(doc, entry, false);
    EXPECT_EQ(read->GetFileName(), ChampionPath());
    EXPECT_FALSE(read->GetLoaded());
    ASSERT_TRUE(read->ReadDataPeriod());
    EXPECT_EQ(FormatDate(read->GetStartDate()), QStringLiteral("01/01/1982"));
    EXPECT_EQ(FormatDate(read->GetEndDate()), QStringLiteral("31/12/2018"));
}

TEST_F(ClimateTemplateTest, BindsSeriesIntoEngine)
{
    TTimeSeriesDataTemplate* t = NewClimate();
    t->SetDataFilePath(WriteTalo(QStringLiteral("site.txt"), QStringLiteral("-27.50, 151.95"), 10));
    TSimulationInputs inputs;
    ASSERT_TRUE(t->ConnectToModel(inputs, -1, nullptr));
    ASSERT_TRUE(inputs.Climate);
    const TClimateColumns& c = *inputs.Climate;
    // The size is asserted before any element is read, because indexing past the end of a vector
    // is undefined.
    ASSERT_EQ(c.MaxTemp.size(), 10u);
    EXPECT_EQ(c.MaxTemp[0], 25.0);
    EXPECT_EQ(c.MinTemp[0], 12.0);
    // The rows picked follow from WriteTalo: row 0 is a rain day with 10.0, while evaporation and
    // radiation are constant, so rows 1 and 2 serve equally well.
    EXPECT_EQ(c.Rainfall[0], 10.0);
    EXPECT_EQ(c.PanEvaporation[1], 5.0);
    EXPECT_EQ(c.SolarRadiation[2], 20.0);
    ASSERT_EQ(c.ETo.size(), 10u);
    EXPECT_EQ(c.ETo[0], 4.5);
    EXPECT_EQ(c.Latitude, -27.5);
    // A second binding shares the columns instead of copying them again;
    // after the data is released, the next binding reads it afresh.
    TSimulationInputs again;
    ASSERT_TRUE(t->ConnectToModel(again, -1, nullptr));
    EXPECT_EQ(again.Climate, inputs.Climate);
    // `inputs` and the reference `c` stay in use after this call, so releasing the template's data
    // must leave columns that are already bound intact.
    t->ReleaseData();
    TSimulationInputs reloaded;
    ASSERT_TRUE(t->ConnectToModel(reloaded, -1, nullptr));
    ASSERT_TRUE(reloaded.Climate);
    // A different address shows that the file was read again, and the equal rainfall below shows
    // that the second reading gave the same data.
    EXPECT_NE(reloaded.Climate, inputs.Climate);
    EXPECT_EQ(reloaded.Climate->Rainfall, c.Rainfall);
    TCustomDataFileTreeObject* node = t->GetDataFileNode();
    // Series are numbered from 0 in this node. Series 2 and 3 may be summed over time, series 0
    // may not.
    EXPECT_FALSE(node->GetTimeSeries(0)->GetCanAccumulate());
    EXPECT_TRUE(node->GetTimeSeries(2)->GetCanAccumulate());
    EXPECT_TRUE(node->GetTimeSeries(3)->GetCanAccumulate());
    EXPECT_EQ(node->GetTimeSeries(2)->GetShortName(),
              node->GetTimeSeries(2)->GetName() + QStringLiteral(" (site.txt)"));
    EXPECT_TRUE(t->IsClimateLoaded());
}

TEST_F(ClimateTemplateTest, MissingFileIsNotBound)
{
    TTimeSeriesDataTemplate* t = NewClimate();
    t->SetDataFilePath(project.Path(QStringLiteral("absent.txt")));
    EXPECT_FALSE(t->GetFilePresent());
    // Setting the path of a file that does not exist leaves the state at New.
    EXPECT_EQ(t->GetFileState(), TTemplateFileState::New);
    TSimulationInputs inputs;
    EXPECT_FALSE(t->ConnectToModel(inputs, -1, nullptr));
    EXPECT_TRUE(t->GetDataError());
    EXPECT_FALSE(t->IsComplete());
    ASSERT_FALSE(services.recorder->messages.isEmpty());
    EXPECT_TRUE(services.recorder->messages.back().startsWith(
        QStringLiteral("An error has occurred accessing the climate data file ")));
    // The lock was released before the message.
    EXPECT_TRUE(TLocationObjectLock::Mutex().try_lock());
    // A successful try_lock takes the mutex, so it has to be given back here or a later binding
    // that needs it would wait for ever.
    TLocationObjectLock::Mutex().unlock();
    // The check fails only if the read succeeds and the period is also marked as read. An absent
    // file must not produce both.
    EXPECT_FALSE(t->ReadDataPeriod() && t->GetPeriodRead());
}

TEST_F(ClimateTemplateTest, ConcurrentBindingsShareOneLoad)
{
    TTimeSeriesDataTemplate* t = NewClimate();
    t->SetDataFilePath(WriteTalo(QStringLiteral("shared.txt"), QStringLiteral("-27.50, 151.95"), 40));
    TSimulationInputs a, b;
    bool ra = false, rb = false;
    // Each thread writes only its own inputs and its own flag, so the template is the one object
    // they compete for. The flags are read after both joins, when the threads' writes are complete
    // and visible.
    std::thread ta([&] { ra = t->ConnectToModel(a, -1, nullptr).Ok; });
    std::thread tb([&] { rb = t->ConnectToModel(b, -1, nullptr).Ok; });
    ta.join();
    tb.join();
    EXPECT_TRUE(ra);
    EXPECT_TRUE(rb);
    ASSERT_TRUE(a.Climate && b.Climate);
    // The contents are compared, not the addresses, so the test does not depend on which thread
    // did the loading.
    EXPECT_EQ(a.Climate->Rainfall, b.Climate->Rainfall);
    EXPECT_EQ(a.Climate->Rainfall.size(), 40u);
}

TEST_F(ClimateTemplateTest, CheckedSeriesListStopsAtFifty)
{
    TTimeSeriesDataTemplate* t = NewClimate();
    ASSERT_TRUE(t->LoadXMLTemplate(WriteTalo(QStringLiteral("c.txt"), QStringLiteral("-27.50, 151.95"), 3)));
    for (int i = 0; i < t->GetDataFileNode()->GetSeriesCount(); ++i)
        t->GetDataFileNode()->GetTimeSeries(i)->SetCheckState(kCheckStateChecked);
    std::vector<TTimeSeriesTreeObject*> list;
    t->AddCheckedSeriesToList(list);
    EXPECT_EQ(list.size(), 7u);
    // Padding with null pointers fills the list up to the limit. Adding the seven ticked series
    // again would make 57, so the second call has to add none.
    list.resize(50, nullptr);
    t->AddCheckedSeriesToList(list);
    EXPECT_EQ(list.size(), 50u);
}

} // namespace
