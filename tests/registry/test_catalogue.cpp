/*
 * Checks the built-in descriptors of TVeldranInputModule against literal captions, limits, units,
 * flags, option lists and positions. Each test gets a module built on its own empty temporary
 * folder, so no limits file can alter the numbers it expects. Tests with many rows lay out a local
 * table of descriptor pointers with expected values and loop over it. Descriptors are reached both
 * through the typed groups, such as Soil or Nitrates, and through the category lists, and
 * comparing the two pointers shows that they are the same objects.
 */
#include "registry/ParameterRegistry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <set>

using namespace qy;

namespace {

// The folder is declared before the module and so destroyed after it, which keeps the path valid
// for the module's whole life.
struct CatalogueFixture : ::testing::Test
{
    QTemporaryDir dir;
    std::unique_ptr<TVeldranInputModule> reg;
    void SetUp() override { reg = std::make_unique<TVeldranInputModule>(nullptr, dir.path()); }
};

// Dereferences the list pointer without a check, so the id must be one that has a list.
// SoilListSpecials passes each value from 0 up to, but not including, TCategoryId::Count, so a new
// category needs a list as well.
const TToolboxList& All(const TVeldranInputModule& r, TCategoryId id)
{
    return *r.GetCategoryList(id);
}

} // namespace

// Captions are compared character by character, so a blank at the end counts. The captions of
// TriggerGGDSubsequent and TriggerDaysSubsequent differ by nothing else, and trimming them would
// make the two inputs read the same.
TEST_F(CatalogueFixture, ExactCaptionsKeepTheirBlanks)
{
    struct Case
    {
        const TCustomToolbox* toolbox;
        const char* key;
        const char* caption;
    };
    // The key column holds the stored key, which need not be the member's name:
    // SoilNitrateTimeseriesRunoff has the key SoilNitrateTimeseries. Spelling is part of the
    // comparison, so a changed key or caption in the catalogue needs the same change here.
    const Case cases[] = {
        {reg->Pesticide.TriggerGGDSubsequent.get(), "TriggerGGDSubsequent", "Trigger subsequent sprays "},
        {reg->Pesticide.TriggerDaysSubsequent.get(), "TriggerDaysSubsequent", "Trigger subsequent sprays"},
        {reg->Pesticide.ConcActiveIngred.get(), "ConcActiveIngred", "Concentration of active ingredient "},
        {reg->Pesticide.SorptionCoefficient.get(), "SorptionCoefficient", "Sorption Coefficient "},
        {reg->Pesticide.ExtractCoefficient.get(), "ExtractCoefficient", "Extraction Coefficient "},
        {reg->ModelOptions.CalculateLateralFlow.get(), "CalculateLateralFlow", "Calculate Lateral Flow "},
        {reg->Planting.MultiPlantInWindow.get(), "MultiPlantInWindow",
         "Can plant mulitiple times in windows"},
        {reg->Vegetation.WaterLoggingFactor1.get(), "WaterLoggingFactor1", "WaterLoggingFactor1"},
        {reg->Nitrates.SoilNitrateTimeseriesRunoff.get(), "SoilNitrateTimeseries",
         "N03 N Store in top layer (kg/ha)"},
        {reg->Solutes.SoluteIrrigaitonConcentration.get(), "SoluteIrrigaitonConcentration",
         "Solute Irrigation Concentration"},
        {reg->Irrigation.IrrigationDeliveryEfficiency.get(), "IrrigationDeliveryEfficiency",
         "IrrigaitonDelivery Efficiency"},
        {reg->Soil.SoilCaptions.get(), "SoilCaptions", ""},
    };
    for (const Case& c : cases) {
        // Stops the test on a null descriptor, since the next lines dereference it.
        ASSERT_NE(c.toolbox, nullptr) << c.key;
        EXPECT_EQ(c.toolbox->GetKey(), c.key);
        EXPECT_EQ(c.toolbox->GetCaption(), c.caption) << c.key;
    }
}

