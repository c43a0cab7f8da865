// Image files: the four formats written and read back, the GIF colour reduction, failures, and the
// extension rule of the save commands.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/Text.h"
#include "platform/qtgui/QtFonts.h"
#include "plotting/CWImageFile.h"
#include "tests/plotting/GuiTestSupport.h"
#include "tests/support/NameSupport.h"

namespace {

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new plottest::GuiEnvironment);

// 64 x 48 in flat 16 x 16 blocks of 12 colours, so that even JPEG keeps them closely.
QImage Blocks() {
    QImage image(64, 48, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 255, 255), qRgb(0, 0, 0),     qRgb(255, 0, 0),    qRgb(0, 128, 0),
                            qRgb(0, 0, 255),     qRgb(255, 255, 0), qRgb(0, 255, 255),  qRgb(128, 128, 128),
                            qRgb(255, 128, 0),   qRgb(64, 0, 128),  qRgb(200, 150, 90), qRgb(10, 220, 100)};
    for (int y = 0; y < image.height(); y++) {
        for (int x = 0; x < image.width(); x++) {
            image.setPixel(x, y, colours[(y / 16) * 4 + x / 16]);
        }
    }
    return image;
}

int MaxChannelDifference(QRgb a, QRgb b) {
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

class CWImageFileTest : public testing::Test {
protected:
    std::wstring Path(const QString& name) const { return QDir(dir.path()).filePath(name).toStdWString(); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(CWImageFileTest, EachFormatReadsBack) {
    const struct {
        const char* name;
        const char* format;  // as Qt detects it from the content
        int tolerance;
    } cases[] = {{"a.bmp", "bmp", 0},    {"b.BMP", "bmp", 0},   {"c.png", "png", 0},   {"d.Png", "png", 0},
                 {"e.gif", "gif", 0},    {"f.GIF", "gif", 0},   {"g.jpg", "jpeg", 24}, {"h.JPG", "jpeg", 24},
                 {"i.jpeg", "jpeg", 24}, {"j.JpEg", "jpeg", 24}};
    const QImage image = Blocks();
    for (const auto& c : cases) {
        const std::wstring path = Path(QString::fromLatin1(c.name));
        ASSERT_TRUE(SaveImage(image, path)) << c.name;
        // Read by content, not by name, so the format written is the one the extension names.
        QImage back;
        QFile file(QString::fromStdWString(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_TRUE(back.loadFromData(bytes, c.format)) << c.name;
        ASSERT_EQ(back.size(), image.size()) << c.name;
        int worst = 0;
        for (int y = 0; y < image.height(); y++) {
            for (int x = 0; x < image.width(); x++) {
                // JPEG's decoder interpolates the colour between neighbouring blocks at their edges.
                const bool edge = x % 16 < 2 || x % 16 > 13 || y % 16 < 2 || y % 16 > 13;
                if (c.tolerance > 0 && edge) {
                    continue;
                }
                worst = std::max(worst, MaxChannelDifference(back.pixel(x, y), image.pixel(x, y)));
            }
        }
        EXPECT_LE(worst, c.tolerance) << c.name;
        if (std::string(c.format) == "gif") {
            EXPECT_TRUE(bytes.startsWith("GIF89a")) << c.name;
        }
    }
}

TEST_F(CWImageFileTest, AGifOfMoreThan256ColoursTakesTheNearestOfTheColourCube) {
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; y++) {
        for (int x = 0; x < 64; x++) {
            image.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));  // 4096 colours
        }
    }
    const std::wstring path = Path(QStringLiteral("many.gif"));
    ASSERT_TRUE(SaveImage(image, path));
    QImage back(QString::fromStdWString(path));
    ASSERT_EQ(back.size(), image.size());
    // The cube's levels: 6 of red and blue, 7 of green, evenly from 0 to 255.
    auto nearest = [](int value, int levels) {
        int best = 0;
        for (int i = 0; i < levels; i++) {
            const int level = i * 255 / (levels - 1);
            if (std::abs(level - value) < std::abs(best - value)) {
                best = level;
            }
        }
        return best;
    };
    std::set<QRgb> colours;
    for (int y = 0; y < 64; y++) {
        for (int x = 0; x < 64; x++) {
            const QRgb c = image.pixel(x, y);
            EXPECT_EQ(back.pixel(x, y),
                      qRgb(nearest(qRed(c), 6), nearest(qGreen(c), 7), nearest(qBlue(c), 6)))
                << x << "," << y;
            colours.insert(back.pixel(x, y));
        }
    }
    EXPECT_LE(colours.size(), 252u);
}

TEST_F(CWImageFileTest, TextAndLinesDrawnWithTheFontFactoryKeepEveryColourInAGif) {
    QImage image(200, 80, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 0));
    {
        QPainter painter(&image);
        painter.setFont(plat::FontByPixelHeight(L"MS Shell Dlg", 14));
        painter.setPen(qRgb(255, 255, 0));
        painter.drawText(QPoint(5, 20), QStringLiteral("Magnitude (dB) -12.5"));
        painter.setPen(qRgb(0, 255, 0));
        painter.drawLine(3, 70, 190, 30);
    }
    const std::wstring path = Path(QStringLiteral("plot.gif"));
    ASSERT_TRUE(SaveImage(image, path));
    QImage back(QString::fromStdWString(path));
    ASSERT_EQ(back.size(), image.size());
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image);
}

