// The example project in examples/champion: it loads with the program's own
// readers, every simulation is ready, and its files are found from the
// project's folder. DISABLED_WriteExampleProject wrote it (run it with
// QY_EXAMPLE_FOLDER set to rewrite the files deliberately).

#include "ProjectTestSupport.h"

#include "core/DayMonthTreeObject.h"
#include "core/Formats.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "core/VectorTreeObject.h"
#include "engine/VeldranSimulation.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/SimulationObject.h"
#include "templates/SoilDataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

const QString kExampleFolder = QStringLiteral(QY_TEST_DATA "/../../examples/champion");
const QString kProjectName = QStringLiteral("Champion.qyk");

struct TSoilRecipe
{
    const char* name;
    double airDry, wiltingPoint, fieldCapacity, saturation, drainRate, bulkDensity, curveNumber, usleK;
};

void FillSoil(TSoilDataTemplate* soil, const TSoilRecipe& r)
{
    const double depth[] = {150, 600, 1200};
    for (int i = 0; i < 3; ++i) {
        soil->GetLayerDepthNode()->SetDisplayElement(i, depth[i]);
        soil->GetInSituAirDryMoistNode()->SetDisplayElement(i, r.airDry);
        soil->GetWiltingPointNode()->SetDisplayElement(i, r.wiltingPoint);
        soil->GetFieldCapacityNode()->SetDisplayElement(i, r.fieldCapacity);
        soil->GetSatWaterContNode()->SetDisplayElement(i, r.saturation);
        soil->GetMaxDailyDrainRateNode()->SetDisplayElement(i, r.drainRate);
        soil->GetBulkDensityNode()->SetDisplayElement(i, r.bulkDensity);
    }
    const std::pair<TOptValueTreeObject<double>*, double> values[] = {
        {soil->GetStage2SoilEvap_ConaNode(), 3.5},
        {soil->GetStage1SoilEvap_UNode(), 6},
        {soil->GetRunoffCurveNumberNode(), r.curveNumber},
        {soil->GetRedInCNAtFullCoverNode(), 15},
        {soil->GetMaxRedInCNDueToTillNode(), 0},
        {soil->GetRainToRemoveRoughNode(), 100},
        {soil->GetUSLE_KNode(), r.usleK},
        {soil->GetUSLE_PNode(), 1},
        {soil->GetFieldSlopeNode(), 3},
        {soil->GetSlopeLengthNode(), 60},
        {soil->GetRillRatioNode(), 1},
        {soil->GetSedDelivRatioNode(), 0.1},
        {soil->GetMaxInfiltIntoCracksNode(), 0}};
    for (auto [node, v] : values)
        node->SetValue(v);
    soil->GetSoilCrackNode()->SetSelectedIndex(0);
    soil->GetSoilCrackNode()->SetStored(true);
    soil->CalculateDerivedLayerValues();
    soil->UpdateParameterLists();
}

struct TCropRecipe
{
    const char* name;
    double maxLai, degreeDays, baseTemp, optTemp, rootDepth, harvestIndex;
    int startDay, startMonth, endDay, endMonth;
};

void FillCrop(TLAIVegDataTemplate* crop, const TCropRecipe& r)
{
    const std::pair<TOptValueTreeObject<double>*, double> values[] = {
        {crop->GetPotMaxLaiNode(), r.maxLai},
        {crop->GetPropGrowSeaForMaxLaiNode(), 0.6},
        {crop->GetPercentOfMaxLai1Node(), 5},
        {crop->GetPercentOfGrowSeason1Node(), 15},
        {crop->GetPercentOfMaxLai2Node(), 95},
        {crop->GetPercentOfGrowSeason2Node(), 50},
        {crop->GetDegreeDaysPlantToHarvestNode(), r.degreeDays},
        {crop->GetSenesenceCoefNode(), 1},
        {crop->GetRadUseEfficNode(), 1.4},
        {crop->GetHarvestIndexNode(), r.harvestIndex},
        {crop->GetBaseTempNode(), r.baseTemp},
        {crop->GetOptTempNode(), r.optTemp},
        {crop->GetMaxRootDepthNode(), r.rootDepth},
        {crop->GetDailyRootGrowthNode(), 15},
        {crop->GetWatStressForDeathNode(), 0.1},
        {crop->GetDaysOfStressToDeathNode(), 30},
        {crop->GetMaxResidueLossNode(), 2},
        {crop->GetBiomassAtFullCoverNode(), 5000},
        {crop->GetPropGGDEndNode(), 80}};
    for (auto [node, v] : values)
        node->SetValue(v);
    crop->GetPlantingFormatNode()->SetSelectedIndex(0);
    crop->GetPlantingFormatNode()->SetStored(true);
    crop->GetStartPlantWindowNode()->SetDay(r.startDay);
    crop->GetStartPlantWindowNode()->SetMonth(r.startMonth);
    crop->GetEndPlantWindowNode()->SetDay(r.endDay);
    crop->GetEndPlantWindowNode()->SetMonth(r.endMonth);
    crop->GetForcePlantingNode()->SetSelectedIndex(1);
    for (TBooleanMenuTreeObject* b : {crop->GetRatoonCropNode(), crop->GetWaterloggingNode()})
        b->SetStored(true);
    crop->UpdateParameterLists();
}

