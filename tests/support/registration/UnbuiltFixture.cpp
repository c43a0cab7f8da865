// A test file that the registration checks' own test names but that no executable compiles.
#include <gtest/gtest.h>

TEST(UnbuiltSuite, IsInNoExecutable) {}
