// A file of the batch fixture whose include is indented and conditional: it stays where the file has it,
// outside the file's namespace, in its batch as when the file is compiled alone.
#include <gtest/gtest.h>

// clang-format off
#if defined(__linux__)
#  include <sys/resource.h>
#endif
// clang-format on

TEST(ConditionalIncludeFixture, SeesItsConditionalHeader) {
#if defined(__linux__)
    struct rlimit limit = {};
    EXPECT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
#endif
}
