// "Copy Window Image" and "Save Window Image To File" against the test display: what the application
// has drawn in the free client area goes to the clipboard or to the file the user names.
#include <gtest/gtest.h>

// The support header first: Qt's keyword macros would rename its names.
#include "tests/app/MainWndwTestSupport.h"
// clang-format off
#include <QImage>
#include <QPainter>
// clang-format on

#include "plotting/CWImageFile.h"
#include "resources/MainMenu.h"

using namespace mainwndwtest;

namespace {

// An 800 x 800 frame under a 22-pixel menu bar: a client of 800 x 778, less the 30-pixel toolbar at the
// top and the 22-pixel status bar at the bottom.
constexpr int kFreeWidth = 800;
constexpr int kFreeHeight = 778 - 30 - 22;
constexpr uint32_t kMarker = 0xFF123456u;

struct MainWndwImage : MainWndwFixture {
    // Draws a marker at client (5, 40), which is (5, 10) of the free client area.
    void DrawMarker() {
        auto image = std::make_shared<plat::PixelBuffer>(800, 778, 0xFFFFFFFFu);
        image->Bits()[40 * 800 + 5] = kMarker;
        display.PostImage(hwnd, image, plat::POINT{0, 0});
    }
    std::vector<std::wstring> ErrorTexts() {
        std::vector<std::wstring> texts;
        for (const auto& w : display.WindowsWithTemplate("ErrorDialog"))
            for (const auto& [id, lines] : w.listItems)
                texts.insert(texts.end(), lines.begin(), lines.end());
        return texts;
    }
};

}  // namespace

TEST_F(MainWndwImage, CopyPutsTheFreeClientAreaOnTheClipboard) {
    Main()->SetImageCopyPause(0);
    DrawMarker();
    Command(res::kCmdCopyWindowImage);
    ASSERT_TRUE(WaitUntil([&] { return display.ClipboardImage() != nullptr; }));
    plat::SharedImage copy = display.ClipboardImage();
    EXPECT_EQ(copy->Width(), kFreeWidth);
    EXPECT_EQ(copy->Height(), kFreeHeight);
    EXPECT_EQ(copy->Pixel(5, 10), kMarker);
    EXPECT_EQ(copy->Pixel(6, 10), 0xFFFFFFFFu);
}

// The dialog offers the four image types with PNG chosen and "Ambrel Vexo.png" named; the chosen
// type's extension is added to a name without it, and the file holds the grab.
TEST_F(MainWndwImage, SaveAsksForANameAndWritesTheGrab) {
    DrawMarker();
    display.HoldModals(true);
    Command(res::kCmdSaveWindowImage);
    ASSERT_TRUE(WaitUntil([&] { return !display.OpenRequests().empty(); }));
    const auto request = display.OpenRequests().front();
    EXPECT_EQ(request.file.fileName, L"Ambrel Vexo.png");
    EXPECT_EQ(request.file.filters, ImageFileFilters());
    EXPECT_EQ(request.file.filterIndex, 4);
    EXPECT_EQ(request.file.capacity, 260);
    EXPECT_TRUE(request.file.save);
    EXPECT_TRUE(request.file.overwritePrompt);
    EXPECT_EQ(request.file.owner, 0u);
    std::filesystem::create_directories(root);
    ASSERT_TRUE(display.AnswerFileDialog(request.requestId, true, (root / "shot.PNG").wstring(), 4));
    const std::filesystem::path saved = root / "shot.PNG.png";
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(saved); }));
    Fence();
    QImage image(QString::fromStdWString(saved.wstring()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), kFreeWidth);
    EXPECT_EQ(image.height(), kFreeHeight);
    EXPECT_EQ(image.pixel(5, 10), kMarker);
    EXPECT_EQ(image.pixel(6, 10), 0xFFFFFFFFu);
    EXPECT_EQ(ErrorDialogs(), 0u);
}

// The grab is saved as it is seen, over white: what the application left transparent is white, what it
// half covered is blended with white.
TEST_F(MainWndwImage, TheSavedImageIsTheGrabOverWhite) {
    auto drawn = std::make_shared<plat::PixelBuffer>(800, 778, 0xFF204060u);
    drawn->Bits()[40 * 800 + 5] = 0x80FF0000u;
    drawn->Bits()[40 * 800 + 6] = 0x00000000u;
    drawn->Bits()[41 * 800 + 5] = 0x40102030u;
    display.PostImage(hwnd, drawn, plat::POINT{0, 0});
    std::filesystem::create_directories(root);
    plat::HeadlessDisplay::FileDialogScript script;
    script.path = (root / "over.png").wstring();
    display.ScriptFileDialog(script);
    Command(res::kCmdSaveWindowImage);
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(root / "over.png"); }));
    Fence();
    QImage saved(QString::fromStdWString((root / "over.png").wstring()));
    ASSERT_FALSE(saved.isNull());
    saved = saved.convertToFormat(QImage::Format_RGB32);

    QImage reference(kFreeWidth, kFreeHeight, QImage::Format_RGB32);
    reference.fill(Qt::white);
    QPainter painter(&reference);
    painter.drawImage(0, -30,
                      QImage(reinterpret_cast<const uchar*>(drawn->Bits()), drawn->Width(), drawn->Height(),
                             drawn->Stride(), QImage::Format_ARGB32));
    painter.end();
    EXPECT_EQ(saved, reference);
    EXPECT_EQ(saved.pixel(6, 10), 0xFFFFFFFFu);
    EXPECT_EQ(saved.pixel(7, 10), 0xFF204060u);
    EXPECT_EQ(qRed(saved.pixel(5, 10)), 0xFF);
    EXPECT_NEAR(qGreen(saved.pixel(5, 10)), 0x7F, 1);
    EXPECT_EQ(ErrorDialogs(), 0u);
}

TEST_F(MainWndwImage, ACancelledDialogWritesNothing) {
    plat::HeadlessDisplay::FileDialogScript script;
    script.cancel = true;
    display.ScriptFileDialog(script);
    Command(res::kCmdSaveWindowImage);
    Fence();
    EXPECT_FALSE(std::filesystem::exists(root / "Ambrel Vexo.png"));
    EXPECT_EQ(ErrorDialogs(), 0u);
}

// A file that cannot be written is reported, not passed over as if saved.
TEST_F(MainWndwImage, AFailedSaveIsReported) {
    plat::HeadlessDisplay::FileDialogScript script;
    script.path = (root / "no such folder" / "shot.png").wstring();
    display.ScriptFileDialog(script);
    Command(res::kCmdSaveWindowImage);
    ASSERT_TRUE(WaitUntil([&] {
        for (const std::wstring& text : ErrorTexts())
            if (text.find(L"Error saving image file.") != std::wstring::npos)
                return true;
        return false;
    }));
    EXPECT_FALSE(std::filesystem::exists(root / "no such folder"));
}
