/*
 * Checks how the registry is put together: the option lists and their texts, the factories that
 * make descriptors, and the category lists that hold them. A factory appends the new descriptor to
 * the list it is given and records the position there as its index, while ownership goes to the
 * caller. The later tests apply that rule to the lists the registry fills for itself, including
 * the planting descriptors, which appear in two lists under one index.
 */
#include "registry/ParameterRegistry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>

using namespace qy;

namespace {

// A registry built over an empty program folder (no limits file).
struct RegistryFixture : ::testing::Test
{
    QTemporaryDir dir;
    std::unique_ptr<TVeldranInputModule> reg;
    // Serves only as an address to compare with what the registry hands back; its value is not
    // used in these tests.
    int engine = 0;
    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so no test goes on to
        // use a null registry.
        ASSERT_TRUE(dir.isValid());
        reg = std::make_unique<TVeldranInputModule>(&engine, dir.path());
    }
};

} // namespace

TEST_F(RegistryFixture, KeepsEngineAndDirectory)
{
    EXPECT_EQ(reg->GetEngine(), &engine);
    EXPECT_EQ(reg->GetDirectory(), dir.path());
}

TEST_F(RegistryFixture, OptionListsHaveTheirSizesAndExactTexts)
{
    // One row per option list, with the number of its entries.
    const std::pair<TOptionListId, int> sizes[] = {
        {TOptionListId::DissolvedPCategoryList, 3},
        {TOptionListId::CoverInputList, 2},
        {TOptionListId::CropFactorInputList, 2},
        {TOptionListId::EvaporationInputList, 2},
        {TOptionListId::RotationList, 3},
        {TOptionListId::PlantingFormatList, 3},
        {TOptionListId::TillageFormatList, 11},
        {TOptionListId::AdditionalInflowFormatList, 2},
        {TOptionListId::IrrigationRunoffList, 3},
        {TOptionListId::IrrigationEvaporationList, 2},
        {TOptionListId::TillageTypeList, 9},
        {TOptionListId::IrrigationFormatList, 5},
        {TOptionListId::IrrigationCoverEffectsList, 3},
        {TOptionListId::NitrogenSourceList, 3},
        {TOptionListId::PestApplicationTimingList, 9},
        {TOptionListId::TargetAmountList, 7},
        {TOptionListId::PestApplicationPositionList, 3},
        {TOptionListId::DissolvedPMethodList, 2},
        {TOptionListId::PEnrichmentList, 2},
        {TOptionListId::InitialSoluteConditionsList, 11},
    };
    // Ties the table to the enum: an id added before Count fails here until it gets a row of its
    // own.
    ASSERT_EQ(std::size(sizes), static_cast<size_t>(TOptionListId::Count));
    for (auto [id, size] : sizes) {
        ASSERT_NE(reg->GetOptionList(id), nullptr);
        EXPECT_EQ(reg->GetOptionList(id)->size(), size) << static_cast<int>(id);
    }
    // None is an id without a list, so it answers null and is not one of the rows above.
    EXPECT_EQ(reg->GetOptionList(TOptionListId::None), nullptr);

    // Texts are compared to the character. The double space after PAWC in entry 3 and the single
    // one in entry 2 both count.
    EXPECT_EQ(reg->GetIrrigationFormatList()->at(3), "50% PAWC  (within predefined irrigation window)");
    EXPECT_EQ(reg->GetIrrigationFormatList()->at(2), "50% PAWC (only while crop is growing)");
    EXPECT_EQ(reg->GetTillageTypeList()->at(0), "none- ZeroTill");
    EXPECT_EQ(reg->GetIrrigationRunoffList()->at(1), "Proportial to Application");
    EXPECT_EQ(reg->GetIrrigationEvaporationList()->at(0), "Ignore Surface Evap/spray drift");
    EXPECT_EQ(reg->GetTargetAmountList()->at(6), "DUL-10%PAWC");
    EXPECT_EQ(reg->GetPestApplicationTimingList()->at(8), "Days since fallow");
    // With 11 entries, the first and last texts fix both ends of the list: "Constant" at 0 and
    // "Define Lay1-10" at 10.
    EXPECT_EQ(reg->GetInitialSoluteConditionsList()->front(), "Constant");
    EXPECT_EQ(reg->GetInitialSoluteConditionsList()->back(), "Define Lay1-10");
    EXPECT_EQ(*reg->GetEvaporationInputList(), QStringList({"Use EPan", "Use ETo if available (FAO56)"}));
    EXPECT_EQ(
        *reg->GetTillageFormatList(),
        QStringList({"Automatic", "Fixed Dates (annual)", "At Planting (All Crops)", "At Planting (Crop 1)",
                     "At Planting (Crop 2)", "At Planting (Crop 3)", "At Harvest (All Crops)",
                     "At Harvest (Crop 1)", "At Harvest (Crop 2)", "At Harvest (Crop 3)", "Sequence"}));
    // Two lists with the same texts are still two lists.
    EXPECT_NE(reg->GetCoverInputList(), reg->GetCropFactorInputList());
    // The line above compares addresses, this one contents, so a registry that shared one list
    // between the two ids would fail only the first.
    EXPECT_EQ(*reg->GetCoverInputList(), *reg->GetCropFactorInputList());
}

