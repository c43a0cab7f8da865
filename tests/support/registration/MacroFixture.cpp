// The first file of the batch fixture: a macro of its own, which must end with the file, a name of its own in
// its anonymous namespace, which another file of the batch defines too, and <random>, which a later file of
// the batch uses without including it.
#include <gtest/gtest.h>

#include <random>

#define VEXO_FIXTURE_MACRO 1

namespace {
constexpr int kOwnValue = 1;
}  // namespace

TEST(MacroFixture, DefinesAMacro) {
    std::minstd_rand generator(VEXO_FIXTURE_MACRO);
    EXPECT_NE(generator(), 0u);
    EXPECT_EQ(kOwnValue, VEXO_FIXTURE_MACRO);
}
