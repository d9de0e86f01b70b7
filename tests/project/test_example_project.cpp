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
#include "engine/OutputTable.h"
#include "engine/PesticideObject.h"
#include "engine/SimulationEngine.h"
#include "project/MapTreeObject.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "core/InputDataTreeObject.h"
#include "templates/CurveVegDataTemplates.h"
#include "templates/DataTemplatePointer.h"
#include "templates/IrrigationDataTemplate.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/NitrateDataTemplate.h"
#include "templates/PesticideDataTemplate.h"
#include "templates/PhosphorusDataTemplate.h"
#include "templates/SimulationObject.h"
#include "templates/SoilDataTemplate.h"
#include "templates/SolutesDataTemplate.h"
#include "templates/TillageDataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <typeinfo>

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

// A crop sown in a window; with minFallowDays above 0 it is sown only after
// that long without a crop (and never forced at the window's end).
struct TCropRecipe
{
    const char* name;
    double maxLai, degreeDays, baseTemp, optTemp, rootDepth, harvestIndex, radUseEffic, daysOfStressToDeath;
    int startDay, startMonth, endDay, endMonth, minFallowDays;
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
        {crop->GetRadUseEfficNode(), r.radUseEffic},
        {crop->GetHarvestIndexNode(), r.harvestIndex},
        {crop->GetBaseTempNode(), r.baseTemp},
        {crop->GetOptTempNode(), r.optTemp},
        {crop->GetMaxRootDepthNode(), r.rootDepth},
        {crop->GetDailyRootGrowthNode(), 15},
        {crop->GetWatStressForDeathNode(), 0.1},
        {crop->GetDaysOfStressToDeathNode(), r.daysOfStressToDeath},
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
    crop->GetForcePlantingNode()->SetSelectedIndex(r.minFallowDays > 0 ? 0 : 1);
    if (r.minFallowDays > 0) {
        crop->GetFallowSwitchNode()->SetSelectedIndex(1);
        crop->GetMinFallowLengthNode()->SetValue(r.minFallowDays);
    }
    for (TBooleanMenuTreeObject* b : {crop->GetRatoonCropNode(), crop->GetWaterloggingNode()})
        b->SetStored(true);
    crop->UpdateParameterLists();
}

template <class T> T* NewTemplate(TQuillabyProject& project, TDataContainerTreeObject* folder, const char* name)
{
    auto* t = new T(&project, folder);
    t->SetName(QString::fromLatin1(name));
    return t;
}

void SetValues(std::initializer_list<std::pair<TOptValueTreeObject<double>*, double>> values)
{
    for (auto [node, v] : values)
        node->SetValue(v);
}

// A pivot fed from a ring tank that catches the field's runoff and a small
// pumped inflow; it waters when 30 mm of the profile's available water is used.
TIrrigationDataTemplate* MakeRingTankIrrigation(TQuillabyProject& project)
{
    auto* t = NewTemplate<TIrrigationDataTemplate>(project, project.GetIrrigationTemplatesFolder(),
                                                   "Pivot from a ring tank");
    t->GetIrrigationFormatNode()->SetSelectedIndex(0);
    t->GetSWDToIrrigateNode()->SetValue(30);
    t->GetTargetAmountOptionsNode()->SetSelectedIndex(0);
    t->GetIrrigationBufferPeriodNode()->SetValue(5);
    t->GetUseRingTankNode()->SetSelectedIndex(1);
    SetValues({{t->GetRingTankDepthNode(), 3},
               {t->GetRingTankAreaNode(), 0.2},
               {t->GetCatchmentAreaNode(), 20},
               {t->GetIrrigatedAreaNode(), 4},
               {t->GetAdditionalInflowNode(), 0.04},
               {t->GetRunoffCaptureRateNode(), 5},
               {t->GetRingTankSeepageNode(), 2},
               {t->GetRingTankEvapCoeficientNode(), 0.8},
               {t->GetIrrigationDeliveryEfficiencyNode(), 85}});
    for (TOptionsMenuTreeObject* no : std::initializer_list<TOptionsMenuTreeObject*>{
             t->GetPondingNode(), t->GetAdditionalInflowFormatNode(), t->GetResetRingTankNode()})
        no->SetSelectedIndex(0);
    t->UpdateParameterLists();
    return t;
}

// One chisel pass on a fixed day in spring.
TTillageDataTemplate* MakeSpringChisel(TQuillabyProject& project)
{
    auto* t = NewTemplate<TTillageDataTemplate>(project, project.GetTillageTemplatesFolder(), "Spring chisel");
    t->GetTillageFormatNode()->SetSelectedIndex(1); // fixed dates
    t->GetPrimaryTillTypeNode()->SetSelectedIndex(5); // chisel: 65 % of the residue stays, a rough surface
    SetValues({{t->GetPrimaryCropResMultiplierNode(), 0.65}, {t->GetPrimaryRoughnessRatioNode(), 0.6}});
    t->GetPrimaryTillDateNode()->DateEnabled = true;
    t->GetPrimaryTillDateNode()->SetMonth(4);
    t->GetPrimaryTillDateNode()->SetDay(15);
    t->UpdateParameterLists();
    return t;
}

