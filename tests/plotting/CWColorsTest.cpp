/*
 * Checks CWColors' table of kNumColors fixed colours against a literal list. Each colour is
 * checked as a COLORREF and as a QColor. Indexes outside the table must throw with the expected
 * message and call stack.
 */
#include <gtest/gtest.h>

#include "plotting/CWColors.h"
#include "tests/core/CKArrayTestSupport.h"

namespace {

struct ColorCase {
    int index;
    int red;
    int green;
    int blue;
};

// Rows are listed in index order, and the test requires each row's index to equal its position.
const ColorCase kTable[] = {
    {kColorBlack, 0, 0, 0},        {kColorWhite, 255, 255, 255},     {kColorGray, 128, 128, 128},
    {kColorRed, 255, 0, 0},        {kColorGreen, 0, 160, 50},        {kColorBlue, 0, 0, 255},
    {kColorNavy, 48, 48, 128},     {kColorMediumBlue, 70, 80, 255},  {kColorLightBlue, 120, 140, 255},
    {kColorYellow, 255, 255, 0},   {kColorLightGray, 196, 196, 196}, {kColorDarkGray, 96, 96, 96},
    {kColorOlive, 100, 100, 0},    {kColorCharcoal, 64, 64, 64},     {kColorMediumGreen, 48, 128, 48},
    {kColorDarkGreen, 36, 96, 36}, {kColorOrange, 254, 100, 0},      {kColorBrown, 127, 50, 0}};

}  // namespace

TEST(CWColors, TableHoldsEighteenFixedColoursWithRedInTheLowByte) {
    // A colour added to the table without a row here fails this count.
    ASSERT_EQ(sizeof(kTable) / sizeof(kTable[0]), static_cast<size_t>(kNumColors));
    for (int i = 0; i < kNumColors; i++) {
        const ColorCase& c = kTable[i];
        ASSERT_EQ(c.index, i);
        // COLORREF is laid out 0x00BBGGRR; orange (254, 100, 0) gives 0x000064FE.
        COLORREF expected = static_cast<COLORREF>(c.red) | (static_cast<COLORREF>(c.green) << 8) |
                            (static_cast<COLORREF>(c.blue) << 16);
        EXPECT_EQ(CWColors::GetRGBColor(i), expected) << "index " << i;
        EXPECT_EQ(CWColors::GetQColor(i), QColor(c.red, c.green, c.blue)) << "index " << i;
    }
}

TEST(CWColors, IndexOutsideTheTableFails) {
    // -1 and 18 sit just outside the 18 valid indexes, and 1000 is far outside.
    for (int index : {-1, 18, 1000}) {
        CaughtError caught = CatchError([&] { CWColors::GetRGBColor(index); });
        ASSERT_TRUE(caught.thrown);
        EXPECT_EQ(caught.message, L"Invalid color.");
        EXPECT_EQ(caught.stack, "CWColors::GetRGBColor\n");
    }
    CaughtError caught = CatchError([] { CWColors::GetQColor(18); });
    EXPECT_EQ(caught.message, L"Invalid color.");
    // GetQColor goes through GetRGBColor, so the stack lists both, innermost call first.
    EXPECT_EQ(caught.stack, "CWColors::GetRGBColor\nCWColors::GetQColor\n");
}
