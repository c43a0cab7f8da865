// Fonts of the font factory, and their narrowing to fit texts into a width.
#include "plotting/CWFont.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/qtgui/QtFonts.h"
#include "tests/plotting/GuiTestSupport.h"

namespace {

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new plottest::GuiEnvironment);

int Widest(const QFont& font, const std::vector<std::wstring>& texts) {
    int widest = 0;
    for (const std::wstring& text : texts)
        widest = std::max(widest, QFontMetrics(font).horizontalAdvance(QString::fromStdWString(text)));
    return widest;
}

TEST(CWFont, AFontByPixelHeightIsTheFontFactorys) {
    EXPECT_EQ(CWFont::ByPixelHeight(L"MS Shell Dlg", 18).GetQFont(),
              plat::FontByPixelHeight(L"MS Shell Dlg", 18));
    EXPECT_EQ(CWFont::ByPixelHeight(L"Consolas", 14).GetQFont(), plat::FontByPixelHeight(L"Consolas", 14));
}

// Each step takes 2% off the width; the first that fits is taken, and half the width is the end.
TEST(CWFont, NarrowingStopsAtTheFirstStretchThatFits) {
    const CWFont font = CWFont::ByPixelHeight(L"MS Shell Dlg", 20);
    const std::vector<std::wstring> texts = {L"Range Resolution", L"Max Range"};
    const int natural = Widest(font.GetQFont(), texts);
    struct Case {
        int width;
        bool narrowed;
    };
    const Case cases[] = {
        {natural, false}, {natural + 10, false}, {natural - 1, true}, {natural * 9 / 10, true}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const QFont narrowed = font.NarrowedToFit(texts, c.width).GetQFont();
        const int stretch = narrowed.stretch() == 0 ? 100 : narrowed.stretch();
        EXPECT_EQ(stretch < 100, c.narrowed);
        EXPECT_GE(stretch, 50);
        EXPECT_EQ(stretch % 2, 0);
        if (stretch > 50) {
            EXPECT_LE(Widest(narrowed, texts), c.width);
        }
        if (stretch < 100) {
            QFont wider = narrowed;
            wider.setStretch(stretch + 2);
            EXPECT_GT(Widest(wider, texts), c.width);
        }
        EXPECT_EQ(narrowed.pixelSize(), font.GetQFont().pixelSize());
    }
    // The font it was made from is unchanged.
    EXPECT_EQ(font.GetQFont(), plat::FontByPixelHeight(L"MS Shell Dlg", 20));
}

}  // namespace
