// An executable for the registration checks' own test (CheckRegistrationTest.cmake): a test of each kind,
// one that the test gives no filter, and one whose instantiation prefix is another suite's name.
#include <gtest/gtest.h>

TEST(RegisteredSuite, IsRegistered) {}

class ParamSuite : public ::testing::TestWithParam<int> {};
TEST_P(ParamSuite, RunsEachParameter) {}
INSTANTIATE_TEST_SUITE_P(Cases, ParamSuite, ::testing::Values(1, 2));

template <typename T>
class TypedSuite : public ::testing::Test {};
using Types = ::testing::Types<int, float>;
TYPED_TEST_SUITE(TypedSuite, Types);
TYPED_TEST(TypedSuite, RunsEachType) {}

TEST(StraySuite, IsInNoFilterButItsOwn) {}

class PrefixedSuite : public ::testing::TestWithParam<int> {};
TEST_P(PrefixedSuite, RunsUnderAnotherSuitesName) {}
INSTANTIATE_TEST_SUITE_P(RegisteredSuite, PrefixedSuite, ::testing::Values(1));
