// Daily output writing, the management history and the output text file.

#include "EngineTestSupport.h"
#include "OutputTestSupport.h"
#include "core/Formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

using namespace qy;
using namespace qy::test;

namespace {

constexpr double M = -32768.0;

class OutputWriting : public ::testing::Test
{
protected:
    // An engine of two layers and one crop, bound to an output object with
    // every series selected and room for `days` days.
    void Bind(int days)
    {
        out = env.Make();
        SetExampleSoil(e, 2);
        e.SetVegetationCount(1, TVegetationModel::LAI);
        e.SetPesticideCount(1);
        out->SetLayerCount(2);
        out->SetCropCount(1);
        out->SetPesticideCount(1);
        out->SelectAllSeries();
        out->PrepareSeriesForRun(days);
        e.SetOutputObject(out.get());
        e.number_of_days_in_simulation = days;
        out->NameOutputSeries(e);
    }

    double Last(TTimeSeriesTreeObject* s) { return RawValues(s).at(static_cast<size_t>(e.DayIndex)); }

    TOutputEnvironment env;
    TVELDRANSimulation e;
    std::unique_ptr<TVeldranOutputObject> out;
};

TEST_F(OutputWriting, OneDayGoesIntoEverySeries)
{
    Bind(3);
    e.DayIndex = 1;
    e.Today = CivilToDate(1990, 3, 5);
    e.Runoff = 12;
    e.IrrigationRunoff = 5;
    e.Drainage = 4;
    e.SoilEvaporation = 2;
    e.HillSlopeErosion = 2;
    e.SedDelivRatio = 0.25;
    e.ResidueCover = 0.3;
    e.LayerDrainage[0] = 9;
    e.LayerDrainage[1] = 6;
    e.LayerDrainage[2] = 3;
    e.SoilWater[1] = 44;
    TCustomVELDRANVegObject* crop = e.GetVegetation(0);
    e.CurrentCrop = crop;
    crop->Transpiration = 1.5;
    crop->Yield = M;
    crop->CropCover = 0.5;
    crop->Biomass = 300;
    crop->CropState = 0; // fallow
    e.Solute_Load_Layer_kg_per_ha[1] = 7;
    e.storage_level = 55;
    out->WriteDay(e);

    EXPECT_DOUBLE_EQ(RawValues(out->GetRunoffFromIrrigation())[1], 7.0);
    EXPECT_DOUBLE_EQ(RawValues(out->GetRunoff())[1], 12.0);
    EXPECT_DOUBLE_EQ(RawValues(out->GetDrainage())[1], 4.0);
    EXPECT_DOUBLE_EQ(RawValues(out->GetEvapoTranspiration())[1], 3.5);
    EXPECT_DOUBLE_EQ(RawValues(out->GetOffSiteSedDel())[1], 0.5);
    EXPECT_DOUBLE_EQ(RawValues(out->GetTotalResidueCover())[1], 30.0);
    for (TTimeSeriesTreeObject* s : {out->GetInCropRunoff(), out->GetInCropDrainage(),
                                     out->GetInCropSoilEvaporation(), out->GetInCropEvapoTranspiration()})
        EXPECT_EQ(RawValues(s)[1], 0.0);
    // The second layer's drainage is the flow out of the profile.
    EXPECT_EQ(RawValues(out->GetSoilLayerHeader(1)->GetLayerDrainage())[1], 3.0);
    EXPECT_EQ(RawValues(out->GetSoilLayerHeader(0)->GetLayerDrainage())[1], 6.0);
    EXPECT_EQ(RawValues(out->GetSoilLayerHeader(1)->GetSoilWater())[1], 44.0);
    EXPECT_EQ(RawValues(out->GetVegHeader(0)->GetYield())[1], M);
    EXPECT_EQ(RawValues(out->GetVegHeader(0)->GetCropCover())[1], 50.0);
    EXPECT_EQ(RawValues(out->GetVegHeader(0)->GetDryMatter())[1], 3000.0);
    EXPECT_EQ(RawValues(out->GetSoluteLayerHeader(1)->GetSolute_Load_Layer_kg_per_ha())[1], 7.0);
    EXPECT_EQ(RawValues(out->GetRingTankStorageLevel())[1], 55.0);
    const double date = out->GetDateArray()->GetFirstValueList()->Value(1);
    EXPECT_NEAR(date, CivilToDate(1990, 3, 5) + 86399999.0 / 86400000.0, 1e-9);

    // Growing: the in-crop series take the day's values.
    crop->CropState = 2;
    e.DayIndex = 2;
    out->WriteDay(e);
    EXPECT_EQ(RawValues(out->GetInCropRunoff())[2], 12.0);
    EXPECT_EQ(RawValues(out->GetInCropEvapoTranspiration())[2], 3.5);
}

TEST_F(OutputWriting, ConcentrationsUnderTreatMissingAsZeros)
{
    for (bool zeros : {false, true}) {
        Bind(2);
        e.TreatMissingAsZeros = zeros;
        e.DayIndex = 0;
        e.GetPesticide(0)->PestRunoffConc = 0;
        e.GetPesticide(0)->PestInSoil = 0;
        e.PhosTotalConc = 0;
        out->WriteDay(e);
        const double expected = zeros ? 0.0 : M;
        EXPECT_EQ(RawValues(out->GetPesticideHeader(0)->GetPestRunoffConc())[0], expected) << zeros;
        EXPECT_EQ(RawValues(out->GetPhosTotalConc())[0], expected) << zeros;
        // Not a concentration: 0 stays 0.
        EXPECT_EQ(RawValues(out->GetPesticideHeader(0)->GetPestInSoil())[0], 0.0) << zeros;
    }
}

TEST_F(OutputWriting, UnselectedSeriesOnlyRecordWhetherTheyGotData)
{
    out = env.Make();
    SetExampleSoil(e, 2);
    out->SetLayerCount(2);
    out->GetRainfall()->SetActiveOutput(true);
    out->PrepareSeriesForRun(2);
    e.SetOutputObject(out.get());
    out->NameOutputSeries(e);
    EXPECT_FALSE(out->GetRunoff()->GetHasData());
    e.DayIndex = 0;
    e.Runoff = 3;
    e.Rainfall = 20;
    out->WriteDay(e);
    e.DayIndex = 1;
    e.Runoff = 0;
    out->WriteDay(e);
    EXPECT_EQ(out->GetRunoff()->GetValueCount(), 0);
    EXPECT_TRUE(out->GetRunoff()->GetHasData());
    EXPECT_TRUE(out->SeriesHasNonZero("Runoff", 0));
    EXPECT_FALSE(out->SeriesHasNonZero("Irrigation", 0));
    EXPECT_EQ(RawValues(out->GetRainfall()), std::vector<double>({20, 20}));
}

// In a run's update the days are gathered in blocks; a series that is not
// selected is no longer read once it has data. The others keep their days
// and their "has data", whether it comes in the first block, a later one or
// never.
TEST_F(OutputWriting, SeriesThatAreNotSelectedStopBeingReadOnceTheyHaveData)
{
    const int days = 200;
    out = env.Make();
    SetExampleSoil(e, 2);
    out->SetLayerCount(2);
    out->GetRainfall()->SetActiveOutput(true);
    out->GetSoilEvaporation()->SetActiveOutput(true);
    out->PrepareSeriesForRun(days);
    e.SetOutputObject(out.get());
    e.number_of_days_in_simulation = days;
    out->NameOutputSeries(e);
    out->BeginUpdate();
    std::vector<double> rain, evaporation;
    for (int d = 0; d < days; ++d) {
        e.DayIndex = d;
        e.Rainfall = d + 0.5;
        e.SoilEvaporation = d % 3 == 0 ? 0.0 : d * 0.25;
        e.Drainage = d < 10 ? 1.0 : 0.0; // data in the first block
        e.Runoff = d == 150 ? 3.0 : 0.0; // data in the third
        e.Irrigation = -0.0;             // none
        rain.push_back(e.Rainfall);
        evaporation.push_back(e.SoilEvaporation);
        out->WriteDay(e);
    }
    out->EndUpdate();
    EXPECT_EQ(RawValues(out->GetRainfall()), rain);
    EXPECT_EQ(RawValues(out->GetSoilEvaporation()), evaporation);
    EXPECT_TRUE(out->GetDrainage()->GetHasData());
    EXPECT_TRUE(out->GetRunoff()->GetHasData());
    EXPECT_FALSE(out->GetIrrigation()->GetHasData());
    EXPECT_EQ(out->GetRunoff()->GetValueCount(), 0);
}

TEST_F(OutputWriting, WritingWithoutTheNamingStepResolvesItsTable)
{
    out = env.Make();
    out->GetRainfall()->SetActiveOutput(true);
    e.LayerCount = 1; // a new object has one solute-layer header
    e.DayIndex = 0;
    e.Rainfall = 4;
    out->WriteDay(e); // never prepared: nothing is sized, nothing is stored
    EXPECT_TRUE(out->GetRainfall()->GetHasData());
    out->PrepareSeriesForRun(2);
    out->WriteDay(e);
    EXPECT_EQ(RawValues(out->GetRainfall()), std::vector<double>({4, 0}));
}

TEST_F(OutputWriting, AMissingHeaderFailsTheDayWithItsReason)
{
    Bind(2);
    e.LayerCount = 3; // the object was sized for two layers
    EXPECT_THROW(e.UpdateOutputParameters(), TEngineError);
    EXPECT_STREQ(e.CurrentFunction, "UpdateOutputParameters (Could not results soil layer header)");
    e.LayerCount = 2;
    e.SetVegetationCount(2, TVegetationModel::LAI);
    EXPECT_THROW(e.UpdateOutputParameters(), TEngineError);
    EXPECT_STREQ(e.CurrentFunction, "UpdateOutputParameters (Could not resolve Veg or Veg-header)");
}

// ---- Management history ------------------------------------------------------------

TEST(ManagementHistory, DayOfYearAndCounts)
{
    struct Case
    {
        int day, month, year, expected;
    };
    const Case cases[] = {{15, 3, 1990, 73}, {15, 3, 1996, 73},   {29, 2, 1996, 59}, {28, 2, 1996, 58},
                          {1, 1, 2001, 0},   {31, 12, 2000, 364}, {30, 2, 1996, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(TManagementHistory::DayOfYear(c.day, c.month, c.year), c.expected)
            << c.day << "/" << c.month << "/" << c.year;

    TManagementHistory h;
    h.RecordEvent(2, 0, 29, 2, 1996); // tillage first
    h.RecordEvent(0, 0, 15, 3, 1990);
    h.RecordEvent(0, 0, 15, 3, 1991);
    h.RecordEvent(3, 2, 1, 6, 1991);
    ASSERT_EQ(h.EventCount(), 3);
    EXPECT_EQ(h.GetEventText(0), QStringLiteral("Tillage"));
    EXPECT_EQ(h.GetEventText(1), QStringLiteral("Planting Crop 1"));
    EXPECT_EQ(h.GetEventText(2), QStringLiteral("Pesticide"));
    EXPECT_EQ(h.GetEventText(3), QString());
    EXPECT_EQ(h.GetEventValue(1, 73), 2.0);
    EXPECT_EQ(h.GetEventValue(0, 59), 1.0);
    EXPECT_EQ(h.GetEventValue(0, 58), 0.0);
    h.Events.push_back({12, 0});
    EXPECT_EQ(h.GetEventText(3), QString());
    h.Clear();
    EXPECT_EQ(h.EventCount(), 0);
    // After a clear the events take their places afresh, and a day recorded
    // again after another day counts on its own day of the year.
    h.RecordEvent(3, 2, 1, 6, 1991);
    h.RecordEvent(0, 0, 15, 3, 1991);
    h.RecordEvent(3, 2, 1, 6, 1991);
    h.RecordEvent(3, 2, 2, 6, 1991);
    ASSERT_EQ(h.EventCount(), 2);
    EXPECT_EQ(h.GetEventText(0), QStringLiteral("Pesticide"));
    EXPECT_EQ(h.GetEventValue(0, 151), 2.0);
    EXPECT_EQ(h.GetEventValue(0, 152), 1.0);
    EXPECT_EQ(h.GetEventValue(1, 73), 1.0);
}

// Events are found again at their places whatever their kind and index:
// those a quick look-up holds, those past it, and after a clear.
TEST(ManagementHistory, EventsKeepTheirPlaces)
{
    TManagementHistory h;
    const std::pair<int, int> events[] = {{5, 1}, {5, 0}, {3, 20}, {12, 0}, {6, 1}, {3, 0}};
    for (int year = 1990; year < 1993; ++year)
        for (const auto& [kind, index] : events)
            h.RecordEvent(kind, index, 1, 6, year);
    ASSERT_EQ(h.EventCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(h.Events[static_cast<std::size_t>(i)], events[i]) << i;
        EXPECT_EQ(h.GetEventValue(i, 151), 3.0) << i;
    }
    h.Clear();
    h.RecordEvent(3, 0, 2, 6, 1991);
    h.RecordEvent(5, 1, 2, 6, 1991);
    ASSERT_EQ(h.EventCount(), 2);
    EXPECT_EQ(h.Events[0], std::make_pair(3, 0));
    EXPECT_EQ(h.GetEventValue(1, 152), 1.0);
}

TEST(ManagementHistory, EventTextsAndFlagRows)
{
    struct Case
    {
        int kind, index;
        const char* text;
        int row;
    };
    const Case cases[] = {{0, 1, "Planting Crop 2", 0},
                          {1, 0, "Harvesting Crop 1", 1},
                          {3, 2, "Pesticide", 3},
                          {4, 0, "Irrigation", 4},
                          {5, 2, "Growth Crop 3", 5},
                          {6, 1, "Planting window: Crop 2", 10},
                          {7, 0, "Soil water switch Crop 1", 7},
                          {8, 9, "Fallow switch Crop 10", 44},
                          {9, 9, "Rainfall switch Crop 10", 45}};
    for (const Case& c : cases) {
        TManagementHistory h;
        h.RecordEvent(c.kind, c.index, 1, 1, 2000);
        EXPECT_EQ(h.GetEventText(0), QString::fromLatin1(c.text));
        EXPECT_EQ(TManagementHistory::FlagRow(c.kind, c.index), c.row) << c.text;
    }
}

TEST_F(OutputWriting, EventsSetFlagsAndCountTheHistory)
{
    Bind(5);
    e.DayIndex = 3;
    out->RecordEvent(6, 1, 3, 10, 10, 1990);
    out->RecordEvent(3, 2, 3, 10, 10, 1990);
    EXPECT_TRUE(out->ManagementEventFlags[10][3]);
    EXPECT_TRUE(out->ManagementEventFlags[3][3]);
    EXPECT_FALSE(out->ManagementEventFlags[3][2]);
    EXPECT_EQ(out->ManagementHistory.EventCount(), 2);
    EXPECT_FALSE(out->ProxyManagementEventFlags[10][3]);
    out->CopyActiveFlags();
    EXPECT_TRUE(out->ProxyManagementEventFlags[10][3]);
    // Through the engine: the day of the run and the engine's calendar.
    e.DayIndex = 4;
    e.CurrentDay = 15;
    e.CurrentMonth = 3;
    e.CurrentYear = 1991;
    e.AddManagementEvent(0, 0);
    EXPECT_TRUE(out->ManagementEventFlags[0][4]);
    EXPECT_EQ(out->ManagementHistory.GetEventValue(2, 73), 1.0);
}

// ---- The output text file ---------------------------------------------------------------------

class OutputFile : public OutputWriting
{
protected:
    // A run of three days with two selected series.
    void ThreeDays(const std::vector<double>& rain, const std::vector<double>& runoff)
    {
        out = env.Make();
        out->GetRainfall()->SetActiveOutput(true);
        out->GetRunoff()->SetActiveOutput(true);
        out->PrepareSeriesForRun(3);
        e.SetOutputObject(out.get());
        out->NameOutputSeries(e);
        for (int d = 0; d < 3; ++d) {
            e.DayIndex = d;
            e.Today = CivilToDate(1990, 3, 5) + d;
            e.Rainfall = rain[static_cast<size_t>(d)];
            e.Runoff = runoff[static_cast<size_t>(d)];
            out->WriteDay(e);
        }
        out->EndUpdate();
    }
    QString Path(const char* name) const { return env.dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(OutputFile, WritesTheLinesAndNumberForms)
{
    ThreeDays({1.23456789, 2.5e-7, M}, {-0.5, 1e6, 12});
    ASSERT_TRUE(out->WriteOutputsToFile(Path("out.txt")));
    QFile f(Path("out.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 6);
    const QStringList lines = ReadLines(Path("out.txt"));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("QuillabyExportData"));
    EXPECT_EQ(lines[1], QStringLiteral("//TO DO - ADD COMMENTS HERE"));
    EXPECT_EQ(lines[2], QStringLiteral("Date,\"Rainfall (mm)\",\"Runoff (mm)\""));
    EXPECT_EQ(lines[3], QStringLiteral("05/03/1990,1.234568,-0.5"));
    EXPECT_EQ(lines[4], QStringLiteral("06/03/1990,0,1000000"));
    EXPECT_EQ(lines[5], QStringLiteral("07/03/1990,-32768,12"));

    // Negative zero and negatives that round to zero are written "0".
    ThreeDays({-0.0, -2.5e-7, -4e-7}, {-1e-12, -0.0, 0});
    ASSERT_TRUE(out->WriteOutputsToFile(Path("zeros.txt")));
    const QStringList zeros = ReadLines(Path("zeros.txt"));
    ASSERT_EQ(zeros.size(), 6);
    EXPECT_EQ(zeros.mid(3), QStringList({"05/03/1990,0,0", "06/03/1990,0,0", "07/03/1990,0,0"}));
}

TEST_F(OutputFile, ReadsBackByPosition)
{
    ThreeDays({1.5, 0, M}, {0, 2.25, 3});
    out->SelectAllSeries(); // a verification writes every series
    out->PrepareSeriesForRun(3);
    out->NameOutputSeries(e);
    for (int d = 0; d < 3; ++d) {
        e.DayIndex = d;
        e.Today = CivilToDate(1990, 3, 5) + d;
        e.Rainfall = d == 2 ? M : 1.5 * (d + 1);
        e.Runoff = d;
        out->WriteDay(e);
    }
    ASSERT_TRUE(out->WriteOutputsToFile(Path("all.txt")));
    auto copy = env.Make();
    QString error;
    ASSERT_TRUE(copy->ReadOutputsFromFile(Path("all.txt"), &error)) << error.toStdString();
    EXPECT_EQ(RawValues(copy->GetRainfall()), std::vector<double>({1.5, 3, M}));
    EXPECT_EQ(RawValues(copy->GetRunoff()), std::vector<double>({0, 1, 2}));
    ASSERT_EQ(copy->GetDateArray()->GetFirstValueList()->Count(), 3);
    EXPECT_NEAR(copy->GetDateArray()->GetFirstValueList()->Value(0),
                CivilToDate(1990, 3, 5) + 86399999.0 / 86400000.0, 1e-9);
    TVerificationSimulationStatus status;
    ASSERT_TRUE(out->CompareWithReference(status, *copy));
    EXPECT_FLOAT_EQ(status.GetTimeSeriesStatus()[0].Total, 4.5f);
    EXPECT_FLOAT_EQ(status.GetTimeSeriesStatus()[0].ReferenceTotal, 4.5f);
    EXPECT_EQ(status.GetTimeSeriesStatus()[0].ReferenceCount, 3);
}

TEST_F(OutputFile, EdgeFilesAndFailures)
{
    // No series selected: the rows hold only the date.
    ThreeDays({1, 2, 3}, {0, 0, 0});
    out->GetRainfall()->SetActiveOutput(false);
    out->GetRunoff()->SetActiveOutput(false);
    ASSERT_TRUE(out->WriteOutputsToFile(Path("dates.txt")));
    const QStringList lines = ReadLines(Path("dates.txt"));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[2], QStringLiteral("Date"));
    EXPECT_EQ(lines[3], QStringLiteral("05/03/1990"));

    auto write = [this](const char* name, const QByteArray& text) {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return Path(name);
    };
    auto reader = env.Make();
    QString error;
    // Any separator characters; values by position.
    ASSERT_TRUE(reader->ReadOutputsFromFile(
        write("sep.txt", "QuillabyExportData\r\nx\r\nDate\r\n05-03-1990 7 , 8\r\n"), &error));
    EXPECT_NEAR(reader->GetDateArray()->GetFirstValueList()->Value(0),
                CivilToDate(1990, 3, 5) + 86399999.0 / 86400000.0, 1e-9);
    EXPECT_EQ(RawValues(reader->GetRainfall()), std::vector<double>({7}));
    EXPECT_EQ(RawValues(reader->GetMaxTemp()), std::vector<double>({8}));

    struct Bad
    {
        const char* name;
        QByteArray text;
    };
    QByteArray tooMany = "QuillabyExportData\r\nx\r\nDate\r\n05/03/1990";
    for (int i = 0; i < 91; ++i)
        tooMany += ",1";
    const Bad bad[] = {{"short.txt", "QuillabyExportData\r\nx\r\n"},
                       {"empty.txt", ""},
                       {"date.txt", "QuillabyExportData\r\nx\r\nDate\r\nyesterday,1\r\n"},
                       {"value.txt", "QuillabyExportData\r\nx\r\nDate\r\n05/03/1990,abc\r\n"},
                       {"many.txt", tooMany}};
    for (const Bad& b : bad) {
        auto target = env.Make();
        error.clear();
        EXPECT_FALSE(target->ReadOutputsFromFile(write(b.name, b.text), &error)) << b.name;
        EXPECT_FALSE(error.isEmpty()) << b.name;
    }
    EXPECT_FALSE(reader->ReadOutputsFromFile(Path("missing.txt"), &error));
    EXPECT_FALSE(out->WriteOutputsToFile(env.dir.filePath(QStringLiteral("no/such/dir/out.txt")), &error));
}

TEST(OutputFileText, QuotesNamesWithBlanksAndQuotes)
{
    EXPECT_EQ(JoinCommaText({QStringLiteral("Date"), QStringLiteral("a \"b\""), QStringLiteral("c")}),
              QStringLiteral("Date,\"a \"\"b\"\"\",c"));
    EXPECT_EQ(SplitCommaText(QStringLiteral("Date,\"a \"\"b\"\"\",c")),
              QStringList({"Date", "a \"b\"", "c"}));
}

} // namespace

// ---- A pass of the engine -------------------------------------------------------------------

namespace {
// A simulation node that owns a real output object, sized in the connection step.
class TOutputSimulation : public ISimulationSource
{
public:
    explicit TOutputSimulation(TOutputEnvironment& env) : m_env(env) {}
    bool CanRun() const override { return true; }
    bool GetReadyToSimulate() const override { return true; }
    int GetIndex() const override { return 0; }
    QString GetName() const override { return QStringLiteral("Sim A"); }
    TVegetationModel GetVegetationModel() const override { return TVegetationModel::LAI; }
    IEngineOutput* CreateOutputObject() override
    {
        createdOnThread = std::this_thread::get_id();
        if (!output)
            output = m_env.Make();
        return output.get();
    }
    IEngineOutput* GetOutputObject() override { return output.get(); }
    TResult ConnectParametersToModel(TSimulationInputs& e) override
    {
        SetExampleSoil(e, 2);
        SetConstantClimate(e, 40, 12.0, 5.0);
        e.SetVegetationCount(1, TVegetationModel::LAI);
        e.StartDate = CivilToDate(2000, 1, 1);
        e.number_of_days_in_simulation = 40;
        days = 40;
        return TResult::Success();
    }
    void InitialiseOutputObjectForSimulation() override
    {
        output->SetLayerCount(2);
        output->SetCropCount(1);
        output->SetPesticideCount(0);
        output->PrepareSeriesForRun(days);
        output->CreateReportTree();
    }
    void SetTemplateUsed(int slot, bool used) override { templateUsed[slot] = used; }

    std::unique_ptr<TVeldranOutputObject> output;
    std::thread::id createdOnThread;
    int days = 0;
    std::map<int, bool> templateUsed;

private:
    TOutputEnvironment& m_env;
};
} // namespace

TEST(OutputPass, AnEngineRunFillsTheSelectedSeries)
{
    TOutputEnvironment env;
    env.simulation.crops = {{0, QStringLiteral("Wheat")}};
    TOutputSimulation sim(env);
    TSimulationEngine engine;
    engine.Run().NoGUI = true;
    engine.SetSimulationList({&sim});
    // First pass makes the object; the user then ticks two series.
    ASSERT_TRUE(engine.RunSimulations());
    ASSERT_NE(sim.output, nullptr);
    EXPECT_EQ(sim.createdOnThread, std::this_thread::get_id());
    sim.output->GetRainfall()->SetCheckState(kCheckStateChecked);
    sim.output->GetSoilLayerHeader(1)->GetSoilWater()->SetCheckState(kCheckStateChecked);
    ASSERT_TRUE(engine.RunSimulations());

    const std::vector<double> rain = RawValues(sim.output->GetRainfall());
    ASSERT_EQ(rain.size(), 40u);
    EXPECT_TRUE(std::all_of(rain.begin(), rain.end(), [](double v) { return v == 12.0; }));
    EXPECT_EQ(RawValues(sim.output->GetSoilLayerHeader(1)->GetSoilWater()).size(), 40u);
    EXPECT_EQ(sim.output->GetRunoff()->GetValueCount(), 0);
    EXPECT_TRUE(sim.output->GetRunoff()->GetHasData());
    EXPECT_EQ(sim.output->GetSoilLayerHeader(0)->GetName(), QStringLiteral("Layer 1"));
    EXPECT_EQ(sim.output->GetVegHeader(0)->GetName(), QStringLiteral("Wheat Outputs"));
    EXPECT_FALSE(sim.output->IsUpdating());
    EXPECT_EQ(sim.templateUsed[22], false); // no irrigation
    const double last = sim.output->GetDateArray()->GetFirstValueList()->Value(39);
    EXPECT_NEAR(last, CivilToDate(2000, 2, 9) + 86399999.0 / 86400000.0, 1e-9);
}

namespace {

// ---- Days written during a run's update -----------------------------------------------------------

// The run's first `days` days, each one written as the engine's run writes it.
void SimulateDays(TVELDRANSimulation& e, int days)
{
    for (int d = 0; d < days; ++d) {
        e.Today = e.StartDate + d;
        EXPECT_TRUE(e.SimulateDay());
        ++e.DayIndex;
        ++e.ClimateIndex;
    }
}

// The full model's days through an output object with every series selected:
// outside an update each day is stored at once, inside one (as a run of the
// window writes) the days are gathered and stored in blocks. Both give the
// same values to the bit, for a run whose length is no whole number of
// blocks, for a run that stops part-way through a block, and for a day
// written again out of turn.
TEST(OutputWritingInAnUpdate, StoresTheSameValuesAsDayByDay)
{
    const TClimateRecord climate = ReadChampion();
    const int days = 2 * 365;
    // `stopAfter` days of the run, then the end of its days; `again` writes
    // that day a second time after the next one, with other figures.
    auto run = [&](TOutputEnvironment& env, bool update, int stopAfter, int again) {
        TVELDRANSimulation e;
        auto out = StartFullModelWithEveryOutput(e, env, climate, days, update);
        for (int d = 0; d < stopAfter; ++d) {
            e.Today = e.StartDate + d;
            EXPECT_TRUE(e.SimulateDay());
            if (d == again + 1) {
                const int today = e.DayIndex;
                const double rain = e.Rainfall;
                e.DayIndex = again;
                e.Rainfall = 1234.5;
                out->WriteDay(e);
                e.DayIndex = today;
                e.Rainfall = rain;
            }
            ++e.DayIndex;
            ++e.ClimateIndex;
        }
        out->EndDays();
        std::vector<std::vector<double>> values;
        for (TVELDRANTimeSeriesTreeObject* s : out->GetSeriesList())
            values.push_back(RawValues(s));
        if (update)
            out->EndUpdate();
        return std::make_pair(std::move(out), values);
    };
    const auto bitwise = [](const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].size() != b[i].size() ||
                (!a[i].empty() && std::memcmp(a[i].data(), b[i].data(), a[i].size() * sizeof(double)) != 0))
                return false;
        return true;
    };
    struct TCase
    {
        int stopAfter, again;
    };
    for (const TCase c : {TCase{days, -2}, TCase{300, -2}, TCase{days, 70}, TCase{days, 127}, TCase{days, 255}}) {
        TOutputEnvironment env;
        const auto direct = run(env, false, c.stopAfter, c.again);
        const auto gathered = run(env, true, c.stopAfter, c.again);
        EXPECT_TRUE(bitwise(direct.second, gathered.second)) << c.stopAfter << " " << c.again;
        for (int i = 0; i < direct.first->GetSeriesCount(); ++i)
            EXPECT_EQ(direct.first->GetSeries(i)->GetHasData(), gathered.first->GetSeries(i)->GetHasData()) << i;
        const std::vector<double> rain = RawValues(gathered.first->GetRainfall());
        ASSERT_EQ(rain.size(), static_cast<std::size_t>(days));
        EXPECT_EQ(rain[299], climate.rain[299]);
        EXPECT_EQ(rain[300], c.stopAfter == 300 ? 0.0 : climate.rain[300]);
        if (c.again >= 0) {
            EXPECT_EQ(rain[static_cast<std::size_t>(c.again)], 1234.5);
        }
    }
}

// A few series selected, as a user picks them: the block then holds an odd
// or an even number of columns, and fewer once the series that are not
// selected have shown data. The days gathered in an update are stored as
// the days stored one by one, to the bit, and so is whether each series got
// data.
TEST(OutputWritingInAnUpdate, AFewSelectedSeriesStoreTheSameValuesAsDayByDay)
{
    const TClimateRecord climate = ReadChampion();
    const int days = 600; // two blocks and part of a third
    using TPick = TVELDRANTimeSeriesTreeObject* (TVeldranOutputObject::*)() const;
    struct TCase
    {
        const char* name;
        std::vector<TPick> picks;
    };
    const TCase cases[] = {
        {"one", {&TVeldranOutputObject::GetRainfall}},
        {"two", {&TVeldranOutputObject::GetRainfall, &TVeldranOutputObject::GetRunoff}},
        {"three",
         {&TVeldranOutputObject::GetRainfall, &TVeldranOutputObject::GetRunoff,
          &TVeldranOutputObject::GetSoilEvaporation}},
        {"five",
         {&TVeldranOutputObject::GetMaxTemp, &TVeldranOutputObject::GetDrainage,
          &TVeldranOutputObject::GetTotalCover, &TVeldranOutputObject::GetRunoffCurveNumber,
          &TVeldranOutputObject::GetSaturationIndex}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = [&](TOutputEnvironment& env, bool update) {
            TVELDRANSimulation e;
            auto out = StartFullModel(e, env, climate, days, update, [&](TVeldranOutputObject& o) {
                for (const TPick pick : c.picks)
                    (o.*pick)()->SetActiveOutput(true);
            });
            SimulateDays(e, days);
            out->EndDays();
            if (update)
                out->EndUpdate();
            return out;
        };
        TOutputEnvironment env;
        const auto direct = run(env, false);
        const auto gathered = run(env, true);
        ASSERT_EQ(direct->GetSeriesCount(), gathered->GetSeriesCount());
        for (int i = 0; i < direct->GetSeriesCount(); ++i) {
            const std::vector<double> a = RawValues(direct->GetSeries(i)), b = RawValues(gathered->GetSeries(i));
            ASSERT_EQ(a.size(), b.size()) << i;
            EXPECT_TRUE(a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0) << i;
            EXPECT_EQ(direct->GetSeries(i)->GetHasData(), gathered->GetSeries(i)->GetHasData()) << i;
        }
        for (const TPick pick : c.picks)
            EXPECT_EQ(RawValues(((*gathered).*pick)()).size(), static_cast<std::size_t>(days));
        EXPECT_EQ(RawValues(gathered->GetRainfall()).size(), c.picks.front() == &TVeldranOutputObject::GetRainfall
                                                                 ? static_cast<std::size_t>(days)
                                                                 : 0u);
    }
}

// Values that lie next to each other in the engine are read together; when
// only some of them are selected, and the others leave the block once they
// have shown data, the rest are read in new groups. Whichever series are
// selected, each stores what it stores when every series is, to the bit,
// and every series gets the same "has data".
TEST(OutputWritingInAnUpdate, EachSelectedSeriesStoresWhatItStoresAmongAll)
{
    const TClimateRecord climate = ReadChampion();
    const int days = 700; // two blocks and part of a third
    auto run = [&](TOutputEnvironment& env, const std::function<bool(int)>& selected) {
        TVELDRANSimulation e;
        auto out = StartFullModel(e, env, climate, days, true, [&](TVeldranOutputObject& o) {
            for (int i = 0; i < o.GetSeriesCount(); ++i)
                o.GetSeries(i)->SetActiveOutput(selected(i));
        });
        SimulateDays(e, days);
        out->EndDays();
        out->EndUpdate();
        return out;
    };
    struct TCase
    {
        const char* name;
        std::function<bool(int)> selected;
    };
    const TCase cases[] = {
        {"every other", [](int i) { return i % 2 == 0; }},
        {"the others", [](int i) { return i % 2 == 1; }},
        {"two of three", [](int i) { return i % 3 != 0; }},
        {"one of five", [](int i) { return i % 5 == 2; }},
        {"runs of three", [](int i) { return i % 6 < 3; }},
    };
    TOutputEnvironment env;
    const auto all = run(env, [](int) { return true; });
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto some = run(env, c.selected);
        ASSERT_EQ(some->GetSeriesCount(), all->GetSeriesCount());
        for (int i = 0; i < all->GetSeriesCount(); ++i) {
            EXPECT_EQ(some->GetSeries(i)->GetHasData(), all->GetSeries(i)->GetHasData()) << i;
            if (!c.selected(i))
                continue;
            const std::vector<double> a = RawValues(all->GetSeries(i)), b = RawValues(some->GetSeries(i));
            ASSERT_EQ(b.size(), static_cast<std::size_t>(days)) << i;
            EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0) << i;
        }
    }
}

// The block of days has its room only during an update: the same output
// object takes a later run (of a fresh engine), in a new update and then
// outside one, and stores the same values each time.
TEST(OutputWritingInAnUpdate, ALaterRunOfTheSameOutputStoresTheSameValues)
{
    const TClimateRecord climate = ReadChampion();
    const int days = 400;
    TOutputEnvironment env;
    auto runDays = [&](TVELDRANSimulation& e, TVeldranOutputObject& out) {
        SimulateDays(e, days);
        out.EndDays();
        std::vector<std::vector<double>> values;
        for (TVELDRANTimeSeriesTreeObject* s : out.GetSeriesList())
            values.push_back(RawValues(s));
        return values;
    };
    TVELDRANSimulation first;
    auto out = StartFullModelWithEveryOutput(first, env, climate, days, true);
    const auto firstValues = runDays(first, *out);
    out->EndUpdate();
    for (const bool update : {true, false}) {
        SCOPED_TRACE(update ? "in an update" : "outside an update");
        TVELDRANSimulation e;
        const auto unused = StartFullModelWithEveryOutput(e, env, climate, days);
        e.SetOutputObject(out.get());
        if (update)
            out->BeginUpdate();
        e.InitialiseSimulation();
        const auto again = runDays(e, *out);
        if (update)
            out->EndUpdate();
        ASSERT_EQ(again.size(), firstValues.size());
        for (std::size_t i = 0; i < again.size(); ++i) {
            ASSERT_EQ(again[i].size(), firstValues[i].size()) << i;
            EXPECT_TRUE(again[i].empty() || std::memcmp(again[i].data(), firstValues[i].data(),
                                                        again[i].size() * sizeof(double)) == 0)
                << i;
        }
    }
    EXPECT_EQ(RawValues(out->GetRainfall())[399], climate.rain[399]);
}

} // namespace
