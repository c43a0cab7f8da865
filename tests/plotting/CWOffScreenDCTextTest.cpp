// Text on the surface in a font of the font factory, against QPainter and QFontMetrics on the same pixels.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>

#include <set>

#include "plotting/CWColors.h"
#include "plotting/CWFont.h"
#include "plotting/CWOffScreenDC.h"
#include "tests/plotting/GuiTestSupport.h"

namespace {

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new plottest::GuiEnvironment);

// Gathers every distinct pixel value by visiting each row and column, so that a comparison with an
// exact two-colour set fails if any smoothing shade is present.
std::set<QRgb> Colours(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y++) {
        for (int x = 0; x < image.width(); x++) {
            colours.insert(image.pixel(x, y));
        }
    }
    return colours;
}

TEST(CWOffScreenDCText, TextIsDrawnAndMeasuredAsQPainterDoesOnTheSurface) {
    const CWFont font = CWFont::ByPixelHeight(L"MS Shell Dlg", 16);
    // The last text is a single space: it puts no ink on the surface, yet it must still compare
    // equal to the reference and have a positive width.
    const std::wstring texts[] = {L"Range at Peak", L"9.993 usec", L" "};
    for (const std::wstring& text : texts) {
        CWOffScreenDC surface;
        surface.Initialize(160, 24);
        surface.DrawText(5, 14, text, font, kColorRed);

        // The reference is the same size and is filled white before drawing, so the image
        // comparison also checks what the surface holds where no text was drawn.
        QImage reference(160, 24, QImage::Format_RGB32);
        reference.fill(QColor(255, 255, 255));
        QPainter painter(&reference);
        painter.setFont(font.GetQFont());
        painter.setPen(QColor(255, 0, 0));
        painter.drawText(5, 14, QString::fromStdWString(text));
        painter.end();
        // The metrics are built against the reference image, so the width and ascent are measured
        // for the same kind of paint device as the surface.
        const QFontMetrics metrics(font.GetQFont(), &reference);

        EXPECT_EQ(surface.GetImage(), reference);
        EXPECT_EQ(surface.GetTextWidth(text, font), metrics.horizontalAdvance(QString::fromStdWString(text)));
        EXPECT_GT(surface.GetTextWidth(text, font), 0);
        EXPECT_EQ(surface.GetAscent(font), metrics.ascent());
    }
}

TEST(CWOffScreenDCText, TextIsUnantialiasedAndLeavesThePaintersStateAsItWas) {
    CWOffScreenDC surface;
    surface.Initialize(160, 24);
    QPainter* dc = surface.GetDC();
    // A blue pen and an opaque background are set on the surface's own painter before DrawText, so
    // the checks after it show that DrawText puts them back rather than leaving its own colour or
    // mode behind.
    dc->setPen(QColor(0, 0, 255));
    dc->setBackgroundMode(Qt::OpaqueMode);
    const QFont before = dc->font();
    surface.DrawText(5, 16, L"Chirp Bandwidth", CWFont::ByPixelHeight(L"MS Shell Dlg", 20), kColorBlack);
    EXPECT_EQ(Colours(surface.GetImage()), (std::set<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0)}));
    EXPECT_EQ(dc->pen().color(), QColor(0, 0, 255));
    EXPECT_EQ(dc->backgroundMode(), Qt::OpaqueMode);
    EXPECT_EQ(dc->font(), before);
}

}  // namespace
