// The outputs tree's rules: what a click, Shift-click, Ctrl-click,
// double-click and check box tick, the texts of its rows and the look of a
// series row, over the output trees of two simulations in a headless view.

#include "OutputTestSupport.h"
#include "core/FakeTreeView.h"
#include "data/TimeSeriesTreeObject.h"
#include "outputs/OutputsTreeRules.h"

#include <gtest/gtest.h>

namespace qy::test {
namespace {

// Two simulations' outputs in one tree; the host ticks the matching series
// of both, as the main window does for its active simulations.
class OutputsTreeRules : public ::testing::Test, public IOutputsTreeHost
{
protected:
    void SetUp() override
    {
        envB.simulation.name = QStringLiteral("Sim B");
        envB.simulation.id = 1;
        a = envA.Make();
        b = envB.Make();
        a->SetLayerCount(2);
        b->SetLayerCount(2);
        a->GetTimeSeriesRoot()->ConnectToTree(&view);
        b->GetTimeSeriesRoot()->ConnectToTree(&view);
    }
    void TearDown() override
    {
        a.reset();
        b.reset();
    }

    bool IsScatterPlotPage() const override { return scatter; }
    void UncheckAllOutputSeries() override
    {
        for (TVeldranOutputObject* output : {a.get(), b.get()})
            for (TVELDRANTimeSeriesTreeObject* s : output->GetSeriesList())
                s->SetCheckState(kCheckStateUnchecked);
    }
    void CheckSimilar(TTimeSeriesTreeObject& series) override
    {
        for (TVeldranOutputObject* output : {a.get(), b.get()})
            CheckMatchingOutputSeries(*output, series);
    }
    void MarkSimulationModified(TTimeSeriesTreeObject&) override { ++modified; }
    void UpdateOutput() override { ++updates; }
    void RefreshInputPage() override {}

    std::vector<TVELDRANTimeSeriesTreeObject*> Ticked() const
    {
        std::vector<TVELDRANTimeSeriesTreeObject*> list;
        for (TVeldranOutputObject* output : {a.get(), b.get()})
            for (TVELDRANTimeSeriesTreeObject* s : output->GetSeriesList())
                if (s->GetCheckState() == kCheckStateChecked)
                    list.push_back(s);
        return list;
    }
    static TOutputsPress LabelPress(TCustomTreeObject* object, bool shift = false, bool ctrl = false)
    {
        TOutputsPress press;
        press.object = object;
        press.onLabel = true;
        press.shift = shift;
        press.ctrl = ctrl;
        return press;
    }
    using List = std::vector<TVELDRANTimeSeriesTreeObject*>;

