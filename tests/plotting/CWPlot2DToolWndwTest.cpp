/*
 * Drives a tool plot window through its window procedure against a recording test display that
 * keeps the posted images, popups, file and print requests, toolbar changes and error texts for
 * the checks. The fixture creates the hidden window, pumps the display's own notifications and
 * then sends one size message, so each test starts with a 430 x 300 client whose 30-pixel toolbar
 * leaves a 400 x 300 drawing area. Tests queue answers for popups, file dialogs and printing on
 * the display before sending a command, then compare the window's fields with what the display
 * recorded. The last test resizes the window across every narrow width and checks where each drawn
 * text lands.
 */
#include "plotting/CWPlot2DToolWndw.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "plotting/CWColors.h"
#include "plotting/CWPlotCommandIds.h"
#include "tests/plotting/PlotTestDisplay.h"
#include "tests/plotting/TextRecorder.h"

namespace {

using namespace plottest;

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

struct ToolWndwFixture : ::testing::Test {
    void SetUp() override {
        // The display is installed first, because creation and the first size message already post
        // to it.
        plat::Display::Install(&display);
        ASSERT_TRUE(wnd.CreateWndw(L"Test Plot", RECT{150, 150, 550, 550}, 0, nullptr));
        hwnd = wnd.GetHwnd();
        Pump();  // the display server's own notifications of the new frame come first
        // A 430-pixel client less the 30-pixel toolbar gives the 400 x 300 drawing area the tests
        // expect.
        wnd.WindowProc(SizeMsg(hwnd, 430, 300, 30));
        // A folder named by the process id keeps concurrent runs from sharing files; TearDown
        // removes it.
        dir = std::filesystem::temp_directory_path() / ("toolwndw_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The window is destroyed and its notifications are pumped while the display is still
        // installed, and only then is the display removed.
        wnd.DestroyWndw();
        Pump();
        plat::Display::Install(nullptr);
        std::filesystem::remove_all(dir);
    }
    // Two sets of a ramp over 0..1 s.
    void SetRamp(int sets = 1) {
        // Each set gets the same 101 points, double x from 0 to 1 in steps of 0.01 and float y
        // from 0 to 100.
        wnd.SetNumDatasets(sets);
        std::vector<double> x(101);
        std::vector<float> y(101);
        for (int i = 0; i <= 100; ++i) {
            x[i] = i / 100.0;
            y[i] = static_cast<float>(i);
        }
        for (int s = 1; s <= sets; ++s)
            wnd.SetDatasetData(x.data(), y.data(), 101, s);
        wnd.xAxisType = 0;
        wnd.yAxisType = 13;
    }
    // Each redraw posts one image, so tests compare this count before and after a command.
    size_t Images() const { return display.images.size(); }

    PlotTestDisplay display;
    CWPlot2DToolWndw wnd{kToolKindXYMaxMin};
    plat::HWND hwnd = 0;
    std::filesystem::path dir;
};

TEST_F(ToolWndwFixture, CreationMakesAHiddenChildFrameWithTheDrawingAreaRightOfTheToolbar) {
    plat::HeadlessDisplay::WindowRecord record;
    ASSERT_TRUE(display.FindWindow(hwnd, &record));
    EXPECT_FALSE(record.visible);
    EXPECT_EQ(record.title, L"Test Plot");
    EXPECT_EQ(wnd.toolbarWidth, 30);
    // The off-screen buffer matches the 400-pixel drawing area, and the image is posted at x 30,
    // to the right of the toolbar.
    EXPECT_EQ(wnd.drawRect, (RECT{0, 0, 400, 300}));
    EXPECT_EQ(wnd.offscreen.GetWidth(), 400);
    ASSERT_FALSE(display.images.empty());
    EXPECT_EQ(display.imageOrigins.back().x, 30);
    // The location tool is checked from the start.
    EXPECT_TRUE(record.toolbarChecks[kCmdLocationTool]);
}

TEST_F(ToolWndwFixture, PopupHasTheEntriesSeparatorsAndChecks) {
    SetRamp();
    // 0 is not the id of any command entry below, so the popup chooses nothing.
    display.popupAnswers.push_back(0);
    wnd.WindowProc(Mouse(hwnd, plat::WM_RBUTTONDOWN, 100, 80));
    ASSERT_EQ(display.popups.size(), 1u);
    const auto& items = display.popups[0].items;
    // Separators appear as id 0 with empty text; the command ids run from 36100 to 36112 in order.
    const std::vector<std::pair<int, std::wstring>> expected = {{36100, L"Copy Image"},
                                                                {36101, L"Save Image..."},
                                                                {36102, L"Print Image..."},
                                                                {0, L""},
                                                                {36103, L"Save Formatted Data..."},
                                                                {0, L""},
                                                                {36104, L"Screen Color Scheme"},
                                                                {36105, L"Paper Color Scheme"},
                                                                {36106, L"Show/Hide Toolbar"},
                                                                {0, L""},
                                                                {36107, L"Lines On"},
                                                                {36108, L"Symbols On"},
                                                                {0, L""},
                                                                {36109, L"Save to Memory 1"},
                                                                {36110, L"Memory 1 On"},
                                                                {36111, L"Save to Memory 2"},
                                                                {36112, L"Memory 2 On"}};
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].id, expected[i].first) << i;
        EXPECT_EQ(items[i].text, expected[i].second) << i;
    }
    std::vector<int> checked;
    for (const auto& item : items)
        if (item.checked)
            checked.push_back(item.id);
    // At the start only the screen scheme and lines are checked.
    EXPECT_EQ(checked, (std::vector<int>{36104, 36107}));
    EXPECT_EQ(display.popups[0].at.x, 100);
}

