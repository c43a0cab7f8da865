// The second file of the batch fixture: it does not compile where the first file's macro reaches it, and its
// anonymous namespace is its own.
#include <gtest/gtest.h>

#ifdef VEXO_FIXTURE_MACRO
#error "a macro that the file before this one defined reached it in their batch"
#endif

namespace {
constexpr int kOwnValue = 2;
}  // namespace

TEST(MacroFreeFixture, SeesNoMacroOfAnotherFile) {
    EXPECT_EQ(kOwnValue, 2);
}
