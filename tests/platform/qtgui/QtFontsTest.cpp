#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <set>

#include "platform/qtgui/QtFonts.h"

namespace {

class QtFontsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (QGuiApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "QtFontsTest";
            static char* argv[] = {name, nullptr};
            static QGuiApplication app(argc, argv);
        }
    }
};

// The distinct colours of black text drawn on white.
size_t ColoursOfText(const QFont& font) {
    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(4, 40), QStringLiteral("Ag 12.5 kHz /W"));
    }
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y++) {
        for (int x = 0; x < image.width(); x++) {
            colours.insert(image.pixel(x, y));
        }
    }
    return colours.size();
}

}  // namespace

TEST_F(QtFontsTest, WindowsFacesMapToInstalledOnes) {
    const struct {
        const wchar_t* face;
        const char* family;
    } cases[] = {{L"MS Shell Dlg", "DejaVu Sans"},
                 {L"Microsoft Sans Serif", "DejaVu Sans"},
                 {L"Consolas", "DejaVu Sans Mono"},
                 {L"DejaVu Serif", "DejaVu Serif"}};
    for (const auto& c : cases) {
        EXPECT_EQ(plat::InstalledFace(c.face).toStdString(), c.family);
        // The face is installed: the font matches it exactly.
        EXPECT_EQ(QFontInfo(plat::FontByPointSize(c.face, 8)).family().toStdString(), c.family);
    }
}

TEST_F(QtFontsTest, TextIsDrawnWithoutAntialiasing) {
    for (const QFont& font :
         {plat::FontByPointSize(L"MS Shell Dlg", 8), plat::FontByPixelHeight(L"Consolas", 14),
          plat::FontByPixelHeight(L"Microsoft Sans Serif", 20, QFont::Bold)}) {
        EXPECT_EQ(font.styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
        EXPECT_EQ(ColoursOfText(font), 2u);
    }
}

TEST_F(QtFontsTest, PixelHeightIsTheCellOrTheCharacterHeight) {
    for (int height : {10, 14, 16, 18, 20, 40}) {
        // A positive height is the cell: the largest font whose ascent plus descent fits it.
        QFont cell = plat::FontByPixelHeight(L"MS Shell Dlg", height);
        EXPECT_LE(QFontMetrics(cell).height(), height) << height;
        QFont larger = cell;
        larger.setPixelSize(cell.pixelSize() + 1);
        EXPECT_GT(QFontMetrics(larger).height(), height) << height;
        // A negative one is the em.
        EXPECT_EQ(plat::FontByPixelHeight(L"MS Shell Dlg", -height).pixelSize(), height);
    }
    EXPECT_EQ(plat::FontByPixelHeight(L"MS Shell Dlg", 0).pixelSize(), 13);
    EXPECT_EQ(plat::FontByPointSize(L"Consolas", 0).pointSize(), 1);
    EXPECT_EQ(plat::FontByPointSize(L"Consolas", 7, QFont::Bold).weight(), QFont::Bold);
}

TEST_F(QtFontsTest, CellHeightEstimateMatchesTheMetrics) {
    // Without a GUI application the factory estimates the em; with one it measures. Both agree on the
    // heights the windows use.
    for (int height : {10, 14, 16, 18, 20}) {
        QFont font = plat::FontByPixelHeight(L"MS Shell Dlg", height);
        EXPECT_EQ(font.pixelSize(), std::lround(height * 2048.0 / 2384.0)) << height;
    }
}
