// The nitrate template: its groups and what each choice shows and checks,
// the data-file and series lists from the project's imported data, and what
// it copies into the input record.

#include "TemplateTestSupport.h"
#include "core/InputDataTreeObject.h"
#include "data/DataFileTreeObject.h"
#include "engine/SimulationInputs.h"
#include "templates/NitrateDataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

using G = TNitrateDataTemplate;

// The order of the members matters: they are built from top to bottom and destroyed in reverse.
// The services therefore exist before the project and outlast it, and the folder, built from
// project.root, has to come after the project.
class NitrateTemplateTest : public ::testing::Test
{
protected:
    TServicesScope services;
    TTestProject project;
    TDataContainerTreeObject* folder = CreateDataContainerTreeObject(&project.root, QStringLiteral("Nitrate"),
                                                                     QStringLiteral("NitratesTemplates"));

    TNitrateDataTemplate* New() { return NewTemplate<TNitrateDataTemplate>(project, folder, "Paddock N"); }
    // Champion's record as a data file of the project's imported data.
    TTimeSeriesDataTemplate* ImportChampion()
    {
        auto* data = new TTimeSeriesDataTemplate(&project, project.imported);
        // A helper that returns a value can't use the ASSERT macros, which return nothing, so a
        // failed load is recorded here and the test runs on.
        EXPECT_TRUE(data->LoadXMLTemplate(ChampionPath()));
        return data;
    }
    // Selects an option and then reports the change, so that the visible nodes and the no-data
    // list can be checked straight away. Tests that set a node directly call OnParameterChange
    // themselves before they check.
    static void Choose(TNitrateDataTemplate* t, int group, int option)
    {
        t->GetOptionsNode(group)->SetSelectedIndex(option);
        t->OnParameterChange();
    }
};

} // namespace

TEST_F(NitrateTemplateTest, NewTemplateIsCompleteAndCopiesNoGroup)
{
    TNitrateDataTemplate* t = New();
    EXPECT_EQ(t->GetRootName(), QStringLiteral("NitratesDataTemplate"));
    EXPECT_EQ(t->GetKey(), QStringLiteral("NitratesType"));
    EXPECT_EQ(t->GetKindImageIndex(), 16);
    EXPECT_TRUE(t->GetNoDataList().isEmpty());
    for (int g = 0; g < G::kGroupCount; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(t->GetOptionsNode(g)->GetSelectedText(), QStringLiteral("None"));
        // "None" is shown although no choice is stored, and the no-data list above is empty all
        // the same: an options node left alone does not make the template incomplete.
        EXPECT_FALSE(t->GetOptionsNode(g)->GetStored());
        EXPECT_FALSE(t->GetLoadWeightingNode(g)->GetVisible());
        EXPECT_FALSE(t->GetSourceDataNode(g)->GetVisible());
        EXPECT_FALSE(t->GetLevelsNode(g)->GetVisible());
        EXPECT_EQ(t->GetLoadWeightingNode(g)->GetValue(), 1);
    }
    EXPECT_EQ(t->GetNkNode()->GetValue(), 0.5);
    EXPECT_EQ(t->GetNcvNode()->GetValue(), 0.2);
    EXPECT_EQ(t->GetDepthBottomLayerNode()->GetValue(), 100);
    EXPECT_FALSE(t->GetNEnrichmentRatioNode()->GetStored());
    EXPECT_EQ(t->GetLevelsNode(G::ParticulateInRunoff)->GetCaptions().value(2),
              QStringLiteral("Total N (kg/ha)"));

    TSimulationInputs in;
    // The 7 is a marker that no expected result contains. The zeros below therefore show that
    // ConnectToModel writes all three options even when no group is chosen.
    in.DissolvedNinRunoffOptions = in.DissolvedNinLeachingOptions = in.ParticulateNinRunoffOptions = 7;
    ASSERT_TRUE(t->ConnectToModel(in, -1, nullptr));
    EXPECT_EQ(in.DissolvedNinRunoffOptions, 0);
    EXPECT_EQ(in.DissolvedNinLeachingOptions, 0);
    EXPECT_EQ(in.ParticulateNinRunoffOptions, 0);
}

