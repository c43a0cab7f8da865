// An executable for the guards' own test (CheckRegistrationTest.cmake): a test of each kind, and one that
// runs only as the child process of another.
#include <gtest/gtest.h>

TEST(RegisteredSuite, IsRegistered) {}
TEST(RegisteredSuite, DISABLED_RunsOnlyAsAChild) {}

class ParamSuite : public ::testing::TestWithParam<int> {};
TEST_P(ParamSuite, RunsEachParameter) {}
INSTANTIATE_TEST_SUITE_P(Cases, ParamSuite, ::testing::Values(1, 2));

template <typename T>
class TypedSuite : public ::testing::Test {};
using Types = ::testing::Types<int, float>;
TYPED_TEST_SUITE(TypedSuite, Types);
TYPED_TEST(TypedSuite, RunsEachType) {}

template <typename T>
class TypedParamSuite : public ::testing::Test {};
TYPED_TEST_SUITE_P(TypedParamSuite);
TYPED_TEST_P(TypedParamSuite, RunsEachType) {}
REGISTER_TYPED_TEST_SUITE_P(TypedParamSuite, RunsEachType);
INSTANTIATE_TYPED_TEST_SUITE_P(Cases, TypedParamSuite, Types);