struct SchemeCase {
    int command;
    int axesLabel, notation, background;
    int setColors[8];
    int checked, unchecked;
};

TEST_F(ToolWndwFixture, ColourSchemeCommands) {
    SetRamp();
    // The screen scheme is checked at the start, so paper runs first and each case changes the
    // scheme; in both schemes the set colours repeat after the fourth set.
    const SchemeCase cases[] = {
        {kCmdPaperColorScheme, 0, 0, 1, {5, 4, 3, 9, 5, 4, 3, 9}, 36105, 36104},
        {kCmdScreenColorScheme, 10, 1, 0, {9, 4, 3, 8, 9, 4, 3, 8}, 36104, 36105},
    };
    for (const SchemeCase& c : cases) {
        size_t before = Images();
        wnd.WindowProc(Command(hwnd, c.command));
        EXPECT_EQ(wnd.axesLabelColor, c.axesLabel);
        EXPECT_EQ(wnd.notationColor, c.notation);
        EXPECT_EQ(wnd.backgroundColor, c.background);
        EXPECT_EQ(wnd.gridColor, 2);
        for (int s = 0; s < 8; ++s)
            EXPECT_EQ(wnd.dataset[s].color, c.setColors[s]) << c.command << " set " << s + 1;
        EXPECT_TRUE(wnd.IsPopupItemChecked(c.checked));
        EXPECT_FALSE(wnd.IsPopupItemChecked(c.unchecked));
        EXPECT_EQ(wnd.screenScheme, c.command == kCmdScreenColorScheme);
        EXPECT_EQ(wnd.paperScheme, c.command == kCmdPaperColorScheme);
        ASSERT_EQ(Images(), before + 1);
        // The corner of the drawing area is background.
        EXPECT_EQ(display.images.back()->Pixel(1, 1), CWColors::GetQColor(c.background).rgb() | 0xFF000000u);
    }
}

TEST_F(ToolWndwFixture, LinesOnTogglesEverySetAndTheCheckFollowsSetOne) {
    SetRamp(2);
    // Set 2 starts off, so the command flips each set on its own: set 1 goes off, set 2 comes on,
    // and the check follows set 1.
    wnd.dataset[1].linesOn = false;
    wnd.WindowProc(Command(hwnd, kCmdLinesOn));
    EXPECT_FALSE(wnd.dataset[0].linesOn);
    EXPECT_TRUE(wnd.dataset[1].linesOn);
    EXPECT_FALSE(wnd.IsPopupItemChecked(kCmdLinesOn));
    wnd.WindowProc(Command(hwnd, kCmdSymbolsOn));
    EXPECT_TRUE(wnd.dataset[0].symbolsOn);
    EXPECT_TRUE(wnd.IsPopupItemChecked(kCmdSymbolsOn));
}

