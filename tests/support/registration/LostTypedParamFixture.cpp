// A suite of two type-parameterised tests of which one is left out of the compile while the other is built.
// The part left out holds the test and the registration that names it, as it must for the file to compile;
// the registration without it is compiled instead.
#include <gtest/gtest.h>

template <typename T>
class LostTypedParamSuite : public ::testing::Test {};
TYPED_TEST_SUITE_P(LostTypedParamSuite);

TYPED_TEST_P(LostTypedParamSuite, IsBuilt) {}

#if 0
TYPED_TEST_P(LostTypedParamSuite, IsLeftOut) {}
REGISTER_TYPED_TEST_SUITE_P(LostTypedParamSuite, IsBuilt, IsLeftOut);
#else
REGISTER_TYPED_TEST_SUITE_P(LostTypedParamSuite, IsBuilt);
#endif

using Types = ::testing::Types<int, float>;
INSTANTIATE_TYPED_TEST_SUITE_P(Cases, LostTypedParamSuite, Types);