class ExampleProjectTest : public ProgramFolderTest
{
};

} // namespace

TEST_F(ExampleProjectTest, DISABLED_WriteExampleProject)
{
    const QString folder = qEnvironmentVariable("QY_EXAMPLE_FOLDER");
    ASSERT_FALSE(folder.isEmpty()) << "set QY_EXAMPLE_FOLDER";
    ASSERT_TRUE(QDir().mkpath(folder));
    TProgramManager pm(Headless());
    pm.InitialiseNormalProject();
    TQuillabyProject* project = pm.GetCurrentProject();
    project->GetNameNode()->SetText("Champion wheat and maize on a clay and a loam");
    project->GetCompanyNameNode()->SetText("Quillaby examples");
    project->SetFileName(folder + "/" + kProjectName);

    const QString climateFile = QDir::cleanPath(QString(QY_EXAMPLE_DATA) + "/champion_daily.txt");
    TCustomDataTemplate* climate = project->FindOrAddClimateTemplate(climateFile);
    ASSERT_NE(climate, nullptr);
    climate->SetName("Champion, Nebraska");

    const TSoilRecipe soils[] = {{"Clay", 15, 25, 42, 50, 15, 1.35, 80, 0.25},
                                 {"Loam", 6, 12, 30, 44, 40, 1.45, 72, 0.35}};
    std::vector<TSoilDataTemplate*> soilTemplates;
    for (const auto& r : soils) {
        auto* soil = new TSoilDataTemplate(project, project->GetSoilTemplatesFolder());
        soil->SetName(r.name);
        FillSoil(soil, r);
        ASSERT_TRUE(soil->SaveXMLTemplate(folder + "/" + r.name + ".soil"));
        soilTemplates.push_back(soil);
    }
    const TCropRecipe crops[] = {{"Winter wheat", 4.0, 1900, 0, 22, 1400, 0.40, 15, 9, 15, 10},
                                 {"Maize", 4.5, 1500, 8, 30, 1200, 0.45, 1, 5, 15, 6}};
    std::vector<TLAIVegDataTemplate*> cropTemplates;
    for (const auto& r : crops) {
        auto* crop = new TLAIVegDataTemplate(project, project->GetCropTemplatesFolder());
        crop->SetName(r.name);
        FillCrop(crop, r);
        ASSERT_TRUE(crop->SaveXMLTemplate(folder + "/" + QString(r.name).remove(' ') + ".vege"));
        cropTemplates.push_back(crop);
    }
    int id = 1;
    for (TLAIVegDataTemplate* crop : cropTemplates)
        for (TSoilDataTemplate* soil : soilTemplates) {
            TSimulationObject* sim = project->AddSimulationTo(project->GetSimulationsFolder());
            sim->SetIndex(id++);
            sim->GetStationPointer()->SetDataTemplate(climate);
            sim->GetSoilPointer()->SetDataTemplate(soil);
            sim->GetVegetationOption(0)->SetDataTemplate(crop);
            sim->GetEvaporationSourceNode()->SetSelectedIndex(1); // FAO56 reference evaporation
            sim->GetStartYearNode()->SetText("1985");
            sim->GetEndYearNode()->SetText("2014");
            for (TTextTreeObject* year : {sim->GetStartYearNode(), sim->GetEndYearNode()}) {
                year->SetCheckType(kCheckTypeCheckBox);
                year->SetCheckState(kCheckStateChecked);
            }
            sim->SetCheckState(kCheckStateChecked);
            EXPECT_TRUE(sim->GetReadyToSimulate());
        }
    ASSERT_TRUE(project->SaveToFile());
    // The template files name themselves relative to their folder.
    for (const QString& name : QDir(folder).entryList({"*.soil", "*.vege"})) {
        QString own = QString::fromUtf8(ReadAll(folder + "/" + name));
        own.replace(QDir::cleanPath(folder) + "/", QString());
        WriteAll(folder + "/" + name, own.toUtf8());
    }

    // Files beside the project are named relative to it, the climate record
    // relative to the project's folder too, and the batch configuration added.
    QString text = QString::fromUtf8(ReadAll(folder + "/" + kProjectName));
    text.replace(QDir::cleanPath(folder) + "/", QString());
    text.replace(climateFile, QDir(folder).relativeFilePath(climateFile));
    const QString batch =
        "  <BatchConfigurations>\n"
        "    <BatchConfiguration name=\"Yearly water balance\" ID=\"0\" path=\"results\" timestamp=\"\" "
        "FormatIndex=\"8\" IncludeSummaryFile=\"1\">\n"
        "      <Simulations>1,2,3,4</Simulations>\n"
        "      <TimeSeriesOutputs>1050,1002,1004,1006,1009,1007</TimeSeriesOutputs>\n"
        "    </BatchConfiguration>\n"
        "  </BatchConfigurations>\n";
    const int at = text.indexOf("  <ParameterFilterSettings");
    ASSERT_GE(at, 0);
    text.insert(at, batch);
    WriteAll(folder + "/" + kProjectName, text.toUtf8());
}

