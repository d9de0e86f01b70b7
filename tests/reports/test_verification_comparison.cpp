// The verification comparison form of the current report: the release and
// date taken from reference file names, the five column titles and the
// comparison cells of every output series with values.

#include "ReportTestSupport.h"

#include "data/DataFileTreeObject.h"
#include "data/TimeSeriesTreeObject.h"
#include "templates/TimeSeriesDataTemplate.h"
#include "outputs/VeldranOutputObject.h"
#include "templates/DataTemplatePointer.h"

#include <QRegularExpression>
#include <map>

using namespace qy;
using namespace qy::test;

namespace {

// A reference file: the climate record over the simulated years.
void WriteReference(const QString& path)
{
    // Works as a filter on the shared record: headings pass through unchanged, daily rows survive
    // only for 1985 to 2014, both ends included. A row starting 19841231 is dropped, one starting
    // 19850101 is kept.
    QStringList kept;
    const QString record = QString::fromUtf8(ReadAll(QString(QY_SHARED_DATA) + "/climate/champion_daily.txt"));
    for (const QString& line : record.split('\n')) {
        // For a heading toInt gives 0, which would fall outside the range, so the prefix test has
        // to come before the year test.
        const int year = line.left(4).toInt();
        if (!line.startsWith(QLatin1String("19")) && !line.startsWith(QLatin1String("20")))
            kept << line; // headings
        else if (year >= 1985 && year <= 2014)
            kept << line;
    }
    // If the record ends in a newline, the empty last piece of the split counts as a heading and
    // is kept, so the join ends the file with a newline too.
    WriteAll(path, kept.join('\n').toUtf8());
}

} // namespace