TEST_F(ToolWndwFixture, SaveToMemoryThenMemoryOnLeavesTheMemoryOff) {
    SetRamp();
    // Each right click opens one popup and takes the next answer: the first saves to memory 1, and
    // the second picks memory 1's on entry.
    display.popupAnswers = {kCmdSaveToMemory1, kCmdMemory1On};
    wnd.WindowProc(Mouse(hwnd, plat::WM_RBUTTONDOWN, 10, 10));
    // Saving from the popup switches the memory on as well, unlike the engine's
    // SaveDatasetToMemory, which leaves it off.
    EXPECT_TRUE(wnd.memory[0].on);
    EXPECT_EQ(wnd.memory[0].numPoints, 101);
    wnd.WindowProc(Mouse(hwnd, plat::WM_RBUTTONDOWN, 10, 10));
    // The on entry toggles, so the memory that was on goes off.
    EXPECT_FALSE(wnd.memory[0].on);
    // The second popup showed memory 1 checked.
    for (const auto& item : display.popups[1].items)
        if (item.id == kCmdMemory1On) {
            EXPECT_TRUE(item.checked);
        }
}

TEST_F(ToolWndwFixture, HidingTheToolbarWidensTheDrawingAreaAndPostsOneImage) {
    SetRamp();
    size_t before = Images();
    wnd.ShowToolbar(false);
    EXPECT_EQ(display.toolbarShows, (std::vector<bool>{false}));
    EXPECT_EQ(wnd.drawRect, (RECT{0, 0, 430, 300}));
    EXPECT_EQ(wnd.toolbarWidth, 0);
    EXPECT_EQ(Images(), before + 1);
    EXPECT_EQ(display.images.back()->Width(), 430);
    EXPECT_EQ(display.imageOrigins.back().x, 0);
    // The display server's answer to the hide, and a second hide, draw nothing more.
    Pump();  // the display server's own notifications of the new frame come first
    // The size message with a 0 toolbar fits the layout already set, so neither it nor a second
    // hide redraws or tells the display again.
    wnd.WindowProc(SizeMsg(hwnd, 430, 300, 0));
    wnd.ShowToolbar(false);
    EXPECT_EQ(Images(), before + 1);
    EXPECT_EQ(display.toolbarShows.size(), 1u);
    // Showing it again gives the area back to the toolbar.
    wnd.WindowProc(Command(hwnd, kCmdShowHideToolbar));
    EXPECT_EQ(wnd.drawRect, (RECT{0, 0, 400, 300}));
    EXPECT_EQ(display.imageOrigins.back().x, 30);
}

TEST_F(ToolWndwFixture, TheDrawingAreaIsAtLeastOnePixel) {
    Pump();  // the display server's own notifications of the new frame come first
    // 20 pixels less a 30-pixel toolbar, with a height of 0, would leave no area, so both sides
    // are raised to 1, and the off-screen buffer with them.
    wnd.WindowProc(SizeMsg(hwnd, 20, 0, 30));
    EXPECT_EQ(wnd.drawRect, (RECT{0, 0, 1, 1}));
    EXPECT_EQ(wnd.offscreen.GetWidth(), 1);
    EXPECT_EQ(wnd.offscreen.GetHeight(), 1);
}

TEST_F(ToolWndwFixture, ClearDatasetsFreesTheValuesKeepsTheCountsAndDrawsTheBackground) {
    SetRamp(2);
    size_t before = Images();
    // The values of every set are freed but the number of sets stays, and one redraw is posted.
    wnd.ClearDatasets();
    EXPECT_FALSE(wnd.hasData);
    EXPECT_EQ(wnd.numDatasets, 2);
    EXPECT_TRUE(wnd.dataset[0].yFloat.empty());
    EXPECT_TRUE(wnd.dataset[1].xDouble.empty());
    ASSERT_EQ(Images(), before + 1);
    EXPECT_EQ(display.images.back()->Pixel(200, 150), 0xFF000000u);
}