    FakeTreeView view; // outlives the outputs, whose series leave it
    TOutputEnvironment envA, envB;
    std::unique_ptr<TVeldranOutputObject> a, b;
    TOutputsTreeClicks clicks{view, *this};
    bool scatter = false;
    int modified = 0;
    int updates = 0;
};

TEST_F(OutputsTreeRules, ClickShiftAndCtrlTickByTheirRules)
{
    a->GetDrainage()->SetCheckState(kCheckStateChecked);
    b->GetRainfall()->SetCheckState(kCheckStateChecked);

    // A plain click leaves the clicked series the only ticked one.
    EXPECT_EQ(clicks.Press(LabelPress(a->GetRunoff())), TOutputsPressResult::Ticked);
    EXPECT_EQ(Ticked(), (List{a->GetRunoff()}));
    // It was not recorded before: its simulation has to run again.
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(updates, 1);

    // Ctrl adds the same series of every simulation and keeps the rest.
    a->GetDrainage()->SetCheckState(kCheckStateChecked);
    clicks.Press(LabelPress(a->GetRainfall(), false, true));
    EXPECT_EQ(Ticked(), (List{a->GetRainfall(), a->GetRunoff(), a->GetDrainage(), b->GetRainfall()}));

    // Shift ticks the same series of every simulation and nothing else.
    clicks.Press(LabelPress(b->GetRunoff(), true));
    EXPECT_EQ(Ticked(), (List{a->GetRunoff(), b->GetRunoff()}));

    // A layer's series matches the same layer only.
    clicks.Press(LabelPress(a->GetSoilLayerHeader(1)->GetSoilWater(), true));
    EXPECT_EQ(Ticked(), (List{a->GetSoilLayerHeader(1)->GetSoilWater(), b->GetSoilLayerHeader(1)->GetSoilWater()}));
    EXPECT_EQ(updates, 4);
}

TEST_F(OutputsTreeRules, PressesThatTickNothing)
{
    b->GetRainfall()->SetCheckState(kCheckStateChecked);
    struct Case
    {
        const char* name;
        TOutputsPress press;
        bool scatterPage;
        TOutputsPressResult result;
    };
    TOutputsPress right = LabelPress(a->GetRunoff());
    right.button = TOutputsMouseButton::Right;
    TOutputsPress offLabel = LabelPress(a->GetRunoff());
    offLabel.onLabel = false;
    const Case cases[] = {
        {"right button asks for the menu", right, false, TOutputsPressResult::ShowMenu},
        {"beside the caption", offLabel, false, TOutputsPressResult::Nothing},
        {"a group heading", LabelPress(a->GetWaterBalanceOutputs()), false, TOutputsPressResult::Nothing},
        {"on the scatter-plot page", LabelPress(a->GetRunoff()), true, TOutputsPressResult::Nothing},
        {"no row", TOutputsPress{}, false, TOutputsPressResult::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scatter = c.scatterPage;
        EXPECT_EQ(clicks.Press(c.press), c.result);
        EXPECT_EQ(Ticked(), (List{b->GetRainfall()}));
    }
    EXPECT_EQ(updates, 0);
}

TEST_F(OutputsTreeRules, DoubleClickTicksTheSameSeriesEverywhereAndSwallowsTheNextPress)
{
    a->GetDrainage()->SetCheckState(kCheckStateChecked);
    EXPECT_TRUE(clicks.DoubleClick(a->GetRunoff(), true));
    EXPECT_EQ(Ticked(), (List{a->GetRunoff(), b->GetRunoff()}));
    // The press that follows a double-click does nothing.
    EXPECT_EQ(clicks.Press(LabelPress(a->GetRainfall())), TOutputsPressResult::Nothing);
    EXPECT_EQ(Ticked(), (List{a->GetRunoff(), b->GetRunoff()}));
    EXPECT_EQ(clicks.Press(LabelPress(a->GetRainfall())), TOutputsPressResult::Ticked);
    // Beside a series' caption it ticks nothing.
    EXPECT_FALSE(clicks.DoubleClick(b->GetDrainage(), false));
    EXPECT_EQ(Ticked(), (List{a->GetRainfall()}));
}

TEST_F(OutputsTreeRules, CheckBoxTogglesOneSeriesAndMarksTheRunWhenRecordingChanges)
{
    b->GetRainfall()->SetCheckState(kCheckStateChecked);
    TVELDRANTimeSeriesTreeObject* runoff = a->GetRunoff();
    clicks.CheckBoxPressed(*runoff);
    clicks.Checked(*runoff, kCheckStateChecked);
    clicks.CheckBoxReleased(*runoff);
    EXPECT_EQ(Ticked(), (List{a->GetRunoff(), b->GetRainfall()}));
    EXPECT_EQ(view.GetCheckState(runoff->GetNode()), kCheckStateChecked);
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(updates, 1);
    // Unticking keeps it recorded: the run need not repeat.
    clicks.CheckBoxPressed(*runoff);
    clicks.Checked(*runoff, kCheckStateUnchecked);
    clicks.CheckBoxReleased(*runoff);
    EXPECT_EQ(Ticked(), (List{b->GetRainfall()}));
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(updates, 2);
}

TEST_F(OutputsTreeRules, RadioGroupKeepsOneTicked)
{
    TCaptionTreeObject* group = a->GetInputTimeSeries();
    for (TCustomTreeObject* child : group->GetChildList())
        child->SetCheckType(kCheckTypeRadioButton);
    clicks.Checked(*a->GetRainfall(), kCheckStateChecked);
    clicks.Checked(*a->GetMaxTemp(), kCheckStateChecked);
    EXPECT_EQ(Ticked(), (List{a->GetMaxTemp()}));
    // A plain check box keeps its neighbours.
    clicks.Checked(*a->GetRunoff(), kCheckStateChecked);
    clicks.Checked(*a->GetDrainage(), kCheckStateChecked);
    EXPECT_EQ(Ticked(), (List{a->GetMaxTemp(), a->GetRunoff(), a->GetDrainage()}));
}

TEST_F(OutputsTreeRules, RowTextsWarnOfAllZerosAndLeaveRoomForTheLineSample)
{
    TVELDRANTimeSeriesTreeObject* runoff = a->GetRunoff();
    const QString caption = runoff->GetColumnText(0);
    ASSERT_FALSE(caption.isEmpty());
    EXPECT_EQ(OutputsRowText(*runoff, false), QStringLiteral("   ") + caption);
    EXPECT_EQ(OutputsRowText(*runoff, true), caption);

    // Recorded in a run that wrote nothing but zeros.
    runoff->SetActiveOutput(true);
    a->PrepareSeriesForRun(10);
    runoff->SetHasData(false);
    EXPECT_EQ(OutputsRowText(*runoff, false),
              QStringLiteral("   ") + caption + QStringLiteral("     (WARNING! contains all zeros)"));
    // A series the run did not record warns of nothing.
    a->GetDrainage()->SetHasData(false);
    EXPECT_FALSE(OutputsRowText(*a->GetDrainage(), false).contains(QStringLiteral("WARNING")));
    // Headings are shown as they are, with nothing after them.
    EXPECT_EQ(OutputsRowText(*a->GetTimeSeriesRoot(), false), a->GetTimeSeriesRoot()->GetColumnText(0));
    EXPECT_TRUE(OutputsRowStaticText(*a->GetTimeSeriesRoot(), false).isEmpty());
}

TEST_F(OutputsTreeRules, SeriesLookAndLineSample)
{
    TVELDRANTimeSeriesTreeObject* runoff = a->GetRunoff();
    EXPECT_EQ(OutputsRowLook(*runoff, 2, false).colour, kColourSilver) << "not recorded";
    runoff->SetCheckState(kCheckStateChecked);
    const TOutputsRowLook ticked = OutputsRowLook(*runoff, 2, false);
    EXPECT_EQ(ticked.colour, runoff->GetSeriesColour());
    EXPECT_EQ(ticked.family, QStringLiteral("Arial Black"));
    EXPECT_TRUE(ticked.bold);
    EXPECT_EQ(OutputsRowLook(*runoff, 2, true).colour, 0x808080u) << "the scatter-plot page greys it";
    runoff->SetCheckState(kCheckStateUnchecked);
    EXPECT_EQ(OutputsRowLook(*runoff, 2, false).colour, 0x808080u) << "recorded, not ticked";
    EXPECT_TRUE(OutputsRowLook(*a->GetTimeSeriesRoot(), 0, false).bold);
    EXPECT_EQ(OutputsRowLook(*a->GetWaterBalanceOutputs(), 1, false).colour, 0x008000u);
    // Sizes: a series is 10 points only on a 96 pixels-per-inch screen, 8
    // on any other; a heading's 10 points are adjusted for the screen.
    EXPECT_EQ(OutputsRowLook(*runoff, 2, false, 96).pointSize, 10);
    EXPECT_EQ(OutputsRowLook(*runoff, 2, false, 120).pointSize, 8);
    EXPECT_EQ(OutputsRowLook(*a->GetTimeSeriesRoot(), 0, false, 96).pointSize, 10);
    EXPECT_EQ(OutputsRowLook(*a->GetTimeSeriesRoot(), 0, false, 120).pointSize, 9);
    EXPECT_EQ(OutputsRowLook(*a->GetWaterBalanceOutputs(), 1, false, 144).pointSize, 8);

    const TRect room{10, 0, 23, 20};
    TLineSample flat = OutputsLineSample(*runoff, room);
    EXPECT_EQ(flat.from, (TPoint{10, 10}));
    EXPECT_EQ(flat.to, (TPoint{23, 10}));
    EXPECT_EQ(flat.colour, runoff->GetSeriesColour());
    runoff->SetCumulative(true);
    TLineSample rising = OutputsLineSample(*runoff, room);
    EXPECT_EQ(rising.from, (TPoint{11, 18}));
    EXPECT_EQ(rising.to, (TPoint{22, 2}));
    EXPECT_EQ(OutputsLineSample(*a->GetDrainage(), room).colour, LightenColor(kColourSilver, 0.5));
}

} // namespace
} // namespace qy::test
