// The spectrogram window on the Qt display server (offscreen): toolbar 209 docked at the left with the
// current tool's button checked and the cursor the screen shows inside and outside the image for each
// tool; "Print Image..." into a PDF file read back by poppler (one page titled "Spectrogram" in paper
// colours while the screen keeps its own); "Save Image..." through Qt's file dialog at the export size.
#include <QToolBar>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/CKComplex.h"
#include "platform/qt/QtCursors.h"
#include "platform/qt/QtValueWindow.h"
#include "plotting/CWColors.h"
#include "plotting/CWPlotSpgmWndw.h"
#include "resources/SpgmCommands.h"
#include "tests/plotting/PlotQtTestSupport.h"

namespace {

using namespace plotqt;

// A capture of 1 V tones: 100 kHz above the centre for the first half, 200 kHz below for the second.
std::unique_ptr<CKCArrayTD> TwoTones() {
    constexpr int n = 40000;
    constexpr double fs = 1e6;
    std::vector<CKComplex> samples(n);
    for (int i = 0; i < n; ++i) {
        const double f = i < n / 2 ? 1e5 : -2e5;
        const double phase = 2.0 * std::numbers::pi * std::fmod(f * i / fs, 1.0);
        samples[i] = {static_cast<float>(std::cos(phase)), static_cast<float>(std::sin(phase))};
    }
    auto capture = std::make_unique<CKCArrayTD>();
    capture->Set(samples.data(), n, fs, 0.0);
    capture->SetCenterFrequency(1e9);
    return capture;
}

class CWPlotSpgmQt : public PlotWindowQt<CWPlotSpgmWndw> {
protected:
    void SetUp() override {
        PlotWindowQt<CWPlotSpgmWndw>::SetUp();
        ASSERT_TRUE(RunInOwner([this] {
            auto capture = TwoTones();
            wnd->SetInputData(capture.get());
            wnd->Compute();
            wnd->engine.DrawSpgm();
            wnd->Redraw();
            image = wnd->imageRect;
            toolbarWidth = wnd->toolbarWidth;
            exportSize = QSize(wnd->freqAxisRect.right,
                               std::max(wnd->freqAxisRect.bottom, wnd->rbwTextRect.bottom) + 1);
        }));
        ASSERT_GT(RectWidth(image), 10);
        ASSERT_GT(toolbarWidth, 0);
    }
    // The image's rectangle in client coordinates.
    QRect ImageInClient() const {
        return QRect(image.left + toolbarWidth, image.top, RectWidth(image), RectHeight(image));
    }
    // What the screen shows at a point inside the image, once it shows the spectrogram.
    QImage GrabShown() {
        QImage shown;
        PumpQtUntil([&] {
            shown = Grab(hwnd);
            const QRect r = ImageInClient();
            return CountColor(shown, CWColors::GetQColor(10).rgb(), 0, 0, shown.width() - 1,
                              shown.height() - 1) > 0 &&
                   (shown.pixel(r.center()) & 0xFFFFFFu) != 0;
        });
        return shown;
    }

