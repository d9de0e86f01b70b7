// The set-up rules without a window: candidate texts, the ranges kept per
// descriptor and in the settings file, the check before anything is made,
// the grid sizes and the analysis built from a set-up.

#include "SensitivityRunSupport.h"

#include "core/IniFile.h"
#include "sensitivity/SensitivitySetup.h"
#include "templates/TemplateKinds.h"

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// Puts set-ups through the path they take before a run: CheckSensitivitySetup answers with an
// empty string or a reason, SensitivityGridSizes gives the axis sizes, and ApplySensitivitySetup
// fills an analysis. Choice assembles a set-up from the three candidates and from outputs the
// manager collects, which needs the project's input module set first. A choice holds plain
// pointers to candidates and descriptors, so those must outlive it. Further tests cover the range
// text kept for a descriptor, its way through an ini file, and the parameter and output lists that
// are offered.
class SensitivitySetupTest : public ::testing::Test, protected TSensitivityRunProject
{
protected:
    const TSenAnalParameter* Cn() const { return &candidates[0]; }
    const TSenAnalParameter* Fc() const { return &candidates[1]; }
    const TSenAnalParameter* Lai() const { return &candidates[2]; }

    // Takes the outputs from the end of the manager's list, last one first, so their order in the
    // choice differs from the list's. A short list gives fewer than asked. The input module is set
    // on each call, before the list is collected.
    TSensitivitySetupChoice Choice(bool combined, std::vector<const TSenAnalParameter*> parameters,
                                   std::array<QString, 3> texts, int outputs = 1)
    {
        TSensitivitySetupChoice choice;
        choice.combined = combined;
        choice.parameters = std::move(parameters);
        choice.rangeTexts = std::move(texts);
        manager.SetInputModule(&project.registry);
        const std::vector<TCustomToolbox*> list = manager.CollectOutputParameters();
        for (int i = 0; i < outputs && i < static_cast<int>(list.size()); ++i)
            choice.outputs.push_back(list[list.size() - 1 - i]);
        return choice;
    }

    // The directory comes from a base class, and bases are constructed before members, so it
    // exists here.
    TSensitivityAnalysisManager manager{dir.path()};
};

} // namespace

TEST_F(SensitivitySetupTest, CandidatesShowTheirModelValueAndUnits)
{
    // An input without layers has two blanks between caption and bracket, unlike the layer case
    // below with one. What follows 75 is left open, apart from the closing bracket.
    const QString cn = CandidateListText(*Cn());
    EXPECT_TRUE(cn.startsWith(TSensitivityAnalysisObject::GetCandidateCaption(*Cn()) + QStringLiteral("  <model-value = 75 ")))
        << cn.toStdString();
    EXPECT_TRUE(cn.endsWith(QLatin1Char('>')));
    // A layer of a per-layer input: its element number, one blank, the element's value.
    const QString fc = CandidateListText(*Fc());
    EXPECT_TRUE(fc.startsWith(TSensitivityAnalysisObject::GetCandidateCaption(*Fc()) + QStringLiteral(" <model-value = 34 ")))
        << fc.toStdString();
}