TEST_F(CWImageFileTest, FailuresWriteNothing) {
    const QImage image = Blocks();
    const QString names[] = {QStringLiteral("a.txt"), QStringLiteral("noextension"),
                             QStringLiteral("a.png.txt"), QStringLiteral("missing/folder/a.png")};
    for (const QString& name : names) {
        EXPECT_FALSE(SaveImage(image, Path(name))) << name.toStdString();
    }
    EXPECT_FALSE(SaveImage(QImage(), Path(QStringLiteral("empty.png"))));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// An image is saved under any name the file system takes, written beside it first and renamed over it; a
// longer name is refused, and nothing is left behind.
TEST_F(CWImageFileTest, ANameOfAnyLengthTheFileSystemTakesIsSavedWhole) {
    const QImage image = Blocks();
    for (int bytes : {200, 244, 250, 255}) {
        SCOPED_TRACE(bytes);
        const QString name = QString(bytes - 4, QLatin1Char('i')) + QStringLiteral(".png");
        ASSERT_TRUE(SaveImage(image, Path(name)));
        EXPECT_EQ(QImage(QDir(dir.path()).filePath(name)).size(), image.size());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{name});
        QFile::remove(QDir(dir.path()).filePath(name));
    }
    EXPECT_FALSE(SaveImage(image, Path(QString(256 - 4, QLatin1Char('i')) + QStringLiteral(".png"))));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// A name is the file system's bytes, whatever the locale. Each format is written into a folder of each name,
// listed under the name's bytes (narrow paths, no conversion) and read back from those bytes. A name with a
// byte that is no UTF-8 has no name in Qt: it is refused and nothing is written under another name.
TEST_F(CWImageFileTest, ImagesAreWrittenInAFolderOfEachName) {
    const QImage image = Blocks();
    const std::string root = QFile::encodeName(dir.path()).toStdString();  // ASCII
    for (const std::string& locale : test::NameLocales()) {
        test::LocaleScope scope(locale);
        for (const test::NameCase& name : test::NameCases()) {
            // The name as a folder's, and as the file's in a folder of an ASCII name.
            for (const std::string& folderName :
                 {locale + " " + name.bytes, locale + " ascii " + name.label}) {
                const std::string folder = root + "/" + folderName;
                ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
                std::set<std::string> expected;
                for (const char* extension : {".png", ".bmp", ".jpg", ".gif"}) {
                    SCOPED_TRACE(folderName + "/" + name.label + extension);
                    const std::wstring path =
                        plat::NameToWide(folder + "/") + name.wide + plat::ToWide(extension);
                    EXPECT_EQ(SaveImage(image, path), name.utf8);
                    if (!name.utf8)
                        continue;
                    expected.insert(name.bytes + extension);
                    std::ifstream in(folder + "/" + name.bytes + extension, std::ios::binary);
                    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
                    QImage back;
                    EXPECT_TRUE(back.loadFromData(QByteArray::fromStdString(bytes)));
                    EXPECT_EQ(back.size(), image.size());
                }
                EXPECT_EQ(test::NamesIn(folder), expected);
            }
        }
    }
}

TEST(CWImageFile, TheChosenFiltersExtensionIsAppendedWhenTheNameLacksIt) {
    const struct {
        const wchar_t* name;
        int filter;
        const wchar_t* result;
    } cases[] = {
        {L"scan", 2, L"scan.jpg"},           {L"scan.png", 4, L"scan.png"}, {L"a.png.txt", 4, L"a.png.txt"},
        {L"scan.PNG", 4, L"scan.PNG.png"},   {L"scan", 1, L"scan.bmp"},     {L"scan", 3, L"scan.gif"},
        {L"scan.jpeg", 2, L"scan.jpeg.jpg"}, {L"scan", 0, L"scan"},         {L"scan", 5, L"scan"}};
    for (const auto& c : cases) {
        EXPECT_EQ(AppendImageExtension(c.name, c.filter), c.result) << c.filter;
    }
    const auto& filters = ImageFileFilters();
    ASSERT_EQ(filters.size(), 4u);
    EXPECT_EQ(filters[0].first, L"Bitmap Files (*.bmp)");
    EXPECT_EQ(filters[3].second, L"*.png");
    for (size_t i = 0; i < filters.size(); i++) {
        // Each filter's pattern names the extension its number appends.
        EXPECT_EQ(L"*" + AppendImageExtension(L"", static_cast<int>(i) + 1), filters[i].second);
    }
}