    RECT image{};
    int toolbarWidth = 0;
    QSize exportSize;
};

TEST_F(CWPlotSpgmQt, Toolbar209IsDockedLeftAndTheCursorFollowsTheTool) {
    plat::QtClientArea* client = FrameOf(hwnd)->Client();
    QToolBar* bar = client->ToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
    EXPECT_EQ(bar->geometry().left(), 0);
    EXPECT_EQ(bar->geometry().width(), toolbarWidth);
    // The buttons in order, a separator after the value tool.
    const std::vector<int> buttons = {res::kCmdValueTool, res::kCmdTimeZoomTool, res::kCmdFreqZoomTool,
                                      res::kCmdSpgmBoxZoomTool, res::kCmdAutoLimits};
    for (int id : buttons)
        ASSERT_NE(client->Button(id), nullptr) << id;
    EXPECT_TRUE(bar->actions().at(1)->isSeparator());
    EXPECT_EQ(bar->actions().at(0), client->Button(res::kCmdValueTool));

    struct Case {
        int command;
        int cursor;
    };
    const Case cases[] = {
        {res::kCmdValueTool, plat::kCursorValue},
        {res::kCmdTimeZoomTool, plat::kCursorTimeZoom},
        {res::kCmdFreqZoomTool, plat::kCursorFreqZoom},
        {res::kCmdSpgmBoxZoomTool, plat::kCursorZoom},
    };
    const QRect inside = ImageInClient();
    const QPoint outside(inside.right() + 10, inside.center().y());
    ASSERT_LT(outside.x(), client->width());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        client->Button(c.command)->trigger();
        // Only the current tool's button is checked.
        ASSERT_TRUE(PumpQtUntil([&] { return client->Button(c.command)->isChecked(); }));
        for (const Case& other : cases) {
            if (other.command != c.command) {
                EXPECT_TRUE(PumpQtUntil([&] { return !client->Button(other.command)->isChecked(); }))
                    << other.command;
            }
        }
        const QCursor expected = plat::CursorFor(c.cursor);
        EXPECT_TRUE(PumpQtUntil([&] {
            QTest::mouseMove(client, inside.center());
            return client->cursor().pixmap().cacheKey() == expected.pixmap().cacheKey();
        }));
        EXPECT_EQ(client->cursor().hotSpot(), QPoint(16, 16));
        QTest::mouseMove(client, outside);
        EXPECT_EQ(client->cursor().shape(), Qt::ArrowCursor);
    }
    // "Auto Limits" is a command, not a tool: the box zoom stays checked.
    client->Button(res::kCmdAutoLimits)->trigger();
    ASSERT_TRUE(RunInOwner([] {}));  // the command has been served
    PumpQtUntil([] { return true; });
    EXPECT_TRUE(client->Button(res::kCmdSpgmBoxZoomTool)->isChecked());
    EXPECT_FALSE(client->Button(res::kCmdAutoLimits)->isChecked());
    Grab(hwnd).save("CWPlotSpgmQt.png");
}

TEST_F(CWPlotSpgmQt, TheValueReadOutShowsInsideTheImageAndGoesWhenTheMouseLeavesIt) {
    GrabShown();
    plat::QtClientArea* client = FrameOf(hwnd)->Client();
    plat::QtValueWindow* readOut = client->ValueWindow();
    ASSERT_NE(readOut, nullptr);
    EXPECT_FALSE(readOut->isVisible());
    const QRect inside = ImageInClient();
    QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, inside.center());
    ASSERT_TRUE(PumpQtUntil([&] { return readOut->isVisible(); }));
    // Time, then frequency, of the cell under the mouse: the middle of a 40 ms capture centred at 1 GHz.
    const QStringList time = readOut->Line(0).split(" = "), freq = readOut->Line(1).split(" = ");
    ASSERT_EQ(time.size(), 2) << readOut->Line(0).toStdString();
    ASSERT_EQ(freq.size(), 2) << readOut->Line(1).toStdString();
    EXPECT_EQ(time[0], "Time (msec)");
    EXPECT_NEAR(time[1].toDouble(), 20.0, 0.5);
    EXPECT_EQ(freq[0], "Frequency (GHz)");
    EXPECT_NEAR(freq[1].toDouble(), 1.0, 1e-3);
    QTest::mouseMove(client, QPoint(inside.right() + 10, inside.center().y()));
    EXPECT_TRUE(PumpQtUntil([&] { return !readOut->isVisible(); }));
    QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier,
                        QPoint(inside.right() + 10, inside.center().y()));
}