TEST_F(ToolWndwFixture, CloseHidesUnlessKeptVisible) {
    wnd.ShowWndw(true);
    EXPECT_TRUE(wnd.IsVisible());
    // With keepVisible set, WM_CLOSE leaves the window shown; without it, the window is hidden but
    // not destroyed.
    wnd.keepVisible = true;
    wnd.WindowProc(plat::Msg{hwnd, plat::WM_CLOSE});
    EXPECT_TRUE(wnd.IsVisible());
    wnd.keepVisible = false;
    wnd.WindowProc(plat::Msg{hwnd, plat::WM_CLOSE});
    EXPECT_FALSE(wnd.IsVisible());
    plat::HeadlessDisplay::WindowRecord record;
    ASSERT_TRUE(display.FindWindow(hwnd, &record));
    EXPECT_FALSE(record.visible);
    EXPECT_FALSE(record.destroyed);
}

TEST_F(ToolWndwFixture, TheLimitRectangleIsPushed) {
    // The rectangle is kept in savedRect and also passed on to the display.
    wnd.SetLimitRect(RECT{10, 20, 700, 500});
    EXPECT_EQ(wnd.savedRect, (RECT{10, 20, 700, 500}));
    EXPECT_EQ(display.limit, (RECT{10, 20, 700, 500}));
}

struct PrintCase {
    int w, h, dpiX, dpiY;
    RECT printable;
    bool ok;
    RECT expected;
};

TEST(CWPlot2DToolWndwPrint, ScaleIsFiveInchesAtMostAndCentred) {
    // One scale, the smaller of 5 x dpiX / width and 5 x dpiY / height, sizes both sides, and the
    // result is centred with truncation: 400 x 300 at 600 dpi gives min(7.5, 10) = 7.5, so 3000 x
    // 2250 at ((4800 - 3000) / 2, (6600 - 2250) / 2) = (900, 2175); at 300 by 600 dpi it gives
    // min(3.75, 10), so 1500 x 1125 at (450, 2737). A zero width, height or dpiX fails.
    const PrintCase cases[] = {
        {400, 300, 600, 600, {0, 0, 4800, 6600}, true, {900, 2175, 3900, 4425}},
        {300, 400, 600, 600, {0, 0, 4800, 6600}, true, {1275, 1800, 3525, 4800}},
        {400, 300, 300, 600, {0, 0, 2400, 6600}, true, {450, 2737, 1950, 3862}},
        {0, 300, 600, 600, {0, 0, 4800, 6600}, false, {}},
        {400, 0, 600, 600, {0, 0, 4800, 6600}, false, {}},
        {400, 300, 0, 600, {0, 0, 4800, 6600}, false, {}},
    };
    for (const PrintCase& c : cases) {
        // A failure returns false and leaves the output untouched, so it is preset to -1.
        RECT out{-1, -1, -1, -1};
        EXPECT_EQ(CWPlot2DToolWndw::CalcPrintRect(c.w, c.h, c.dpiX, c.dpiY, c.printable, &out), c.ok);
        RECT expected = c.ok ? c.expected : RECT{-1, -1, -1, -1};
        EXPECT_EQ(out, expected) << c.w << "x" << c.h << " at " << c.dpiX;
    }
}

TEST_F(ToolWndwFixture, PrintImageRecordsOnePageNamedMorvoPlot) {
    SetRamp();
    plat::PrintInfo info;
    info.dpiX = info.dpiY = 600;
    info.printable = {0, 0, 4800, 6600};
    display.printAnswer = info;
    wnd.WindowProc(Command(hwnd, kCmdPrintImage));
    ASSERT_EQ(display.pages.size(), 1u);
    EXPECT_EQ(display.pages[0].document, L"Morvo Plot");
    auto picture = std::any_cast<std::shared_ptr<QPicture>>(display.pages[0].picture);
    ASSERT_TRUE(picture);
    // Played at a tenth of the printer's pixels, the black plot background covers the centred 3000 x 2250
    // rectangle of a 400 x 300 drawing area at 600 dpi.
    QImage page(480, 660, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.scale(0.1, 0.1);
        painter.drawPicture(0, 0, *picture);
    }
    // Bounds of every non-white pixel; at the 0.1 scale the rectangle from 900 to 3900 and 2175 to
    // 4425 becomes 90 to 389 and 217 to 442, with a pixel allowed for rounding.
    int left = 480, top = 660, right = -1, bottom = -1;
    for (int y = 0; y < 660; ++y)
        for (int x = 0; x < 480; ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255)) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    EXPECT_NEAR(left, 90, 1);
    EXPECT_NEAR(top, 217, 1);
    EXPECT_NEAR(right, 389, 1);
    EXPECT_NEAR(bottom, 442, 1);
}