// Each row runs both extractors on one path. The version is the text before the underscore, in
// lower case, if it is a v with a number: V4_Champion gives v4, while vx_ and a name with no
// underscore give unknown. The date is read from the brackets on its own, so a name without a
// version can still have a date.
TEST(VerificationComparison, ReleaseAndDateFromReferenceFileNames)
{
    struct Case
    {
        const char* path;
        const char* version;
        // Two failures differ here: no brackets, or brackets around something that is no date such
        // as (1), give unknown, but a bracket that is never closed gives an empty string.
        const char* date;
    } cases[] = {
        {"/refs/V4_Champion run (12-05-2010).txt", "v4", "12-05-2010"},
        {"C:\\refs\\v5.49_Loam (01-02-2011).p51", "v5.49", "01-02-2011"},
        {"/refs/champion_daily.txt", "unknown", "unknown"},
        {"/refs/v4 no underscore (12-05-2010).txt", "unknown", "12-05-2010"},
        {"/refs/vx_letter.txt", "unknown", "unknown"},
        {"/refs/v4_short (1).txt", "v4", "unknown"},
        {"/refs/v4_open (without a closing bracket.txt", "v4", ""},
        {"v4", "unknown", "unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(TReportManager::ExtractVersionNumberFromFileName(c.path), c.version);
        EXPECT_EQ(TReportManager::ExtractAppDateFromFileName(c.path), c.date);
    }
}

// Attaches a reference file whose series are renamed to match two outputs, generates the report
// and reads the resulting XML: first the attributes, then the column titles, then one row per
// output.
TEST_F(ExampleReportTest, ComparisonWithAReferenceFileAndEmptyColumns)
{
    // With true as the second argument the output series hold daily values, which the row count at
    // the end depends on; the other report test runs without it and finds them all empty.
    LoadAndRun({0}, true);
    TSimulationObject* sim = project->GetSimulation(0);
    // The reference: the climate record over the simulated years, two of
    // its series named as output series (one the same values, one not).
    const QString reference = dir.filePath("V4_Champion run (12-05-2010).txt");
    WriteReference(reference);
    auto* referenceTemplate = dynamic_cast<TTimeSeriesDataTemplate*>(project->FindOrAddClimateTemplate(reference));
    ASSERT_NE(referenceTemplate, nullptr);
    referenceTemplate->LoadXMLTemplate(reference);
    TCustomDataFileTreeObject* file = referenceTemplate->GetDataFileNode();
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->FindSeries("Rainfall"), nullptr);
    file->FindSeries("Rainfall")->SetName("Rainfall (mm)");
    ASSERT_NE(file->FindSeries("FAO56"), nullptr);
    // A series under the runoff's name but with other values produces the red, differing cell; the
    // renamed rainfall produces the matching one.
    file->FindSeries("FAO56")->SetName("Runoff (mm)");
    // Two options but only the first gets a template, so Comparison2 covers an option without data
    // and Comparison3 to 5 cover columns with no option at all.
    sim->SetAttachedFileOptionCount(2);
    sim->GetAttachedFileOption(0)->SetDataTemplate(referenceTemplate);
    Settle();

    manager->GetXMLTransformer()->SetXSLFilename(Sheet("Verification Report.xslt"));
    manager->GenerateCurrentReport();
    const pugi::xml_node element = Root().child("Simulations").child("Simulation");
    // Collected in document order, so the comparison also fails on an extra or reordered
    // attribute.
    QStringList attributes;
    for (pugi::xml_attribute a : element.attributes())
        attributes << a.name();
    EXPECT_EQ(attributes, QStringList({"Name", "ID", "Comments", "StartDate", "EndDate"}));
    EXPECT_STREQ(element.attribute("StartDate").value(), "01/01/1985");
    // pugixml returns a null node for a missing child, and empty() is true only for that: the
    // element must be absent, not merely childless.
    EXPECT_TRUE(element.child("Summaries").empty());

    const pugi::xml_node titles = element.child("ComparisonTitles");
    EXPECT_STREQ(titles.child("Comparison1").attribute("Name").value(), "v4");
    EXPECT_STREQ(titles.child("Comparison1").attribute("Date").value(), "12-05-2010");
    EXPECT_STREQ(titles.child("Comparison1").attribute("Width").value(), "80pt");
    for (const char* blank : {"Comparison2", "Comparison3", "Comparison4", "Comparison5"}) {
        SCOPED_TRACE(blank);
        EXPECT_STREQ(titles.child(blank).attribute("Name").value(), " ");
        // A missing attribute also reads as an empty string, so its presence is checked separately
        // from its value.
        EXPECT_TRUE(titles.child(blank).attribute("Date"));
        EXPECT_STREQ(titles.child(blank).attribute("Date").value(), "");
        EXPECT_STREQ(titles.child(blank).attribute("Width").value(), "0pt");
    }

    // Every output series with values; the reference's series of the same
    // name compared by its total text.
    const pugi::xml_node outputs = element.child("Outputs");
    int listed = 0;
    QStringList compared;
    for (pugi::xml_node output : outputs.children("Output")) {
        ++listed;
        SCOPED_TRACE(output.attribute("Name").value());
        const QString base = output.child("Base").attribute("CheckSum").value();
        EXPECT_FALSE(base.isEmpty());
        const pugi::xml_node first = output.child("Comparison1");
        const QString sum = first.attribute("CheckSum").value();
        // A dash marks an output with no series of that name in the reference; it keeps the
        // neutral colours.
        if (sum == "-") {
            EXPECT_STREQ(first.attribute("BackColor").value(), "white");
            EXPECT_STREQ(first.attribute("FontColor").value(), "black");
        } else {
            compared << QString(output.attribute("Name").value()) + (sum == base ? " same" : " differs");
            // The totals are compared as formatted text, not as numbers.
            const bool same = sum == base;
            EXPECT_STREQ(first.attribute("BackColor").value(), same ? "white" : "red");
            EXPECT_STREQ(first.attribute("FontColor").value(), same ? "black" : "white");
        }
        // Unused columns hold a single space in white on white, unlike the dash of a used column.
        for (const char* blank : {"Comparison2", "Comparison3", "Comparison4", "Comparison5"}) {
            EXPECT_STREQ(output.child(blank).attribute("CheckSum").value(), " ");
            EXPECT_STREQ(output.child(blank).attribute("BackColor").value(), "white");
            EXPECT_STREQ(output.child(blank).attribute("FontColor").value(), "white");
        }
    }
    // Counts the expected rows from the output object itself, independently of the report; each
    // comparison adds 0 or 1.
    int withValues = 0;
    for (TVELDRANTimeSeriesTreeObject* series : sim->GetVeldranOutputObject()->GetSeriesList())
        withValues += series->GetValueCount() > 0;
    EXPECT_EQ(listed, withValues);
    // Without this, a run with no values would pass the equality above as 0 against 0.
    EXPECT_GT(listed, 10);
    // Also proves that no other output found a counterpart.
    EXPECT_EQ(compared, QStringList({"Rainfall (mm) same", "Runoff (mm) differs"}));
}

