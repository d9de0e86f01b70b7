// The output table: one row for every code of the output catalogue, in the
// group its series sits in within the output object.

#include "OutputTestSupport.h"
#include "core/Toolbox.h"
#include "engine/OutputTable.h"
#include "engine/VegetationObjects.h"
#include "engine/VeldranSimulation.h"

#include <gtest/gtest.h>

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