// A pre-emergence herbicide on the soil 5 days after sowing.
TPesticideDataTemplate* MakeHerbicide(TQuillabyProject& project)
{
    auto* p = NewTemplate<TPesticideDataTemplate>(project, project.GetPesticideTemplatesFolder(), "Atrazine");
    p->GetPestApplicationTimingNode()->SetSelectedIndex(5); // days after sowing crop 1
    p->GetPestApplicationPositionNode()->SetSelectedIndex(0);
    p->GetTriggerDaysFirstNode()->SetValue(5);
    p->GetTriggerDaysSubsequentNode()->SetValue(0);
    p->GetMixLayerThicknessNode()->SetValue(25);
    SetValues({{p->GetProductRateNode(), 2},
               {p->GetSubsequentProductRateNode(), 0},
               {p->GetHalfLifeVegNode(), 5},
               {p->GetRefTempHalfLifeVegNode(), 20},
               {p->GetHalfLifeStubbleNode(), 10},
               {p->GetRefTempHalfLifeStubbleNode(), 20},
               {p->GetHalfLifeNode(), 60},
               {p->GetRefTempHalfLifeSoilNode(), 20},
               {p->GetDegradationActivationEnergyNode(), 55000},
               {p->GetBandSprayingNode(), 100},
               {p->GetConcActiveIngredNode(), 500},
               {p->GetPestEfficiencyNode(), 90},
               {p->GetSorptionCoefficientNode(), 2},
               {p->GetExtractCoefficientNode(), 0.3},
               {p->GetCoverWashoffFractionNode(), 0.5},
               {p->GetCritPestConcNode(), 3}});
    p->UpdateParameterVisibility();
    p->UpdateParameterLists();
    return p;
}

TPhosphorusDataTemplate* MakePhosphorus(TQuillabyProject& project)
{
    auto* t = NewTemplate<TPhosphorusDataTemplate>(project, project.GetPhosphorusTemplatesFolder(),
                                                   "Loam phosphorus");
    SetValues({{t->GetTotalPConcNode(), 500},
               {t->GetColwellPNode(), 40},
               {t->GetPBINode(), 100},
               {t->GetEnrichmentRatioNode(), 2}});
    t->GetPEnrichmentOptionNode()->SetStored(true);
    t->GetDissolvedPOptionNode()->SetStored(true);
    t->UpdateParameterLists();
    return t;
}

// Nitrate levels in the soil through the year: high after the spring
// dressing, drawn down by the crop.
TNitrateDataTemplate* MakeNitrate(TQuillabyProject& project)
{
    auto* t = NewTemplate<TNitrateDataTemplate>(project, project.GetNitratesTemplatesFolder(), "Fertilised");
    for (int g : {TNitrateDataTemplate::DissolvedInRunoff, TNitrateDataTemplate::DissolvedInLeaching}) {
        t->GetOptionsNode(g)->SetSelectedIndex(2);
        TInputDataTreeObject* table = t->GetLevelsNode(g);
        table->SetCount(2);
        table->SetX(0, 1);
        table->SetY(0, 40);
        table->SetX(1, 365);
        table->SetY(1, 20);
    }
    t->OnParameterChange();
    return t;
}

TSolutesDataTemplate* MakeSalt(TQuillabyProject& project)
{
    auto* t = NewTemplate<TSolutesDataTemplate>(project, project.GetSolutesTemplatesFolder(), "Salt");
    t->GetInitialStartingConditionsOptionsNode()->SetSelectedIndex(1);
    t->GetInitialSoilSoluteConcNode(1)->SetValue(50);
    t->GetInitialSoilSoluteConcDefaultNode()->SetValue(20);
    t->GetSoluteRainfallConcentrationNode()->SetValue(2);
    t->GetSoluteIrrigaitonConcentrationNode()->SetValue(100);
    t->GetSoluteMixingCoefficientNode()->SetValue(0.5);
    t->UpdateParameterLists();
    return t;
}

// A curve crop from rows of (day of year, three values).
void FillCurve(TCurveVegDataTemplate* t, std::initializer_list<std::array<double, 4>> rows)
{
    t->GetTable()->SetCount(int(rows.size()));
    int i = 0;
    for (const auto& r : rows) {
        t->GetTable()->SetX(i, r[0]);
        t->GetTable()->SetY(i, r[1]);
        t->GetTable()->SetZ(i, r[2]);
        t->GetTable()->SetW(i, r[3]);
        ++i;
    }
    t->UpdateParameterLists();
}

