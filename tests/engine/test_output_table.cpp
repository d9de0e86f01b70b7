// The output table: one row for every code of the output catalogue, in the
// group its series sits in within the output object.

#include "EngineTestSupport.h"
#include "OutputTestSupport.h"
#include "core/Toolbox.h"
#include "engine/OutputTable.h"
#include "engine/SummaryTable.h"
#include "engine/VegetationObjects.h"
#include "engine/VeldranSimulation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>

using namespace qy;
using namespace qy::test;

TEST(OutputTable, EveryCatalogueCodeHasExactlyOneRowInItsSeriesGroup)
{
    TOutputEnvironment env;
    std::map<int, int> rows;
    for (const TOutputRow& row : OutputRows())
        ++rows[row.code];
    std::map<int, int> catalogue;
    for (TCustomToolbox* t : *env.registry.GetTimeSeriesOutputs())
        if (auto* series = dynamic_cast<TTimeSeriesToolbox*>(t))
            ++catalogue[series->OutputCode];
    ASSERT_FALSE(catalogue.empty());
    for (const auto& [code, count] : catalogue) {
        EXPECT_EQ(count, 1) << "catalogue code " << code;
        EXPECT_EQ(rows[code], 1) << "rows for catalogue code " << code;
    }
    for (const auto& [code, count] : rows)
        EXPECT_EQ(catalogue.count(code), 1u) << "row " << code << " has no catalogue series";

    // Where the output object puts a series is the group of its row.
    auto out = env.Make();
    out->SetLayerCount(2);
    out->SetCropCount(1);
    out->SetPesticideCount(1);
    auto check = [](TVELDRANTimeSeriesTreeObject* s, TOutputGroup group) {
        ASSERT_NE(s, nullptr);
        const TOutputRow* row = FindOutputRow(s->GetToolbox()->OutputCode);
        ASSERT_NE(row, nullptr) << s->GetName().toStdString();
        EXPECT_EQ(row->group, group) << s->GetName().toStdString();
    };
    for (int k = 0; k < TVeldranOutputObject::kFixedSeriesCount; ++k)
        check(out->GetFixedSeries(static_cast<TVeldranOutputObject::TFixedSeries>(k)), TOutputGroup::Single);
    const struct
    {
        TCustomTimeSeriesHeader* header;
        TOutputGroup group;
    } headers[] = {{out->GetSoilLayerHeader(0), TOutputGroup::PerLayer},
                   {out->GetVegHeader(0), TOutputGroup::PerCrop},
                   {out->GetPesticideHeader(0), TOutputGroup::PerPesticide},
                   {out->GetSoluteLayerHeader(0), TOutputGroup::PerSoluteLayer}};
    for (const auto& h : headers) {
        ASSERT_NE(h.header, nullptr);
        ASSERT_GT(h.header->SeriesCount(), 0);
        for (int k = 0; k < h.header->SeriesCount(); ++k)
            check(h.header->GetSeriesAt(k), h.group);
    }
}

