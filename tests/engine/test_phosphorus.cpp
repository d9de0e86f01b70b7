// The phosphorus model: dissolved P from the saturation index, particulate P
// from the delivered sediment, the bioavailable parts and the run summary.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>

using namespace qy;
using namespace qy::test;

namespace {

// The ORV sorption maximum for a buffering index.
double OrvMax(double pbi)
{
    return (1 - std::exp(-0.001 * pbi)) * 1447;
}

} // namespace

// The dissolved concentration is two straight pieces of the saturation
// index that meet where they change.
TEST(Phosphorus, DissolvedConcentrationFromTheSaturationIndex)
{
    const struct
    {
        const char* name;
        int option;
        double pbi, colwell, conc;
    } cases[] = {
        {"ORV: PSI 5, where the pieces meet", 0, 100, 0.05 * OrvMax(100), 0.05},
        {"ORV: just below PSI 5", 0, 100, 0.049999999 * OrvMax(100), 0.05},
        {"ORV: PSI 2", 0, 100, 0.02 * OrvMax(100), 0.02},
        {"ORV: PSI 20", 0, 100, 0.2 * OrvMax(100), 0.5},
        {"TRN: PBI 5 holds the sorption maximum at 50; PSI 10 where the pieces meet", 1, 5, 5, 0.075},
        {"TRN: just below PSI 10", 1, 5, 4.9999999, 0.075},
        {"TRN: PBI 100 gives 488, PSI 20", 1, 100, 0.2 * 488, 0.35},
        {"ORV: no buffering, no dissolved P", 0, 0, 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVELDRANSimulation e;
        e.UsePhosphorus = true;
        e.DissolvedPOption = c.option;
        e.PEnrichmentOption = 0;
        e.EnrichmentRatio = 1;
        e.PBI = c.pbi;
        e.ColwellP = c.colwell;
        e.Runoff = 20;
        e.CalculatePhosphorus();
        EXPECT_NEAR(e.PhosDissolveConc, c.conc, 1e-7);
        // mg/L in 20 mm over a hectare.
        EXPECT_NEAR(e.PhosDissolvedExport, c.conc * 20 * 1e-2, 1e-7);
        EXPECT_EQ(e.GetWarningList().empty(), c.pbi != 0);
    }
}

// One engine whose option and buffering index change from day to day gives
// each day what a fresh engine gives for that day's inputs, to the bit: the
// sorption maximum it keeps follows them, down to a zero's sign.
TEST(Phosphorus, DissolvedFollowsChangedInputs)
{
    const struct
    {
        int option;
        double pbi;
    } days[] = {{0, 100}, {0, 100}, {0, 250}, {1, 250}, {1, 5}, {0, 5}, {0, 0.0}, {0, -0.0}, {1, -0.0},
                {1, 1e-300}, {0, 1e-300}, {0, 100}};
    auto prepare = [](TVELDRANSimulation& e, int option, double pbi) {
        e.UsePhosphorus = true;
        e.DissolvedPOption = option;
        e.PEnrichmentOption = 0;
        e.EnrichmentRatio = 1;
        e.PBI = pbi;
        e.ColwellP = 30;
        e.Runoff = 20;
    };
    TVELDRANSimulation running;
    running.InitialisePhosphorus();
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t d = 0; d < std::size(days); ++d) {
            const auto& day = days[pass == 0 ? d : std::size(days) - 1 - d];
            SCOPED_TRACE(testing::Message() << "option " << day.option << ", PBI " << day.pbi);
            prepare(running, day.option, day.pbi);
            running.CalculatePhosphorus();
            TVELDRANSimulation fresh;
            prepare(fresh, day.option, day.pbi);
            fresh.CalculatePhosphorus();
            EXPECT_EQ(std::bit_cast<std::uint64_t>(running.PhosDissolveConc),
                      std::bit_cast<std::uint64_t>(fresh.PhosDissolveConc));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(running.PhosDissolvedExport),
                      std::bit_cast<std::uint64_t>(fresh.PhosDissolvedExport));
        }
    }
}

