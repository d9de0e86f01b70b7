/*
 * Checks the output descriptors a registry creates: the daily series with their codes, units and
 * accumulate flags, and the run summaries grouped by category. The fixture builds a fresh registry
 * for each test over an empty temporary folder. Tests reach the descriptors through the list
 * getters and through the named owning members, which must lead to the same objects. Positions are
 * written as literals, so a descriptor inserted or moved in the registry shifts the expectations
 * here.
 */
#include "registry/ParameterRegistry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace qy;

namespace {
// Members are destroyed in reverse order, so dir is declared first to keep the folder in place
// until the registry is gone.
struct OutputsFixture : ::testing::Test
{
    QTemporaryDir dir;
    std::unique_ptr<TVeldranInputModule> reg;
    void SetUp() override { reg = std::make_unique<TVeldranInputModule>(nullptr, dir.path()); }
};
} // namespace

TEST_F(OutputsFixture, DailySeriesCodesAndFlags)
{
    const TToolboxList& daily = *reg->GetTimeSeriesOutputs();
    struct Case
    {
        int index;
        int code;
        const char* key;
        const char* caption;
        const char* units;
        bool accumulate;
    };
    // A sample of rows, compared to the character: "(mm)" and "mm" are different units here, and
    // empty units are an expected value of their own.
    const Case cases[] = {
        {0, 1050, "Rainfall", "Rainfall", "(mm)", true},
        {1, 1051, "MinTemp", "Minimum Temperature", "oC", false},
        {4, 105234, "EToEvap", "ETo (FAO56)", "mm", true},
        {10, 1957, "RunoffFromIrrigation", "Runoff from Rainfall", "(mm)", true},
        {12, 10044444, "IrrigationEvaporativeLosses", "Irrigation Evaporative Losses", "(mm)", true},
        {35, 4002, "LeafAreaIndex", "Leaf Area Index", "", false},
        {84, 64701, "Solute_Conc_Soil_mg_per_kg", "Total Soil Solute (Conc)", "mg/kg_soil", false},
        {85, 64703, "Solute_Conc_Soil_mg_per_L", "Total Soil Water Solute (Conc)", "mg/L_soil_water", false},
        {91, 67051, "Solute_Rainfall_Conc_mg_per_kg", "Rainfall Solute Conc", "mg/kg_soil", true},
        {94, 67054, "Solute_Irrigaiton_Load_kg_per_ha", "Irrigation Solute Load", "kg/ha", true},
        {107, 11025, "RingTankStorageLevel", "Ring-Tank storage Level", "(%)", false},
        {113, 7006, "VolumeBalanceError", "Volume Balance Error", "", false},
    };
    for (const Case& c : cases) {
        // The list holds base pointers. The checked cast and the assert after it stop the test
        // before a descriptor of another kind is dereferenced.
        auto* s = dynamic_cast<TTimeSeriesToolbox*>(daily[c.index]);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetIndex(), c.index);
        EXPECT_EQ(s->OutputCode, c.code) << c.key;
        EXPECT_EQ(s->GetKey(), c.key);
        EXPECT_EQ(s->GetCaption(), c.caption);
        EXPECT_EQ(s->Units, c.units);
        EXPECT_EQ(s->CanAccumulate, c.accumulate) << c.key;
    }
    EXPECT_EQ(reg->TimeSeries.Rainfall.get(), daily[0]);
    EXPECT_EQ(reg->TimeSeries.TotalCoverCrop.get(), daily[37]);

    std::set<int> codes;
    // The set drops repeated codes, so two series with one code would leave fewer than 114. The
    // unchecked cast relies on this list holding nothing but time series descriptors.
    for (TCustomToolbox* t : daily)
        codes.insert(static_cast<TTimeSeriesToolbox*>(t)->OutputCode);
    EXPECT_EQ(codes.size(), 114u); // codes are unique
}

TEST_F(OutputsFixture, LookupByCodeTakesTheFirstMatch)
{
    const TToolboxList& daily = *reg->GetTimeSeriesOutputs();
    EXPECT_EQ(FindTimeSeriesToolbox(daily, 2008), daily[32]);
    EXPECT_EQ(FindTimeSeriesToolbox(daily, 2008)->GetCaption(), "Total Cover");
    EXPECT_EQ(FindTimeSeriesToolbox(daily, 4004)->GetCaption(), "Total Cover (this crop)");
    // A code that no descriptor carries gives null, so callers have to test the result before
    // using it.
    EXPECT_EQ(FindTimeSeriesToolbox(daily, 1025), nullptr);
    // A key search would meet index 32 first: both carry "TotalCover".
    EXPECT_EQ(daily[32]->GetKey(), "TotalCover");
    EXPECT_EQ(daily[37]->GetKey(), "TotalCover");

    // After the insertion the order is other, Rainfall, MinTemp, Rainfall. Code 1051 is then at
    // positions 0 and 2, and the search has to stop at 0.
    TToolboxList twice{daily[0], daily[1], daily[0]};
    TTimeSeriesToolbox other(1051, "Other", "", "Other");
    twice.insert(0, &other);
    EXPECT_EQ(FindTimeSeriesToolbox(twice, 1051), &other);
}

