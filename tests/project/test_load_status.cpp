/*
 * Checks how loading progress becomes a percentage, repaint calls and one status text per step.
 * Each test makes steps current in rising order and gives item counts to the current one; two of
 * them also report progress and count the OnRepaint calls.
 */
#include "project/ProjectLoadStatus.h"

#include <gtest/gtest.h>

using namespace qy;

TEST(ProjectLoadStatus, PercentRepaintsAndDoneTexts)
{
    TProjectLoadStatus status;
    int repaints = 0;
    status.OnRepaint = [&] { ++repaints; };

    status.SetStep(0);
    status.SetStepItemCount(1);
    status.SetStep(1);
    status.SetStepItemCount(2);
    // Step 2 is skipped, so its row reads "Loaded 0" below, while the counts given to steps 0 and
    // 1 must survive the move.
    status.SetStep(3);
    EXPECT_EQ(status.GetItemCount(), 1);
    EXPECT_EQ(status.GetItemProgress(), 1);
    EXPECT_EQ(status.GetPercent(), 0);
    status.SetStepItemCount(7);
    // The earlier calls may have repainted already, so only the change made by the next call is
    // compared.
    const int before = repaints;
    status.SetStepItemProgress(3);
    // 3 of 7 items is 42.86 percent, which is cut to 42, not rounded up.
    EXPECT_EQ(status.GetPercent(), 42);
    EXPECT_EQ(repaints, before + 1);
    // Rows before the running step are done; a step never made current shows 0.
    EXPECT_EQ(status.GetStatusText(0), "Loaded 1");
    EXPECT_EQ(status.GetStatusText(1), "Loaded 2");
    EXPECT_EQ(status.GetStatusText(2), "Loaded 0");
    EXPECT_EQ(status.GetStatusText(3), "");
    EXPECT_EQ(status.GetStatusText(4), "");
}

TEST(ProjectLoadStatus, RepaintOnlyWhenThePercentChanges)
{
    TProjectLoadStatus status;
    int repaints = 0;
    status.OnRepaint = [&] { ++repaints; };
    status.SetStep(5);
    EXPECT_EQ(repaints, 1);
    status.SetStepItemCount(3);
    EXPECT_EQ(repaints, 1); // a count does not repaint
    status.SetStepItemProgress(1);
    EXPECT_EQ(status.GetPercent(), 33);
    EXPECT_EQ(repaints, 2);
    status.SetStepItemProgress(1);
    EXPECT_EQ(repaints, 2);

    // A step without items has nothing to divide by and counts as complete: 0 of 0 gives 100
    // percent.
    status.SetStepItemCount(0);
    status.SetStepItemProgress(0);
    EXPECT_EQ(status.GetPercent(), 100);
    EXPECT_EQ(repaints, 3);
    status.SetStepItemProgress(0); // a zero count always repaints
    EXPECT_EQ(repaints, 4);
}

TEST(ProjectLoadStatus, LabelsAndTheLastSteps)
{
    EXPECT_EQ(TProjectLoadStatus::GetStepLabel(0), "Loading project attributes");
    EXPECT_EQ(TProjectLoadStatus::GetStepLabel(14), "Loading batch-process configurations");
    EXPECT_EQ(TProjectLoadStatus::GetStepLabel(19), "Preparing project GUI");
    EXPECT_EQ(TProjectLoadStatus::GetStepLabel(20), "");

    TProjectLoadStatus status;
    status.SetStep(16);
    status.SetStepItemCount(2);
    status.SetStep(19);
    EXPECT_EQ(status.GetStatusText(15), "Loaded 0");
    EXPECT_EQ(status.GetStatusText(16), "Connected 2");
    EXPECT_EQ(status.GetStatusText(17), "Connected 0");
    // Unlike the rows before it, this one ends after the word and its space, with no count.
    EXPECT_EQ(status.GetStatusText(18), "Initialised ");
    EXPECT_EQ(status.GetStatusText(19), ""); // the running step shows its bar
}