TEST(Phosphorus, EnrichmentRatio)
{
    const struct
    {
        const char* name;
        int option;
        double ratio, clay, expected;
    } cases[] = {
        {"constant ratio", 0, 2.5, 50, 2.5},       {"clay 50 %: held at 1", 1, 2.5, 50, 1},
        {"clay 10 %: held at 10", 1, 2.5, 10, 10}, {"clay 30 %", 1, 2.5, 30, 15 - 0.33 * 30},
        {"unknown option", 3, 2.5, 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVELDRANSimulation e;
        e.PEnrichmentOption = c.option;
        e.EnrichmentRatio = c.ratio;
        e.ClayPercentage = c.clay;
        EXPECT_NEAR(e.GetPhosphorusEnrichmentRatio(), c.expected, 1e-12);
    }
}

TEST(Phosphorus, ParticulateBioavailableAndHillslopeValues)
{
    TVELDRANSimulation e;
    e.UsePhosphorus = true;
    e.DissolvedPOption = 1;
    e.PBI = 5;        // sorption maximum 50
    e.ColwellP = 2.5; // PSI 10 with ER 2: 0.075 mg/L
    e.TotalPConc = 600;
    e.PEnrichmentOption = 0;
    e.EnrichmentRatio = 2;
    e.Runoff = 10;
    e.HillSlopeErosion = 0.5;
    e.SedDelivRatio = 0.4;
    e.usle_ls_factor = 1.25;
    e.CalculatePhosphorus();
    // 0.5 t/ha in 10 mm is 5 g/L, 2 g/L delivered; 2000 mg/L of sediment x 600 mg/kg x 2.
    const double particulate = 2 * 1000 * 600 * 1e-6 * 2;
    EXPECT_NEAR(e.PhosDissolveConc, 0.075, 1e-12);
    EXPECT_NEAR(e.PhosParticulateConc, particulate, 1e-12);
    EXPECT_NEAR(e.PhosParticulateExport, particulate * 0.1, 1e-12);
    EXPECT_NEAR(e.PhosTotalConc, 0.075 + particulate, 1e-12);
    EXPECT_NEAR(e.PhosTotalExport, (0.075 + particulate) * 0.1, 1e-12);
    const double share = 2.5 * 1.2 / 600;
    EXPECT_NEAR(e.PhosBioavailablePartConc, particulate * share, 1e-12);
    EXPECT_NEAR(e.PhosBioavailableParticulateExport, particulate * 0.1 * share, 1e-12);
    EXPECT_NEAR(e.PhosBioavailableConc, 0.075 * 0.8 + particulate * share, 1e-12);
    EXPECT_NEAR(e.PhosPhos_Export_Bio_kg_per_ha, 0.075 * 0.1 * 0.8 + particulate * 0.1 * share, 1e-12);
    EXPECT_NEAR(e.PPHLC, particulate * 0.1 / (0.4 * 1.25), 1e-12);

    // A day without runoff clears the day's values; the run sums keep the first day.
    e.Runoff = 0;
    e.CalculatePhosphorus();
    for (double v :
         {e.PhosDissolveConc, e.PhosParticulateConc, e.PhosTotalConc, e.PhosBioavailablePartConc,
          e.PhosBioavailableConc, e.PhosDissolvedExport, e.PhosParticulateExport, e.PhosTotalExport,
          e.PhosBioavailableParticulateExport, e.PhosPhos_Export_Bio_kg_per_ha, e.PPHLC})
        EXPECT_EQ(v, 0.0);
    EXPECT_NEAR(e.TotExport, (0.075 + particulate) * 0.1, 1e-12);

    // No total P: no particulate P and no bioavailable share.
    e.TotalPConc = 0;
    e.Runoff = 10;
    e.CalculatePhosphorus();
    EXPECT_EQ(e.PhosParticulateConc, 0.0);
    EXPECT_EQ(e.PhosBioavailablePartConc, 0.0);
}

TEST(Phosphorus, SummaryOfTheRun)
{
    TVELDRANSimulation e;
    e.UsePhosphorus = true;
    e.DissolvedPOption = 0;
    e.PBI = 100;
    e.ColwellP = 0.1 * OrvMax(100); // PSI 10: 0.2 mg/L
    e.EnrichmentRatio = 1;
    e.TotalPConc = 500;
    e.InitialisePhosphorus();
    e.number_of_days_in_simulation = 730;
    const double runoff[] = {0, 10, 30, 0};
    for (double q : runoff) {
        e.Runoff = q;
        e.TotalRunoff += q;
        e.CalculatePhosphorus();
    }
    const double dissolvedSum = 0.2 * 40 * 0.01; // kg/ha over the run
    e.UpdatePhosphorusSummary();
    EXPECT_NEAR(e.DissolvedPConc, 0.2, 1e-12); // the event mean is the constant concentration
    EXPECT_NEAR(e.DissolvePExport, dissolvedSum / 2, 1e-12);
    EXPECT_NEAR(e.Phos_Conc_Total_mg_per_L, 0.2, 1e-12);
    EXPECT_EQ(e.ParticPConc, 0.0);

    // Without runoff the event means are 0; without days the exports are 0, logged.
    TVELDRANSimulation dry;
    dry.UsePhosphorus = true;
    dry.ParticPExport = 3;
    dry.UpdatePhosphorusSummary();
    EXPECT_EQ(dry.ParticPConc, 0.0);
    EXPECT_EQ(dry.ParticPExport, 0.0);
    EXPECT_FALSE(dry.GetWarningList().empty());

    // Phosphorus off: nothing is computed.
    TVELDRANSimulation off;
    off.ColwellP = 30;
    off.PBI = 100;
    off.Runoff = 10;
    off.CalculatePhosphorus();
    EXPECT_EQ(off.PhosDissolveConc, 0.0);
    EXPECT_EQ(off.DissolvePExport, 0.0);
}