// Grazed grass: green cover %, residue cover % and root depth (mm) through
// the year, cut for hay once a year.
TCoverVegDataTemplate* MakePasture(TQuillabyProject& project)
{
    auto* t = NewTemplate<TCoverVegDataTemplate>(project, project.GetCropTemplatesFolder(), "Grass pasture");
    t->GetPanPlantDayNode()->SetValue(100);
    t->GetDaysPlantingToHarvestNode()->SetValue(150);
    t->GetWaterUseEfficNode()->SetValue(15);
    t->GetPanHarvestIndexNode()->SetValue(0.4);
    FillCurve(t, {{1, 0, 60, 600}, {100, 10, 50, 600}, {180, 70, 30, 900}, {250, 40, 40, 900}, {300, 5, 60, 600}});
    return t;
}

// Lucerne: crop factor and root depth (mm) through the year.
TCropFactorVegDataTemplate* MakeLucerne(TQuillabyProject& project)
{
    auto* t = NewTemplate<TCropFactorVegDataTemplate>(project, project.GetCropTemplatesFolder(), "Lucerne");
    FillCurve(t, {{1, 0.3, 1500, 0}, {100, 0.5, 1500, 0}, {160, 1.0, 1500, 0}, {260, 0.9, 1500, 0},
                  {320, 0.3, 1500, 0}});
    return t;
}

