// A file of the batch fixture that lacks an include: it uses <random>, which only the file before it in its
// batch includes, so that it compiles in the batch but not alone.
#include <gtest/gtest.h>

TEST(MissingIncludeFixture, UsesAHeaderItDoesNotInclude) {
    std::mt19937 generator(1);
    EXPECT_NE(generator(), 0u);
}
