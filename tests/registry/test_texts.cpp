/*
 * Checks the help texts carried by the input descriptors and the search that leads from a
 * descriptor to engine source. A descriptor's code name holds one or more identifiers; the
 * repository cuts source files into snippets and returns those that mention an identifier of the
 * descriptors asked for. The first tests fix the texts and their counts, the next how snippets are
 * cut, and the last joins both sides. The snippets come from a small folder of test sources, so
 * expected positions and line counts depend on those files.
 */
#include "core/Formats.h"
#include "registry/ModelCodeRepository.h"
#include "registry/ParameterRegistry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace qy;

namespace {
// Inputs() hands out plain pointers to descriptors owned by reg, so they are valid only while the
// fixture lives.
struct TextsFixture : ::testing::Test
{
    QTemporaryDir dir;
    std::unique_ptr<TVeldranInputModule> reg;
    void SetUp() override { reg = std::make_unique<TVeldranInputModule>(nullptr, dir.path()); }

    // Every input descriptor, each once.
    std::vector<const TCustomToolbox*> Inputs() const
    {
        // Planting has no entry among the ids because its descriptors already come in through the
        // vegetation list. The search before each push keeps a descriptor that stands in two lists
        // from being counted twice.
        std::vector<const TCustomToolbox*> all;
        for (auto id :
             {TCategoryId::SoilParameters, TCategoryId::VegetationParameters, TCategoryId::TillageParameters,
              TCategoryId::PesticideParameters, TCategoryId::PhosphorusParameters,
              TCategoryId::NitratesParameters, TCategoryId::SolutesParameters,
              TCategoryId::IrrigationParameters, TCategoryId::ModelOptionsParameters})
            for (const TCustomToolbox* t : *reg->GetCategoryList(id))
                if (std::find(all.begin(), all.end(), t) == all.end())
                    all.push_back(t);
        // These two are added by hand because they are not in the soil category list: 26 entries
        // there plus these give the 28 expected in the count.
        all.push_back(reg->Soil.PAWC.get());
        all.push_back(reg->Soil.MaxDailyDrainVolume.get());
        return all;
    }
};
} // namespace

TEST_F(TextsFixture, CountsOfTexts)
{
    const auto inputs = Inputs();
    // Planting 25, vegetation 43, soil 28, then the remaining categories in the order of Inputs(),
    // 235 in all.
    EXPECT_EQ(inputs.size(), 25u + 43 + 28 + 14 + 25 + 10 + 26 + 15 + 31 + 18);
    int descriptions = 0, suggestions = 0;
    for (const TCustomToolbox* t : inputs) {
        // The negated test adds 1 for a text that is present and 0 for an empty one.
        descriptions += !t->GetDescription().isEmpty();
        suggestions += !t->GetSuggestedValues().isEmpty();
        // Descriptions must fit on one line. Code names hold no spaces, and where there are
        // several they are joined by a bare comma.
        EXPECT_FALSE(t->GetDescription().contains('\n'));
        EXPECT_FALSE(t->GetCodeName().contains(' ')) << t->GetKey().toStdString();
    }
    EXPECT_EQ(descriptions, 105);
    EXPECT_EQ(suggestions, 73);
}