// Simulations 5 to 8 on the loam use every submodel: dryland wheat after a
// chiselled fallow; maize irrigated from a ring tank and sprayed; a grass
// pasture; lucerne. Each carries nitrate, phosphorus and salt.
void AddFullModelSimulations(TQuillabyProject& project, const QString& folder, TCustomDataTemplate* climate,
                             TSoilDataTemplate* loam, TLAIVegDataTemplate* wheat, TLAIVegDataTemplate* maize, int& id)
{
    TIrrigationDataTemplate* irrigation = MakeRingTankIrrigation(project);
    TTillageDataTemplate* tillage = MakeSpringChisel(project);
    TPesticideDataTemplate* herbicide = MakeHerbicide(project);
    TPhosphorusDataTemplate* phosphorus = MakePhosphorus(project);
    TNitrateDataTemplate* nitrate = MakeNitrate(project);
    TSolutesDataTemplate* salt = MakeSalt(project);
    TCoverVegDataTemplate* pasture = MakePasture(project);
    TCropFactorVegDataTemplate* lucerne = MakeLucerne(project);
    const std::pair<TCustomDataTemplate*, const char*> files[] = {
        {irrigation, "RingTankPivot.irri"}, {tillage, "SpringChisel.till"}, {herbicide, "Atrazine.pest"},
        {phosphorus, "Loam.phos"},          {nitrate, "Fertilised.nitr"},   {salt, "Salt.solt"},
        {pasture, "GrassPasture.vege"},     {lucerne, "Lucerne.vege"}};
    for (auto [t, name] : files) {
        EXPECT_TRUE(t->IsComplete()) << name << ": " << t->GetNoDataList().join('\n').toStdString();
        EXPECT_TRUE(t->SaveXMLTemplate(folder + "/" + name)) << name;
    }
    struct TRecipe
    {
        TVegetationDataTemplate* crop;
        bool irrigated, tilled, sprayed;
    };
    const TRecipe recipes[] = {
        {wheat, false, true, false}, {maize, true, true, true}, {pasture, false, false, false}, {lucerne, true, false, false}};
    for (const TRecipe& r : recipes) {
        TSimulationObject* sim = project.GetTemplateLibrary().AddSimulationTo(project.GetSimulationsFolder());
        sim->SetIndex(id++);
        sim->GetStationPointer()->SetDataTemplate(climate);
        sim->GetSoilPointer()->SetDataTemplate(loam);
        sim->GetVegetationOption(0)->SetDataTemplate(r.crop);
        if (r.irrigated)
            sim->GetIrrigationPointer()->SetDataTemplate(irrigation);
        if (r.tilled)
            sim->GetTillageOption(0)->SetDataTemplate(tillage);
        if (r.sprayed)
            sim->GetPesticideOption(0)->SetDataTemplate(herbicide);
        sim->GetPhosphorusPointer()->SetDataTemplate(phosphorus);
        sim->GetNitratePointer()->SetDataTemplate(nitrate);
        sim->GetSolutesPointer()->SetDataTemplate(salt);
        sim->GetEvaporationSourceNode()->SetSelectedIndex(1);
        sim->GetStartYearNode()->SetText("1985");
        sim->GetEndYearNode()->SetText("2014");
        for (TTextTreeObject* year : {sim->GetStartYearNode(), sim->GetEndYearNode()}) {
            year->SetCheckType(kCheckTypeCheckBox);
            year->SetCheckState(kCheckStateChecked);
        }
        sim->SetCheckState(kCheckStateChecked);
        EXPECT_TRUE(sim->GetReadyToSimulate()) << sim->GetName().toStdString();
    }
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
    project->GetMapNode()->SetFileName("Nebraska.geojson");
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
    // Winter wheat after a summer fallow (sown once more than a year has
    // passed since the last harvest), maize sown every spring.
    const TCropRecipe crops[] = {{"Winter wheat", 4.0, 2200, 0, 22, 1400, 0.40, 1.8, 90, 10, 9, 10, 10, 365},
                                 {"Maize", 4.5, 1500, 8, 30, 1200, 0.45, 2.0, 30, 1, 5, 15, 6, 0}};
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
            TSimulationObject* sim =
                project->GetTemplateLibrary().AddSimulationTo(project->GetSimulationsFolder());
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
    AddFullModelSimulations(*project, folder, climate, soilTemplates[1], cropTemplates[0], cropTemplates[1], id);
    ASSERT_TRUE(project->SaveToFile());
    // The template files name themselves relative to their folder.
    for (const QString& name :
         QDir(folder).entryList({"*.soil", "*.vege", "*.irri", "*.till", "*.pest", "*.phos", "*.nitr", "*.solt"})) {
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
        "    <BatchConfiguration name=\"Full model\" ID=\"1\" path=\"results\" timestamp=\"\" "
        "FormatIndex=\"8\" IncludeSummaryFile=\"1\">\n"
        "      <Simulations>5,6,7,8</Simulations>\n"
        "      <TimeSeriesOutputs>1050,1001,1002,1004,1006,1009,1007,1017,6504,6010,6707</TimeSeriesOutputs>\n"
        "    </BatchConfiguration>\n"
        "  </BatchConfigurations>\n";
    const int at = text.indexOf("  <ParameterFilterSettings");
    ASSERT_GE(at, 0);
    text.insert(at, batch);
    text.remove("      <OutputObject />\n");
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
    ASSERT_EQ(project->GetSimulationCount(), 8);
    for (TSimulationObject* sim : project->GetSimulationList()) {
        EXPECT_TRUE(sim->GetReadyToSimulate()) << sim->GetName().toStdString();
        EXPECT_EQ(int(sim->GetSimulationStartDate()), int(EncodeDate(1985, 1, 1)));
    }
    EXPECT_EQ(project->GetBatchConfigurationsFolder()->GetChildCount(), 2);
    project->RebuildActiveSimulationLists();
    EXPECT_EQ(project->GetSimulationsToRun().size(), 8u);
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
    ASSERT_EQ(project.GetSimulationCount(), 8);
    services.updates = 0;
    project.NotifyProjectChanged();
    EXPECT_EQ(services.updates, 1);
    services.updates = 0;
    // A change of one simulation's link reaches the project, which walks the rest.
    project.GetSimulation(0)->GetSoilPointer()->FireChange();
    EXPECT_EQ(services.updates, 1);
}

// The example, read from a copy of its folder and saved, is the example
// file again (but for the absolute names of its files), and saved again
// once read back it is the same bytes: every entry, link and setting it
// holds survives a save. Its template files are left as they were.
TEST_F(ExampleProjectTest, SavedAndReadBackTheExampleSavesToTheSameBytes)
{
    const QString copy = dir.filePath("champion");
    ASSERT_TRUE(QDir().mkpath(copy));
    for (const QString& name : FilesUnder(kExampleFolder))
        ASSERT_TRUE(QFile::copy(kExampleFolder + "/" + name, copy + "/" + name)) << name.toStdString();
    const QStringList templateFiles = FilesUnder(copy);
    std::vector<QByteArray> templateBytes;
    for (const QString& name : templateFiles)
        templateBytes.push_back(ReadAll(copy + "/" + name));

    MessageCapture capture;
    auto saveAs = [this](const QString& from, const QString& to) {
        // No engine of the program's own: a run would add its output objects
        // to the file while it is written.
        TProgramManagerOptions options = Headless();
        options.engineThreads = false;
        TProgramManager pm(options);
        if (!pm.LoadFromFile(from, false) || !pm.GetCurrentProject())
            return false;
        TQuillabyProject* project = pm.GetCurrentProject();
        EXPECT_FALSE(project->IsPartlyLoaded()) << from.toStdString();
        EXPECT_EQ(project->GetSimulationCount(), 8);
        EXPECT_EQ(project->GetBatchConfigurationsFolder()->GetChildCount(), 2);
        project->SetFileName(to);
        return project->SaveToFile();
    };
    const QString first = copy + "/first.qyk";
    const QString second = copy + "/second.qyk";
    ASSERT_TRUE(saveAs(copy + "/" + kProjectName, first));
    ASSERT_TRUE(saveAs(first, second));
    const QByteArray saved = ReadAll(first);
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(saved, ReadAll(second));
    // The reader made the names of the files beside the project absolute
    // and the file names the folder it was saved in; with the folder taken
    // off again the file is the example as shipped.
    QByteArray relative = saved;
    ASSERT_TRUE(relative.contains((" SavedFolder=\"" + copy + "\"").toUtf8()));
    relative.replace((" SavedFolder=\"" + copy + "\"").toUtf8(), QByteArray());
    relative.replace((copy + "/").toUtf8(), QByteArray());
    EXPECT_EQ(relative, ReadAll(kExampleFolder + "/" + kProjectName));
    for (qsizetype i = 0; i < templateFiles.size(); ++i)
        EXPECT_EQ(ReadAll(copy + "/" + templateFiles[i]), templateBytes[std::size_t(i)])
            << templateFiles[i].toStdString();
    EXPECT_TRUE(capture.Reports().empty());
}

namespace {

// An engine that notes the profile's available water when a run starts and
// the summary figures when it ends, for the balance of a whole run.
class TBalanceProbe : public TVELDRANSimulation
{
public:
    void InitialiseSimulation() override
    {
        TVELDRANSimulation::InitialiseSimulation();
        initialStore = TotalAvailableSoilWater;
    }
    void UpdateSummaries() override
    {
        TVELDRANSimulation::UpdateSummaries();
        finalStore = TotalAvailableSoilWater;
    }
    double initialStore = 0.0, finalStore = 0.0;
};

// The simulation numbers of the example's batch configuration `name`.
std::vector<int> ConfigurationSimulations(const QString& projectPath, const char* name)
{
    pugi::xml_document doc;
    const QByteArray text = ReadAll(projectPath);
    if (!doc.load_buffer(text.constData(), std::size_t(text.size())))
        return {};
    std::vector<int> ids;
    for (pugi::xml_node c : doc.document_element().child("BatchConfigurations").children("BatchConfiguration"))
        if (std::string(c.attribute("name").value()) == name)
            for (const QString& id : QString::fromUtf8(c.child("Simulations").text().get()).split(','))
                ids.push_back(id.toInt());
    return ids;
}

} // namespace

// The summary's four shares of rain and irrigation (runoff, soil evaporation,
// transpiration, deep drainage) do not add up to 100 % by themselves: the
// change of the profile's water over the run and the lateral flow also take
// their part (the overflow of a saturated profile is already in the runoff).
// With those the balance closes for every simulation of the full-model
// configuration, and every crop that was harvested has a yield.
TEST_F(ExampleProjectTest, FullModelSummarySharesCloseTheBalanceAndHarvestedCropsHaveYields)
{
    const QString path = QDir::cleanPath(kExampleFolder + "/" + kProjectName);
    const std::vector<int> ids = ConfigurationSimulations(path, "Full model");
    ASSERT_EQ(ids.size(), 4u);
    TProgramManager pm(Headless());
    ASSERT_TRUE(pm.LoadFromFile(path, false));
    TQuillabyProject* project = pm.GetCurrentProject();
    ASSERT_NE(project, nullptr);
    // The program's own engine finishes the runs that loading started first.
    ASSERT_TRUE(pm.GetSimulationEngine()->WaitUntilIdle(120000));

    int harvestedCrops = 0;
    for (int id : ids) {
        TSimulationObject* sim = project->GetSimulationByID(id);
        ASSERT_NE(sim, nullptr) << id;
        SCOPED_TRACE(sim->GetDescriptiveName().toStdString());
        TSimulationEngine engine(nullptr, std::make_unique<TBalanceProbe>());
        auto& e = static_cast<TBalanceProbe&>(engine.Loop());
        engine.Run().NoGUI = true;
        engine.Start();
        // The program's run made its results current: the probe runs it again.
        sim->SetModified(true);
        engine.UpdateModelRuns({sim}, false, false);
        ASSERT_TRUE(engine.WaitUntilIdle(120000));
        EXPECT_TRUE(e.GetErrorList().empty());
        const double years = e.number_of_days_in_simulation / 365.0;
        ASSERT_GT(years, 29);
        const double inflow = e.AnnualRainfall + e.AnnualIrrigation;
        ASSERT_GT(inflow, 0);
        const double shares = e.RunoffAsPercentOfInflow + e.EvaporationAsPercentOfInflow +
                              e.TranspirationAsPercentOfInflow + e.DrainageAsPercentOfInflow;
        const double storageChange = (e.finalStore - e.initialStore) / years;
        const double rest = (storageChange + e.AnnualLateralFlow) / inflow * 100.0;
        EXPECT_NEAR(shares + rest, 100.0, 0.01) << "shares " << shares << " %, storage change and lateral flow "
                                                << rest << " %";
        // The four shares alone stay within a few percent of 100.
        EXPECT_NEAR(shares, 100.0, 5.0);

        for (int c = 0; c < e.VegetationCount(); ++c) {
            const auto* crop = e.GetVegetation(c);
            if (crop->HarvestCount == 0)
                continue;
            ++harvestedCrops;
            EXPECT_GT(crop->TotalYield / crop->HarvestCount, 0) << c;
        }
        if (e.TotalCropsHarvested > 0) {
            EXPECT_GT(e.AllCropsYieldPerHarvest, 0);
            EXPECT_GT(e.AllCropsYieldPerYear, 0);
        }
        engine.ReleaseSimulation();
    }
    EXPECT_GE(harvestedCrops, 3) << "wheat, maize and the pasture are harvested";
}

namespace {

// An engine that follows one run of the example day by day: the ring tank's
// volumes of each year, the first pesticide's applications, leaching and
// wash-off, and the largest dry matter of the first crop.
class TDayProbe : public TVELDRANSimulation
{
public:
    struct TTankYear
    {
        double start = 0.0, end = 0.0, inflow = 0.0, losses = 0.0, evaporation = 0.0; // ML
    };
    struct TWashDay
    {
        double date, rain, after, washed; // g/ha on canopy and stubble after the day, and washed off
    };
    struct TSprayDay
    {
        double date, rain, sprayed, kept; // g/ha sprayed onto canopy and stubble, and held after the day
    };

    void InitialiseSimulation() override
    {
        TVELDRANSimulation::InitialiseSimulation();
        tank.clear();
        washDays.clear();
        spraysAfterRain.clear();
        applied = leached = maxDryMatter = 0.0;
    }
    bool SimulateDay() override
    {
        const double storageBefore = RingTankStorage * 0.001;
        const TPesticideObject* p = GetPesticide(0);
        const bool ok = TVELDRANSimulation::SimulateDay();
        if (tank.empty() || tank.back().first != CurrentYear)
            tank.push_back({CurrentYear, TTankYear{storageBefore}});
        TTankYear& year = tank.back().second;
        year.end = RingTankStorage * 0.001;
        year.inflow += RingTotalInflow;
        year.losses += RingTankTotalLosses;
        year.evaporation += RingTankEvaporationLosses;
        if (p) {
            applied += p->AppliedToday;
            leached += p->PestLossLeaching;
            const double cover = p->PestOnVeg + p->PestOnStubble;
            if (p->PestWashedToSoil > 0.0)
                washDays.push_back({Today, Rainfall, cover, p->PestWashedToSoil});
            const double sprayed = p->AppliedPestOnVeg + p->AppliedPestOnStubble;
            if (sprayed > 0.0 && PreviousRainfall >= TPesticideObject::kWashoffRain)
                spraysAfterRain.push_back({Today, Rainfall, sprayed, cover});
        }
        if (VegetationCount() > 0)
            maxDryMatter = std::max(maxDryMatter, OutputValue(*FindOutputRow(4007), *this, 0, false));
        return ok;
    }

    std::vector<std::pair<int, TTankYear>> tank;
    std::vector<TWashDay> washDays;
    std::vector<TSprayDay> spraysAfterRain;
    double applied = 0.0, leached = 0.0, maxDryMatter = 0.0;
};

class ExampleRunTest : public ExampleProjectTest
{
protected:
    void SetUp() override
    {
        ExampleProjectTest::SetUp();
        path = QDir::cleanPath(kExampleFolder + "/" + kProjectName);
        pm = std::make_unique<TProgramManager>(Headless());
        ASSERT_TRUE(pm->LoadFromFile(path, false));
        ASSERT_TRUE(pm->GetSimulationEngine()->WaitUntilIdle(120000));
    }
    // Runs the example's simulation `id` on `e` to its end.
    void Run(TSimulationEngine& e, int id)
    {
        TSimulationObject* sim = pm->GetCurrentProject()->GetSimulationByID(id);
        ASSERT_NE(sim, nullptr) << id;
        e.Run().NoGUI = true;
        e.Start();
        // The program's run made its results current: the probe runs it again.
        sim->SetModified(true);
        e.UpdateModelRuns({sim}, false, false);
        ASSERT_TRUE(e.WaitUntilIdle(120000));
        EXPECT_TRUE(e.Loop().GetErrorList().empty());
        ASSERT_GT(e.Loop().number_of_days_in_simulation / 365.0, 29);
    }
    QString path;
    std::unique_ptr<TProgramManager> pm;
};

} // namespace

// Simulation 6 sprays atrazine above the maize every year: over its 30 years
// every gram applied is degraded, lost in runoff, leached or still held; rain
// washes the wash-off fraction of canopy and stubble into the soil, and a
// spray the day after such rain is kept.
TEST_F(ExampleRunTest, PesticideBudgetOfThirtyYearsClosesAndWashOffMovesItsFraction)
{
    TSimulationEngine engine(nullptr, std::make_unique<TDayProbe>());
    auto& e = static_cast<TDayProbe&>(engine.Loop());
    ASSERT_NO_FATAL_FAILURE(Run(engine, 6));
    const TPesticideObject& p = *e.GetPesticide(0);
    ASSERT_GE(p.ApplicationCount, 30);
    ASSERT_GT(e.applied, 0);
    const double remaining = p.PestOnVeg + p.PestOnStubble + p.PestInSoil - p.PestLossRunoff - p.PestLossLeaching;
    const double found = p.TotalDegraded + p.TotalLossRunoff + e.leached + remaining;
    EXPECT_NEAR(found, e.applied, 0.001 * e.applied)
        << "degraded " << p.TotalDegraded << ", runoff " << p.TotalLossRunoff << ", leached " << e.leached
        << ", remaining " << remaining << " of " << e.applied << " g/ha";
    // The summary's yearly application is the run's total over its years.
    EXPECT_NEAR(p.ProductApplic * e.number_of_days_in_simulation / 365.0, e.applied, 1e-6 * e.applied);

    // The table of wash-off days: the soil receives f of what canopy and
    // stubble held after the day's degradation and spray; 1 - f stays.
    const double f = p.CoverWashoffFraction;
    ASSERT_GT(f, 0);
    ASSERT_GT(e.washDays.size(), 10u);
    for (const TDayProbe::TWashDay& d : e.washDays) {
        SCOPED_TRACE(testing::Message() << "day " << d.date << ", " << d.rain << " mm");
        EXPECT_GE(d.rain, TPesticideObject::kWashoffRain);
        EXPECT_NEAR(d.washed, f * (d.after + d.washed), 1e-9 * (d.after + d.washed));
    }
    // Sprays onto canopy and stubble the day after a wash-off rain stay there.
    ASSERT_FALSE(e.spraysAfterRain.empty());
    for (const TDayProbe::TSprayDay& d : e.spraysAfterRain) {
        SCOPED_TRACE(testing::Message() << "day " << d.date);
        EXPECT_GE(d.kept, d.sprayed * (d.rain >= TPesticideObject::kWashoffRain ? 1 - f : 1.0) * (1 - 1e-12));
    }
}

// The ring tank of simulations 6 and 8 evaporates on the example's record,
// which has no pan evaporation, and its balance closes every year; the run
// says once where the evaporation came from.
TEST_F(ExampleRunTest, RingTankEvaporatesWithoutPanDataAndItsYearlyBalanceCloses)
{
    for (int id : {6, 8}) {
        SCOPED_TRACE(testing::Message() << "simulation " << id);
        TSimulationEngine engine(nullptr, std::make_unique<TDayProbe>());
        auto& e = static_cast<TDayProbe&>(engine.Loop());
        ASSERT_NO_FATAL_FAILURE(Run(engine, id));
        ASSERT_TRUE(e.UseRingTank && e.UseIrrigation);
        ASSERT_GE(e.tank.size(), 30u);
        for (const auto& [year, t] : e.tank) {
            SCOPED_TRACE(testing::Message() << year);
            EXPECT_GT(t.evaporation, 0);
            EXPECT_NEAR(t.end - t.start, t.inflow - t.losses, 1e-9 * (t.inflow + t.losses + 1));
        }
        EXPECT_GT(e.OutflowEvaporationML_yr, 0.5);
        const std::vector<std::string>& warnings = e.GetWarningList();
        EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                                [](const std::string& w) { return w.find("no pan evaporation") != std::string::npos; }),
                  1);
    }
}

