// Result arrays: cells and their bounds, the base response and the extremes
// with their texts, colours, and the "Array" element with broken entries.

#include "../templates/TemplateTestSupport.h"

#include "sensitivity/SensitivityAnalysisObject.h"
#include "sensitivity/SensitivityDataArray.h"
#include "sensitivity/SensitivityParameter.h"

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// A combined analysis with `n` parameters over "0 to 10 [m]" (model value 5).
struct Analysis
{
    // Has neither folder nor project, so these tests need no project file.
    TSensitivityAnalysisObject analysis{nullptr, nullptr};
    explicit Analysis(int n, int type = kCombinedAnalysis, const char* values = "0 to 10 [2]")
    {
        // The type is set before any output array is added, since the number of bookmarks of an
        // array differs between the types.
        analysis.SetAnalysisType(type);
        for (int i = 0; i < n; ++i) {
            auto* p = new TSensitivityAnalysisParameter(analysis.GetParametersFolder());
            p->SetName(QStringLiteral("P%1").arg(i + 1));
            p->SetModelValue(5);
            // The default range gives 0, 5 and 10, so the model value 5 is step 1, and steps 0 and
            // 2 lie 100% below and above it.
            p->SetValuesText(QString::fromUtf8(values));
            p->ResetParameter();
        }
    }
    // Positions the parameters as a pass does and records the value.
    void Record(TSensitivityAnalysisDataArray* array, int a, int b, double value, int c = 0)
    {
        // Positioning has to come first: a bookmark stores the parameter values current at the
        // moment of recording. For steps (2, 1) those are P1 = 10 and P2 = 5. The reset afterwards
        // brings the parameters back to their model values for the next call.
        analysis.PositionForTrial(a, b, c);
        array->RecordValue(a, b, value, c);
        analysis.ResetParameters();
    }
};

} // namespace

TEST(SensitivityArray, CellsAreAllocatedForTheCountsAndBoundsChecked)
{
    Analysis a(2);
    // The arguments are the highest steps, so 2, 3 and a depth of 0 make 3 x 4 x 1 = 12 cells,
    // which start at 0.
    TSensitivityAnalysisDataArray* array = a.analysis.AddOutputArray(2, 3, QStringLiteral("Runoff"), 0);
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 3; ++y)
            EXPECT_EQ(array->GetValue(x, y, 0), 0);
    // The last valid cell on both axes, just inside the bounds tried below.
    array->RecordValue(2, 3, 7.5, 0);
    EXPECT_EQ(array->GetValue(2, 3, 0), 7.5);

    struct Index
    {
        int a, b, c;
    };
    // One index is wrong in each entry, either one past the end or negative. -1 is left out
    // because steps of -1 stand for the base run.
    for (const Index i : {Index{3, 0, 0}, Index{0, 4, 0}, Index{0, 0, 1}, Index{-2, 0, 0}, Index{0, 0, -5}}) {
        SCOPED_TRACE(testing::Message() << i.a << "," << i.b << "," << i.c);
        // Reading outside the array gives kMissing, while recording there throws. A reader may
        // probe freely, but a misplaced result cannot get lost unnoticed.
        EXPECT_EQ(array->GetValue(i.a, i.b, i.c), kMissing);
        EXPECT_THROW(array->RecordValue(i.a, i.b, 1.0, i.c), TSensitivityIndexError);
    }

    pugi::xml_document doc;
    // The array is written without a parent node and the returned element is examined directly.
    const pugi::xml_node e = array->WriteToXML(doc, pugi::xml_node());
    int data = 0;
    for (pugi::xml_node d : e.children("Data")) {
        ++data;
        EXPECT_EQ(QString::fromUtf8(d.text().get()).count(QLatin1Char(',')), 0); // one value each
    }
    // One element for each pair of x and y, including the cells to which nothing was recorded.
    EXPECT_EQ(data, 12);

    // Counts that give no array are refused.
    TSensitivityAnalysisDataArray reader(nullptr);
    for (const char* xml : {"<Array Name=\"R\" xcount=\"-1\" ycount=\"0\" zcount=\"0\"/>",
                            "<Array Name=\"R\" xcount=\"100000\" ycount=\"100000\" zcount=\"100000\"/>"}) {
        pugi::xml_document broken;
        ASSERT_TRUE(broken.load_string(xml));
        // Counts that cannot be used throw, unlike a single bad "Data" entry, which is skipped and
        // listed among the read problems. An analysis file with such an array still loads, so its
        // reader has to deal with the exception.
        EXPECT_THROW(reader.ExtractFromXML(broken, broken.document_element()), TSensitivityIndexError) << xml;
    }
}