TEST_F(ExampleProjectTest, LoadsWithEverySimulationReadyAndItsFilesFoundFromTheProjectFolder)
{
    const QString path = QDir::cleanPath(kExampleFolder + "/" + kProjectName);
    ASSERT_TRUE(QFileInfo::exists(path));
    const QByteArray text = ReadAll(path);
    EXPECT_FALSE(text.contains(QDir::cleanPath(QY_EXAMPLE_DATA).toUtf8())) << "no path of this machine";
    EXPECT_TRUE(text.contains("href=\"champion_daily.txt\"")) << "the climate record beside the project";

    TProgramManager pm(Headless());
    ASSERT_TRUE(pm.LoadFromFile(path, false));
    TQuillabyProject* project = pm.GetCurrentProject();
    ASSERT_NE(project, nullptr);
    EXPECT_FALSE(project->IsPartlyLoaded());
    ASSERT_EQ(project->GetSimulationCount(), 4);
    for (TSimulationObject* sim : project->GetSimulationList()) {
        EXPECT_TRUE(sim->GetReadyToSimulate()) << sim->GetName().toStdString();
        EXPECT_EQ(int(sim->GetSimulationStartDate()), int(EncodeDate(1985, 1, 1)));
    }
    EXPECT_EQ(project->GetBatchConfigurationsFolder()->GetChildCount(), 1);
    project->RebuildActiveSimulationLists();
    EXPECT_EQ(project->GetSimulationsToRun().size(), 4u);
}

TEST(ProjectPaths, RelativeHrefsResolveAgainstTheProjectFolderOnlyWhenTheFileIsThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("p/data"));
    WriteAll(dir.filePath("p/data/a.txt"), "x");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<Project><X href=\"data/a.txt\"/><Y href=\"data/missing.txt\"/>"
                                "<Z href=\"$(QUILLABY)\\data\\a.txt\"/><W href=\"\"/></Project>"));
    ResolveRelativeFilePaths(doc, dir.filePath("p"));
    pugi::xml_node root = doc.document_element();
    EXPECT_EQ(QString(root.child("X").attribute("href").value()), dir.filePath("p/data/a.txt"));
    EXPECT_STREQ(root.child("Y").attribute("href").value(), "data/missing.txt");
    EXPECT_STREQ(root.child("Z").attribute("href").value(), "$(QUILLABY)\\data\\a.txt");
    EXPECT_STREQ(root.child("W").attribute("href").value(), "");
}

// A change notice walks the whole project once: the simulations it reaches
// do not start walks of their own, so the outputs are updated once.
TEST_F(ExampleProjectTest, AChangeNoticeUpdatesTheOutputsOnce)
{
    const QString path = QDir::cleanPath(kExampleFolder + "/" + kProjectName);
    FakeProjectServices services(dir.path());
    TQuillabyProject project(&services);
    ASSERT_TRUE(project.LoadFromFile(nullptr, path, false));
    ASSERT_EQ(project.GetSimulationCount(), 4);
    services.updates = 0;
    project.NotifyProjectChanged();
    EXPECT_EQ(services.updates, 1);
    services.updates = 0;
    // A change of one simulation's link reaches the project, which walks the rest.
    project.GetSimulation(0)->GetSoilPointer()->FireChange();
    EXPECT_EQ(services.updates, 1);
}