TEST_F(ToolWndwFixture, PrintWithAnEmptyResolutionPrintsNothing) {
    SetRamp();
    plat::PrintInfo info;
    // Only the printable area is given; the resolution keeps whatever PrintInfo starts with.
    info.printable = {0, 0, 4800, 6600};
    display.printAnswer = info;
    wnd.WindowProc(Command(hwnd, kCmdPrintImage));
    EXPECT_TRUE(display.pages.empty());
    EXPECT_EQ(display.cancelledPrints, 1);
    EXPECT_TRUE(ErrorTexts(display).empty());
}

TEST_F(ToolWndwFixture, SaveImageAppendsTheExtensionAndWritesTheDrawingArea) {
    SetRamp();
    // Redrawing first makes the image posted last the one the saved file is compared with.
    wnd.Redraw();
    // The answer is a name without an extension and filter 4; the index counts from 1, so it
    // selects the fourth filter, *.png, and the file is written as scan.png.
    display.fileAnswers.push_back({true, (dir / "scan").wstring(), 4});
    wnd.WindowProc(Command(hwnd, kCmdSaveImage));
    ASSERT_EQ(display.fileRequests.size(), 1u);
    const plat::FileDialogRequest& r = display.fileRequests[0];
    EXPECT_EQ(r.fileName, L"Plot.png");
    EXPECT_EQ(r.owner, 0u);
    EXPECT_EQ(r.filterIndex, 4);
    EXPECT_TRUE(r.overwritePrompt);
    EXPECT_TRUE(r.pathMustExist);
    ASSERT_EQ(r.filters.size(), 4u);
    EXPECT_EQ(r.filters[0].first, L"Bitmap Files (*.bmp)");
    EXPECT_EQ(r.filters[2].first, L"GIF Files (*.gif)");
    EXPECT_EQ(r.filters[3].second, L"*.png");
    // The file holds only the 400 x 300 drawing area, without the toolbar, and its sampled pixels
    // equal the posted image.
    QImage saved(QString::fromStdWString((dir / "scan.png").wstring()));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.width(), 400);
    EXPECT_EQ(saved.height(), 300);
    const plat::SharedImage& posted = display.images.back();
    for (auto [x, y] : {std::pair{0, 0}, {200, 150}, {399, 299}, {70, 12}})
        EXPECT_EQ(saved.pixel(x, y), posted->Pixel(x, y));
    // The posted image, for a look at the window.
    saved.save(QString::fromStdWString(L"CWPlot2DToolWndwTest.png"));
}

TEST_F(ToolWndwFixture, AFailedImageSaveIsReported) {
    SetRamp();
    // The folder named missing does not exist, so the write fails and an error text is recorded.
    display.fileAnswers.push_back({true, (dir / "missing" / "scan.png").wstring(), 4});
    wnd.WindowProc(Command(hwnd, kCmdSaveImage));
    std::vector<std::wstring> errors = ErrorTexts(display);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(L"Error saving image file."), std::wstring::npos);
}

TEST_F(ToolWndwFixture, SaveFormattedDataWritesTheTextOrReportsTheError) {
    SetRamp();
    // One answer per command: the first names a writable file, and the second a file in a folder
    // that does not exist.
    display.fileAnswers.push_back({true, (dir / "data.txt").wstring(), 0});
    display.fileAnswers.push_back({true, (dir / "missing" / "data.txt").wstring(), 0});
    wnd.WindowProc(Command(hwnd, kCmdSaveFormattedData));
    ASSERT_EQ(display.fileRequests.size(), 1u);
    EXPECT_EQ(display.fileRequests[0].fileName, L"data.txt");
    EXPECT_TRUE(display.fileRequests[0].filters.empty());
    EXPECT_TRUE(std::filesystem::exists(dir / "data.txt"));
    EXPECT_TRUE(ErrorTexts(display).empty());
    wnd.WindowProc(Command(hwnd, kCmdSaveFormattedData));
    EXPECT_FALSE(ErrorTexts(display).empty());
}

