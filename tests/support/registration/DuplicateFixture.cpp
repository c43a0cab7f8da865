// A file of a batch fixture that defines a test of the same name as another file of its batch.
#include <gtest/gtest.h>

TEST(MacroFreeFixture, SeesNoMacroOfAnotherFile) {}
