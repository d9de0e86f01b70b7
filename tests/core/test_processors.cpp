/*
 * Checks that the usable processor count follows the process's affinity and returns to its first
 * value afterwards.
 */
#include "ProcessorAffinity.h"

#include "core/Processors.h"

#include <gtest/gtest.h>
#include <thread>

using namespace qy;

TEST(Processors, CountFollowsTheProcessorsTheProcessMayRunOn)
{
    const int all = UsableProcessorCount();
    EXPECT_GE(all, 1);
    // hardware_concurrency may return 0 when unknown; max keeps the bound at 1.
    EXPECT_LE(all, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    for (int allowed : {1, 2}) {
        test::ProcessorAffinityScope scope(allowed);
        if (!scope.Applied())
            continue;
        EXPECT_EQ(UsableProcessorCount(), allowed);
    }
    EXPECT_EQ(UsableProcessorCount(), all);
}