TEST_F(ToolWndwFixture, CopyImagePutsTheDrawingAreaOnTheClipboard) {
    SetRamp();
    wnd.WindowProc(Command(hwnd, kCmdCopyImage));
    ASSERT_TRUE(display.clipboard);
    EXPECT_EQ(display.clipboard->Width(), 400);
    EXPECT_EQ(display.clipboard->Height(), 300);
}

TEST_F(ToolWndwFixture, CancelledDialogsDoNothing) {
    SetRamp();
    // The file answer is a cancel; printing runs with no print answer set on the display, and
    // neither command records a page or an error.
    display.fileAnswers.push_back({false, L"", 0});
    wnd.WindowProc(Command(hwnd, kCmdSaveImage));
    wnd.WindowProc(Command(hwnd, kCmdPrintImage));
    EXPECT_TRUE(display.pages.empty());
    EXPECT_TRUE(ErrorTexts(display).empty());
}

}  // namespace

namespace {

// The plots of the windows a user drags narrow: the transmitter waveform (I over time), the spectrum
// (dBm over frequency with its notations) and the radar range (dB over range, fixed limits).
struct NarrowCase {
    const char* name;
    int xType;
    int yType;
    // x runs from xFrom to xTo, and y falls in [yFrom, yTo).
    double xFrom, xTo;
    float yFrom, yTo;
    // notations adds both left notations and fixes y at -80..20; fixedLimits fixes x at 0..500 and
    // y at -80..0.
    bool notations;
    bool fixedLimits;
};

const NarrowCase kNarrowCases[] = {
    {"transmitter waveform", 0, 7, 0.0, 10e-6, -0.9f, 0.9f, false, false},
    {"spectrum", 2, 14, 2.43464e9, 2.46536e9, -75.0f, -12.0f, true, false},
    {"radar range", 5, 13, 0.0, 500.0, -70.0f, -5.0f, false, true},
};

void SetNarrowCase(CWPlot2DToolWndw& wnd, const NarrowCase& c) {
    std::vector<double> x(201);
    std::vector<float> y(201);
    for (int i = 0; i <= 200; ++i) {
        x[i] = c.xFrom + (c.xTo - c.xFrom) * i / 200.0;
        // 37 and 200 share no factor, so (i * 37) % 200 visits each of 0..199 once for i from 0 to
        // 199 (1 gives 37, 2 gives 74, 6 gives 22) and gives 0 again at 200; y therefore jumps
        // across [yFrom, yTo) instead of rising, and never reaches yTo.
        y[i] = c.yFrom + (c.yTo - c.yFrom) * static_cast<float>((i * 37) % 200) / 200.0f;
    }
    wnd.SetNumDatasets(1);
    wnd.SetDatasetData(x.data(), y.data(), 201, 1);
    wnd.xAxisType = c.xType;
    wnd.yAxisType = c.yType;
    if (c.notations) {
        wnd.SetTopLeftNotation(L"RBW|76.8|kHz");
        wnd.SetBottomLeftNotation(L"Span|30.72|MHz");
        // The parts between the '|' marks are drawn as separate texts, which the check below
        // counts.
        wnd.topLeftNotationOn = wnd.bottomLeftNotationOn = true;
        wnd.yAutoScale = false;
        wnd.yMin = -80.0;
        wnd.yMax = 20.0;
    }
    if (c.fixedLimits) {
        wnd.xAutoScale = wnd.yAutoScale = false;
        wnd.xMin = 0.0;
        wnd.xMax = 500.0;
        wnd.yMin = -80.0;
        wnd.yMax = 0.0;
    }
}

}  // namespace