// A run that kept no daily series (the example's as it opens) lists its
// summaries: each with this run's value in the format of a series' total,
// and the reference's series of the same name beside it. The yearly
// rainfall of the record is the reference's yearly rainfall total.
TEST_F(ExampleReportTest, ARunWithoutDailySeriesListsItsSummaries)
{
    LoadAndRun({0});
    TSimulationObject* sim = project->GetSimulation(0);
    // The precondition of the whole test: summaries are expected only because no series has
    // values.
    for (TVELDRANTimeSeriesTreeObject* series : sim->GetVeldranOutputObject()->GetSeriesList())
        ASSERT_EQ(series->GetValueCount(), 0) << series->GetName().toStdString();
    const QString reference = dir.filePath("V4_Champion run (12-05-2010).txt");
    WriteReference(reference);
    auto* referenceTemplate = dynamic_cast<TTimeSeriesDataTemplate*>(project->FindOrAddClimateTemplate(reference));
    ASSERT_NE(referenceTemplate, nullptr);
    referenceTemplate->LoadXMLTemplate(reference);
    ASSERT_NE(referenceTemplate->GetDataFileNode()->FindSeries("Rainfall"), nullptr);
    // Only the rainfall is renamed, so the runoff has no counterpart and must show a dash.
    referenceTemplate->GetDataFileNode()->FindSeries("Rainfall")->SetName("Rainfall (mm)");
    sim->SetAttachedFileOptionCount(1);
    sim->GetAttachedFileOption(0)->SetDataTemplate(referenceTemplate);
    Settle();

    manager->GetXMLTransformer()->SetXSLFilename(Sheet("Verification Report.xslt"));
    manager->GenerateCurrentReport();
    const pugi::xml_node outputs = Root().child("Simulations").child("Simulation").child("Outputs");
    std::map<QString, pugi::xml_node> rows;
    for (pugi::xml_node output : outputs.children("Output"))
        rows[QString::fromUtf8(output.attribute("Name").value())] = output;
    for (const char* name : {"Rainfall (mm)", "Runoff (mm)", "Soil Erosion (t/ha)", "Crop Transpiration (mm)",
                             "Runoff as % of inflow (%)"})
        ASSERT_TRUE(rows.count(QString::fromLatin1(name))) << name << "\n" << Xml(outputs);
    const pugi::xml_node rain = rows["Rainfall (mm)"];
    const QString base = rain.child("Base").attribute("CheckSum").value();
    // Commas must group the thousands, with at most two decimals: 1,234.5 matches, 1234.5 does
    // not.
    EXPECT_TRUE(QRegularExpression("^\\d{1,3}(,\\d{3})*(\\.\\d{1,2})?$").match(base).hasMatch()) << base.toStdString();
    EXPECT_EQ(QString(rain.child("Comparison1").attribute("CheckSum").value()), base);
    EXPECT_STREQ(rain.child("Comparison1").attribute("BackColor").value(), "white");
    EXPECT_STREQ(rows["Runoff (mm)"].child("Comparison1").attribute("CheckSum").value(), "-");
    // Only one option is attached, so the second column is blank rather than a dash.
    EXPECT_STREQ(rows["Runoff (mm)"].child("Comparison2").attribute("CheckSum").value(), " ");
    EXPECT_TRUE(errors->reports.isEmpty()) << errors->reports.join("\n").toStdString();
}
