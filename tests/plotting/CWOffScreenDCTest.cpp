/*
 * Tests CWOffScreenDC, an off-screen RGB surface drawn on through the QPainter that GetDC returns.
 * The tests cover initialisation to white, size checks, clearing by colour-table index, and
 * resizing under the same painter. They also cover blitting onto another painter, and the pixel
 * buffers handed out by ShareImage, which later drawing never changes and which are reused once
 * released. The rest cover aliased drawing, alpha blending of a PixelBuffer, text without a font
 * database, and saving to a file whose extension picks the format. A surface has no painter and
 * shares no image until Initialize succeeds.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <QPainter>

#include <filesystem>
#include <set>
#include <string>

#include "plotting/CWColors.h"
#include "plotting/CWFont.h"
#include "plotting/CWOffScreenDC.h"
#include "tests/core/CKArrayTestSupport.h"

namespace {

// qRgb sets alpha to 0xFF, matching the opaque pixels that GetImage returns.
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);

}  // namespace

TEST(CWOffScreenDC, InitializeMakesAWhiteSurface) {
    CWOffScreenDC surface;
    // A surface that was never initialised has no painter.
    EXPECT_EQ(surface.GetDC(), nullptr);
    surface.Initialize(8, 5);
    ASSERT_NE(surface.GetDC(), nullptr);
    QImage image = surface.GetImage();
    EXPECT_EQ(image.width(), 8);
    EXPECT_EQ(image.height(), 5);
    EXPECT_EQ(image.pixel(0, 0), kWhite);
    EXPECT_EQ(image.pixel(7, 4), kWhite);
}

TEST(CWOffScreenDC, SizeChecks) {
    CWOffScreenDC surface;
    struct Case {
        int width;
        int height;
        const wchar_t* initialize;
        const wchar_t* setSize;
    };
    // For a height of 0 the two methods word their errors differently: Initialize speaks of rows,
    // SetSize of height.
    const Case cases[] = {{0, 5, L"Invalid width.", L"Invalid width."},
                          {-3, 5, L"Invalid width.", L"Invalid width."},
                          {5, 0, L"Invalid number of rows.", L"Invalid height."}};
    for (const Case& c : cases) {
        CaughtError caught = CatchError([&] { surface.Initialize(c.width, c.height); });
        EXPECT_EQ(caught.message, c.initialize);
        EXPECT_EQ(caught.stack, "CWOffScreenDC::Initialize\n");
    }
    surface.Initialize(4, 3);
    for (const Case& c : cases) {
        CaughtError caught = CatchError([&] { surface.SetSize(c.width, c.height); });
        EXPECT_EQ(caught.message, c.setSize);
        EXPECT_EQ(caught.stack, "CWOffScreenDC::SetSize\n");
    }
    EXPECT_EQ(surface.GetWidth(), 4);
    EXPECT_EQ(surface.GetHeight(), 3);
}

TEST(CWOffScreenDC, ClearUsesTheColourTable) {
    CWOffScreenDC surface;
    surface.Initialize(6, 4);
    surface.Clear(kColorRed);
    EXPECT_EQ(surface.GetImage().pixel(5, 3), kRed);
    CaughtError caught = CatchError([&] { surface.Clear(18); });
    EXPECT_EQ(caught.message, L"Invalid color.");
    EXPECT_EQ(caught.stack, "CWColors::GetRGBColor\nCWColors::GetQColor\nCWOffScreenDC::Clear\n");
    EXPECT_EQ(surface.GetImage().pixel(0, 0), kRed);
    // Here the window colour comes out as white.
    surface.ClearToWindowColor();
    EXPECT_EQ(surface.GetImage().pixel(0, 0), kWhite);
}

TEST(CWOffScreenDC, SetSizeKeepsTheSameSizeAndClearsANewOne) {
    CWOffScreenDC surface;
    surface.Initialize(6, 4);
    QPainter* dc = surface.GetDC();
    dc->fillRect(2, 1, 1, 1, QColor(255, 0, 0));
    // Setting the current size again keeps the drawn pixel.
    surface.SetSize(6, 4);
    EXPECT_EQ(surface.GetImage().pixel(2, 1), kRed);
    // A new size clears to white but keeps the same painter object.
    surface.SetSize(9, 7);
    EXPECT_EQ(surface.GetDC(), dc);  // the same painter draws on the new surface
    QImage image = surface.GetImage();
    EXPECT_EQ(image.size(), QSize(9, 7));
    EXPECT_EQ(image.pixel(2, 1), kWhite);
    // The painter taken before the resize now draws on the 9 x 7 surface.
    dc->fillRect(8, 6, 1, 1, QColor(255, 0, 0));
    EXPECT_EQ(surface.GetImage().pixel(8, 6), kRed);
}

TEST(CWOffScreenDC, BlitCopiesTheWholeSurfaceOrAPart) {
    CWOffScreenDC surface;
    surface.Initialize(4, 3);
    surface.Clear(kColorRed);
    QImage target(10, 10, QImage::Format_RGB32);
    target.fill(qRgb(0, 0, 0));
    {
        QPainter painter(&target);
        // Blit takes the target painter, the destination x and y, then width and height; 0, 0
        // copies the whole 4 x 3 surface.
        surface.Blit(&painter, 2, 3, 0, 0);  // whole surface at (2, 3)
        // A null painter is accepted and draws nothing, as the pixel check below confirms.
        surface.Blit(nullptr, 0, 0, 0, 0);
        surface.Blit(&painter, 7, 0, 2, 1);  // 2 x 1 at (7, 0)
    }
    for (int y = 0; y < 10; y++) {
        for (int x = 0; x < 10; x++) {
            bool whole = x >= 2 && x < 6 && y >= 3 && y < 6;
            bool part = x >= 7 && x < 9 && y == 0;
            EXPECT_EQ(target.pixel(x, y), whole || part ? kRed : qRgb(0, 0, 0)) << x << "," << y;
        }
    }
    // Blitting from a surface that was never initialised must not throw.
    CWOffScreenDC empty;
    QPainter painter(&target);
    empty.Blit(&painter, 0, 0, 0, 0);
}

TEST(CWOffScreenDC, ASharedImageIsNeverWrittenAgain) {
    CWOffScreenDC surface;
    // There is nothing to share before Initialize.
    EXPECT_EQ(surface.ShareImage(), nullptr);
    surface.Initialize(6, 4);
    QPainter* dc = surface.GetDC();
    dc->setPen(QColor(255, 0, 0));
    // The translation moves the origin, so the point drawn at (0, 0) lands on pixel (2, 1).
    dc->translate(2, 1);
    dc->drawPoint(0, 0);  // (2, 1)
    plat::SharedImage shared = surface.ShareImage();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->Width(), 6);
    EXPECT_EQ(shared->Height(), 4);
    // Shared pixels read as 0xAARRGGBB with opaque alpha.
    EXPECT_EQ(shared->Pixel(2, 1), 0xFFFF0000u);

    // The same painter goes on with its pen and transform, on the same pixels, elsewhere in memory.
    EXPECT_EQ(surface.GetDC(), dc);
    dc->drawPoint(1, 1);  // (3, 2)
    QImage after = surface.GetImage();
    EXPECT_EQ(after.pixel(2, 1), kRed);
    EXPECT_EQ(after.pixel(3, 2), kRed);
    // The shared buffer keeps white at (3, 2) even though the painter drew there after sharing.
    EXPECT_EQ(shared->Pixel(3, 2), 0xFFFFFFFFu);
    // Clearing, resizing and filling must not reach the shared buffer, which still holds only the
    // one red point.
    surface.Clear(kColorRed);
    surface.SetSize(3, 3);
    surface.GetDC()->fillRect(0, 0, 3, 3, QColor(0, 0, 255));
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 6; x++) {
            EXPECT_EQ(shared->Pixel(x, y), x == 2 && y == 1 ? 0xFFFF0000u : 0xFFFFFFFFu) << x << "," << y;
        }
    }
}

TEST(CWOffScreenDC, AReleasedImageIsReused) {
    CWOffScreenDC surface;
    surface.Initialize(5, 5);
    plat::SharedImage first = surface.ShareImage();
    const plat::PixelBuffer* memory = first.get();
    plat::SharedImage second = surface.ShareImage();
    // A buffer that is still held is never handed out again.
    EXPECT_NE(second.get(), memory);
    // Dropping the only reference frees that buffer for the surface to reuse.
    first.reset();  // the display has shown a newer one
    surface.GetDC()->fillRect(1, 1, 1, 1, QColor(255, 0, 0));
    plat::SharedImage third = surface.ShareImage();
    plat::SharedImage fourth = surface.ShareImage();
    // The released buffer became the painter's after the third hand-out, and was handed out fourth.
    EXPECT_EQ(fourth.get(), memory);
    EXPECT_NE(third.get(), memory);
    EXPECT_EQ(third->Pixel(1, 1), 0xFFFF0000u);
    // The second buffer was shared before the fill, so its (1, 1) stays white.
    EXPECT_EQ(second->Pixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(fourth->Pixel(1, 1), 0xFFFF0000u);
}

TEST(CWOffScreenDC, DrawsWithoutAntialiasing) {
    CWOffScreenDC surface;
    surface.Initialize(40, 40);
    QPainter* dc = surface.GetDC();
    // A one-pixel black pen on white should leave only those two colours if no blend shades are
    // drawn.
    dc->setPen(QPen(QColor(0, 0, 0), 1));
    dc->drawLine(3, 5, 37, 29);
    dc->drawEllipse(5, 5, 25, 17);
    std::set<QRgb> colours;
    QImage image = surface.GetImage();
    for (int y = 0; y < image.height(); y++) {
        for (int x = 0; x < image.width(); x++) {
            colours.insert(image.pixel(x, y));
        }
    }
    EXPECT_EQ(colours, (std::set<QRgb>{kWhite, qRgb(0, 0, 0)}));
}

TEST(CWOffScreenDC, AnImageIsLaidOverTheSurfaceByItsAlpha) {
    CWOffScreenDC surface;
    surface.Initialize(5, 3);
    // PixelBuffer(width, height, fill) gives three opaque red pixels; the next lines make the
    // middle one fully transparent and the last one black at alpha 0x80.
    plat::PixelBuffer image(3, 1, 0xFFFF0000u);
    image.Bits()[1] = 0x00000000u;
    image.Bits()[2] = 0x80000000u;
    // Drawn at (1, 1), the buffer covers x 1 to 3 on row 1 only, so its neighbours must stay
    // white.
    surface.DrawImage(image, 1, 1);
    const QImage drawn = surface.GetImage();
    EXPECT_EQ(drawn.pixel(0, 1), kWhite);
    EXPECT_EQ(drawn.pixel(1, 1), kRed);
    EXPECT_EQ(drawn.pixel(2, 1), kWhite);
    // Black at alpha 0x80 over white leaves about 255 * (1 - 128/255) = 127 = 0x7F, allowing one
    // step of rounding. Red equal to blue shows a grey result.
    EXPECT_NEAR(qRed(drawn.pixel(3, 1)), 0x7F, 1);
    EXPECT_EQ(qRed(drawn.pixel(3, 1)), qBlue(drawn.pixel(3, 1)));
    EXPECT_EQ(drawn.pixel(4, 1), kWhite);
    EXPECT_EQ(drawn.pixel(1, 0), kWhite);
    EXPECT_EQ(drawn.pixel(1, 2), kWhite);
}

// This program has no GUI application, so no font database.
TEST(CWOffScreenDC, WithoutAFontDatabaseTextDrawsNothingAndMeasuresZero) {
    CWOffScreenDC surface;
    surface.Initialize(60, 30);
    const CWFont font = CWFont::ByPixelHeight(L"MS Shell Dlg", 16);
    surface.DrawText(2, 20, L"Range", font, kColorBlack);
    const QImage drawn = surface.GetImage();
    std::set<QRgb> colours;
    for (int y = 0; y < drawn.height(); y++) {
        for (int x = 0; x < drawn.width(); x++) {
            colours.insert(drawn.pixel(x, y));
        }
    }
    EXPECT_EQ(colours, std::set<QRgb>{kWhite});
    // Without fonts, measuring a text width or an ascent also gives zero.
    EXPECT_EQ(surface.GetTextWidth(L"Range", font), 0);
    EXPECT_EQ(surface.GetAscent(font), 0);
    // kNumColors is one past the table; the colour is still checked even though no text can be
    // drawn.
    CaughtError caught = CatchError([&] { surface.DrawText(2, 20, L"Range", font, kNumColors); });
    EXPECT_EQ(caught.message, L"Invalid color.");
    EXPECT_EQ(caught.stack, "CWColors::GetRGBColor\nCWColors::GetQColor\nCWOffScreenDC::DrawText\n");
}

TEST(CWOffScreenDC, SaveImageFileWritesTheSurfaceInTheFormatOfTheExtension) {
    // The folder name carries the process id, so concurrent test runs do not share files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vexo_offscreen_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    CWOffScreenDC surface;
    // A surface that was never initialised writes nothing.
    EXPECT_FALSE(surface.SaveImageFile((dir / "none.png").wstring()));
    surface.Initialize(7, 4);
    surface.GetDC()->fillRect(2, 1, 3, 2, QColor(255, 0, 0));
    ASSERT_TRUE(surface.SaveImageFile((dir / "table.png").wstring()));
    // PNG is lossless, so the file read back equals the surface once converted to RGB32.
    EXPECT_EQ(
        QImage(QString::fromStdString((dir / "table.png").string())).convertToFormat(QImage::Format_RGB32),
        surface.GetImage());
    // An extension that names no image format is refused, and no file is created.
    EXPECT_FALSE(surface.SaveImageFile((dir / "table.txt").wstring()));
    EXPECT_FALSE(std::filesystem::exists(dir / "table.txt"));
    std::filesystem::remove_all(dir);
}