TEST(SensitivityArray, AxisOrderPermutesTheIndexes)
{
    Analysis a(3);
    TSensitivityAnalysisDataArray* array = a.analysis.AddOutputArray(1, 2, QStringLiteral("Runoff"), 3);
    // The only cell that is not 0. Its three indexes differ, so only the right permutation finds
    // the 9.
    array->RecordValue(1, 2, 9, 3); // cell [1][2][3]
    // The arguments that reach the cell under each order. Under order 3 it is read as (3, 1, 2):
    // the first argument selects the third index, the second the first and the third the second.
    const int orders[6][3] = {{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {3, 1, 2}, {2, 3, 1}, {3, 2, 1}};
    for (int order = 0; order < 6; ++order) {
        array->SetAxisOrder(order);
        EXPECT_EQ(array->GetValue(orders[order][0], orders[order][1], orders[order][2]), 9) << order;
    }
    // Orders run from 0 to 5. An unknown one is ignored and the last valid order stays, whereas
    // the analysis object stores even an unknown arrangement number.
    array->SetAxisOrder(6);
    EXPECT_EQ(array->GetAxisOrder(), 5);
}

TEST(SensitivityArray, OutputColours)
{
    // The names match in any letter case and with or without brackets. A name with both phrases
    // gets the same neutral grey as a name with neither.
    const std::pair<const char*, TColor> cases[] = {
        {"Runoff (El Nino years)", 0x008000}, {"RUNOFF EL NINO", 0x008000}, {"Drainage la nina", 0x4080FF},
        {"El Nino and La Nina", 0x808080},    {"Runoff", 0x808080},
    };
    for (const auto& [name, colour] : cases) {
        TSensitivityAnalysisDataArray array(nullptr, 0, 0, QString::fromUtf8(name), 0);
        EXPECT_EQ(array.GetColour(), colour) << name;
    }
}

TEST(SensitivityArray, ExtremesKeepTheFirstRunAndTheirParameters)
{
    Analysis a(2);
    TSensitivityAnalysisDataArray* array = a.analysis.AddOutputArray(2, 2, QStringLiteral("Runoff"), 0);
    // Steps of -1 make this the base run, against which all the changes below are measured.
    a.Record(array, -1, -1, 10, -1);
    EXPECT_EQ(array->GetBaseResponse(), 10);
    // Before any run both extremes are the base run with no parameter set.
    EXPECT_EQ(array->GetHighestBookmark(0)->GetEntry(0)->GetChangeText(), QStringLiteral("-"));
    EXPECT_EQ(array->GetHighestBookmark(0)->GetResponseChangeText(), QStringLiteral("no change"));

    // P1 is at step 2 and P2 at step 1. The equal value that follows has them the other way round,
    // so the check for P1 = 10 below shows which of the two runs was kept.
    a.Record(array, 2, 1, 12.5);
    a.Record(array, 1, 2, 12.5); // the same highest: the first run keeps it
    a.Record(array, 0, 0, 8);
    const TDataBookmark* high = array->GetHighestBookmark(0);
    EXPECT_EQ(high->GetResponse(), 12.5);
    // (12.5 - 10) / 10 = 25%. The response text gives the difference first and then the response
    // itself.
    EXPECT_EQ(high->GetResponseChangeText(), QStringLiteral("25%"));
    EXPECT_EQ(high->GetResponseText(), QStringLiteral("(2.5 @ 12.5)"));
    EXPECT_EQ(high->GetEntry(0)->GetValue(), 10); // P1 at step 2
    // P1 moved from 5 to 10, which is 100% of its model value.
    EXPECT_EQ(high->GetEntry(0)->GetChangeText(), QStringLiteral("100%"));
    EXPECT_EQ(high->GetEntry(0)->GetValueText(), QStringLiteral("(10)"));
    EXPECT_EQ(high->GetEntry(1)->GetChangeText(), QStringLiteral("model-value")); // P2 at step 1 = 5
    EXPECT_EQ(high->GetEntry(1)->GetValueText(), QString());
    const TDataBookmark* low = array->GetLowestBookmark(0);
    // (8 - 10) / 10 = -20%. That run had both parameters at step 0, so P1 fell from 5 to 0, a
    // change of -100%.
    EXPECT_EQ(low->GetResponseChangeText(), QStringLiteral("-20%"));
    EXPECT_EQ(low->GetResponseText(), QStringLiteral("(-2 @ 8)"));
    EXPECT_EQ(low->GetEntry(0)->GetChangeText(), QStringLiteral("-100%"));
}

TEST(SensitivityArray, ResponseTextsAroundAZeroBase)
{
    struct Case
    {
        const char* name;
        double base, response;
        const char* change;
        const char* text;
    };
    // A percentage of a zero base cannot be formed, so words replace it and the text shows the
    // response alone, or nothing if that is zero too. In the last case 11345.6789 / 1000 is
    // 1134.56789%, shown with two decimals, while the response text keeps all the digits and
    // groups the thousands.
    const Case cases[] = {
        {"a response where the base had none", 0, 5, "now exists", "(5)"},
        {"none before, none now", 0, 0, "no change", ""},
        {"grouped thousands", 1000, 12345.6789, "1134.57%", "(11,345.6789 @ 12,345.6789)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Analysis a(1);
        TSensitivityAnalysisDataArray* array = a.analysis.AddOutputArray(2, 0, QStringLiteral("Runoff"), 0);
        a.Record(array, -1, -1, c.base, -1);
        a.Record(array, 1, 0, c.response);
        // A response above the base moves the highest bookmark and one below it the lowest, so the
        // sign of the change decides which one to read.
        const TDataBookmark* b = c.response >= c.base ? array->GetHighestBookmark(0) : array->GetLowestBookmark(0);
        if (c.response == c.base) {
            // Neither extreme moved: read the base run's bookmark.
            b = array->GetHighestBookmark(0);
        } else if (c.base == 0) {
            // With a zero base the change stays 0 and the texts say so.
            EXPECT_EQ(b->GetResponseChange(), 0);
        }
        EXPECT_EQ(b->GetResponseChangeText(), QString::fromUtf8(c.change));
        EXPECT_EQ(b->GetResponseText(), QString::fromUtf8(c.text));
    }
}

TEST(SensitivityArray, UniParameterBookmarksFollowTheVariedParameter)
{
    // Around the model value 5 the range gives 4.5, 5 and 5.5.
    Analysis a(3, kUniParameterAnalysis, "-10% to 10% [2]");
    // In a uni-parameter analysis the first index is the parameter and the second its step, so 2
    // and 2 stand for three parameters with three steps each.
    TSensitivityAnalysisDataArray* array = a.analysis.AddOutputArray(2, 2, QStringLiteral("Runoff"), 0);
    // Each parameter has its own pair of extremes here, because a run varies only one of them.
    ASSERT_EQ(array->GetBookmarkCount(), 3);
    a.Record(array, -1, -1, 100, -1);
    a.Record(array, 1, 0, 80); // P2 at 4.5
    a.Record(array, 1, 2, 130); // P2 at 5.5
    // A bookmark's entry 0 is the varied parameter itself, here P2, and not the first parameter of
    // the analysis.
    EXPECT_EQ(array->GetLowestBookmark(1)->GetEntry(0)->GetParameter(), a.analysis.GetParameter(1));
    EXPECT_EQ(array->GetLowestBookmark(1)->GetEntry(0)->GetChangeText(), QStringLiteral("-10%"));
    EXPECT_EQ(array->GetHighestBookmark(1)->GetResponseText(), QStringLiteral("(30 @ 130)"));
    // Parameters that were not varied keep their base-run bookmarks.
    EXPECT_EQ(array->GetHighestBookmark(0)->GetResponseChangeText(), QStringLiteral("no change"));
    EXPECT_EQ(array->GetLowestBookmark(2)->GetEntry(0)->GetChangeText(), QStringLiteral("-"));
}

TEST(SensitivityArray, ElementRoundTripAndBrokenEntries)
{
    Analysis a(2);
    TSensitivityAnalysisDataArray* array = a.analysis.AddOutputArray(2, 0, QStringLiteral("Runoff"), 0);
    // 0.1 + 0.2 is not the same double as 0.3, and 1 / 3 has no finite decimal form. Both come
    // back equal only if the file keeps full precision.
    a.Record(array, -1, -1, 0.1 + 0.2, -1);
    a.Record(array, 0, 0, 1.0 / 3.0);
    a.Record(array, 2, 0, 123456.789012345);
    pugi::xml_document doc;
    const pugi::xml_node e = array->WriteToXML(doc, pugi::xml_node());
    std::vector<std::string> names;
    for (pugi::xml_attribute at : e.attributes())
        names.push_back(at.name());
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "xcount", "ycount", "zcount", "measured"}));

    TSensitivityAnalysisDataArray* back = new TSensitivityAnalysisDataArray(a.analysis.GetOutputsFolder());
    // The analysis is attached before reading, because the bookmarks of the array read need its
    // parameters: P1 is expected at 10 below.
    back->SetAnalysisObject(&a.analysis);
    back->ExtractFromXML(doc, e);
    EXPECT_TRUE(back->GetReadProblems().isEmpty());
    EXPECT_EQ(back->GetOutputName(), QStringLiteral("Runoff"));
    // The title is not part of the element, so it stays empty after reading.
    EXPECT_EQ(back->GetTitle(), QString());
    EXPECT_EQ(back->GetBaseResponse(), 0.1 + 0.2);
    for (int x = 0; x <= 2; ++x)
        EXPECT_EQ(back->GetValue(x, 0, 0), array->GetValue(x, 0, 0)) << x;
    // The highest cell is x = 2, where P1 has the value 10, so the extremes are available after
    // reading as well.
    EXPECT_EQ(back->GetHighestBookmark(0)->GetResponse(), 123456.789012345);
    EXPECT_EQ(back->GetHighestBookmark(0)->GetEntry(0)->GetValue(), 10);

    // "," decimals read; entries outside the array or with words are skipped and named.
    pugi::xml_document old;
    // A "zcount" of 1 calls for two values in each entry. In quotes the comma is the decimal sign,
    // so "0,5","1,5" is 0.5 and 1.5. Without quotes it separates the values, so 4,5 is 4 at depth
    // 0 and 5 at depth 1.
    ASSERT_TRUE(old.load_string("<Array Name=\"Drainage\" xcount=\"1\" ycount=\"1\" zcount=\"1\" measured=\"\">"
                                "<Data x=\"0\" y=\"0\">\"0,5\",\"1,5\"</Data>"
                                "<Data x=\"5\" y=\"0\">1,2</Data>"
                                "<Data x=\"1\" y=\"1\">3,word</Data>"
                                "<Data x=\"1\" y=\"0\">1,2,3</Data>"
                                "<Data x=\"0\" y=\"1\">4,5</Data>"
                                "</Array>"));
    auto* read = new TSensitivityAnalysisDataArray(a.analysis.GetOutputsFolder());
    read->SetAnalysisObject(&a.analysis);
    read->ExtractFromXML(old, old.document_element());
    EXPECT_EQ(read->GetBaseResponse(), 0); // an empty "measured" records no base
    EXPECT_EQ(read->GetValue(0, 0, 0), 0.5);
    EXPECT_EQ(read->GetValue(0, 0, 1), 1.5);
    EXPECT_EQ(read->GetValue(0, 1, 1), 5);
    // The 3 in front of "word" was readable, yet the cell stays 0: an entry is taken as a whole or
    // not at all.
    EXPECT_EQ(read->GetValue(1, 1, 0), 0); // the broken entry recorded nothing
    // The problems are listed in document order: the position outside the array, the word, and
    // then the entry with three values where only two fit. The good entry after them is still
    // read.
    ASSERT_EQ(read->GetReadProblems().size(), 3);
    EXPECT_TRUE(read->GetReadProblems()[0].contains(QStringLiteral("x=\"5\" y=\"0\"")));
    EXPECT_TRUE(read->GetReadProblems()[1].contains(QStringLiteral("\"word\" is not a number")));
    EXPECT_TRUE(read->GetReadProblems()[2].contains(QStringLiteral("more values")));
}
