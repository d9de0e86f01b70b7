// Varied parameters: the range and list grammar, percentage limits of the
// model value, one-sided clamping to the descriptor's limits, step values,
// trial values handed to a binding, and the "Parameter" element.

#include "../templates/TemplateTestSupport.h"

#include "core/FormatTreeObject.h"
#include "sensitivity/SensitivityParameter.h"

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// Takes a varied parameter from its text to the numbers a trial uses: SetValuesText parses a range
// or a list, GetValueAt turns a step index into a value, and TrialValue pairs that value with the
// bound node and layer. StepValues samples the indices 0 to GetIntervals() inclusive, so n
// intervals give n + 1 values. The bound tests connect the parameter to a soil template's node
// before UpdateModelValue, which reads that node. Percentage texts are parsed after the model
// value is set, as they are taken relative to it.
std::vector<double> StepValues(const TSensitivityAnalysisParameter& p)
{
    std::vector<double> values;
    for (int i = 0; i <= p.GetIntervals(); ++i)
        values.push_back(p.GetValueAt(i));
    return values;
}

} // namespace

TEST(SensitivityParameter, RangeAndListTexts)
{
    // The percent pair is the limits' distance from the model value: with a model value of 10, a
    // limit of 3 gives (3 - 10) / 10 = -70%. A model value of 0 has no such ratio, and 0 is
    // expected.
    struct Case
    {
        const char* name;
        const char* text;
        double model;
        int intervals;
        double lower, upper, lowerPercent, upperPercent;
        std::vector<double> steps;
    };
    // Range steps are evenly spaced between the limits: "100 to 1000 [5]" moves by 900 / 5 = 180,
    // and -10% to 10% of 50 in four intervals moves from 45 to 55 by 2.5. A list of three items
    // counts as two intervals, and its steps are the items themselves.
    const Case cases[] = {
        {"range with intervals", "100 to 1000 [5]", 0, 5, 100, 1000, 0, 0, {100, 280, 460, 640, 820, 1000}},
        {"no brackets: five intervals", "1 to 5", 0, 5, 1, 5, 0, 0, {1, 1.8, 2.6, 3.4, 4.2, 5}},
        {"bracket without a number: five", "1 to 2 [many]", 0, 5, 1, 2, 0, 0, {1, 1.2, 1.4, 1.6, 1.8, 2}},
        {"percent of the model value", "-10% to 10% [4]", 50, 4, 45, 55, -10, 10, {45, 47.5, 50, 52.5, 55}},
        {"percent of a zero model value", "-10% to 10% [2]", 0, 2, 0, 0, 0, 0, {0, 0, 0}},
        {"list keeps its order; limits are first and last", "3, 1, 2", 10, 2, 3, 2, -70, -80, {3, 1, 2}},
        {"a word in a list is missing", "1,abc,3", 0, 2, 1, 3, 0, 0, {1, -32768, 3}},
        {"a quoted list item", "100,200,\"300\"", 0, 2, 100, 300, 0, 0, {100, 200, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSensitivityAnalysisParameter p(nullptr);
        p.SetModelValue(c.model);
        EXPECT_EQ(p.SetValuesText(QString::fromUtf8(c.text)), QString());
        EXPECT_EQ(p.GetIntervals(), c.intervals);
        EXPECT_DOUBLE_EQ(p.GetLowerValue(), c.lower);
        EXPECT_DOUBLE_EQ(p.GetUpperValue(), c.upper);
        EXPECT_DOUBLE_EQ(p.GetLowerPercent(), c.lowerPercent);
        EXPECT_DOUBLE_EQ(p.GetUpperPercent(), c.upperPercent);
        const std::vector<double> steps = StepValues(p);
        ASSERT_EQ(steps.size(), c.steps.size());
        for (std::size_t i = 0; i < steps.size(); ++i)
            EXPECT_NEAR(steps[i], c.steps[i], 1e-12) << "step " << i;
    }
}

// Looking a step up by index and running it follow separate rules. For "7 to 7 [0]" GetValueAt(0)
// gives 0, yet SetValueIndex(0) makes 7 the current value.
TEST(SensitivityParameter, StepRulesBeyondTheListAndWithoutIntervals)
{
    TSensitivityAnalysisParameter list(nullptr);
    list.SetValuesText(QStringLiteral("10,20,40"));
    // Beyond the list the range rule of the list's limits applies: 10 + 3/2 x 30.
    EXPECT_DOUBLE_EQ(list.GetValueAt(3), 55);

    TSensitivityAnalysisParameter point(nullptr);
    point.SetValuesText(QStringLiteral("7 to 7 [0]"));
    EXPECT_EQ(point.GetIntervals(), 0);
    EXPECT_EQ(point.GetValueAt(0), 0);
    point.SetValueIndex(0);
    EXPECT_EQ(point.GetCurrentValue(), 7); // a single-point range runs its point

    // With no intervals and two different limits neither limit is run: the current value is 0, not
    // 1 or 9, until ResetParameter puts the model value back.
    TSensitivityAnalysisParameter open(nullptr);
    open.SetValuesText(QStringLiteral("1 to 9 [0]"));
    open.SetValueIndex(0);
    EXPECT_EQ(open.GetCurrentValue(), 0);
    open.SetModelValue(4);
    open.ResetParameter();
    EXPECT_EQ(open.GetCurrentValue(), 4);
}

// Holds ValuesTextError and SetValuesText to the same verdict: wherever the first gives a reason,
// the second must throw EConvertError, so a text can be checked before it is set.
TEST(SensitivityParameter, EmptyListsAndBadLimitsAreRefused)
{
    struct Case
    {
        const char* text;
        bool refused;
    };
    // The first and last items of a list serve as its limits, so a word there is refused, while
    // the word in "1,word,3" is accepted as a missing step.
    const Case cases[] = {{"", true},          {"   ", true},      {"abc to 5", true}, {"1 to x%", true},
                          {"word,2,3", true},  {"1,2,word", true}, {"1,word,3", false}, {"-5% to 5%", false},
                          {"0.5 to 2 [3]", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(!ValuesTextError(text).isEmpty(), c.refused);
        TSensitivityAnalysisParameter p(nullptr);
        if (c.refused)
            EXPECT_THROW(p.SetValuesText(text), EConvertError);
        else
            EXPECT_NO_THROW(p.SetValuesText(text));
    }
}

class BoundParameterTest : public ::testing::Test
{
protected:
    TServicesScope services;
    TTestProject project;
    TSoilDataTemplate* soil = nullptr;

    void SetUp() override
    {
        soil = new TSoilDataTemplate(&project, project.soils);
        soil->SetName(QStringLiteral("Clay"));
        soil->GetRunoffCurveNumberNode()->SetValue(75);
        // Gives the layers 30, 31 and 32, so a value read back tells which layer it came from.
        for (int i = 0; i < 3; ++i)
            soil->GetFieldCapacityNode()->SetDisplayElement(i, 30 + i);
    }
};

TEST_F(BoundParameterTest, LimitsAreClampedOnTheirOwnSideOnly)
{
    TOptValueTreeObject<double>* cn = soil->GetRunoffCurveNumberNode();
    auto* descriptor = dynamic_cast<TValueToolbox<double>*>(cn->GetToolbox());
    ASSERT_NE(descriptor, nullptr);
    const double upperLimit = descriptor->GetUpperLimit();
    const double lowerLimit = descriptor->GetLowerLimit();

    TSensitivityAnalysisParameter p(nullptr);
    p.SetParameterReference(TSenAnalParameter{0, soil, cn});
    p.ConnectToModelParameter(cn);
    p.UpdateModelValue();
    EXPECT_EQ(p.GetModelValue(), 75);
    p.SetUpperValue(upperLimit + 50);
    EXPECT_EQ(p.GetUpperValue(), upperLimit);
    p.SetLowerValue(lowerLimit - 50);
    EXPECT_EQ(p.GetLowerValue(), lowerLimit);
    // The other side is stored as given.
    p.SetUpperValue(lowerLimit - 1);
    EXPECT_EQ(p.GetUpperValue(), lowerLimit - 1);
    p.SetLowerValue(upperLimit + 1);
    EXPECT_EQ(p.GetLowerValue(), upperLimit + 1);
    // Without a reference nothing is clamped.
    TSensitivityAnalysisParameter free(nullptr);
    free.SetUpperValue(upperLimit + 50);
    EXPECT_EQ(free.GetUpperValue(), upperLimit + 50);
}

TEST_F(BoundParameterTest, TrialValuesNameTheNodeAndTheLayer)
{
    TOptVectorTreeObject<double>* fc = soil->GetFieldCapacityNode();
    TSensitivityAnalysisParameter layer(nullptr);
    layer.SetName(QStringLiteral("Field capacity 2 (Clay)"));
    // The element number counts from 0, so 1 selects the second layer and its 31, although the
    // name says 2.
    layer.SetParameterReference(TSenAnalParameter{1, soil, fc});
    layer.ConnectToModelParameter(fc);
    layer.UpdateModelValue();
    EXPECT_EQ(layer.GetModelValue(), 31);
    layer.SetValuesText(QStringLiteral("-10% to 10% [2]"));
    // Index 2 is the last of the three steps -10%, 0% and 10%, so the value is 31 x 1.1 = 34.1.
    const std::optional<TSensitivityTrialValue> trial = layer.TrialValue(2);
    ASSERT_TRUE(trial);
    EXPECT_EQ(trial->node, fc);
    EXPECT_EQ(trial->layer, 1);
    EXPECT_DOUBLE_EQ(trial->value, 34.1);
    EXPECT_EQ(layer.GetDisplayName(), QStringLiteral("Field capacity 2 (Clay) [index = 1]"));
    // The node itself never takes the trial value.
    EXPECT_EQ(fc->GetValue(1), 31);
    EXPECT_EQ(fc->GetSensitivityParameter(), nullptr);

    // Within a trial scope the template getters read it; outside they do not.
    {
        // Declared before the scope, so the values are still alive when the scope ends. Layer 1
        // alone is replaced; 30 and 32 still come from the node.
        const std::vector<TSensitivityTrialValue> values{*trial};
        TSensitivityTrialScope scope(values);
        EXPECT_EQ(TCustomDataTemplate::GetLayerValues(fc, nullptr), (std::vector<double>{30, 34.1, 32}));
    }
    EXPECT_EQ(TCustomDataTemplate::GetLayerValues(fc, nullptr), (std::vector<double>{30, 31, 32}));

    // A parameter with valid values but no node has nothing to apply a trial value to, so the
    // result is empty and callers must test it.
    TSensitivityAnalysisParameter unbound(nullptr);
    unbound.SetValuesText(QStringLiteral("1,2"));
    EXPECT_FALSE(unbound.TrialValue(0));
}

// The fraction is dropped toward zero: 2.7 becomes 2 and -2.7 becomes -2, where rounding down
// would give -3.
TEST(SensitivityParameter, IntegerInputsTakeTruncatedTrialValues)
{
    TOptValueTreeObject<int> node(nullptr, nullptr);
    TSensitivityAnalysisParameter p(nullptr);
    p.ConnectToModelParameter(&node);
    p.SetValuesText(QStringLiteral("2.7,-2.7"));
    EXPECT_EQ(p.TrialValue(0)->value, 2);
    EXPECT_EQ(p.TrialValue(1)->value, -2);
}

TEST(SensitivityParameter, ElementRoundTripKeepsFullPrecision)
{
    TSensitivityAnalysisParameter p(nullptr);
    p.SetName(QStringLiteral("Curve number (Clay)"));
    p.SetIndex(12);
    p.SetModelValue(0.1234567890123);
    p.SetValuesText(QStringLiteral("0.12, 0.66, 1e-7"));
    p.SetComments(QStringLiteral("checked"));
    pugi::xml_document doc;
    const pugi::xml_node e = p.WriteToXML(doc, pugi::xml_node());
    EXPECT_STREQ(e.name(), "Parameter");
    std::vector<std::string> names;
    for (pugi::xml_attribute a : e.attributes())
        names.push_back(a.name());
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "ID", "ModelValue", "Values", "LowerLimitText",
                                                "UpperLimitText", "Intervals", "Comments"}));
    EXPECT_STREQ(e.attribute("Values").value(), "0.12,0.66,1e-07");

    TSensitivityAnalysisParameter back(nullptr);
    // The comparisons below are exact, not near, so a writer that shortened 0.1234567890123 would
    // fail.
    back.ExtractFromXML(doc, e);
    EXPECT_EQ(back.GetName(), p.GetName());
    EXPECT_EQ(back.GetIndex(), 12);
    EXPECT_EQ(back.GetModelValue(), 0.1234567890123);
    EXPECT_EQ(back.GetValues(), (std::vector<double>{0.12, 0.66, 1e-7}));
    EXPECT_EQ(back.GetIntervals(), 2);
    EXPECT_EQ(back.GetLowerValue(), 0.12);
    // The upper limit is the last item, 1e-7, although 0.66 is larger; the limits of a list are
    // not sorted.
    EXPECT_EQ(back.GetUpperValue(), 1e-7);
    EXPECT_EQ(back.GetComments(), QStringLiteral("checked"));

    // Files written with "," decimals (quoted items) read as well.
    pugi::xml_document old;
    // Inside double quotes a comma is the decimal sign, between the quoted items it is the
    // separator, so the two items read as 0.1 and 0.7. The attribute itself is in single quotes to
    // hold them.
    ASSERT_TRUE(old.load_string("<Parameter Name=\"P\" ID=\"1\" ModelValue=\"0,5\" Values='\"0,1\",\"0,7\"' "
                                "LowerLimitText=\"0.1\" UpperLimitText=\"0.7\" Intervals=\"1\"/>"));
    TSensitivityAnalysisParameter comma(nullptr);
    comma.ExtractFromXML(old, old.document_element());
    EXPECT_EQ(comma.GetModelValue(), 0.5);
    EXPECT_EQ(comma.GetValues(), (std::vector<double>{0.1, 0.7}));
}