// The cover-model pasture (simulation 7) shows its dry matter in kg/ha as the
// model computes it.
TEST_F(ExampleRunTest, CoverModelDryMatterIsShownInKilogramsPerHectare)
{
    TSimulationEngine engine(nullptr, std::make_unique<TDayProbe>());
    auto& e = static_cast<TDayProbe&>(engine.Loop());
    ASSERT_NO_FATAL_FAILURE(Run(engine, 7));
    ASSERT_EQ(e.GetVegetation(0)->Kind(), TVegetationModel::Cover);
    EXPECT_GT(e.maxDryMatter, 1000);
    EXPECT_LT(e.maxDryMatter, 10000);
}

// Lucerne (simulation 8) is never planted: its in-crop figures are yearly,
// as the whole-run figures are.
TEST_F(ExampleRunTest, InCropFiguresOfANeverPlantedCropAreYearly)
{
    TSimulationEngine engine(nullptr, std::make_unique<TDayProbe>());
    auto& e = static_cast<TDayProbe&>(engine.Loop());
    ASSERT_NO_FATAL_FAILURE(Run(engine, 8));
    ASSERT_EQ(e.SummaryCropSeasons(), 0);
    const double years = e.SummaryYears();
    ASSERT_GT(e.CropSoilErosionSum, 0);
    EXPECT_DOUBLE_EQ(e.CropSoilErosion, e.CropSoilErosionSum / years);
    EXPECT_DOUBLE_EQ(e.CropRainfall, e.CropRainfallSum / years);
    EXPECT_LE(e.CropRainfall, e.AnnualRainfall);
}

