// A suite of two value-parameterised tests of which one is left out of the compile, as a part of a file that
// a condition leaves out, while the other is built: the lost-test guard must miss it all the same.
#include <gtest/gtest.h>

class LostParamSuite : public ::testing::TestWithParam<int> {};

TEST_P(LostParamSuite, IsBuilt) {}

#if 0
TEST_P(LostParamSuite, IsLeftOut) {}
#endif

INSTANTIATE_TEST_SUITE_P(Cases, LostParamSuite, ::testing::Values(1, 2));