TEST_F(RegistryFixture, FactoriesTakeTheLowerLimitFirst)
{
    TToolboxList list;
    // The limits 2 and 10 differ, so swapped arguments would show at once. The increment is not a
    // factory argument and starts at 0.
    auto i = reg->CreateIntToolbox(&list, "Int", 2, 10, "days", true, "IntKey");
    EXPECT_EQ(i->GetLowerLimit(), 2);
    EXPECT_EQ(i->GetUpperLimit(), 10);
    EXPECT_EQ(i->GetIncrement(), 0);
    EXPECT_EQ(i->GetUnits(), "days");
    EXPECT_TRUE(i->GetHidden());
    EXPECT_EQ(i->GetKey(), "IntKey");
    // The index is the size of the list before the append, hence 0 for the first descriptor.
    EXPECT_EQ(i->GetIndex(), 0);

    // This form takes no units and leaves them empty. Int and double descriptors share one list
    // and one run of indices.
    auto d = reg->CreateDoubleToolbox(&list, "Real", -5, 20, false, "RealKey");
    EXPECT_EQ(d->GetLowerLimit(), -5);
    EXPECT_EQ(d->GetUpperLimit(), 20);
    EXPECT_TRUE(d->GetUnits().isEmpty());
    EXPECT_FALSE(d->GetHidden());
    EXPECT_EQ(d->GetIndex(), 1);

    auto v = reg->CreateVectorToolbox(&list, "Layers", 1, 20000, "mm", false, "LayerKey");
    EXPECT_EQ(v->GetLowerLimit(), 1);
    EXPECT_EQ(v->GetUpperLimit(), 20000);
    EXPECT_EQ(v->GetIndex(), 2);

    // With no list to join, the index is 0 and nothing is appended. The date vector made next
    // therefore gets 3, not 4.
    auto outside = reg->CreateVectorToolbox(nullptr, "Outside", 0, 1000, "mm", false, "OutsideKey");
    EXPECT_EQ(outside->GetIndex(), 0);

    // The date factory takes no limits, so the descriptor must show the wide default range on both
    // sides.
    auto dates = reg->CreateDateVectorToolbox(&list, "Dates", false, "DatesKey");
    EXPECT_EQ(dates->GetUpperLimit(), 9999999);
    EXPECT_EQ(dates->GetLowerLimit(), -9999999);
    EXPECT_TRUE(dates->GetUnits().isEmpty());
    EXPECT_EQ(dates->GetIndex(), 3);

    auto caption = reg->CreateCaptionToolbox(&list, "", "SoilCaptions");
    // A caption takes a place in the list, here position 4, but its own index stays 0. The series
    // created after it gets 5, which shows that the place was used.
    EXPECT_EQ(caption->GetIndex(), 0);
    EXPECT_EQ(caption->GetKey(), "SoilCaptions");

    auto series = reg->CreateTimeSeriesToolbox(&list, 1050, "Rainfall", "(mm)", "Rainfall", true);
    EXPECT_EQ(series->OutputCode, 1050);
    EXPECT_TRUE(series->CanAccumulate);
    EXPECT_EQ(series->GetIndex(), 5);

    // Int, double, vector, dates, caption and series make six; the descriptor created without a
    // list is not among them.
    ASSERT_EQ(list.size(), 6);
    EXPECT_EQ(list[4], caption.get());
    // The list holds plain pointers: the caller owns what a factory makes.
    static_assert(std::is_same_v<decltype(i), std::unique_ptr<TIntToolbox>>);
}

