// A file whose test the compiler places a line above its macro, as a batch's #line one too low would.
#include <gtest/gtest.h>

#line 4
TEST(MisplacedLineSuite, IsListedALineAbove) {}