TEST_F(CWPlotSpgmQt, PrintGivesOnePaperColouredPageWhileTheScreenStaysBlack) {
    if (!HasPoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    const QImage before = GrabShown();
    const QRgb black = CWColors::GetQColor(0).rgb();
    // A background pixel of the screen: left of the colour bar's labels, under the image's top.
    const QPoint probe(toolbarWidth + 1, image.top + 1);
    ASSERT_EQ(before.pixel(probe) & 0xFFFFFFu, black & 0xFFFFFFu);

    const QPoint at = ImageInClient().center();
    Choose(OpenPopup(hwnd, at), "Print Image...");
    QPrintDialog* dialog = nullptr;
    ASSERT_TRUE(PumpQtUntil([&] { return (dialog = OpenWindow<QPrintDialog>()) != nullptr; }));
    if (!dialog->findChild<QLineEdit*>("filename"))
        GTEST_SKIP() << "this print dialog has no file output";
    // While the print dialog is open the screen keeps its colours.
    EXPECT_EQ(Grab(hwnd).pixel(probe) & 0xFFFFFFu, black & 0xFFFFFFu);
    const QString pdf = folder.filePath("spectrogram.pdf");
    ASSERT_TRUE(AcceptPrintDialogToPdf(pdf));
    ASSERT_TRUE(PumpQtUntil([&] { return PdfInfo(pdf).contains("Pages:"); }));
    const QString info = PdfInfo(pdf);
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Spectrogram\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();

    const QImage page = PdfPage(pdf, 72);
    ASSERT_FALSE(page.isNull());
    page.save("CWPlotSpgmQtPrinted.png");
    // The drawing fills the page area isotropically: its ink box has the export image's proportions.
    const QRect ink = InkBox(page);
    ASSERT_GT(ink.width(), 100);
    // The drawing's own background is paper white: the probe's place on the page, scaled from the
    // export image onto the ink box's width, is white.
    const double scale = static_cast<double>(ink.width()) / exportSize.width();
    const QPoint onPage(ink.left() + static_cast<int>(std::lround((probe.x() - toolbarWidth + 0.5) * scale)),
                        ink.top() + static_cast<int>(std::lround((image.top + 1 + 0.5) * scale)));
    EXPECT_EQ(page.pixel(onPage) & 0xFFFFFFu, 0xFFFFFFu);
    int dark = 0;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x < ink.left() + static_cast<int>(image.left * scale) - 2; ++x)
            dark += (page.pixel(x, y) & 0xFFFFFFu) == 0;
    // Left of the image only texts and the colour bar are dark; a black background would fill it.
    EXPECT_LT(dark, ink.height() * image.left * scale / 4);

    // The screen after printing: still in its own colours.
    EXPECT_EQ(GrabShown().pixel(probe) & 0xFFFFFFu, black & 0xFFFFFFu);
}

TEST_F(CWPlotSpgmQt, SaveImageWritesTheExportSizeThroughTheFileDialog) {
    GrabShown();
    Choose(OpenPopup(hwnd, ImageInClient().center()), "Save Image...");
    plat::QtFileDialog* dialog = nullptr;
    ASSERT_TRUE(PumpQtUntil([&] { return (dialog = OpenWindow<plat::QtFileDialog>()) != nullptr; }));
    EXPECT_EQ(dialog->selectedNameFilter(), "JPEG Files (*.jpg)");
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Spectrogram.jpg");
    ASSERT_TRUE(AcceptFileDialog(folder.filePath("spgm")));
    const QString path = folder.filePath("spgm.jpg");
    ASSERT_TRUE(WaitForFile(path));
    QImage saved;
    ASSERT_TRUE(PumpQtUntil([&] { return saved.load(path); }));
    EXPECT_EQ(saved.size(), exportSize);
    saved.save("CWPlotSpgmQtSaved.png");
    // The same name again asks before the file is replaced.
    ExpectReplaceQuestion([&] { Choose(OpenPopup(hwnd, ImageInClient().center()), "Save Image..."); },
                          folder.filePath("spgm"), path);
}

}  // namespace