TEST_F(OutputsFixture, SeriesNameIsCaptionAndUnits)
{
    // Units are appended as they are stored, so brackets appear only where the units contain them.
    // Empty units must not leave a trailing space after the caption.
    EXPECT_EQ(TimeSeriesName(*reg->TimeSeries.Rainfall), "Rainfall (mm)");
    EXPECT_EQ(TimeSeriesName(*reg->TimeSeries.MinTemp), "Minimum Temperature oC");
    EXPECT_EQ(TimeSeriesName(*reg->TimeSeries.LeafAreaIndex), "Leaf Area Index");
}

TEST_F(OutputsFixture, SummaryListsAndSensitivitySequence)
{
    // The seven lists add up as 41 + 8 + 12 + 14 + 11 + 8 + 4 = 98.
    EXPECT_EQ(reg->GetWaterBalanceOutputs()->size() + reg->GetCropOutputs()->size() +
                  reg->GetIrrigationOutputs()->size() + reg->GetPesticideOutputs()->size() +
                  reg->GetPhosphorusOutputs()->size() + reg->GetNitrateOutputs()->size() +
                  reg->GetSoluteOutputs()->size(),
              98);
    // Leaving out the 12 irrigation outputs and one solute output gives 98 - 12 - 1 = 85. The
    // groups follow one another as water balance from 0, crop from 41, pesticide from 49,
    // phosphorus from 63, nitrate from 74 and solute from 82, which is why the checks sit on those
    // borders.
    const auto seq = reg->GetSensitivityOutputs();
    // The soil water's solute concentration has no run summary and is not offered.
    ASSERT_EQ(seq.size(), 85u);
    EXPECT_EQ(seq[0]->GetKey(), "Rainfall");
    EXPECT_EQ(seq[40]->GetKey(), "SedimentEMCAfterDelivery");
    EXPECT_EQ(seq[41]->GetKey(), "CropsPlanted");
    EXPECT_EQ(seq[49]->GetKey(), "PestApplic");
    EXPECT_EQ(seq[82]->GetKey(), "Solute_Load_Soil_kg_per_ha");
    EXPECT_EQ(seq[84]->GetKey(), "Solute_Conc_Leach_mg_per_L");
    // The list stores non-const pointers, so contains() needs the const removed; nothing is
    // modified.
    for (const TOutputParameterToolbox* o : seq)
        EXPECT_FALSE(reg->GetIrrigationOutputs()->contains(const_cast<TOutputParameterToolbox*>(o)));
    // The count of 82 equals the sensitivity sequence without its three solute entries, and the
    // last entry is accordingly a nitrate output.
    const auto custom = reg->GetCustomAnalysisOutputs();
    EXPECT_EQ(custom.size(), 82u);
    EXPECT_EQ(custom.back()->GetKey(), "Annual_Runoff_N03Period");

    EXPECT_EQ(reg->WaterBalanceOutputs.HalvornErosionIndex->GetUnits(), "??");
    EXPECT_EQ(reg->WaterBalanceOutputs.HalvornErosionIndex->GetIndex(), 35);
    EXPECT_EQ(reg->PhosphorusOutputs.ParticPConc->GetCaption(), "Particulate P Conc ");
    EXPECT_EQ(reg->PhosphorusOutputs.Phos_Conc_Total_mg_per_L->GetCaption(), "Total P Conc ");
    EXPECT_EQ(reg->CropOutputs.CropsPlanted->GetUnits(), "");
    EXPECT_EQ(reg->NitrateOutputs.Annual_Runoff_N03Period->GetCaption(), "Runoff (N-3 Period)");
    // Summary and daily descriptors share keys but are different objects.
    EXPECT_EQ(reg->WaterBalanceOutputs.Rainfall->GetKey(), reg->TimeSeries.Rainfall->GetKey());
    // Both sides are cast to the common base so that two different descriptor types can be
    // compared by address.
    EXPECT_NE(static_cast<TCustomToolbox*>(reg->WaterBalanceOutputs.Rainfall.get()),
              static_cast<TCustomToolbox*>(reg->TimeSeries.Rainfall.get()));
}

TEST_F(OutputsFixture, OutputsCarryNoHelpTexts)
{
    for (auto id :
         {TCategoryId::WaterBalanceOutputs, TCategoryId::TimeSeriesOutputs, TCategoryId::SoluteOutputs})
        for (const TCustomToolbox* t : *reg->GetCategoryList(id)) {
            EXPECT_TRUE(t->GetDescription().isEmpty());
            EXPECT_TRUE(t->GetCodeName().isEmpty());
            EXPECT_FALSE(t->GetHidden());
        }
}