TEST_F(NitrateTemplateTest, ImportedSeriesChecksAndCopies)
{
    TNitrateDataTemplate* t = New();
    Choose(t, G::DissolvedInRunoff, 1);
    EXPECT_TRUE(t->GetSourceDataNode(G::DissolvedInRunoff)->GetVisible());
    EXPECT_TRUE(t->GetNkNode()->GetVisible());
    EXPECT_FALSE(t->GetLevelsNode(G::DissolvedInRunoff)->GetVisible());
    // No data file and no series: each listed twice (no value, and "undefined");
    // the group's values hold their defaults.
    const QStringList noData = t->GetNoDataList();
    EXPECT_EQ(noData.count(QStringLiteral("   * Source Data File")), 2);
    EXPECT_EQ(noData.count(QStringLiteral("   * N03 N Store in top layer (kg/ha)")), 2);
    // Two entries for each of the two choices make up all four, so the values that have defaults,
    // such as Nk, add nothing to the list.
    EXPECT_EQ(noData.size(), 4);
    EXPECT_EQ(t->GetDataFileList(), (QStringList{"undefined", "From Data-file..."}));

    // The project's imported file: listed, chosen, its series listed and one chosen.
    TTimeSeriesDataTemplate* champion = ImportChampion();
    t->OnParameterChange();
    const QString reference = champion->GetDataFileNode()->GetFileName();
    // The imported file goes between the two fixed entries, which makes it index 1 in the
    // selection below. Without an imported file, index 1 is "From Data-file...".
    ASSERT_EQ(t->GetDataFileList(), (QStringList{"undefined", reference, "From Data-file..."}));
    t->GetSourceDataNode(G::DissolvedInRunoff)->SetSelectedIndex(1);
    t->OnParameterChange();
    EXPECT_EQ(t->GetDataFile(G::DissolvedInRunoff), champion->GetDataFileNode());
    const QStringList series = t->GetSeriesList(G::DissolvedInRunoff);
    // Index 3 is selected and read below, so the test must stop here if the list is shorter. Entry
    // 0 is "undefined", and the file's own series start at 1.
    ASSERT_GE(series.size(), 4);
    EXPECT_EQ(series[0], QStringLiteral("undefined"));
    t->GetSeriesNode(G::DissolvedInRunoff)->SetSelectedIndex(3);
    t->OnParameterChange();
    EXPECT_TRUE(t->GetNoDataList().isEmpty()) << t->GetNoDataList().join('|').toStdString();

    TSimulationInputs in;
    ASSERT_TRUE(t->ConnectToModel(in, -1, nullptr));
    EXPECT_EQ(in.DissolvedNinRunoffOptions, 1);
    EXPECT_EQ(in.Nk, 0.5);
    // The test sets neither Nk nor this depth; both reach the record from the template's own
    // defaults.
    EXPECT_EQ(in.NDepthTopLayer1, 20);
    ASSERT_TRUE(in.SoilNitrateTimeseries1.set);
    TTimeSeriesTreeObject* source = champion->GetDataFileNode()->FindSeries(series[3]);
    ASSERT_NE(source, nullptr);
    ASSERT_GT(in.SoilNitrateTimeseries1.values.size(), 1000u);
    // The copied series is compared with its source on the first day, ten days on and on the
    // thousandth day, first + 999. The size check above keeps that last date inside the record if
    // there is one value a day.
    const double first = in.SoilNitrateTimeseries1.firstDate;
    for (double date : {first, first + 10, first + 999})
        EXPECT_EQ(in.SoilNitrateTimeseries1.ValueAt(date), source->GetValueAtDate(date));
    // The day before the record starts gives the engine's missing value, not the first value
    // carried backwards.
    EXPECT_EQ(in.SoilNitrateTimeseries1.ValueAt(first - 1), kEngineMissing);

    // The file leaves the project: the choice is reported not found, and the
    // record gets no series.
    project.imported->DeleteChildren();
    t->OnParameterChange();
    EXPECT_TRUE(t->GetNoDataList().contains(QStringLiteral("   * ") + reference +
                                            QStringLiteral(" not found open in project")))
        << t->GetNoDataList().join('|').toStdString();
    EXPECT_EQ(t->GetDataFile(G::DissolvedInRunoff), nullptr);
    // A new record is used so that the series copied earlier can't be mistaken for a new one.
    // ConnectToModel still returns true without its data file, so only the set flag tells that the
    // series is absent.
    TSimulationInputs gone;
    ASSERT_TRUE(t->ConnectToModel(gone, -1, nullptr));
    EXPECT_FALSE(gone.SoilNitrateTimeseries1.set);
}