// A plot window dragged narrower (and lower) one pixel at a time, down to the narrowest frame a user can
// drag (110 pixels wide with its borders and a 30-pixel toolbar): the plot area keeps its orientation and at
// least half the drawing, and every text the plot writes (tick labels, axis titles, notations) lies whole in
// the drawing, clear of the others and of the plot area where the trace is drawn; the x tick labels that
// stand read from left to right in rising order.
TEST_F(ToolWndwFixture, AxisTextsGiveWayRatherThanOverlapAtTheNarrowestFrames) {
    // 102 is the 110-pixel frame less a 4-pixel border on each side; the 30-pixel toolbar leaves a
    // 72-pixel drawing area.
    constexpr int kNarrowestClientWidth = 110 - 2 * 4, kToolbar = 30;
    for (const NarrowCase& c : kNarrowCases) {
        SetNarrowCase(wnd, c);
        for (int height : {300, 150, 100}) {
            // Every width where the margins give way, then coarser steps to a roomy window.
            for (int width = kNarrowestClientWidth; width <= 420; width += width < 240 ? 1 : 9) {
                wnd.WindowProc(SizeMsg(hwnd, width, height, kToolbar));
                const std::string at =
                    std::string(c.name) + " " + std::to_string(width) + " x " + std::to_string(height);
                // TextRecorder is painted on like a page, records each text with its box and is
                // sized to the drawing area.
                TextRecorder page(wnd.drawRect.right, wnd.drawRect.bottom);
                {
                    QPainter painter(&page);
                    wnd.DrawAll(&painter, false);
                }
                const int drawWidth = wnd.drawRect.right, drawHeight = wnd.drawRect.bottom;
                // At the 72-pixel area the plot must be at least 36 wide (2 x 36 = 72, which is at
                // least 71); a positive width also keeps left before right.
                ASSERT_GE(2 * (wnd.plotRight - wnd.plotLeft), drawWidth - 1) << at;
                ASSERT_GE(2 * (wnd.plotBottom - wnd.plotTop), drawHeight - 1) << at;
                const QRectF plotArea(QPointF(wnd.plotLeft, wnd.plotTop),
                                      QPointF(wnd.plotRight, wnd.plotBottom));
                for (const DrawnText& t : page.texts) {
                    EXPECT_GE(t.box.left(), 0.0) << at << ": " << t.text.toStdString();
                    EXPECT_LE(t.box.right(), drawWidth) << at << ": " << t.text.toStdString();
                    EXPECT_GE(t.box.top(), 0.0) << at << ": " << t.text.toStdString();
                    EXPECT_LE(t.box.bottom(), drawHeight) << at << ": " << t.text.toStdString();
                    EXPECT_FALSE(Overlap(t.box, plotArea)) << at << ": " << t.text.toStdString();
                }
                // Each pair of texts is checked once.
                for (size_t i = 0; i < page.texts.size(); ++i)
                    for (size_t j = i + 1; j < page.texts.size(); ++j)
                        EXPECT_FALSE(Overlap(page.texts[i].box, page.texts[j].box))
                            << at << ": " << page.texts[i].text.toStdString() << " / "
                            << page.texts[j].text.toStdString();
                // A notation reads whole or not at all: a value without its name or unit says something else.
                for (const std::vector<QString>& notation : {std::vector<QString>{"RBW", "76.8", "kHz"},
                                                             std::vector<QString>{"Span", "30.72", "MHz"}}) {
                    const auto shown =
                        std::count_if(page.texts.begin(), page.texts.end(), [&](const DrawnText& t) {
                            return std::find(notation.begin(), notation.end(), t.text) != notation.end();
                        });
                    EXPECT_TRUE(shown == 0 || shown == 3) << at << ": " << notation[0].toStdString();
                }
                // The x tick labels drawn under the plot, left to right.
                std::vector<std::pair<double, double>> xLabels;  // left edge, value
                for (const CWPlot2DTickLabel& tick : wnd.GetXTickLabels())
                    for (const DrawnText& t : page.texts)
                        if (t.text == QString::fromStdWString(tick.text) && t.box.top() > wnd.plotBottom)
                            xLabels.push_back({t.box.left(), t.text.toDouble()});
                // The pairs sort by left edge, and the values must then rise strictly.
                std::sort(xLabels.begin(), xLabels.end());
                for (size_t i = 1; i < xLabels.size(); ++i)
                    EXPECT_LT(xLabels[i - 1].second, xLabels[i].second) << at;
                // Stopping at the first size with a failure keeps one fault from repeating across
                // the remaining sizes.
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
}