TEST_F(SensitivitySetupTest, GridSizesFollowTheRanges)
{
    struct Case
    {
        const char* name;
        bool combined;
        std::vector<const TSenAnalParameter*> parameters;
        std::array<QString, 3> texts;
        std::array<int, 3> sizes;
    };
    // A size is the number of intervals, so a list of four values gives 3, and an unused axis of a
    // combined analysis is 1. Individual effects put the parameters on the first axis by their
    // last index, 5 - 1 = 4, and the shared range on the second, with 0 for the third. Two
    // candidates come twice there, and the duplicates count.
    const std::vector<Case> cases{
        {"one combined range of five steps", true, {Cn()}, {"-10% to 10% [5]"}, {5, 1, 1}},
        {"two combined: a range and a list", true, {Cn(), Fc()}, {"-10% to 10% [5]", "30,32,34,36"}, {5, 3, 1}},
        {"three combined", true, {Cn(), Fc(), Lai()}, {"70 to 80 [2]", "-5% to 5% [4]", "4,5"}, {2, 4, 1}},
        {"five individually", false, {Cn(), Fc(), Lai(), Cn(), Fc()}, {"-10% to 10% [5]"}, {4, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TSensitivitySetupChoice choice = Choice(c.combined, c.parameters, c.texts);
        ASSERT_EQ(CheckSensitivitySetup(choice), QString());
        EXPECT_EQ(SensitivityGridSizes(choice), c.sizes);

        TSensitivityAnalysisObject analysis(nullptr, nullptr);
        ApplySensitivitySetup(analysis, choice, manager.CollectOutputParameters());
        ASSERT_EQ(analysis.GetOutputCount(), 1);
        EXPECT_EQ(analysis.GetOutputArray(0)->GetXCount(), c.sizes[0]);
        EXPECT_EQ(analysis.GetOutputArray(0)->GetYCount(), c.sizes[1]);
        EXPECT_EQ(analysis.GetOutputArray(0)->GetZCount(), c.sizes[2]);
        EXPECT_EQ(analysis.GetParameterCount(), static_cast<int>(c.parameters.size()));
        EXPECT_EQ(analysis.GetAnalysisType(), c.combined ? kCombinedAnalysis : kUniParameterAnalysis);
    }
}

TEST_F(SensitivitySetupTest, ASetUpThatCannotRunIsRefusedWithItsReason)
{
    struct Case
    {
        const char* name;
        TSensitivitySetupChoice choice;
        const char* reason; // the start of the refusal
    };
    // An empty list item is quoted back as "". One inverted range stands second, so the check must
    // go beyond the first text. The four combined parameters have acceptable texts and fail on
    // their number, while five individual ones pass in the grid test.
    const std::vector<Case> cases{
        {"nothing chosen", Choice(true, {}, {}, 0), "You haven't selected any Parameters or Outputs!"},
        {"no outputs", Choice(true, {Cn()}, {"-10% to 10% [5]"}, 0), "You haven't selected any Outputs!"},
        {"no parameters", Choice(true, {}, {}, 1), "You haven't selected any Parameters!"},
        {"list of empty items", Choice(true, {Cn()}, {","}), "The value \"\" of the list \",\""},
        {"blank range", Choice(true, {Cn()}, {"  "}), "No range or values are given"},
        {"limit not a number", Choice(true, {Cn()}, {"low to 10 [2]"}), "The limit \"low\""},
        {"inverted range", Choice(true, {Cn(), Fc()}, {"-10% to 10% [5]", "40 to 30 [2]"}), "The range \"40 to 30 [2]\""},
        {"inverted percentages", Choice(false, {Cn()}, {"10% to -10% [2]"}), "The range \"10% to -10% [2]\""},
        {"four combined", Choice(true, {Cn(), Fc(), Lai(), Cn()}, {"1,2", "1,2", "1,2"}), "Combined effects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString reason = CheckSensitivitySetup(c.choice);
        // The comparison covers the start of the message, so the rest may be reworded. An accepted
        // set-up returns an empty string, which fails here.
        EXPECT_TRUE(reason.startsWith(QString::fromUtf8(c.reason))) << reason.toStdString();
    }
}

TEST_F(SensitivitySetupTest, TheArraysRecordTheOutputsAtTheirPositionsInTheManagersList)
{
    // Three outputs are asked for, in reverse list order, so an array that stored its place in the
    // choice instead of the list would be caught.
    TSensitivitySetupChoice choice = Choice(true, {Cn(), Lai()}, {"-20% to 20% [4]", "-20% to 20% [4]"}, 3);
    const std::vector<TCustomToolbox*> list = manager.CollectOutputParameters();
    TSensitivityAnalysisObject analysis(nullptr, nullptr);
    // An earlier attempt's parameters and arrays are replaced.
    ApplySensitivitySetup(analysis, Choice(true, {Fc()}, {"1,2"}, 1), list);
    ApplySensitivitySetup(analysis, choice, list);
    ASSERT_EQ(analysis.GetOutputCount(), 3);
    ASSERT_EQ(analysis.GetParameterCount(), 2);
    for (int i = 0; i < 3; ++i) {
        const int index = analysis.GetOutputArray(i)->GetIndex();
        ASSERT_GE(index, 0);
        EXPECT_EQ(list[index], choice.outputs[i]);
        EXPECT_EQ(analysis.GetOutputArray(i)->GetOutputName(), choice.outputs[i]->GetCaption());
    }
    EXPECT_EQ(analysis.GetParameter(0)->GetModelValue(), 75);
    // The first step is 75 - 20% = 60, and the last step of the other parameter, index 4 of four
    // intervals, is 4.5 + 20% = 5.4.
    EXPECT_DOUBLE_EQ(analysis.GetParameter(0)->StepValue(0), 60);
    EXPECT_DOUBLE_EQ(analysis.GetParameter(1)->StepValue(4), 4.5 * 1.2);
}

TEST_F(SensitivitySetupTest, RangesBelongToTheDescriptorAndGoThroughTheSettingsFile)
{
    const TCustomToolbox* descriptor = CandidateDescriptor(*Lai());
    ASSERT_NE(descriptor, nullptr);
    // Noted so that the last line can put the descriptor's text back for whatever uses it next.
    const QString before = SensitivityRangeText(descriptor);
    SetSensitivityRangeText(descriptor, QStringLiteral("3 to 6 [3]"));
    EXPECT_EQ(SensitivityRangeText(descriptor), QStringLiteral("3 to 6 [3]"));
    EXPECT_TRUE(HasSensitivityRangeText(descriptor));
    EXPECT_EQ(SensitivityRangeText(nullptr), QStringLiteral("-10% to 10% [5]"));

    const QString path = dir.filePath(QStringLiteral("Quillaby.ini"));
    {
        TIniFile ini(path);
        // A foreign section, to show that writing the sensitivity settings keeps what else is in
        // the file.
        ini.WriteString(QStringLiteral("Other"), QStringLiteral("Kept"), QStringLiteral("yes"));
        WriteSensitivitySettings(ini, {Lai()}, 2);
        ASSERT_TRUE(ini.Save());
    }
    // Changes the text in memory after the save, so the "3 to 6 [3]" read back below must come
    // from the file.
    SetSensitivityRangeText(descriptor, QStringLiteral("1,2"));
    const TIniFile read(path);
    EXPECT_EQ(read.ReadString(QStringLiteral("SensitivityAnalysisParameters"), descriptor->GetKey() + "_expression"),
              QStringLiteral("3 to 6 [3]"));
    EXPECT_EQ(read.ReadString(QStringLiteral("Other"), QStringLiteral("Kept")), QStringLiteral("yes"));
    // The 2 handed to the writer comes back as the reader's return value, and the same call
    // restores the range text of the candidate it is given.
    EXPECT_EQ(ReadSensitivitySettings(read, {Lai()}), 2);
    EXPECT_EQ(SensitivityRangeText(descriptor), QStringLiteral("3 to 6 [3]"));
    SetSensitivityRangeText(descriptor, before);
}

// The parameters offered are those of every kind of template, the kinds in
// their order (soil, vegetation, planting, tillage, irrigation, pesticide,
// phosphorus, nitrate, solutes, model options); the outputs are the summary
// outputs in theirs; each only where sensitivity is enabled.
TEST_F(SensitivitySetupTest, TheOfferedListsFollowTheTemplateKindsAndTheSummaryOutputs)
{
    manager.SetInputModule(&project.registry);
    const TVeldranInputModule& r = project.registry;
    // Rebuilds the expected list from the registry without the manager, in the order the lists are
    // passed.
    const auto enabled = [](std::initializer_list<const TToolboxList*> lists, bool outputs) {
        std::vector<TCustomToolbox*> out;
        for (const TToolboxList* l : lists)
            for (TCustomToolbox* d : *l) {
                // Inputs may be real values, whole values or output descriptors, while the output
                // side takes output descriptors alone.
                const bool kind = outputs ? dynamic_cast<TOutputParameterToolbox*>(d) != nullptr
                                          : dynamic_cast<TValueToolbox<double>*>(d) ||
                                                dynamic_cast<TValueToolbox<int>*>(d) ||
                                                dynamic_cast<TOutputParameterToolbox*>(d);
                if (kind && d->GetSensitivityEnabled())
                    out.push_back(d);
            }
        return out;
    };
    const std::vector<TCustomToolbox*> inputs = manager.CollectInputParameters();
    EXPECT_EQ(inputs, enabled({r.GetSoilParameters(), r.GetVegetationParameters(), r.GetPlantingParameters(),
                               r.GetTillageParameters(), r.GetIrrigationParameters(), r.GetPesticideParameters(),
                               r.GetPhosphorusParameters(), r.GetNitratesParameters(), r.GetSolutesParameters(),
                               r.GetModelOptionsParameters()},
                              false));
    // Two empty lists would compare equal above, so a lower bound shows that the registry was
    // filled.
    EXPECT_GT(inputs.size(), 50u);
    const std::vector<TCustomToolbox*> outputs = manager.CollectOutputParameters();
    EXPECT_EQ(outputs, enabled({r.GetWaterBalanceOutputs(), r.GetCropOutputs(), r.GetPesticideOutputs(),
                                r.GetPhosphorusOutputs(), r.GetNitrateOutputs(), r.GetSoluteOutputs()},
                               true));
    EXPECT_GT(outputs.size(), 20u);
}

// Kind by kind, the parameters a template of the kind offers are the lists
// the analysis named for it by hand before the kinds' table held them: the
// same lists, in the same order, and none for the kinds without parameters.
TEST_F(SensitivitySetupTest, EachKindOffersTheParameterListsItOfferedBefore)
{
    const TVeldranInputModule& r = project.registry;
    struct Case
    {
        TTemplateKind kind;
        std::vector<const TToolboxList*> lists;
    };
    // Vegetation is the row with two lists, and their order counts. The empty rows are kinds that
    // offer no parameters.
    const Case cases[] = {
        {TTemplateKind::Climate, {}},
        {TTemplateKind::AttachedFile, {}},
        {TTemplateKind::Soil, {r.GetSoilParameters()}},
        {TTemplateKind::Vegetation, {r.GetVegetationParameters(), r.GetPlantingParameters()}},
        {TTemplateKind::Tillage, {r.GetTillageParameters()}},
        {TTemplateKind::Irrigation, {r.GetIrrigationParameters()}},
        {TTemplateKind::Pesticide, {r.GetPesticideParameters()}},
        {TTemplateKind::Phosphorus, {r.GetPhosphorusParameters()}},
        {TTemplateKind::Nitrate, {r.GetNitratesParameters()}},
        {TTemplateKind::Solutes, {r.GetSolutesParameters()}},
        {TTemplateKind::ModelOptions, {r.GetModelOptionsParameters()}},
        {TTemplateKind::RingTank, {}},
        {TTemplateKind::ClimateChangeScenario, {}},
    };
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(kTemplateKindCount)); // every kind has its row here
    for (const Case& c : cases) {
        const TTemplateKindRow& row = TemplateKindRow(c.kind);
        SCOPED_TRACE(row.folderKey);
        std::vector<const TToolboxList*> lists;
        // The table stores category ids, which the registry resolves to its lists.
        for (const TCategoryId group : row.parameterGroups)
            lists.push_back(r.GetCategoryList(group));
        // Pointers are compared, so a copy of a list with equal contents would not pass.
        EXPECT_EQ(lists, c.lists);
        for (const TToolboxList* list : lists)
            EXPECT_FALSE(list->isEmpty());
    }
}