TEST_F(NitrateTemplateTest, DayTablesDropDayZeroAndKeepChoicesWhenSwitched)
{
    TNitrateDataTemplate* t = New();
    Choose(t, G::ParticulateInRunoff, 1);
    const QStringList listed = t->GetNoDataList();
    EXPECT_EQ(listed.count(QStringLiteral("   * Source Data")), 2);
    for (const char* caption :
         {"   * Inorganic Nitrate N (top layer) (kg/ha)", "   * Inorganic Ammonium N (top layer) (kg/ha)",
          "   * Organic N (top layer) (kg/ha)"})
        EXPECT_EQ(listed.count(QString::fromLatin1(caption)), 2) << caption;
    // The enrichment ratio has no default: listed.
    EXPECT_TRUE(listed.contains(QStringLiteral("   * N Enrichment Ratio")));
    // "From Data-file..." names no data file: reported as not found.
    t->GetSourceDataNode(G::ParticulateInRunoff)->SetSelectedIndex(1);
    t->OnParameterChange();
    EXPECT_TRUE(
        t->GetNoDataList().contains(QStringLiteral("   * From Data-file... not found open in project")));

    // To the profile: the choices are hidden and keep their selections; the table shows.
    Choose(t, G::ParticulateInRunoff, 2);
    EXPECT_FALSE(t->GetSourceDataNode(G::ParticulateInRunoff)->GetVisible());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(t->GetSeriesNode(G::ParticulateInRunoff, i)->GetVisible());
    EXPECT_TRUE(t->GetLevelsNode(G::ParticulateInRunoff)->GetVisible());
    EXPECT_EQ(t->GetSourceDataNode(G::ParticulateInRunoff)->GetSelectedText(),
              QStringLiteral("From Data-file..."));
    EXPECT_TRUE(t->GetNoDataList().contains(QStringLiteral("   * Soil Nitrate Loads")));

    TInputDataTreeObject* table = t->GetLevelsNode(G::ParticulateInRunoff);
    // The rows have to exist before they are filled, so the count is set first. The first row has
    // x = 0 and will not reach the record.
    table->SetCount(3);
    const double rows[3][2] = {{0, 5}, {10, 20}, {20, 30}};
    for (int i = 0; i < 3; ++i) {
        table->SetX(i, rows[i][0]);
        table->SetY(i, rows[i][1]);
    }
    // The ratio has no default, so the no-data list could not become empty below without this
    // value.
    t->GetNEnrichmentRatioNode()->SetValue(2);
    t->GetNAlpha2Node()->SetValue(0.7);
    t->OnParameterChange();
    EXPECT_TRUE(t->GetNoDataList().isEmpty()) << t->GetNoDataList().join('|').toStdString();
    TSimulationInputs in;
    ASSERT_TRUE(t->ConnectToModel(in, -1, nullptr));
    EXPECT_EQ(in.ParticulateNinRunoffOptions, 2);
    // Dropping the row at 0 shifts the indexes: table row 1, with 10 and 20, becomes entry 0 of
    // the record, and row 2, with 20 and 30, becomes entry 1.
    ASSERT_EQ(in.SoilNitrateLevels3.GetCount(), 2);
    EXPECT_EQ(in.SoilNitrateLevels3.GetX(0), 10);
    EXPECT_EQ(in.SoilNitrateLevels3.GetY(0), 20);
    EXPECT_EQ(in.SoilNitrateLevels3.GetX(1), 20);
    EXPECT_EQ(in.SoilNitrateLevels3.GetY(1), 30);
    EXPECT_EQ(in.NAlpha2, 0.7);
    EXPECT_EQ(in.NEnrichmentRatio, 2);
    // Group 1's alpha is its own node.
    EXPECT_EQ(t->GetNAlphaNode()->GetValue(), 1);

    // The file keeps the groups and the table.
    const QString path = project.Path(QStringLiteral("n.nitr"));
    ASSERT_TRUE(t->SaveXMLTemplate(path));
    auto* read = NewTemplate<TNitrateDataTemplate>(project, folder, QString());
    ASSERT_TRUE(read->LoadXMLTemplate(path));
    EXPECT_EQ(read->GetOptionsNode(G::ParticulateInRunoff)->GetSelectedIndex(), 2);
    EXPECT_TRUE(read->GetLevelsNode(G::ParticulateInRunoff)->GetVisible());
    // All three rows come back, the one at 0 included. It is dropped only in the copy for the
    // record, and neither the table nor the file loses it.
    EXPECT_EQ(read->GetLevelsNode(G::ParticulateInRunoff)->GetCount(), 3);
    EXPECT_EQ(read->GetNAlpha2Node()->GetValue(), 0.7);
    EXPECT_TRUE(read->GetNoDataList().isEmpty()) << read->GetNoDataList().join('|').toStdString();
}
