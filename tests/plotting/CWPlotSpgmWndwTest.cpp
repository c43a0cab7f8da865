/*
 * Tests the spectrogram window and its settings dialog. A helper builds a capture with one tone in
 * its first half and another in its second. Plain tests call the window's calculations and Compute
 * directly and check how requested settings are corrected. A fixture creates a real window on a
 * headless display and feeds each capture in a fixed order: SetInputData, then Compute, then
 * DrawSpgm, then Redraw. It then checks the bitmap, the pixel-to-cell mapping, the zoom tools, the
 * toolbar and cursors, and scripted settings dialogs.
 */
#include "plotting/CWPlotSpgmWndw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/CKComplex.h"
#include "core/CKError.h"
#include "dsp/CKDSPWindow.h"
#include "plotting/CWPlotSpgmDlg.h"
#include "resources/SpgmCommands.h"
#include "tests/plotting/PlotTestDisplay.h"

namespace {

using namespace plottest;

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// A capture of n samples at fs: a tone at f1 for the first half and at f2 for the second (amplitude 1).
std::unique_ptr<CKCArrayTD> Capture(int n, double fs, double f1, double f2, bool complex = true,
                                    double bandwidth = 0.0) {
    std::vector<CKComplex> samples(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // With an odd n the second tone gets one sample more. For n = 100, samples 0..49 carry f1
        // and samples 50..99 carry f2.
        const double f = i < n / 2 ? f1 : f2;
        // The phase comes from the absolute index i and is not carried over from the first tone,
        // so it can jump where f1 changes to f2.
        const double phase = 2.0 * M_PI * f * i / fs;
        // A real capture keeps only the cosine, whose spectrum holds both +f and -f. A complex
        // capture adds the sine and so holds only +f.
        samples[static_cast<size_t>(i)] = {static_cast<float>(std::cos(phase)),
                                           complex ? static_cast<float>(std::sin(phase)) : 0.0f};
    }
    auto capture = std::make_unique<CKCArrayTD>();
    capture->Set(samples.data(), n, fs, 0.0);
    capture->SetComplexFlag(complex);
    capture->SetBandwidth(bandwidth);
    // The value read-out adds this centre to the baseband frequency. The fixture expects 1e9 - 5e5
    // at the image's left edge.
    capture->SetCenterFrequency(1e9);
    return capture;
}

// 2281 window points give half = (2281 - 1) / 2 = 1140. An RBW of 1e9, far above fs, makes both
// outputs zero.
TEST(PlotSpgmWndw, CalcInputDataPoints) {
    EXPECT_EQ(CKDSPWindow::CalcNumPoints(1e6, 1000.0, 8), 2281);
    // Both outputs start at -1 so the test shows that each call writes them.
    int half = -1, count = -1;
    CWPlotSpgmWndw::CalcInputDataPoints(1e6, 1000.0, 1e-3, 8, 100, &half, &count);
    EXPECT_EQ(half, 1140);
    // s = round(1e6 x 1e-3 / 99) = 10 rows short of 1 ms, so 11: N = 99 x 11 + 2281.
    EXPECT_EQ(count, 3370);
    CWPlotSpgmWndw::CalcInputDataPoints(1e6, 1e9, 1e-3, 8, 100, &half, &count);
    EXPECT_EQ(half, 0);
    EXPECT_EQ(count, 0);
}

// Copying the input must move the time origin into startTime, so that time is counted from sample
// zero. An all-zero start time means no date and must stay all zero rather than gain the origin.
TEST(PlotSpgmWndw, TheCopyCountsFromSampleZero) {
    struct Case {
        const char* name;
        CKDateTime start;
        double origin;
        CKDateTime expected;
    };
    const Case cases[] = {
        {"no date: the time stays unknown", {{0, 0, 0}, 0, 0, 0.0}, 2.5, {{0, 0, 0}, 0, 0, 0.0}},
        {"seconds only", {{10, 3, 2024}, 12, 30, 10.0}, 2.5, {{10, 3, 2024}, 12, 30, 12.5}},
        {"into the next day", {{28, 2, 2024}, 23, 59, 59.0}, 2.0, {{29, 2, 2024}, 0, 0, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tones do not matter here; only the capture's time fields are checked.
        auto capture = Capture(100, 1e6, 0, 0);
        capture->SetTimeOrigin(c.origin);
        capture->startTime = c.start;
        CWPlotSpgmWndw wnd;
        wnd.SetInputData(capture.get());
        // inputData is the window's own copy. The checks run on it, not on the capture that was
        // passed in.
        ASSERT_TRUE(wnd.inputData);
        EXPECT_DOUBLE_EQ(wnd.inputData->GetTimeOrigin(), 0.0);
        const CKDateTime& t = wnd.inputData->startTime;
        EXPECT_EQ(t.date.day, c.expected.date.day);
        EXPECT_EQ(t.date.month, c.expected.date.month);
        EXPECT_EQ(t.date.year, c.expected.date.year);
        EXPECT_EQ(t.hour, c.expected.hour);
        EXPECT_EQ(t.minute, c.expected.minute);
        EXPECT_NEAR(t.seconds, c.expected.seconds, 1e-9);
    }
}

// Each row sets the window's requested settings, runs Compute and checks the corrected values.
// With fs = 1e6 and n = 20000 the capture lasts 0.02 s, so 0.02 is the automatic time range. A
// complex capture spans -fs/2..fs/2 and a real one 0..fs/2. A set bandwidth of 2e5 narrows this to
// 0..2e5 (real) or ±1e5 (complex). A reversed manual range, an RBW of fs/n = 50, a time range
// beyond 0.02 s or below it, and power limits only 0.5 dB apart all fall back to the automatic
// values. The grid is the image size: 400 - 159 = 241 columns by 300 - 50 = 250 rows. The small
// client leaves 99 x 99, which comes out as 100 x 100.
TEST(PlotSpgmWndw, ComputeRules) {
    struct Case {
        const char* name;
        bool complex;
        double bandwidth;
        bool autoFreq;
        double start, stop;  // asked for
        bool autoRBW;
        double rbw;
        bool autoTime;
        double timeRange;
        float pmin, pmax;
        int clientW, clientH;
        // expected
        double expStart, expStop, expRBW, expTime;
        float expMin, expMax;
        int rows, columns;
    };
    const double fs = 1e6;
    const int n = 20000;
    // clang-format off
    const Case cases[] = {
        // name, complex, bandwidth, autoFreq, start, stop, autoRBW, rbw, autoTime, timeRange, pmin, pmax,
        // clientW, clientH; then expected: start, stop, RBW, time, min, max, rows, columns
        {"complex, automatic", true, 0, true, 0, 0, true, 0, true, 0, -100, 0, 400, 300,
         -5e5, 5e5, 2500, 0.02, -100, 0, 250, 241},
        {"real, automatic", false, 0, true, 0, 0, true, 0, true, 0, -100, 0, 400, 300,
         0, 5e5, 2500, 0.02, -100, 0, 250, 241},
        {"real with bandwidth", false, 2e5, true, 0, 0, true, 0, true, 0, -100, 0, 400, 300,
         0, 2e5, 2500, 0.02, -100, 0, 250, 241},
        {"complex with bandwidth", true, 2e5, true, 0, 0, true, 0, true, 0, -100, 0, 400, 300,
         -1e5, 1e5, 2500, 0.02, -100, 0, 250, 241},
        {"reversed manual range", true, 0, false, 1e5, -1e5, true, 0, true, 0, -100, 0, 400, 300,
         -5e5, 5e5, 2500, 0.02, -100, 0, 250, 241},
        {"RBW at fs/n", true, 0, true, 0, 0, false, 50, true, 0, -100, 0, 400, 300,
         -5e5, 5e5, 2500, 0.02, -100, 0, 250, 241},
        {"time range too long", true, 0, true, 0, 0, true, 0, false, 1.0, -100, 0, 400, 300,
         -5e5, 5e5, 2500, 0.02, -100, 0, 250, 241},
        {"time range too short", true, 0, true, 0, 0, true, 0, false, 1e-5, -100, 0, 400, 300,
         -5e5, 5e5, 2500, 0.02, -100, 0, 250, 241},
        {"power limits too close", true, 0, true, 0, 0, true, 0, true, 0, -50, -49.5f, 400, 300,
         -5e5, 5e5, 2500, 0.02, -100, 0, 250, 241},
        {"small client", true, 0, true, 0, 0, true, 0, true, 0, -100, 0, 258, 149,
         -5e5, 5e5, 2500, 0.02, -100, 0, 100, 100},
        {"manual values kept", true, 0, false, -1e5, 2e5, false, 5000, false, 0.01, -80, -10, 400, 300,
         -1e5, 2e5, 5000, 0.01, -80, -10, 250, 241},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWPlotSpgmWndw wnd;
        wnd.clientWidth = c.clientW;
        wnd.clientHeight = c.clientH;
        // Both halves use 1e5, so the capture is a single steady tone.
        auto capture = Capture(n, fs, 1e5, 1e5, c.complex, c.bandwidth);
        wnd.SetInputData(capture.get());
        wnd.autoFreq = c.autoFreq;
        wnd.startFreq = c.start;
        wnd.stopFreq = c.stop;
        wnd.autoRBW = c.autoRBW;
        wnd.rbw = c.rbw;
        wnd.autoTimeRange = c.autoTime;
        wnd.timeRange = c.timeRange;
        wnd.powerScaleMin = c.pmin;
        wnd.powerScaleMax = c.pmax;
        wnd.Compute();
        EXPECT_NEAR(wnd.startFreq, c.expStart, 1e-6);
        EXPECT_NEAR(wnd.stopFreq, c.expStop, 1e-6);
        // engine.rbw is what the DSP window actually reaches for its point count, so it is only
        // compared within 20%.
        EXPECT_NEAR(wnd.engine.rbw, c.expRBW, 0.2 * c.expRBW);  // the window's actual RBW
        // The stored setting is checked only for a manual RBW. In the fs/n case the requested 50
        // is replaced by 2500.
        if (!c.autoRBW) {
            EXPECT_DOUBLE_EQ(wnd.rbw, c.expRBW);
        }
        EXPECT_NEAR(wnd.timeRange, c.expTime, 1e-12);
        EXPECT_FLOAT_EQ(wnd.powerScaleMin, c.expMin);
        EXPECT_FLOAT_EQ(wnd.powerScaleMax, c.expMax);
        EXPECT_EQ(wnd.engine.numTimePoints, c.rows);
        EXPECT_EQ(wnd.engine.numFreqPoints, c.columns);
        EXPECT_TRUE(wnd.engine.computed);
    }
}

// A refused RBW must throw before anything in the engine is touched. The bitmap drawn by the
// previous Compute therefore stays as it was.
TEST(PlotSpgmWndw, ARBWTooLargeIsRefusedAndThePreviousImageStays) {
    CWPlotSpgmWndw wnd;
    wnd.clientWidth = 400;
    wnd.clientHeight = 300;
    auto capture = Capture(20000, 1e6, 1e5, 1e5);
    wnd.SetInputData(capture.get());
    wnd.Compute();
    wnd.engine.DrawSpgm();
    // This pixel is sampled from a drawn image so it can be compared after the refused Compute.
    const uint32_t pixel = wnd.engine.bitmap.GetPixel(10, 10);
    wnd.autoRBW = false;
    wnd.rbw = 1e9;
    try {
        wnd.Compute();
        FAIL() << "no error";
    } catch (CKError* e) {
        EXPECT_NE(std::wstring(e->GetMessage()).find(L"RBW too large. Please select a smaller value."),
                  std::wstring::npos);
        delete e;
    }
    EXPECT_EQ(wnd.engine.bitmap.GetPixel(10, 10), pixel);
}

struct SpgmFixture : ::testing::Test {
    // The display is installed before the window is created and removed only after DestroyWndw and
    // Pump in TearDown, in reverse order.
    void SetUp() override {
        plat::Display::Install(&display);
        ASSERT_TRUE(wnd.CreateWndw(L"Receiver Spectrogram", RECT{150, 150, 550, 550}, 0, nullptr));
        hwnd = wnd.GetHwnd();
        // Client 430 x 300 with the toolbar 30 wide: image (430 - 129 - 30 - 30) x 250.
        wnd.WindowProc(SizeMsg(hwnd, 430, 300, 30));
    }
    void TearDown() override {
        wnd.DestroyWndw();
        Pump();
        plat::Display::Install(nullptr);
    }
    // The order matters: Compute needs the input copy, and DrawSpgm fills the bitmap from the
    // computed grid.
    void Feed(const std::unique_ptr<CKCArrayTD>& capture) {
        wnd.SetInputData(capture.get());
        wnd.Compute();
        wnd.engine.DrawSpgm();
        wnd.Redraw();
    }
    // Columns of a bitmap row in the top colour.
    std::vector<int> LitColumns(int row) const {
        std::vector<int> lit;
        const uint32_t top = wnd.engine.colorMap.GetColors()[255];
        for (int c = 0; c < wnd.engine.bitmap.GetWidth(); ++c)
            if (wnd.engine.bitmap.GetPixel(c, row) == top)
                lit.push_back(c);
        return lit;
    }

    PlotTestDisplay display;
    CWPlotSpgmWndw wnd;
    plat::HWND hwnd = 0;
};

// The first half of the capture (+200 kHz) must show in bitmap row 10, near the bottom. The second
// half (-200 kHz) must show 10 rows from the top. The tolerance is 3 columns.
TEST_F(SpgmFixture, EarlyRowsAreAtTheBottom) {
    EXPECT_EQ(wnd.engine.numFreqPoints, 241);
    EXPECT_EQ(wnd.engine.numTimePoints, 250);
    Feed(Capture(20000, 1e6, 2e5, -2e5));
    const int w = wnd.engine.bitmap.GetWidth();
    const std::vector<int> bottom = LitColumns(10), top = LitColumns(wnd.engine.bitmap.GetHeight() - 10);
    ASSERT_FALSE(bottom.empty());
    ASSERT_FALSE(top.empty());
    // +200 kHz of -500..500 kHz lies at 0.7 of the width, -200 kHz at 0.3.
    for (int c : bottom)
        EXPECT_NEAR(c, 0.7 * (w - 1), 3);
    for (int c : top)
        EXPECT_NEAR(c, 0.3 * (w - 1), 3);
}

TEST_F(SpgmFixture, ValueToolMapsPixelsToTheGridCorners) {
    Feed(Capture(20000, 1e6, 2e5, -2e5));
    double t = 0, f = 0;
    // Bottom-left maps to the first time and the lowest frequency, and top-right to the last time
    // and the highest. The right edge is exclusive, so imageRect.right gives false.
    ASSERT_TRUE(wnd.PixelToCell(wnd.imageRect.left, wnd.imageRect.bottom - 1, &t, &f));
    EXPECT_DOUBLE_EQ(t, wnd.engine.timeStart);
    EXPECT_NEAR(f, -5e5, 1e-6);
    ASSERT_TRUE(wnd.PixelToCell(wnd.imageRect.right - 1, wnd.imageRect.top, &t, &f));
    EXPECT_DOUBLE_EQ(t, wnd.engine.timeStop);
    EXPECT_NEAR(f, 5e5, 1e-6);
    EXPECT_FALSE(wnd.PixelToCell(wnd.imageRect.right, wnd.imageRect.top, &t, &f));
    // The read-out shows the absolute frequency and the time.
    wnd.WindowProc(Mouse(hwnd, plat::WM_LBUTTONDOWN, wnd.imageRect.left + 30, wnd.imageRect.bottom - 1));
    EXPECT_TRUE(wnd.valueWindow.shown);
    EXPECT_NEAR(wnd.valueWindow.xValue, 1e9 - 5e5, 1e-3);
    EXPECT_EQ(wnd.valueWindow.xAxisType, 2);
    // The read-out lasts only while the button is held.
    wnd.WindowProc(Mouse(hwnd, plat::WM_LBUTTONUP, wnd.imageRect.left + 30, wnd.imageRect.bottom - 1));
    EXPECT_FALSE(wnd.valueWindow.shown);
}

// Zoom drags are put in order whichever way they go and clamped to the image. Zooming one axis
// switches off only that axis's automatic flag, and kCmdAutoLimits turns both back on.
TEST_F(SpgmFixture, ZoomsAreOrderedAndClampedAndAutoLimitsRestarts) {
    Feed(Capture(20000, 1e6, 2e5, -2e5));
    wnd.WindowProc(Command(hwnd, res::kCmdFreqZoomTool));
    EXPECT_EQ(wnd.tool, kSpgmToolFreqZoom);
    // From the middle to beyond the left edge: the lower half of the span.
    const int mid = (wnd.imageRect.left + wnd.imageRect.right) / 2;
    wnd.WindowProc(Mouse(hwnd, plat::WM_LBUTTONDOWN, mid + 30, 100));
    // Released left of the image, the drag clamps to the lowest frequency. The stop lands within a
    // column of 0 Hz, and one column is 1e6 / 240, about 4.2 kHz.
    wnd.WindowProc(Mouse(hwnd, plat::WM_LBUTTONUP, 10, 100));
    EXPECT_FALSE(wnd.autoFreq);
    EXPECT_NEAR(wnd.startFreq, -5e5, 1e-6);
    EXPECT_NEAR(wnd.stopFreq, 0.0, 5e3);
    EXPECT_TRUE(wnd.autoTimeRange);

    wnd.WindowProc(Command(hwnd, res::kCmdTimeZoomTool));
    wnd.WindowProc(Mouse(hwnd, plat::WM_LBUTTONDOWN, mid + 30, wnd.imageRect.top + 20));
    // Released below the image, the drag clamps to the bottom row. Rows run from time 0 at the
    // bottom to 0.02 s at the top.
    wnd.WindowProc(Mouse(hwnd, plat::WM_LBUTTONUP, mid + 30, wnd.imageRect.bottom + 40));
    EXPECT_FALSE(wnd.autoTimeRange);
    // Released below the image: from the first row (time 0) to the anchor's row, 20 of 250 rows from
    // the top.
    EXPECT_NEAR(wnd.timeStart, 0.0, 1e-4);
    // The anchor 20 rows below the top is row 229 of 0..249 counted from the bottom, so it maps to
    // 0.02 x 229 / 249.
    EXPECT_NEAR(wnd.timeRange, 0.02 * 229.0 / 249.0, 2e-4);

    wnd.WindowProc(Command(hwnd, res::kCmdAutoLimits));
    EXPECT_TRUE(wnd.autoTimeRange);
    EXPECT_TRUE(wnd.autoFreq);
    EXPECT_DOUBLE_EQ(wnd.timeStart, 0.0);
    EXPECT_NEAR(wnd.stopFreq, 5e5, 1e-6);
}

// The value tool is checked by default, and its cursor area starts where the image starts, at 129
// plus the 30-pixel toolbar. Choosing box zoom moves both the check mark and the cursor.
TEST_F(SpgmFixture, ToolbarAndCursors) {
    plat::HeadlessDisplay::WindowRecord record;
    ASSERT_TRUE(display.FindWindow(hwnd, &record));
    EXPECT_EQ(record.toolbar.size(), 6u);
    wnd.Redraw();
    ASSERT_TRUE(display.FindWindow(hwnd, &record));
    EXPECT_TRUE(record.toolbarChecks[res::kCmdValueTool]);
    ASSERT_FALSE(display.cursorAreas.empty());
    EXPECT_EQ(display.cursorAreas.back()[0].cursor, plat::kCursorValue);
    EXPECT_EQ(display.cursorAreas.back()[0].rect.left, 129 + 30);
    EXPECT_EQ(display.otherCursors.back(), plat::kCursorArrow);
    wnd.WindowProc(Command(hwnd, res::kCmdSpgmBoxZoomTool));
    EXPECT_EQ(display.cursorAreas.back()[0].cursor, plat::kCursorZoom);
    ASSERT_TRUE(display.FindWindow(hwnd, &record));
    EXPECT_TRUE(record.toolbarChecks[res::kCmdSpgmBoxZoomTool]);
    EXPECT_FALSE(record.toolbarChecks[res::kCmdValueTool]);
}

// Each case runs the user's steps, then Accept, then Cancel, so a refused Accept still ends the
// dialog. A refusal must add exactly one Information box whose text starts with the expected
// message. Some inputs Compute would later reset, such as limits 0.5 dB apart, are still accepted
// by the dialog.
TEST_F(SpgmFixture, SettingsDialogChecks) {
    using Step = plat::HeadlessDisplay::DialogStep;
    auto script = [this](std::vector<Step> steps) {
        display.dialogScripts["SpgmDialog"] = {};  // the user's steps alone
        display.ScriptDialog("SpgmDialog", std::move(steps));
    };
    auto text = [](int id, const wchar_t* t) { return Step(Step::Text, id, t); };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* refusal;  // empty: accepted
    };
    const Case cases[] = {
        {"auto time with a non-number",
         {text(kSpgmDlgTimeRange, L"abc"), Step(Step::Value, kSpgmDlgAutoTime, L"", 1)},
         ""},
        {"start equal to stop", {text(kSpgmDlgStart, L"1"), text(kSpgmDlgStop, L"1")}, ""},
        {"stop below start",
         {text(kSpgmDlgStart, L"2"), text(kSpgmDlgStop, L"1")},
         "Stop frequency is less than start frequency.\nPlease re-enter the values, or press Cancel."},
        {"equal power limits",
         {text(kSpgmDlgMin, L"-50"), text(kSpgmDlgMax, L"-50")},
         "The minimum power value must be below the maximum."},
        {"close power limits", {text(kSpgmDlgMin, L"-50"), text(kSpgmDlgMax, L"-49.5")}, ""},
        {"a time that is no number",
         {text(kSpgmDlgTimeRange, L"abc")},
         "Invalid time range.\nPlease enter a valid value, or press Cancel."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t boxes = display.MessageBoxes().size();
        std::vector<Step> steps = c.steps;
        steps.push_back(Step(Step::Click, kSpgmDlgAccept));
        steps.push_back(Step(Step::Click, kSpgmDlgCancel));
        script(steps);
        wnd.WindowProc(Command(hwnd, res::kCmdSpgmSettings));
        auto all = display.MessageBoxes();
        if (std::string(c.refusal).empty()) {
            EXPECT_EQ(all.size(), boxes);
        } else {
            ASSERT_EQ(all.size(), boxes + 1);
            EXPECT_EQ(all.back().caption, L"Information");
            std::string got(all.back().text.begin(), all.back().text.end());
            // rfind with position 0 is a prefix test, so the message may go on after the expected
            // text.
            EXPECT_EQ(got.rfind(c.refusal, 0), 0u) << got;
        }
    }
    // An RBW typed in the unit shown: "3" kHz.
    script({text(kSpgmDlgRBW, L"3"), Step(Step::Click, kSpgmDlgAccept)});
    wnd.WindowProc(Command(hwnd, res::kCmdSpgmSettings));
    EXPECT_FALSE(wnd.autoRBW);
    EXPECT_DOUBLE_EQ(wnd.rbw, 3000.0);
}

// A unit typed after a number ("2.45 GHz" with the button on MHz) is refused with the field's own message
// and nothing of that Accept reaches the window, also a valid value typed into another field; blanks
// around a number are still a number.
TEST_F(SpgmFixture, TextAfterANumberIsRefusedInEveryField) {
    using Step = plat::HeadlessDisplay::DialogStep;
    // The refused cases come first in the table. Each of them must therefore leave the window
    // exactly as it was at the start.
    const struct {
        int field;
        const wchar_t* text;
        const char* refusal;  // empty: accepted
    } cases[] = {
        {kSpgmDlgTimeRange, L"500 ms", "Invalid time range.\nPlease enter a valid value, or press Cancel."},
        {kSpgmDlgStart, L"-2.45 GHz",
         "Invalid start frequency.\nPlease enter a valid value, or press Cancel."},
        {kSpgmDlgStop, L"2.45 GHz", "Invalid stop frequency.\nPlease enter a valid value, or press Cancel."},
        {kSpgmDlgRBW, L"100 Hz",
         "Invalid resolution bandwidth.\nPlease enter a valid value, or press Cancel."},
        {kSpgmDlgMin, L"-80 dBm",
         "Invalid minimum power value.\nPlease enter a valid value, or press Cancel."},
        {kSpgmDlgMax, L"0 dB", "Invalid maximum power value.\nPlease enter a valid value, or press Cancel."},
        {kSpgmDlgTimeRange, L"2 ", ""},
        {kSpgmDlgStop, L" 1.5", ""},
        {kSpgmDlgRBW, L" 3\t", ""},
        {kSpgmDlgMax, L"-5  ", ""},
    };
    struct Shown {
        bool autoTime, autoFreq, autoRBW;
        double timeRange, start, stop, rbw;
        float min, max;
        bool operator==(const Shown&) const = default;
    };
    // Gathers every setting the dialog can change, so one comparison catches any change from a
    // refused Accept.
    auto shown = [this] {
        return Shown{wnd.autoTimeRange, wnd.autoFreq, wnd.autoRBW,       wnd.timeRange,    wnd.startFreq,
                     wnd.stopFreq,      wnd.rbw,      wnd.powerScaleMin, wnd.powerScaleMax};
    };
    const Shown initial = shown();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.text)));
        const size_t boxes = display.MessageBoxes().size();
        // A valid value in another field, which an Accept that is refused must not apply either.
        const bool powerField = c.field == kSpgmDlgMin || c.field == kSpgmDlgMax;
        display.dialogScripts["SpgmDialog"] = {};
        display.ScriptDialog(
            "SpgmDialog",
            {Step(Step::Text, powerField ? kSpgmDlgRBW : kSpgmDlgMax, powerField ? L"8" : L"-1"),
             Step(Step::Text, c.field, c.text), Step(Step::Click, kSpgmDlgAccept),
             Step(Step::Click, kSpgmDlgCancel)});
        const Shown before = shown();
        wnd.WindowProc(Command(hwnd, res::kCmdSpgmSettings));
        const auto all = display.MessageBoxes();
        // A non-empty refusal string means the Accept must be refused; its text is compared in
        // full here, not as a prefix.
        if (*c.refusal) {
            ASSERT_EQ(all.size(), boxes + 1);
            EXPECT_EQ(all.back().caption, L"Information");
            EXPECT_EQ(std::string(all.back().text.begin(), all.back().text.end()), c.refusal);
            EXPECT_TRUE(shown() == before);
            // This holds because no accepted case comes before any refused one in the table.
            EXPECT_TRUE(before == initial);
            continue;
        }
        // Leading and trailing spaces and tabs are accepted, and each value is read in the unit
        // the dialog shows.
        EXPECT_EQ(all.size(), boxes);
        if (c.field == kSpgmDlgTimeRange)
            EXPECT_DOUBLE_EQ(wnd.timeRange, 2e-3);  // shown in ms
        else if (c.field == kSpgmDlgStop)
            EXPECT_DOUBLE_EQ(wnd.stopFreq, 1.5e6);  // shown in MHz
        else if (c.field == kSpgmDlgRBW)
            EXPECT_DOUBLE_EQ(wnd.rbw, 3e3);  // shown in kHz
        else
            EXPECT_FLOAT_EQ(wnd.powerScaleMax, -5.0f);
    }
}