TEST_F(TextsFixture, ExactTexts)
{
    struct Case
    {
        const TCustomToolbox* toolbox;
        QString (*field)(const TCustomToolbox&);
        const char* text;
    };
    // The unary plus turns a lambda without captures into a plain function pointer, which lets the
    // table name the text to read in each row.
    auto desc = +[](const TCustomToolbox& t) { return t.GetDescription(); };
    auto sug = +[](const TCustomToolbox& t) { return t.GetSuggestedValues(); };
    auto code = +[](const TCustomToolbox& t) { return t.GetCodeName(); };
    // Comparison is exact, so the trailing space in the water quality text and the two spaces
    // after "kg/ha/mm." are part of what is expected.
    const Case cases[] = {
        {reg->Irrigation.IrrigationBufferPeriod.get(), desc, "Minimum number of days between irrigations"},
        {reg->Pesticide.TriggerGGDFirst.get(), desc, "Growing degree days for first spray"},
        {reg->Solutes.InitialSoilSoluteConc7.get(), desc, "Initial Solute Concentration in Layer 7"},
        {reg->Solutes.InitialSoilSoluteConc10.get(), desc, "Initial Solute Concentration in Layer 10"},
        {reg->Pesticide.CritPestConc.get(), sug,
         "Refer to locally relevant water quality guidelines or toxicity data. "},
        {reg->Vegetation.WaterUseEffic.get(), sug,
         "Usually in the range 5 to 20 kg/ha/mm.  Larger values indicate more efficient water use."},
        {reg->Nitrates.Nk.get(), sug, "0.5"},
        {reg->Vegetation.PropGGDEnd.get(), sug, "not available"},
        {reg->Pesticide.DegradationActivationEnergy.get(), code, "DegredationActivationEnergy"},
        {reg->Phosphorus.EnrichmentRatio.get(), code, "pEnrichmentRatio"},
        {reg->Planting.StartPlantWindow.get(), code, "PlantWindowStartDay,PlantWindowStartMonth"},
        {reg->Irrigation.IrrigationDates.get(), code, "IrrigationDateList,IrrigationValueList"},
        {reg->Soil.InSituAirDryMoist.get(), code, "soil_air_dry_limit_percent"},
        {reg->Soil.BulkDensity.get(), code, "BulkDensity"},
        {reg->ModelOptions.Use_VELDRAN_CN.get(), code, "Use_VELDRAN_CNFunction"},
        {reg->ModelOptions.InitialPAWC.get(), code, "InitialPAWC"},
        {reg->Nitrates.NitrateSourceDataLeaching.get(), code, ""},
        {reg->Planting.PlantingDates.get(), code, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.field(*c.toolbox), c.text) << c.toolbox->GetKey().toStdString();

    // The members have different descriptor types, and the braced list needs a single one, hence
    // the casts to the base.
    for (const TCustomToolbox* t : {static_cast<const TCustomToolbox*>(reg->Soil.PAWC.get()),
                                    static_cast<const TCustomToolbox*>(reg->Soil.MaxDailyDrainVolume.get()),
                                    static_cast<const TCustomToolbox*>(reg->Soil.SoilCaptions.get())}) {
        EXPECT_TRUE(t->GetDescription().isEmpty());
        EXPECT_TRUE(t->GetSuggestedValues().isEmpty());
        EXPECT_TRUE(t->GetCodeName().isEmpty());
    }
    // Model options are the reverse of the three above: no description, but a code name on each,
    // so the snippet search still works for them.
    for (const TCustomToolbox* t : *reg->GetModelOptionsParameters()) {
        EXPECT_TRUE(t->GetDescription().isEmpty());
        EXPECT_FALSE(t->GetCodeName().isEmpty());
    }
}

TEST(ModelCodeRepository, CutsMethodBodiesIntoSnippets)
{
    TModelCodeRepository repo;
    // A file that cannot be loaded gives false and adds nothing; the four snippets counted below
    // come from the folder alone.
    EXPECT_FALSE(repo.LoadSourceFile(QY_TEST_DATA "/engine_code/missing.cpp"));
    // The result is the number of files loaded, not the number of snippets.
    EXPECT_EQ(repo.LoadSourceFolder(QY_TEST_DATA "/engine_code"), 2);
    const auto& s = repo.GetSnippets();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].front(), "void TVELDRANSimulation::Plant()");
    EXPECT_EQ(s[0].back(), "}");
    // The signature line and the closing brace are both part of the eight lines.
    EXPECT_EQ(s[0].size(), 8);
    // The inner marker starts a second snippet that ends at the same line.
    EXPECT_EQ(s[1].front(), "    int x = TPesticideObject::Count;");
    EXPECT_EQ(s[1].size(), 3);
    // The body closed only by an indented brace gives no snippet.
    EXPECT_EQ(s[2].front(), "void TTillageObject::Till()");
    EXPECT_EQ(s[3].front(), "void TTillageObject::Other()");

    TModelCodeRepository empty;
    // A missing folder counts as no files, and a search afterwards simply finds nothing, even for
    // a descriptor that has a code name.
    EXPECT_EQ(empty.LoadSourceFolder(QY_TEST_DATA "/no_such_folder"), 0);
    TCustomToolbox any("Any");
    any.SetCodeName("Plant");
    EXPECT_TRUE(empty.FindCodeSnippets({&any}).empty());
}

TEST_F(TextsFixture, SnippetSearchUsesTheCodeNames)
{
    TModelCodeRepository repo;
    repo.LoadSourceFolder(QY_TEST_DATA "/engine_code");
    // The search returns pointers into this list, so comparing with &s[i] checks which snippet was
    // found and not just equal text. The repository has to outlive the results.
    const auto& s = repo.GetSnippets();
    using Found = std::vector<const TModelCodeRepository::TSnippet*>;
    struct Case
    {
        const char* name;
        std::vector<const TCustomToolbox*> toolboxes;
        Found expected;
    };
    // In the last row PAWC has an empty code name, which as a plain substring would occur in every
    // snippet, and the second entry is null. Both must contribute nothing.
    const Case cases[] = {
        // Mentions both names of the window start: found once.
        {"window", {reg->Planting.StartPlantWindow.get()}, {&s[0]}},
        {"spelling", {reg->Pesticide.DegradationActivationEnergy.get()}, {&s[0], &s[1]}},
        // Case-sensitive: "enrichmentratio" is not "pEnrichmentRatio".
        {"case", {reg->Phosphorus.EnrichmentRatio.get()}, {}},
        // Two parameters in one snippet, and repository order whatever the order asked.
        {"order",
         {reg->Tillage.PrimaryRoughnessRatio.get(), reg->Planting.EndPlantWindow.get(),
          reg->Planting.StartPlantWindow.get()},
         {&s[0], &s[2]}},
        {"empty names", {reg->Soil.PAWC.get(), nullptr}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(repo.FindCodeSnippets(c.toolboxes), c.expected) << c.name;
}