TEST_F(RegistryFixture, CategoryListSizes)
{
    // Vegetation counts its own 43 descriptors plus the 25 planting ones, 68 in all, so these
    // sizes cannot simply be added to get the number of distinct descriptors.
    const std::pair<TToolboxList*, int> sizes[] = {
        {reg->GetVegetationParameters(), 68}, {reg->GetSoilParameters(), 26},
        {reg->GetPlantingParameters(), 25},   {reg->GetTillageParameters(), 14},
        {reg->GetPesticideParameters(), 25},  {reg->GetPhosphorusParameters(), 10},
        {reg->GetNitratesParameters(), 26},   {reg->GetSolutesParameters(), 15},
        {reg->GetIrrigationParameters(), 31}, {reg->GetModelOptionsParameters(), 18},
        {reg->GetWaterBalanceOutputs(), 41},  {reg->GetCropOutputs(), 8},
        {reg->GetPesticideOutputs(), 14},     {reg->GetPhosphorusOutputs(), 11},
        {reg->GetNitrateOutputs(), 8},        {reg->GetIrrigationOutputs(), 12},
        {reg->GetSoluteOutputs(), 4},         {reg->GetTimeSeriesOutputs(), 114},
    };
    for (auto [list, size] : sizes)
        EXPECT_EQ(list->size(), size);
}

TEST_F(RegistryFixture, IndexIsThePositionInTheListOfCreation)
{
    // Walks the enum by number, which relies on the category ids running from 0 to Count without a
    // gap.
    for (int c = 0; c < static_cast<int>(TCategoryId::Count); ++c) {
        const TToolboxList* list = reg->GetCategoryList(static_cast<TCategoryId>(c));
        // For vegetation only the first 43 entries are checked here. The rest carry their planting
        // index: entry 43 has index 0, which would break the rule this loop tests.
        const int own = c == static_cast<int>(TCategoryId::VegetationParameters) ? 43 : list->size();
        for (int i = 0; i < own; ++i) {
            // The soil captions are the exception, since a caption keeps index 0 wherever it
            // stands.
            if (list->at(i)->GetKey() == "SoilCaptions")
                EXPECT_EQ(list->at(i)->GetIndex(), 0);
            else
                EXPECT_EQ(list->at(i)->GetIndex(), i) << c << " " << list->at(i)->GetKey().toStdString();
        }
    }
    // Planting descriptors follow the vegetation's own and keep their planting index.
    const TToolboxList& veg = *reg->GetVegetationParameters();
    const TToolboxList& plant = *reg->GetPlantingParameters();
    // Both lists must hold the same objects, not copies: planting entry 5, for instance, is
    // vegetation entry 48 and still reports index 5.
    for (int i = 0; i < plant.size(); ++i) {
        EXPECT_EQ(veg[43 + i], plant[i]);
        EXPECT_EQ(plant[i]->GetIndex(), i);
    }
    // Anchors the shared block to the named member, so that the border at 43 is tied to a known
    // descriptor.
    EXPECT_EQ(veg[43], reg->Planting.PlantingFormat.get());
}