namespace {

// Answers an import: the folder to unpack into, and Yes to opening the
// unpacked project now.
struct TImportAnswers : THeadlessProjectPrompt
{
    QString ChooseFolder(const QString&) override { return folder; }
    bool AskYesNo(const QString& text) override
    {
        questions << text;
        return true;
    }
    void ShowError(const QString& text) override { errors << text; }
    void ShowInformation(const QString& text) override { informations << text; }
    QString folder;
    QStringList questions, errors, informations;
};

// What a project holds, one line per entry: every folder's entries by kind
// and name (a template with a file by its file name as well); every
// simulation by number, name, tick, years and the templates it links. The
// templates' files by folder and entry name go to `files`.
QStringList Contents(TQuillabyProject& project, std::map<QString, QByteArray>& files)
{
    QStringList lines;
    for (int f = 0; f < kProjectFolderCount; ++f) {
        TDataContainerTreeObject* folder = project.GetFolder(static_cast<TProjectFolder>(f));
        if (!folder || static_cast<TProjectFolder>(f) == TProjectFolder::Simulations)
            continue;
        for (TCustomTreeObject* child : folder->GetChildList()) {
            QString line = folder->GetCategoryName() + QStringLiteral(": ") +
                           QString::fromLatin1(typeid(*child).name()) + QLatin1Char(' ') + child->GetName();
            if (auto* t = dynamic_cast<TCustomDataTemplate*>(child); t && !t->GetFileName().isEmpty()) {
                line += QStringLiteral(" <") + QFileInfo(t->GetFileName()).fileName() + QLatin1Char('>');
                files[folder->GetCategoryName() + QLatin1Char('/') + child->GetName()] = ReadAll(t->GetFileName());
            }
            lines << line;
        }
    }
    for (TSimulationObject* sim : project.GetSimulationList()) {
        QStringList linked;
        for (TDataTemplatePointerTreeObject* pointer : sim->GetTemplatePointerList())
            linked << (pointer && pointer->GetDataTemplate() ? pointer->GetDataTemplate()->GetName() : QString());
        lines << QStringLiteral("Simulation %1 %2 [%3] %4-%5: %6")
                     .arg(sim->GetIndex())
                     .arg(sim->GetName())
                     .arg(sim->GetCheckState())
                     .arg(sim->GetStartYearNode()->GetText(), sim->GetEndYearNode()->GetText(),
                          linked.join(QLatin1Char(',')));
    }
    return lines;
}

} // namespace