TEST(OutputTable, StoredValuesScaleAndKeepMissing)
{
    const TOutputRow* yield = FindOutputRow(4009);
    const TOutputRow* concentration = FindOutputRow(6001);
    const TOutputRow* rain = FindOutputRow(OutputCode::Rainfall);
    ASSERT_TRUE(yield && concentration && rain);
    const struct
    {
        const char* what;
        const TOutputRow* row;
        double value;
        bool zeros;
        double stored;
    } cases[] = {
        {"yield in t/ha", yield, 2500.0, false, 2.5},
        {"missing stays missing", yield, kEngineMissing, false, kEngineMissing},
        {"zero concentration is missing", concentration, 0.0, false, kEngineMissing},
        {"unless missing is treated as zero", concentration, 0.0, true, 0.0},
        {"a concentration is kept", concentration, 0.25, false, 0.25},
        {"a zero rainfall is a zero", rain, 0.0, false, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoredOutputValue(*c.row, c.value, c.zeros), c.stored) << c.what;
}

// Dry matter is shown in kg/ha: the LAI model keeps its biomass in g/m2, the
// cover model already in kg/ha.
TEST(OutputTable, DryMatterIsKilogramsPerHectareForEveryVegetationModel)
{
    const TOutputRow* dryMatter = FindOutputRow(4007);
    ASSERT_NE(dryMatter, nullptr);
    const struct
    {
        TVegetationModel model;
        double biomass, shown;
    } cases[] = {
        {TVegetationModel::LAI, 12.5, 125.0},
        {TVegetationModel::Cover, 4484.9, 4484.9},
        {TVegetationModel::CropFactor, 0.0, 0.0},
        {TVegetationModel::LAI, kEngineMissing, kEngineMissing},
    };
    for (const auto& c : cases) {
        TVELDRANSimulation e;
        e.SetVegetationCount(1, c.model);
        e.GetVegetation(0)->Biomass = c.biomass;
        EXPECT_DOUBLE_EQ(OutputValue(*dryMatter, e, 0, false), c.shown) << int(c.model) << " " << c.biomass;
    }
}

// The output writer reads a row's value from its address (scaled by the
// item's scale where the row has one) or, for a computed row, from the values
// worked out together for the day. Over two years of the full model, and for
// an engine without a current crop, each gives the getter's stored value to
// the bit.
TEST(OutputTable, AddressesAndComputedValuesGiveWhatTheGettersGive)
{
    // Every computed place has exactly one row.
    std::map<int, int> places;
    for (const TOutputRow& row : OutputRows())
        if (row.derived >= 0) {
            ++places[row.derived];
            EXPECT_EQ(row.group, TOutputGroup::Single) << row.code;
            EXPECT_EQ(row.locate, nullptr) << row.code;
        }
    ASSERT_EQ(places.size(), static_cast<std::size_t>(kDerivedOutputCount));
    for (const auto& [place, count] : places)
        EXPECT_EQ(count, 1) << "computed place " << place;

    const auto bits = [](double v) {
        std::uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    int compared = 0;
    const auto compare = [&](const TVELDRANSimulation& e, const char* when) {
        double computed[kDerivedOutputCount];
        ComputeDerivedOutputs(e, computed);
        for (const TOutputRow& row : OutputRows()) {
            if (row.derived >= 0) {
                EXPECT_EQ(bits(computed[row.derived]), bits(row.get(e, 0))) << row.code << " " << when;
            }
            if (!row.locate)
                continue;
            for (int item = 0; item < OutputItemCount(e, row.group); ++item) {
                const double* at = row.locate(e, item);
                if (!at)
                    continue;
                const double scale = row.itemScale ? row.itemScale(e, item) : row.scale;
                const double v = *at;
                for (bool zeros : {false, true}) {
                    const double stored = row.zeroIsMissing && v == 0 && !zeros ? kEngineMissing
                                          : scale == 1.0 || v == kEngineMissing ? v
                                                                                : v * scale;
                    EXPECT_EQ(bits(stored), bits(OutputValue(row, e, item, zeros))) << row.code << " " << when;
                    ++compared;
                }
            }
        }
    };

    TVELDRANSimulation idle;
    SetExampleSoil(idle, 2);
    idle.SetVegetationCount(1, TVegetationModel::Cover);
    idle.GetVegetation(0)->Biomass = 450; // the cover model's dry matter is its biomass
    idle.Runoff = 3;
    idle.IrrigationRunoff = 1;
    compare(idle, "without a current crop");

    const TClimateRecord climate = ReadChampion();
    const int days = 2 * 365;
    TOutputEnvironment env;
    TVELDRANSimulation e;
    auto out = StartFullModelWithEveryOutput(e, env, climate, days);
    for (int d = 0; d < days; ++d) {
        e.Today = e.StartDate + d;
        ASSERT_TRUE(e.SimulateDay());
        compare(e, "a day of the run");
        ++e.DayIndex;
        ++e.ClimateIndex;
    }
    EXPECT_GT(compared, 100 * days);
}

// The summary table: one row for every summary output of the catalogue that a
// run works out, in the group of its report holder; the report tree and the
// run agree on every value.
TEST(SummaryTable, EveryCatalogueSummaryHasOneRowInItsGroup)
{
    TOutputEnvironment env;
    std::map<std::string, int> rows;
    for (const TSummaryRow& row : SummaryRows())
        ++rows[row.key];
    const struct
    {
        const TToolboxList* list;
        TSummaryGroup group;
    } lists[] = {{env.registry.GetWaterBalanceOutputs(), TSummaryGroup::Single},
                 {env.registry.GetIrrigationOutputs(), TSummaryGroup::Single},
                 {env.registry.GetCropOutputs(), TSummaryGroup::PerCrop},
                 {env.registry.GetPesticideOutputs(), TSummaryGroup::PerPesticide},
                 {env.registry.GetPhosphorusOutputs(), TSummaryGroup::Single},
                 {env.registry.GetNitrateOutputs(), TSummaryGroup::Single},
                 {env.registry.GetSoluteOutputs(), TSummaryGroup::Single}};
    int outputs = 0;
    for (const auto& l : lists)
        for (TCustomToolbox* t : *l.list) {
            const std::string key = t->GetKey().toStdString();
            // The soil water's solute concentration has no run summary (and
            // is offered to no analysis).
            if (key == "Solute_Conc_SoilWater_mg_per_L") {
                EXPECT_EQ(FindSummaryRow(key), nullptr);
                EXPECT_FALSE(t->GetSensitivityEnabled());
                continue;
            }
            ++outputs;
            EXPECT_EQ(rows[key], 1) << key;
            const TSummaryRow* row = FindSummaryRow(key);
            ASSERT_NE(row, nullptr) << key;
            EXPECT_EQ(row->group, l.group) << key;
        }
    EXPECT_GT(outputs, 90);

    // Items the engine does not have are missing; a key without a row too.
    TVELDRANSimulation e;
    e.SetVegetationCount(1, TVegetationModel::LAI);
    e.GetVegetation(0)->AvgYieldPerYear = 2500;
    e.AnnualRainfall = 430.215;
    e.AvgSedConcInRunoff = 1.26546;
    e.SedDelivRatio = 0.1;
    EXPECT_EQ(SummaryValue(e, "Rainfall"), 430.215);
    EXPECT_EQ(SummaryValue(e, "AvgYieldPerYear", 0), 2500);
    EXPECT_EQ(SummaryValue(e, "AvgYieldPerYear", 1), kEngineMissing);
    EXPECT_EQ(SummaryValue(e, "AvgPestLoadTot", 0), kEngineMissing);
    EXPECT_EQ(SummaryValue(e, "NoSuchSummary"), kEngineMissing);
    // The sediment concentration after the delivery ratio, and before it.
    EXPECT_EQ(SummaryValue(e, "SedimentEMCAfterDelivery"), 1.26546);
    EXPECT_DOUBLE_EQ(SummaryValue(e, "SedimentEMCBeforeDelivery"), 12.6546);
    e.SedDelivRatio = 0;
    EXPECT_EQ(SummaryValue(e, "SedimentEMCBeforeDelivery"), kEngineMissing);
}
