// The main of the headless test programs: GoogleTest in a private home (see
// PrivateHome.h), so that what the tests save as the user's settings never
// reaches the real user's.

#include "PrivateHome.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const QTemporaryDir home;
    if (!qy::test::UsePrivateHome(home))
        return 1;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