TEST_F(CatalogueFixture, LimitsUnitsAndHiddenFlagsOfSampleRows)
{
    struct Case
    {
        const TDoubleToolbox* toolbox;
        double lower, upper;
        const char* units;
        bool hidden;
    };
    const Case cases[] = {
        {reg->Vegetation.HarvestIndex.get(), 0.1, 5, "", true},
        {reg->Vegetation.PanHarvestIndex.get(), 0.1, 5, "", true},
        {reg->Planting.MaxSoilWaterRatio.get(), 0, 5, "(0-1)", true},
        {reg->Vegetation.GreenBioMassToCoverFactor.get(), -10000000, 10000000, "", false},
        {reg->Soil.SedDelivRatio.get(), 0.001, 1, "(0-1)", false},
        {reg->Soil.NitrateMineralisationCoefficient.get(), -100000, 100000, "", false},
        {reg->Soil.LayerDepth.get(), 1, 20000, "mm", false},
        {reg->Soil.BulkDensity.get(), 0, 5, "g/cm^3", true},
        {reg->Nitrates.NEnrichmentRatio.get(), 0.00000001, 10000000, "", false},
        {reg->Nitrates.Nk.get(), -1000, 10000, "", false},
        {reg->Phosphorus.DissolvePCoefficient.get(), 0.001, 0.015, "", false},
        {reg->Irrigation.RingTankArea.get(), 0, 9999999, "ha", false},
        {reg->Irrigation.CatchmentArea.get(), 0, 99999999, "ha", false},
        {reg->ModelOptions.CropResResetValue.get(), 0, 100000, "", false},
    };
    for (const Case& c : cases) {
        // EXPECT_DOUBLE_EQ accepts a difference of up to four units in the last place, so a limit
        // such as 0.1 need not match to the last bit.
        EXPECT_DOUBLE_EQ(c.toolbox->GetLowerLimit(), c.lower) << c.toolbox->GetKey().toStdString();
        EXPECT_DOUBLE_EQ(c.toolbox->GetUpperLimit(), c.upper) << c.toolbox->GetKey().toStdString();
        EXPECT_EQ(c.toolbox->GetUnits(), c.units);
        EXPECT_EQ(c.toolbox->GetHidden(), c.hidden) << c.toolbox->GetKey().toStdString();
    }
    // These check a single property or only the limits, where a table row would demand limits,
    // units and hidden flag together.
    EXPECT_EQ(reg->Planting.MinYearsBetweenSowing->GetUpperLimit(), 999999999);
    EXPECT_EQ(reg->Irrigation.IrrigationBufferPeriod->GetLowerLimit(), 0);
    EXPECT_EQ(reg->Pesticide.MixLayerThickness->GetUnits(), "mm");
    EXPECT_EQ(reg->Planting.PlantingDates->GetUpperLimit(), 9999999);
    EXPECT_EQ(reg->Planting.PlantingDates->GetLowerLimit(), -9999999);
}

// A descriptor's place in the list and the index it reports are separate facts, and this test pins
// both.
TEST_F(CatalogueFixture, SoilListSpecials)
{
    const TToolboxList& soil = *reg->GetSoilParameters();
    // SoilCaptions sits at position 1 but reports index 0, whereas LayerDepth and
    // MaxDailyDrainRate report the positions they hold, 2 and 7. Going from SoilCaptions back to
    // the list through GetIndex would land on the front entry instead.
    EXPECT_EQ(soil[1], reg->Soil.SoilCaptions.get());
    EXPECT_EQ(reg->Soil.SoilCaptions->GetIndex(), 0);
    EXPECT_FALSE(reg->Soil.SoilCaptions->GetHidden());
    EXPECT_EQ(soil[2], reg->Soil.LayerDepth.get());
    EXPECT_EQ(reg->Soil.LayerDepth->GetIndex(), 2);
    EXPECT_EQ(soil[7], reg->Soil.MaxDailyDrainRate.get());
    EXPECT_EQ(reg->Soil.MaxDailyDrainRate->GetIndex(), 7);

    // The two per-layer descriptors outside every list.
    for (const TCustomToolbox* t : {static_cast<TCustomToolbox*>(reg->Soil.PAWC.get()),
                                    static_cast<TCustomToolbox*>(reg->Soil.MaxDailyDrainVolume.get())}) {
        // Index 0 says nothing about membership: these two report it without being in a list. The
        // loop below therefore searches the lists for the pointer itself.
        EXPECT_EQ(t->GetIndex(), 0);
        for (int c = 0; c < static_cast<int>(TCategoryId::Count); ++c)
            EXPECT_FALSE(All(*reg, static_cast<TCategoryId>(c)).contains(t));
    }

    // Sensitivity is off for exactly three inputs.
    std::set<QString> off;
    // Gathers keys rather than descriptors, so an input met in two lists, or a key shared by
    // several descriptors, counts once.
    auto collect = [&](const TCustomToolbox* t) {
        if (!t->GetSensitivityEnabled())
            off.insert(t->GetKey());
    };
    // This walk ends with ModelOptionsParameters itself, whereas the membership loop above runs
    // through the whole range below Count.
    for (int c = 0; c <= static_cast<int>(TCategoryId::ModelOptionsParameters); ++c)
        for (const TCustomToolbox* t : All(*reg, static_cast<TCategoryId>(c)))
            collect(t);
    // No list leads to these two, so they are added by hand; with HorizonCount from the walk they
    // make up the three expected keys.
    collect(reg->Soil.PAWC.get());
    collect(reg->Soil.MaxDailyDrainVolume.get());
    // Comparing whole sets fails on an extra key as well as on a missing one. The outer
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(off, (std::set<QString>{"HorizonCount", "PAWC", "MaxDailyDrainVolume"}));
}

