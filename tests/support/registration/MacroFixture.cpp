// The first file of the batch fixture: a macro of its own, which must end with the file.
#include <gtest/gtest.h>

#define VEXO_FIXTURE_MACRO 1

TEST(MacroFixture, DefinesAMacro) {
    EXPECT_EQ(VEXO_FIXTURE_MACRO, 1);
}