// The example exported as a package and imported by a program of its own
// into a new folder: the opened copy holds the same templates, simulations,
// links and batch configurations, every template reads a file of the new
// folder, and each file holds the original's bytes.
TEST_F(ExampleProjectTest, ExportedAsAPackageAndImportedIntoANewFolderTheExampleHoldsTheSame)
{
    const QString copy = dir.filePath("champion");
    ASSERT_TRUE(QDir().mkpath(copy));
    for (const QString& name : FilesUnder(kExampleFolder))
        ASSERT_TRUE(QFile::copy(kExampleFolder + "/" + name, copy + "/" + name)) << name.toStdString();
    auto answers = std::make_shared<TImportAnswers>();
    programPrompt->target = answers;

    // No engines: the runs that opening a project starts would add output to the files.
    TProgramManagerOptions options = Headless();
    options.engineThreads = false;
    TProgramManager original(options);
    ASSERT_TRUE(original.LoadFromFile(copy + "/" + kProjectName, false));
    original.ExportProjectPackage(dir.filePath("champion"));
    const QString package = dir.filePath("champion.quillabypkg");
    ASSERT_TRUE(QFileInfo::exists(package));
    ASSERT_EQ(answers->informations.size(), 1);
    EXPECT_TRUE(answers->informations[0].endsWith(package)) << answers->informations[0].toStdString();

    QSettings freshSettings(dir.filePath("fresh.ini"), QSettings::IniFormat);
    TProgramManagerOptions freshOptions = options;
    freshOptions.settings = &freshSettings;
    TProgramManager fresh(freshOptions);
    const QString target = dir.filePath("unpacked");
    answers->folder = target;
    fresh.ImportProjectPackage(package, false);
    EXPECT_TRUE(answers->errors.isEmpty()) << answers->errors.join('\n').toStdString();
    ASSERT_EQ(answers->questions.size(), 1) << "asked whether to open the project";
    TQuillabyProject* imported = fresh.GetCurrentProject();
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(QFileInfo(imported->GetFileName()).absoluteFilePath(), QDir(target).filePath(kProjectName));
    EXPECT_FALSE(imported->IsPartlyLoaded());

    std::map<QString, QByteArray> originalFiles, importedFiles;
    const QStringList before = Contents(*original.GetCurrentProject(), originalFiles);
    const QStringList after = Contents(*imported, importedFiles);
    EXPECT_EQ(after, before);
    EXPECT_EQ(imported->GetSimulationCount(), 8);
    EXPECT_EQ(imported->GetBatchConfigurationsFolder()->GetChildCount(), 2);
    ASSERT_FALSE(originalFiles.empty());
    EXPECT_EQ(importedFiles, originalFiles);
    // Every template of the copy reads a file of the new folder.
    const QString targetPrefix = QDir(target).absolutePath() + QLatin1Char('/');
    for (int f = 0; f < kProjectFolderCount; ++f)
        if (TDataContainerTreeObject* folder = imported->GetFolder(static_cast<TProjectFolder>(f)))
            for (TCustomTreeObject* child : folder->GetChildList())
                if (auto* t = dynamic_cast<TCustomDataTemplate*>(child); t && !t->GetFileName().isEmpty()) {
                    EXPECT_TRUE(QFileInfo(t->GetFileName()).absoluteFilePath().startsWith(targetPrefix))
                        << child->GetName().toStdString() << ": " << t->GetFileName().toStdString();
                }
    for (TSimulationObject* sim : imported->GetSimulationList())
        EXPECT_TRUE(sim->GetReadyToSimulate()) << sim->GetName().toStdString();
}
