// The regression base of the engine: a fixed run of three years of the shared
// climate record (evaporation from its FAO-56 column) over a three-layer soil
// with one LAI crop, every output selected, exported to the output text file
// and compared with the stored reference.
//
// The reference is regenerated only deliberately: run this test with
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

using namespace qy;
using namespace qy::test;

namespace {

const QString kReference = QStringLiteral(QY_TEST_DATA "/engine/golden_run.txt");

std::vector<double> Column(TCustomDataFileTreeObject& node, int series)
{
    return RawValues(node.GetTimeSeries(series));
}

TEST(GoldenRun, ThreeYearsMatchTheReference)
{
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

    auto out = env.Make();
    out->SetLayerCount(3);
    out->SetCropCount(1);
    out->SetPesticideCount(0);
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

    const QString path = env.dir.filePath(QStringLiteral("golden.txt"));
    ASSERT_TRUE(out->WriteOutputsToFile(path));
    if (qEnvironmentVariableIntValue("QY_REGENERATE_GOLDEN") == 1) {
        QFile::remove(kReference);
        ASSERT_TRUE(QFile::copy(path, kReference));
        GTEST_SKIP() << "reference regenerated";
    }

    const QStringList got = ReadLines(path), want = ReadLines(kReference);
    ASSERT_FALSE(want.isEmpty()) << "no reference at " << kReference.toStdString();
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

} // namespace
