// The second file of the alone check's batch (alone/CMakeLists.txt): it uses <random>, which only the first
// file of its batch includes, so that it compiles in the batch but not alone.
#include <gtest/gtest.h>

TEST(AloneSecondFixture, UsesAHeaderItDoesNotInclude) {
    std::uniform_int_distribution<int> digit(0, 9);
    std::minstd_rand generator(1);
    EXPECT_LE(digit(generator), 9);
}
