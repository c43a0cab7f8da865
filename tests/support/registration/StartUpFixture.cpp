// The third file of the batch fixture: its start-up sets an environment variable, which would hold for the
// tests of the other files of its executable.
#include <gtest/gtest.h>

#include <cstdlib>

const int kSetAtStartUp = ::setenv("VEXO_START_UP_FIXTURE", "set", 1);

TEST(StartUpFixture, SetsAnEnvironmentVariableAtStartUp) {
    EXPECT_EQ(kSetAtStartUp, 0);
}
