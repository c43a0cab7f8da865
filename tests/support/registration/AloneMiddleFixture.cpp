// A file in the middle of the alone check's batch (alone/CMakeLists.txt): it uses <random>, which only the
// first file of its batch includes, so that it compiles in the batch but not alone.
#include <gtest/gtest.h>

TEST(AloneMiddleFixture, UsesAHeaderItDoesNotInclude) {
    std::bernoulli_distribution coin(0.5);
    std::minstd_rand generator(1);
    EXPECT_LE(static_cast<int>(coin(generator)), 1);
}