// Compares addresses, not contents: a descriptor with its own copy of the same strings would fail.
// A null in the list column means that the choice has no option list attached.
TEST_F(CatalogueFixture, ChoicesPointAtTheSharedLists)
{
    struct Case
    {
        const TOptionsToolbox* toolbox;
        const QStringList* list;
    };
    const Case cases[] = {
        {reg->Planting.PlantingFormat.get(), reg->GetPlantingFormatList()},
        {reg->Planting.RotationOptions.get(), reg->GetRotationList()},
        {reg->Vegetation.CoverInputOptions.get(), reg->GetCoverInputList()},
        {reg->Vegetation.CropFactorInputOptions.get(), reg->GetCropFactorInputList()},
        {reg->Vegetation.EvaporationInputOptions.get(), reg->GetEvaporationInputList()},
        {reg->Tillage.TillageFormat.get(), reg->GetTillageFormatList()},
        {reg->Tillage.PrimaryTillType.get(), reg->GetTillageTypeList()},
        {reg->Pesticide.PestApplicationTiming.get(), reg->GetPestApplicationTimingList()},
        {reg->Pesticide.PestApplicationPosition.get(), reg->GetPestApplicationPositionList()},
        {reg->Irrigation.IrrigationFormat.get(), reg->GetIrrigationFormatList()},
        {reg->Irrigation.IrrigationRunoffOptions.get(), reg->GetIrrigationRunoffList()},
        {reg->Irrigation.IrrigationEvaporationOptions.get(), reg->GetIrrigationEvaporationList()},
        {reg->Irrigation.TargetAmountOptions.get(), reg->GetTargetAmountList()},
        {reg->Irrigation.tbIrrigationCoverEffects.get(), reg->GetIrrigationCoverEffectsList()},
        {reg->Irrigation.AdditionalInflowFormat.get(), reg->GetAdditionalInflowFormatList()},
        {reg->Phosphorus.DissolvedPOption.get(), reg->GetDissolvedPMethodList()},
        {reg->Phosphorus.PEnrichmentOption.get(), reg->GetPEnrichmentList()},
        {reg->Phosphorus.DissolvedPCategory.get(), reg->GetDissolvedPCategoryList()},
        {reg->Nitrates.DissolvedNinRunoffOptions.get(), reg->GetNitrogenSourceList()},
        {reg->Nitrates.DissolvedNinLeachingOptions.get(), reg->GetNitrogenSourceList()},
        {reg->Nitrates.ParticulateNinRunoffOptions.get(), reg->GetNitrogenSourceList()},
        {reg->Solutes.InitialStartingConditionsOptions.get(), reg->GetInitialSoluteConditionsList()},
        {reg->Vegetation.SourceData.get(), nullptr},
        {reg->Vegetation.LinkToCropFactors.get(), nullptr},
        {reg->Nitrates.NitrateSourceDataParticulate.get(), nullptr},
        {reg->Nitrates.OrganicNTimeseries.get(), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.toolbox->GetOptions(), c.list) << c.toolbox->GetKey().toStdString();
    // SoilCrack is compared by content, and the order matters: "No" is entry 0 and "Yes" is entry
    // 1.
    EXPECT_EQ(*reg->Soil.SoilCrack->GetOptions(), QStringList({"No", "Yes"}));
}

// A key does not identify one descriptor within the nitrates list. NitrateSourceData stands at
// positions 5, 11 and 21, so code that looks up by key alone cannot tell these three apart;
// position or pointer can.
TEST_F(CatalogueFixture, RepeatedNitrateKeysAreSeparateDescriptors)
{
    const TToolboxList& n = *reg->GetNitratesParameters();
    struct Case
    {
        const TCustomToolbox* toolbox;
        int index;
        const char* key;
        const char* caption;
    };
    const Case cases[] = {
        {reg->Nitrates.NitrateSourceDataRunoff.get(), 5, "NitrateSourceData", "Source Data File"},
        {reg->Nitrates.NitrateSourceDataLeaching.get(), 11, "NitrateSourceData", "Source Data File"},
        {reg->Nitrates.NitrateSourceDataParticulate.get(), 21, "NitrateSourceData", "Source Data"},
        {reg->Nitrates.SoilNitrateTimeseriesLeaching.get(), 13, "SoilNitrateTimeseries",
         "N03 N Store in bottom layer (kg/ha)"},
        {reg->Nitrates.SoilNitrateLevelsRunoff.get(), 7, "SoilNitrateLevels",
         "N03 N Store in top layer (kg/ha)"},
        {reg->Nitrates.SoilNitrateLevelsParticulate.get(), 20, "SoilNitrateLevels", "Soil Nitrate Loads"},
    };
    for (const Case& c : cases) {
        // Here the list position and the reported index must agree, which is what separates
        // descriptors with equal keys.
        EXPECT_EQ(n[c.index], c.toolbox);
        EXPECT_EQ(c.toolbox->GetIndex(), c.index);
        EXPECT_EQ(c.toolbox->GetKey(), c.key);
        EXPECT_EQ(c.toolbox->GetCaption(), c.caption);
    }
    EXPECT_TRUE(reg->Nitrates.SoilNitrateLevelsLeaching->GetHidden());
}

// The lists hold base class pointers, so the concrete kind of an entry shows only through
// dynamic_cast, which gives null for a different kind.
TEST_F(CatalogueFixture, KindsOfListEnds)
{
    const TToolboxList& options = *reg->GetModelOptionsParameters();
    EXPECT_EQ(options.front()->GetKey(), "ResetSoilWater");
    EXPECT_EQ(options.back()->GetKey(), "Use_VELDRAN_CN");
    std::vector<int> numeric;
    for (int i = 0; i < options.size(); ++i)
        if (dynamic_cast<TDoubleToolbox*>(options[i]))
            numeric.push_back(i);
    // Matching the whole vector also proves that the other positions are not TDoubleToolbox.
    // Position 1, the date entry checked next, is missing from it, so a date is not treated as a
    // real number.
    EXPECT_EQ(numeric, (std::vector<int>{2, 5, 6, 8}));
    EXPECT_NE(dynamic_cast<TDateToolbox*>(options[1]), nullptr);
    EXPECT_NE(dynamic_cast<TIntToolbox*>(reg->GetSoilParameters()->front()), nullptr);
    EXPECT_NE(dynamic_cast<TInputDataToolbox*>(reg->GetVegetationParameters()->front()), nullptr);
    EXPECT_EQ(reg->GetPlantingParameters()->back()->GetKey(), "RatoonScaleFactor");
    EXPECT_EQ(reg->GetIrrigationParameters()->back()->GetKey(), "ResetRingTank");
    // Position 10 holds the caption for layer 10, so at this entry position and layer number
    // coincide.
    EXPECT_EQ(reg->GetSolutesParameters()->at(10)->GetCaption(), "Layer 10 Conc.");
    EXPECT_EQ(reg->GetTillageParameters()->at(10)->GetKey(), "PrimaryTillageDates");
    // A date vector must not pass the cast to TDoubleToolbox either, or code that picks numeric
    // inputs by that cast would take it in.
    EXPECT_NE(dynamic_cast<TDateVectorToolbox*>(reg->GetTillageParameters()->at(10)), nullptr);
    EXPECT_EQ(dynamic_cast<TDoubleToolbox*>(reg->GetTillageParameters()->at(10)), nullptr);
}
