// The regression base of the engine: fixed runs of three years of the shared
// climate record (evaporation from its FAO-56 column) over a three-layer soil
// with one LAI crop, every output selected, exported to the output text file
// and compared with the stored reference. One run is the water balance and
// the crop alone, the other has every submodel on as well (pesticide,
// tillage, ring-tank irrigation, phosphorus, nitrate and a solute).
//
// The references are regenerated only deliberately: run this test with
// QY_REGENERATE_GOLDEN=1 and give the reason in the commit message.

#include "EngineTestSupport.h"
#include "OutputTestSupport.h"
#include "core/ErrorReport.h"
#include "data/DataFileTreeObject.h"
#include "data/FileManager.h"
#include "data/TaloFileModule.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace qy;
using namespace qy::test;

namespace {

struct TGoldenCase
{
    const char* name;
    const char* reference; // under the test data's engine folder
    bool fullModel;
};

const TGoldenCase kGoldenCases[] = {
    {"water balance and crop", "golden_run.txt", false},
    {"every submodel", "golden_full_model_run.txt", true},
};

void PrintTo(const TGoldenCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<double> Column(TCustomDataFileTreeObject& node, int series)
{
    return RawValues(node.GetTimeSeries(series));
}

class GoldenRun : public testing::TestWithParam<TGoldenCase>
{
};

TEST_P(GoldenRun, ThreeYearsMatchTheReference)
{
    const TGoldenCase& c = GetParam();
    const QString reference = QStringLiteral(QY_TEST_DATA "/engine/") + QString::fromLatin1(c.reference);
    TOutputEnvironment env;
    env.simulation.crops = {{0, QStringLiteral("Maize")}};
    QSettings settings(env.dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    TFileManager manager(&env.definitions, QString(), env.dir.path(), QStringLiteral("$(QUILLABY)"),
                         &settings);
    TTALOStandardWithFAO56 module(&manager);
    manager.RegisterModule(&module);
    TCustomDataFileTreeObject climate(&manager, nullptr,
                                      QStringLiteral(QY_EXAMPLE_DATA "/champion_daily.txt"));
    ASSERT_TRUE(climate.LoadFromFile());
    ASSERT_EQ(climate.GetSeriesCount(), 7);

    const int days = 3 * 365;
    const std::vector<double> tmax = Column(climate, 0), tmin = Column(climate, 1), rain = Column(climate, 2),
                              radiation = Column(climate, 4), eto = Column(climate, 6);
    ASSERT_GE(static_cast<int>(eto.size()), days);

    TVELDRANSimulation e;
    SetExampleSoil(e, 3);
    e.SetClimate(tmax.data(), tmin.data(), rain.data(), eto.data(), radiation.data(), eto.data(), days,
                 40.47);
    e.EvaporationInputOptions = 1;
    e.SetVegetationCount(1, TVegetationModel::LAI);
    SetExampleCrop(*static_cast<TVELDRAN_LAI_VegObject*>(e.GetVegetation(0)));
    e.StartDate = CivilToDate(1982, 1, 1);
    e.number_of_days_in_simulation = days;
    if (c.fullModel) {
        env.simulation.pesticides = {{0, QStringLiteral("Atrazine")}};
        SetFullModel(e, e.StartDate, days);
    }

    auto out = env.Make();
    out->SetLayerCount(3);
    out->SetCropCount(1);
    out->SetPesticideCount(c.fullModel ? 1 : 0);
    out->SelectAllSeries();
    out->PrepareSeriesForRun(days);
    out->BeginUpdate();
    e.SetOutputObject(out.get());
    e.InitialiseSimulation();
    for (int d = 0; d < days; ++d) {
        e.Today = e.StartDate + d;
        ASSERT_TRUE(e.SimulateDay()) << d;
        ++e.DayIndex;
        ++e.ClimateIndex;
    }
    out->EndUpdate();
    EXPECT_GE(e.GetVegetation(0)->PlantingCount, 2);
    if (c.fullModel) {
        // Every submodel acted on the run.
        EXPECT_GT(e.SumIrrigation, 0);
        EXPECT_GE(e.GetPesticide(0)->ApplicationCount, 2);
        EXPECT_GT(e.RingTankIrrigationLossesSum, 0);
        EXPECT_GT(e.TotExport, 0); // run sums until the summaries
        EXPECT_GT(e.Annual_N03_N_Load_Leaching_kg_per_ha + e.Annual_N03_N_Load_Runoff_kg_per_ha, 0);
        EXPECT_GT(e.SoluteLoadSoilSum, 0);
    }

    const QString path = env.dir.filePath(QStringLiteral("golden.txt"));
    ASSERT_TRUE(out->WriteOutputsToFile(path));
    if (qEnvironmentVariableIntValue("QY_REGENERATE_GOLDEN") == 1) {
        QFile::remove(reference);
        ASSERT_TRUE(QFile::copy(path, reference));
        GTEST_SKIP() << "reference regenerated";
    }

    const QStringList got = ReadLines(path), want = ReadLines(reference);
    ASSERT_FALSE(want.isEmpty()) << "no reference at " << reference.toStdString();
    ASSERT_EQ(got.size(), want.size());
    ASSERT_EQ(got.size(), days + 3);
    EXPECT_EQ(got.mid(0, 3), want.mid(0, 3));
    int mismatches = 0;
    for (int i = 3; i < got.size() && mismatches < 10; ++i) {
        const QStringList g = SplitCommaText(got[i]), w = SplitCommaText(want[i]);
        ASSERT_EQ(g.size(), w.size()) << "line " << i + 1;
        EXPECT_EQ(g[0], w[0]) << "line " << i + 1;
        for (int c = 1; c < g.size(); ++c) {
            const double a = g[c].toDouble(), b = w[c].toDouble();
            if (std::fabs(a - b) > 2e-6 + 1e-9 * std::fabs(b)) {
                ADD_FAILURE() << "line " << i + 1 << ", column " << c << " ("
                              << SplitCommaText(got[2])[c].toStdString() << "): " << a << " instead of " << b;
                ++mismatches;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, GoldenRun, testing::ValuesIn(kGoldenCases),
                         [](const testing::TestParamInfo<TGoldenCase>& info) {
                             return info.param.fullModel ? std::string("EverySubmodel")
                                                         : std::string("WaterBalanceAndCrop");
                         });

} // namespace