// Shapes 1, 6, 7 and 8 map to list entries 0, 1, 2 and 3, and shape 3 gives entry 2 just as 7
// does. EntryToShape with entry -1 (no selection) keeps the current shape 3. ApplySettings returns
// whether anything the user can see changed. Power is compared within 0.01 dB, and the time range
// is ignored while it is automatic.
TEST(PlotSpgmDlg, ListMappingsAndChangeTolerances) {
    EXPECT_EQ(CWPlotSpgmDlg::ShapeToEntry(1), 0);
    EXPECT_EQ(CWPlotSpgmDlg::ShapeToEntry(6), 1);
    EXPECT_EQ(CWPlotSpgmDlg::ShapeToEntry(8), 3);
    EXPECT_EQ(CWPlotSpgmDlg::ShapeToEntry(7), 2);
    EXPECT_EQ(CWPlotSpgmDlg::ShapeToEntry(3), 2);
    EXPECT_EQ(CWPlotSpgmDlg::EntryToShape(1, 7), 6);
    EXPECT_EQ(CWPlotSpgmDlg::EntryToShape(-1, 3), 3);

    struct Case {
        const char* name;
        void (*change)(CWPlotSpgmDlg&);
        bool changed;
    };
    const Case cases[] = {
        {"nothing", [](CWPlotSpgmDlg&) {}, false},
        {"time range while automatic", [](CWPlotSpgmDlg& d) { d.timeRange += 1.0; }, false},
        {"power within 0.01 dB", [](CWPlotSpgmDlg& d) { d.powerScaleMin += 0.005f; }, false},
        {"power beyond 0.01 dB", [](CWPlotSpgmDlg& d) { d.powerScaleMin += 0.02f; }, true},
        {"manual time within 1e-9 s",
         [](CWPlotSpgmDlg& d) {
             d.autoTimeRange = false;
             // 5e-10 s alone would be within tolerance; the change counts only because
             // autoTimeRange itself flipped.
             d.timeRange += 5e-10;
         },
         true},  // the flag itself changed
        {"grayscale", [](CWPlotSpgmDlg& d) { d.colorMapType = 1; }, true},
        {"window shape", [](CWPlotSpgmDlg& d) { d.dspWindow = 6; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWPlotSpgmWndw wnd;
        CWPlotSpgmDlg dlg;
        // The dialog starts as a copy of the window's defaults, so only the case's change can
        // differ.
        dlg.autoTimeRange = wnd.autoTimeRange;
        dlg.timeRange = wnd.timeRange;
        dlg.autoFreq = wnd.autoFreq;
        dlg.startFreq = wnd.startFreq;
        dlg.stopFreq = wnd.stopFreq;
        dlg.autoRBW = wnd.autoRBW;
        dlg.rbw = wnd.rbw;
        dlg.dspWindow = wnd.dspWindow;
        dlg.powerScaleMin = wnd.powerScaleMin;
        dlg.powerScaleMax = wnd.powerScaleMax;
        dlg.colorMapType = wnd.colorMapType;
        c.change(dlg);
        EXPECT_EQ(wnd.ApplySettings(dlg), c.changed);
    }
}

}  // namespace
