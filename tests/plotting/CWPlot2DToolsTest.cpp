// The mouse tools, locks, marker, read-out and limits dialogs of the plot frame window.
#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "core/CKUnits.h"
#include "plotting/CKAxisScale.h"
#include "plotting/CWPlot2DLimitsDlg.h"
#include "plotting/CWPlot2DToolWndw.h"
#include "plotting/CWPlot2DValueWndw.h"
#include "plotting/CWPlotCommandIds.h"
#include "resources/ErrorDialog.h"
#include "tests/plotting/PlotTestDisplay.h"

namespace {

using namespace plottest;

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Subclass whose OnHorzZoomChanged only counts calls and does not run the base version, so the
// tests can see how often a zoom was reported as horizontal.
class CountingWndw : public CWPlot2DToolWndw {
public:
    using CWPlot2DToolWndw::CWPlot2DToolWndw;
    void OnHorzZoomChanged() override { ++horzZoomCalls; }
    int horzZoomCalls = 0;
};

// Each test gets a new frame window of kind kToolKindXYMaxMin, 430 by 300, with a 30-pixel toolbar
// at the left of its client area. The plot fields are relative to the area right of that toolbar,
// so horizontal client positions add 30, while plotTop and plotBottom are used unchanged.
struct ToolsFixture : ::testing::Test {
    void SetUp() override {
        // Modal windows are held by the display; the one test that needs message boxes answered at
        // once switches this off for itself.
        display.HoldModals(true);
        // The display is installed before the window is created, so every call the window makes
        // during creation reaches it; TearDown uninstalls it only after the window is destroyed.
        plat::Display::Install(&display);
        ASSERT_TRUE(wnd.CreateWndw(L"Tools", RECT{0, 0, 430, 300}, 0, nullptr));
        hwnd = wnd.GetHwnd();
        Pump();  // the display server's own notifications of the new frame come first
        // The size message lays out the plot and sets plotLeft, plotRight, plotTop and plotBottom;
        // its last argument matches the 30 that Left() and Right() add.
        wnd.WindowProc(SizeMsg(hwnd, 430, 300, 30));
        // Default data: x type 0 and y type 13, with y rising from -100 to 0.
        SetData(0, 13, -100.0f, 0.0f);
    }
    void TearDown() override {
        // Pumping after destruction handles the destroy notifications while the display is still
        // installed.
        wnd.DestroyWndw();
        Pump();
        plat::Display::Install(nullptr);
    }
    // 101 points over x 0..1, y from y0 to y1, then drawn.
    void SetData(int xType, int yType, float y0, float y1) {
        // Point i has x = i / 100 and y = y0 + (y1 - y0) * i / 100 in float; with the defaults, i
        // = 50 gives x 0.5 and y -50.
        std::vector<double> x(101);
        std::vector<float> y(101);
        for (int i = 0; i <= 100; ++i) {
            x[i] = i / 100.0;
            y[i] = y0 + (y1 - y0) * i / 100.0f;
        }
        wnd.SetNumDatasets(1);
        wnd.SetDatasetData(x.data(), y.data(), 101, 1);
        // The axis types are set after the data and before Redraw, so the layout is drawn with
        // them.
        wnd.xAxisType = xType;
        wnd.yAxisType = yType;
        wnd.Redraw();
    }
    // A drag in client coordinates (the toolbar included) with the current tool.
    void Drag(int x1, int y1, int x2, int y2) {
        // One move between press and release, so the drag ends at (x2, y2).
        wnd.WindowProc(Mouse(hwnd, plat::WM_LBUTTONDOWN, x1, y1));
        wnd.WindowProc(Mouse(hwnd, plat::WM_MOUSEMOVE, x2, y2));
        wnd.WindowProc(Mouse(hwnd, plat::WM_LBUTTONUP, x2, y2));
    }
    // The command goes through WindowProc, the same path a toolbar click takes.
    void Use(int command) { wnd.WindowProc(Command(hwnd, command)); }
    // Converts the plot's left edge to client coordinates by adding the toolbar's 30 pixels.
    int Left() const { return wnd.plotLeft + 30; }  // plot area in client coordinates
    int Right() const { return wnd.plotRight + 30; }

    // Declared before wnd, so members are destroyed in reverse order and the display outlives the
    // window.
    PlotTestDisplay display;
    CountingWndw wnd{kToolKindXYMaxMin};
    plat::HWND hwnd = 0;
};

// Each tool command must set wnd.tool to its number, leave its own button as the only checked one
// of the five, and install one cursor area over the plot: the zoom tools use the zoom cursor, the
// location tool uses the value cursor, and the marker tool leaves the cursor unchanged.
TEST_F(ToolsFixture, ToolCommandsCheckTheirButtonsAndSetTheCursorAreas) {
    struct Case {
        int command;
        int tool;
        int cursor;
    } cases[] = {{kCmdVertZoomTool, 1, plat::kCursorZoom},
                 {kCmdHorzZoomTool, 2, plat::kCursorZoom},
                 {kCmdBothZoomTool, 3, plat::kCursorZoom},
                 {kCmdPlaceMarker, 4, plat::kCursorUnchanged},
                 {kCmdLocationTool, 0, plat::kCursorValue}};
    for (const Case& c : cases) {
        Use(c.command);
        EXPECT_EQ(wnd.tool, c.tool);
        plat::HeadlessDisplay::WindowRecord record;
        ASSERT_TRUE(display.FindWindow(hwnd, &record));
        // Every one of the five tool buttons is checked, so a button left checked by the previous
        // case would fail here.
        for (int id :
             {kCmdLocationTool, kCmdVertZoomTool, kCmdHorzZoomTool, kCmdBothZoomTool, kCmdPlaceMarker})
            EXPECT_EQ(record.toolbarChecks[id], id == c.command) << c.command << " " << id;
        ASSERT_FALSE(display.cursorAreas.empty());
        ASSERT_EQ(display.cursorAreas.back().size(), 1u);
        EXPECT_EQ(display.cursorAreas.back()[0].cursor, c.cursor);
        // The area runs from Left() to Right() + 1 and from plotTop to plotBottom + 1, so the last
        // plot column and row are inside it.
        EXPECT_EQ(display.cursorAreas.back()[0].rect,
                  (RECT{Left(), wnd.plotTop, Right() + 1, wnd.plotBottom + 1}));
        // Outside the plot area the arrow cursor is expected.
        EXPECT_EQ(display.otherCursors.back(), plat::kCursorArrow);
    }
}

// A box dragged from top-left to bottom-right and then from bottom-right to top-left must give
// identical limits, so the tool has to order the corners itself. Both autoscale flags are cleared
// by the zoom.
TEST_F(ToolsFixture, ABoxDraggedEitherWayGivesTheSameLimits) {
    SetData(7, 8, -1.0f, 1.0f);
    Use(kCmdBothZoomTool);
    Drag(Left() + 40, wnd.plotTop + 30, Left() + 200, wnd.plotTop + 150);
    double x1 = wnd.xMin, x2 = wnd.xMax, y1 = wnd.yMin, y2 = wnd.yMax;
    EXPECT_FALSE(wnd.xAutoScale);
    EXPECT_FALSE(wnd.yAutoScale);
    EXPECT_LT(x1, x2);
    EXPECT_LT(y1, y2);
    // A nonzero count of ended drags shows the drag feedback was closed after the first box.
    ASSERT_NE(display.dragEnds, 0);
    // Resetting the data, turning autoscale back on and redrawing restores the first layout;
    // otherwise the second drag's pixels would map to the already zoomed range.
    SetData(7, 8, -1.0f, 1.0f);
    wnd.xAutoScale = wnd.yAutoScale = true;
    wnd.Redraw();
    Drag(Left() + 200, wnd.plotTop + 150, Left() + 40, wnd.plotTop + 30);
    EXPECT_DOUBLE_EQ(wnd.xMin, x1);
    EXPECT_DOUBLE_EQ(wnd.xMax, x2);
    EXPECT_DOUBLE_EQ(wnd.yMin, y1);
    EXPECT_DOUBLE_EQ(wnd.yMax, y2);
    // A box zoom does not count as a horizontal zoom.
    EXPECT_EQ(wnd.horzZoomCalls, 0);
}

// For each zoom tool, a button press starts drag feedback of that tool's kind, anchored at the
// press, 2 pixels thick and confined to the plot area; the release ends it even when there was no
// move.
TEST_F(ToolsFixture, DragFeedbackByToolAndEndedAtButtonUp) {
    struct Case {
        int command;
        plat::DragKind kind;
    } cases[] = {{kCmdBothZoomTool, plat::DragKind::Rectangle},
                 {kCmdHorzZoomTool, plat::DragKind::HorzBand},
                 {kCmdVertZoomTool, plat::DragKind::VertBand}};
    for (const Case& c : cases) {
        Use(c.command);
        wnd.WindowProc(Mouse(hwnd, plat::WM_LBUTTONDOWN, Left() + 10, wnd.plotTop + 10));
        ASSERT_TRUE(display.drag.has_value());
        EXPECT_EQ(display.drag->kind, c.kind);
        EXPECT_EQ(display.drag->anchor.x, Left() + 10);
        EXPECT_EQ(display.drag->thickness, 2);
        EXPECT_EQ(display.drag->area, (RECT{Left(), wnd.plotTop, Right() + 1, wnd.plotBottom + 1}));
        wnd.WindowProc(Mouse(hwnd, plat::WM_LBUTTONUP, Left() + 10, wnd.plotTop + 10));
        EXPECT_FALSE(display.drag.has_value());
    }
}

// For every zoom tool, neither a click with no move nor a drag of 2 pixels may change the limits
// or clear autoscale.
TEST_F(ToolsFixture, AClickWithoutAMoveDoesNotZoom) {
    for (int command : {kCmdBothZoomTool, kCmdHorzZoomTool, kCmdVertZoomTool}) {
        Use(command);
        // A first drag ends somewhere; the click that follows must not reuse that end.
        Drag(Left() + 10, wnd.plotTop + 10, Left() + 100, wnd.plotTop + 100);
        // The first drag zoomed, so autoscale is restored and the window redrawn to take the
        // baseline from an unzoomed plot.
        wnd.xAutoScale = wnd.yAutoScale = true;
        wnd.Redraw();
        double x1 = wnd.xMin, x2 = wnd.xMax, y1 = wnd.yMin, y2 = wnd.yMax;
        // If the press and release reused the first drag's end (Left() + 100), this click would
        // zoom to a box of about 50 pixels.
        wnd.WindowProc(Mouse(hwnd, plat::WM_LBUTTONDOWN, Left() + 150, wnd.plotTop + 150));
        wnd.WindowProc(Mouse(hwnd, plat::WM_LBUTTONUP, Left() + 150, wnd.plotTop + 150));
        Drag(Left() + 150, wnd.plotTop + 150, Left() + 152, wnd.plotTop + 152);  // under 3 pixels
        EXPECT_TRUE(wnd.xAutoScale);
        EXPECT_TRUE(wnd.yAutoScale);
        EXPECT_EQ(wnd.xMin, x1);
        EXPECT_EQ(wnd.xMax, x2);
        EXPECT_EQ(wnd.yMin, y1);
        EXPECT_EQ(wnd.yMax, y2);
    }
}

// ZoomVertical is expected to sort its two values and then round them with CalcNiceLimits, with a
// step chosen by axis type: 0 for automatic, 10, or no rounding for the -1 cases. For example,
// type 14 with -20 and -80 becomes -80..-20 rounded with step 10, and each step-10 case must then
// span exactly 100.
TEST_F(ToolsFixture, VerticalZoomOnDecibelAxes) {
    struct Case {
        int axisType;
        double y1, y2;
        double step;  // the expected rounding step: 0 automatic, -1 exact
    } cases[] = {{14, -50.0, -20.0, 0.0}, {14, -20.0, -80.0, 10.0}, {13, -10.0, -70.0, 10.0},
                 {13, -5.0, -40.0, 0.0},  {19, 12.3, 45.6, -1.0},   {12, 0.13, 0.77, 0.0}};
    for (const Case& c : cases) {
        wnd.yAxisType = c.axisType;
        wnd.ZoomVertical(c.y1, c.y2, true);
        // Sorting here mirrors the expected order: -20 and -80 give lo -80 and hi -20.
        double lo = std::min(c.y1, c.y2), hi = std::max(c.y1, c.y2);
        // A step of -1 leaves the pair exact, so type 19 with 12.3 and 45.6 must keep 12.3..45.6.
        if (c.step >= 0.0)
            CWPlot2D::CalcNiceLimits(&lo, &hi, c.step);
        EXPECT_DOUBLE_EQ(wnd.yMin, lo) << c.axisType << " " << c.y1;
        EXPECT_DOUBLE_EQ(wnd.yMax, hi) << c.axisType << " " << c.y1;
        EXPECT_FALSE(wnd.yAutoScale);
        if (c.step == 10.0) {
            EXPECT_DOUBLE_EQ(wnd.yMax - wnd.yMin, 100.0);
        }
    }
}

// PixelToData takes plot coordinates, so the expected values use plotLeft + 37 and + 171, while
// the drag uses the same points in client coordinates. The drag must call OnHorzZoomChanged once,
// clear only x autoscale, and, with the fixture's x type 0, keep the dragged values exactly.
TEST_F(ToolsFixture, HorizontalZoomKeepsTimeLimitsAndRoundsOthers) {
    Use(kCmdHorzZoomTool);
    double x1 = 0, x2 = 0, y = 0;
    // The same row is used for both ends; the y result is discarded.
    wnd.PixelToData(wnd.plotLeft + 37, wnd.plotTop + 50, &x1, &y);
    wnd.PixelToData(wnd.plotLeft + 171, wnd.plotTop + 50, &x2, &y);
    Drag(Left() + 37, wnd.plotTop + 50, Left() + 171, wnd.plotTop + 50);
    EXPECT_EQ(wnd.horzZoomCalls, 1);
    EXPECT_FALSE(wnd.xAutoScale);
    EXPECT_TRUE(wnd.yAutoScale);
    // Time: exactly the dragged values (the layout of the zoomed plot keeps them).
    EXPECT_DOUBLE_EQ(wnd.zoomX1, x1);
    EXPECT_DOUBLE_EQ(wnd.zoomX2, x2);
    EXPECT_DOUBLE_EQ(wnd.xMin, wnd.zoomX1);
    EXPECT_DOUBLE_EQ(wnd.xMax, wnd.zoomX2);
    // "I": rounded to ten steps.
    wnd.xAxisType = 7;
    wnd.ZoomHorizontal(0.123, 0.789);
    double lo = 0.123, hi = 0.789;
    CWPlot2D::CalcNiceLimits(&lo, &hi, 0.0);
    EXPECT_DOUBLE_EQ(wnd.xMin, lo);
    EXPECT_DOUBLE_EQ(wnd.xMax, hi);
    EXPECT_NE(wnd.xMin, 0.123);
}

// A zoom of zero width at 0.5 must still draw one image without any error, and the layout must end
// up with xMin below xMax and a plot wider than zero.
TEST_F(ToolsFixture, AZeroWidthZoomStillDraws) {
    wnd.xAxisType = 0;
    wnd.ZoomHorizontal(0.5, 0.5);
    size_t before = display.images.size();
    wnd.Redraw();
    EXPECT_EQ(display.images.size(), before + 1);
    EXPECT_TRUE(ErrorTexts(display).empty());
    EXPECT_LT(wnd.xMin, wnd.xMax);
    EXPECT_GT(wnd.plotRight, wnd.plotLeft);
}

// A lock command toggles one autoscale flag. The first use clears it and checks the button without
// drawing; the second sets it again, unchecks the button and draws exactly one image.
TEST_F(ToolsFixture, ALockRedrawsOnlyWhenAutoScaleComesBack) {
    plat::HeadlessDisplay::WindowRecord record;
    for (int command : {kCmdLockVertScale, kCmdLockHorzScale}) {
        // A reference to the window's own member, so each check reads the flag as the commands
        // leave it.
        bool& flag = command == kCmdLockVertScale ? wnd.yAutoScale : wnd.xAutoScale;
        size_t before = display.images.size();
        Use(command);
        EXPECT_FALSE(flag);
        EXPECT_EQ(display.images.size(), before);
        ASSERT_TRUE(display.FindWindow(hwnd, &record));
        EXPECT_TRUE(record.toolbarChecks[command]);
        Use(command);
        EXPECT_TRUE(flag);
        EXPECT_EQ(display.images.size(), before + 1);
        ASSERT_TRUE(display.FindWindow(hwnd, &record));
        EXPECT_FALSE(record.toolbarChecks[command]);
    }
}

// The fixture never changes the tool, so the tool the window starts with is used. A press 10
// pixels inside the plot's left edge puts the read-out 13 pixels to the right of the point. The
// two lines are formatted with y type 13 and x type 0 from the data at x - 30, the plot coordinate
// of the press.
TEST_F(ToolsFixture, LocationToolShowsTheReadOutUntilTheButtonIsReleased) {
    int x = Left() + 10, y = wnd.plotTop + 100;
    wnd.WindowProc(Mouse(hwnd, plat::WM_LBUTTONDOWN, x, y));
    ASSERT_TRUE(display.valueAt.has_value());
    // Near the left edge the read-out goes right of the point.
    EXPECT_EQ(display.valueAt->x, x + 13);
    double dx = 0, dy = 0;
    wnd.PixelToData(x - 30, y, &dx, &dy);
    EXPECT_EQ(display.valueLine1, CWPlot2DValueWndw::FormatYLine(13, dy));
    EXPECT_EQ(display.valueLine2, CWPlot2DValueWndw::FormatXLine(0, dx));
    wnd.WindowProc(Mouse(hwnd, plat::WM_LBUTTONUP, x, y));
    EXPECT_FALSE(display.valueAt.has_value());
    // Outside the plot area nothing is shown.
    wnd.WindowProc(Mouse(hwnd, plat::WM_LBUTTONDOWN, 31, 2));
    EXPECT_FALSE(display.valueAt.has_value());
}

// At points on the right edge, in the centre, on the left edge and in the right corners, the
// read-out's rectangle must lie inside the client area right of the toolbar and must not contain
// the pressed point.
TEST_F(ToolsFixture, InASmallFrameTheReadOutLiesWhollyInsideAndClearOfThePoint) {
    // The client area of a plot window tiled nine to a 1600 x 1000 screen.
    const int width = 256, height = 431;
    wnd.WindowProc(SizeMsg(hwnd, width, height, 30));
    ASSERT_GT(wnd.plotRight, wnd.plotLeft);
    // Integer division, so an odd height rounds toward plotTop.
    const int middle = (wnd.plotTop + wnd.plotBottom) / 2;
    const plat::POINT points[] = {{Right() - 2, middle},
                                  {(Left() + Right()) / 2, middle},
                                  {Left() + 2, middle},
                                  {Right() - 2, wnd.plotBottom - 2},
                                  {Right() - 2, wnd.plotTop + 2}};
    for (const plat::POINT& p : points) {
        wnd.WindowProc(Mouse(hwnd, plat::WM_LBUTTONDOWN, p.x, p.y));
        ASSERT_TRUE(display.valueAt.has_value()) << p.x << "," << p.y;
        const RECT shown{display.valueAt->x, display.valueAt->y,
                         display.valueAt->x + CWPlot2DValueWndw::kWidth,
                         display.valueAt->y + CWPlot2DValueWndw::kHeight};
        EXPECT_GE(shown.left, 30) << p.x << "," << p.y;  // the toolbar is drawn over the client area
        EXPECT_LE(shown.right, width) << p.x << "," << p.y;
        EXPECT_GE(shown.top, 0) << p.x << "," << p.y;
        EXPECT_LE(shown.bottom, height) << p.x << "," << p.y;
        // The rectangle is half-open: the right and bottom edges are outside it.
        const bool coversPoint =
            p.x >= shown.left && p.x < shown.right && p.y >= shown.top && p.y < shown.bottom;
        EXPECT_FALSE(coversPoint) << p.x << "," << p.y;
        wnd.WindowProc(Mouse(hwnd, plat::WM_LBUTTONUP, p.x, p.y));
    }
}

// The expected positions follow these rules: the read-out is placed 12 pixels left of the point
// and 21 above it; if that does not fit, it goes 13 to the right. With neither fitting, it goes h
// + 12 above the point, or 13 below it, centred on x and held inside the area. The literal 103
// gives w = 185 (300 - 185 - 12); at x = 150, 150 - 197 = -47 is off the left edge, so the
// read-out moves right to 163. At 220 with the area starting at 30, 23 is left of 30, so it goes
// to 233.
TEST(CWPlot2DValueWndw, PlaceNear) {
    constexpr int w = CWPlot2DValueWndw::kWidth, h = CWPlot2DValueWndw::kHeight;
    struct Case {
        int x, y;
        RECT area;
        plat::POINT expected;
    } cases[] = {
        {300, 100, {0, 0, 600, 300}, {300 - w - 12, 100 - 21}},  // left of the point
        {150, 100, {0, 0, 600, 300}, {163, 79}},                 // no room on the left
        {150, 100, {0, 0, 163 + w, 300}, {163, 79}},             // just room on the right
        {220, 100, {30, 0, 600, 300}, {233, 79}},                // the toolbar covers the left
        {300, 5, {0, 0, 600, 300}, {103, 1}},                    // at least 1 from the top
        {300, 290, {0, 0, 600, 300}, {103, 300 - h - 1}},        // within the client height
        // Room on neither side: above the point, centred on it within the width.
        {150, 200, {0, 0, 250, 300}, {150 - w / 2, 200 - h - 12}},
        {190, 200, {0, 0, 250, 300}, {250 - w, 200 - h - 12}},
        {60, 200, {0, 0, 190, 300}, {0, 200 - h - 12}},
        {100, 200, {30, 0, 256, 300}, {30, 200 - h - 12}},
        // ... or below it when there is no room above.
        {150, 40, {0, 0, 250, 300}, {150 - w / 2, 53}},
        // An area lower than the read-out and the gaps keeps it inside at the bottom.
        {150, 40, {0, 0, 250, 80}, {150 - w / 2, 80 - h - 1}},
    };
    // Each case is placed independently; PlaceNear is static and needs no window.
    for (const Case& c : cases) {
        plat::POINT p = CWPlot2DValueWndw::PlaceNear(c.x, c.y, c.area);
        EXPECT_EQ(p.x, c.expected.x) << c.x << "," << c.y << " in " << c.area.left << ".." << c.area.right;
        EXPECT_EQ(p.y, c.expected.y) << c.x << "," << c.y << " in " << c.area.top << ".." << c.area.bottom;
    }
}

// A value whose title cannot be made is reported, naming the read-out's call that raised it, and the
// read-out stays hidden.
TEST_F(ToolsFixture, AValueWithoutTitleIsReportedByTheCallThatPlacesTheReadOut) {
    // The error dialog is scripted to be answered with Details and then OK.
    display.dialogScripts["ErrorDialog"] = {Command(0, res::kErrorDlgDetails), Command(0, res::kErrorDlgOK)};
    CWPlot2DValueWndw valueWndw;
    valueWndw.Create(hwnd);
    // 999 is expected to be rejected with the text "Invalid axis type.".
    valueWndw.yAxisType = 999;
    valueWndw.MoveNear(100, 100, RECT{30, 0, 430, 300});
    // Each count must be exactly 1 or 0: the error is reported once, naming MoveNear, and not
    // reported again by OnPaint. The read-out stays hidden both in the object and on the display.
    const std::vector<std::wstring> lines = ErrorTexts(display);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), L"Invalid axis type."), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), L"CWPlot2DValueWndw::MoveNear"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), L"CWPlot2DValueWndw::OnPaint"), 0);
    EXPECT_FALSE(valueWndw.shown);
    EXPECT_FALSE(display.valueAt.has_value());
}

// Each expected line is built from MakeLabel's title and divisor, as "title = value / divisor"
// printed with that case's precision. Type 2 appears with 6 decimals for 2.4e9 and with 3 decimals
// for 915.25e6, so the precision depends on the value and not only on the type; the spelled-out
// line at the end shows the divisor 1e9 for 2.4e9.
TEST(CWPlot2DValueWndw, LinesByAxisType) {
    struct Case {
        bool xLine;
        int type;
        double value;
        const wchar_t* format;
    } cases[] = {
        {false, 0, 2.5e-6, L"%ls = %.9lf"},    {false, 14, -37.256, L"%ls = %.2lf"},
        {false, 13, -12.3456, L"%ls = %.3lf"}, {true, 2, 2.4e9, L"%ls = %.6lf"},
        {true, 2, 915.25e6, L"%ls = %.3lf"},   {true, 0, 0.00125, L"%ls = %.9lf"},
        {true, 7, 0.25, L"%ls = %.3lf"},
    };
    for (const Case& c : cases) {
        std::wstring title;
        double divisor = 1.0;
        CKAxisScale::MakeLabel(c.type, c.value, title, divisor);
        // 128 wide characters is the buffer swprintf writes the expected line into.
        wchar_t expected[128];
        std::swprintf(expected, 128, c.format, title.c_str(), c.value / divisor);
        std::wstring line = c.xLine ? CWPlot2DValueWndw::FormatXLine(c.type, c.value)
                                    : CWPlot2DValueWndw::FormatYLine(c.type, c.value);
        EXPECT_EQ(line, expected);
    }
    // Spelled out for two of them.
    EXPECT_EQ(CWPlot2DValueWndw::FormatYLine(14, -37.256), L"Magnitude (dBm) = -37.26");
    EXPECT_EQ(CWPlot2DValueWndw::FormatXLine(2, 2.4e9), L"Frequency (GHz) = 2.400000");
}

TEST(CWPlot2DToolWndwMarker, ReadOutsByAxisType) {
    struct Case {
        bool x;
        int type;
        double value;
        bool complex;
        const wchar_t* expected;
    } cases[] = {
        {false, 13, -12.345, false, L"-12.35 dB"},
        {false, 14, -3.0, false, L"-3.00 dBm"},
        {false, 15, 45.0, false, L"45.00 Deg"},
        {false, 18, 2.5, false, L"2.50 %"},
        {false, 19, 12.0, false, L"12.00 %"},
        {false, 19, 0.5, false, L"5.00e-01 %"},
        {false, 11, 0.0, true, L"(2.500e-01, j-1.000e+00)"},
        {true, 20, 3.14159, false, L"3.14 dB"},
    };
    for (const Case& c : cases) {
        std::wstring text = c.x ? CWPlot2DToolWndw::MarkerXText(c.type, c.value)
                                : CWPlot2DToolWndw::MarkerYText(c.type, c.value, c.complex, 0.25f, -1.0f);
        EXPECT_EQ(text, c.expected) << c.type;
    }
    // Time, frequency at 1 Hz and the engineering prefix come from the unit texts.
    wchar_t buffer[kUnitTextBufferSize];
    FormatTimeWithUnits(2.5e-6, buffer);
    EXPECT_EQ(CWPlot2DToolWndw::MarkerXText(0, 2.5e-6), buffer);
    EXPECT_EQ(CWPlot2DToolWndw::MarkerYText(1, 2.5e-6, false, 0, 0), buffer);
    FormatFrequencyWithResolution(2.4e9, buffer, kUnitTextBufferSize, 1.0);
    EXPECT_EQ(CWPlot2DToolWndw::MarkerXText(2, 2.4e9), buffer);
    EXPECT_EQ(std::wstring(buffer), L"2.400000000 GHz");
    FormatWithEngPrefix(0.0125, buffer);
    EXPECT_EQ(CWPlot2DToolWndw::MarkerYText(11, 0.0125, false, 0, 0), buffer);
    EXPECT_EQ(CWPlot2DToolWndw::MarkerXText(7, 0.0125), buffer);
}

// Red pixels within a box of the image.
int RedPixels(const plat::PixelBuffer& image, int left, int top, int right, int bottom) {
    // The box bounds are inclusive and clamped to the image; a box wholly outside gives 0. Only
    // the exact opaque red value 0xFFFF0000 is counted.
    int count = 0;
    for (int y = std::max(0, top); y <= std::min(image.Height() - 1, bottom); ++y)
        for (int x = std::max(0, left); x <= std::min(image.Width() - 1, right); ++x)
            if (image.Pixel(x, y) == 0xFFFF0000u)
                ++count;
    return count;
}

// A press with the marker tool sets markerOn and markerX from the plot coordinate x - 30; markerY
// is then set by hand to -50. The diamond must give at least 16 red pixels within 6 pixels of its
// centre and none in the 3-by-3 centre. The read-out must give over 20 red pixels in a band at the
// top left of the plot.
TEST_F(ToolsFixture, PlaceMarkerDrawsTheRedDiamondAndTheReadOut) {
    Use(kCmdPlaceMarker);
    int x = Left() + 120, y = wnd.plotTop + 60;
    wnd.WindowProc(Mouse(hwnd, plat::WM_LBUTTONDOWN, x, y));
    EXPECT_TRUE(wnd.markerOn);
    double dx = 0, dy = 0;
    wnd.PixelToData(x - 30, y, &dx, &dy);
    EXPECT_DOUBLE_EQ(wnd.markerX, dx);
    wnd.markerY = -50.0;
    wnd.Redraw();
    int px = 0, py = 0;
    // DataToPixel gives image coordinates, which, like plotLeft, do not include the toolbar
    // offset.
    ASSERT_TRUE(wnd.DataToPixel(wnd.markerX, wnd.markerY, &px, &py));
    const plat::PixelBuffer& image = *display.images.back();
    EXPECT_GE(RedPixels(image, px - 6, py - 6, px + 6, py + 6), 16);
    EXPECT_EQ(RedPixels(image, px - 1, py - 1, px + 1, py + 1), 0);  // the diamond is open
    EXPECT_GT(RedPixels(image, wnd.plotLeft + 4, wnd.plotTop + 2, wnd.plotLeft + 150, wnd.plotTop + 30), 20);
    // Outside the plot: no diamond, the read-out all the same.
    wnd.markerX = 5.0;
    wnd.Redraw();
    const plat::PixelBuffer& outside = *display.images.back();
    EXPECT_EQ(RedPixels(outside, px - 6, py - 6, px + 6, py + 6), 0);
    EXPECT_GT(RedPixels(outside, wnd.plotLeft + 4, wnd.plotTop + 2, wnd.plotLeft + 150, wnd.plotTop + 30),
              20);
    // Marker On/Off switches it off.
    Use(kCmdMarkerOnOff);
    EXPECT_FALSE(wnd.markerOn);
    // The image drawn after the command must contain no red anywhere in 0..399 by 0..299.
    EXPECT_EQ(RedPixels(*display.images.back(), 0, 0, 399, 299), 0);
}

// --- limits dialogs

struct LimitsFixture : ::testing::Test {
    // The window is built by Make instead of SetUp, so one test can build a window of each kind in
    // turn; a later Make replaces the previous window object.
    void SetUp() override {
        display.HoldModals(true);
        plat::Display::Install(&display);
    }
    void TearDown() override {
        Pump();
        plat::Display::Install(nullptr);
    }
    // Two points, x 0..10 and y -100..0, with x type 7 and y type 13, then drawn so the limits are
    // set before any dialog opens.
    void Make(int kind) {
        wnd = std::make_unique<CWPlot2DToolWndw>(kind);
        ASSERT_TRUE(wnd->CreateWndw(L"Limits", RECT{0, 0, 430, 300}, 0, nullptr));
        Pump();  // the display server's own notifications of the new frame come first
        wnd->WindowProc(SizeMsg(wnd->GetHwnd(), 430, 300, 30));
        std::vector<float> x = {0.0f, 10.0f}, y = {-100.0f, 0.0f};
        wnd->SetDatasetData(x.data(), y.data(), 2, 1);
        wnd->xAxisType = 7;
        wnd->yAxisType = 13;
        wnd->Redraw();
    }
    // The script is registered under the dialog's template name before the command opens that
    // dialog.
    void Run(const std::string& name, std::vector<plat::Msg> script) {
        display.dialogScripts[name] = std::move(script);
        wnd->WindowProc(Command(wnd->GetHwnd(), kCmdAxesLimits));
    }
    PlotTestDisplay display;
    std::unique_ptr<CWPlot2DToolWndw> wnd;
};

// The XY template holds every item from 1007 to 1019. The Y-only template lacks exactly 1011 to
// 1014 and 1017. Both carry their own name and caption, and 1007 is the default button.
TEST_F(LimitsFixture, TemplatesHaveTheirControls) {
    plat::DialogTemplate xy = CWPlot2DLimitsDlg::MakeTemplate(true);
    plat::DialogTemplate y = CWPlot2DLimitsDlg::MakeTemplate(false);
    EXPECT_EQ(xy.name, "AxesLimitsDialog");
    EXPECT_EQ(xy.caption, L"Axes Limits");
    EXPECT_EQ(y.name, "AxesVertLimitsDialog");
    EXPECT_EQ(y.caption, L"Y Axis Limits");
    for (int id = 1007; id <= 1019; ++id) {
        EXPECT_NE(xy.FindItem(id), nullptr) << id;
        bool xPart = (id >= 1011 && id <= 1014) || id == 1017;
        EXPECT_EQ(y.FindItem(id) != nullptr, !xPart) << id;
    }
    EXPECT_EQ(xy.FindItem(40053)->text, L"Min");
    EXPECT_EQ(xy.FindItem(40054)->text, L"/Div");
    EXPECT_EQ(xy.DefaultButton(), 1007);
    EXPECT_EQ(xy.FindItem(1009)->text, L"Auto Scale");
    EXPECT_EQ(xy.FindItem(1010)->text, L"Manual Scale");
}

// Typing 1 into 1013 while the x minimum is 2 leaves x at 2..8, while the y pair -60..-20 is taken
// and y autoscale is cleared. When the dialog opens, 1018 and 40054 are hidden and 1012 is
// checked, because x was not auto-scaled.
TEST_F(LimitsFixture, KindZeroShowsTheValuesAndKeepsAnXPairWithMaximumBelowMinimum) {
    Make(kToolKindXYMaxMin);
    wnd->xAutoScale = false;
    wnd->xMin = 2.0;
    wnd->xMax = 8.0;
    wnd->Redraw();
    Run("AxesLimitsDialog",
        {TypeText(1013, L"1"), TypeText(1016, L"-60"), TypeText(1015, L"-20"), Command(0, kLimitsAccept)});
    // Initialisation: "%.6lf" values, the titles, the radio buttons and the unused "/Div" hidden.
    auto dialogs = display.WindowsWithTemplate("AxesLimitsDialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(display.itemShown[1018], false);
    EXPECT_EQ(display.itemShown[40054], false);
    EXPECT_EQ(display.itemChecks[1012], 1);  // x manual: it was not auto-scaled
    EXPECT_DOUBLE_EQ(wnd->xMin, 2.0);
    EXPECT_DOUBLE_EQ(wnd->xMax, 8.0);
    EXPECT_DOUBLE_EQ(wnd->yMin, -60.0);
    EXPECT_DOUBLE_EQ(wnd->yMax, -20.0);
    EXPECT_FALSE(wnd->yAutoScale);  // the y edit chose its manual scale
}

// Typing -80 into 1015 and -20 into 1016 leaves the y pair unchanged, while the x pair 1..4 from
// the same Accept is still taken. A refused pair here does not block the other pair.
TEST_F(LimitsFixture, KindZeroRefusesAnInvertedYPair) {
    Make(kToolKindXYMaxMin);
    double yMin = wnd->yMin, yMax = wnd->yMax;
    Run("AxesLimitsDialog", {TypeText(1015, L"-80"), TypeText(1016, L"-20"), TypeText(1014, L"1"),
                             TypeText(1013, L"4"), Command(0, kLimitsAccept)});
    EXPECT_DOUBLE_EQ(wnd->yMin, yMin);
    EXPECT_DOUBLE_EQ(wnd->yMax, yMax);
    EXPECT_DOUBLE_EQ(wnd->xMin, 1.0);
    EXPECT_DOUBLE_EQ(wnd->xMax, 4.0);
    EXPECT_FALSE(wnd->xAutoScale);
}

// For this kind the minimum follows from the maximum and the step. 20 with step 10 gives -80, that
// is 20 - 10 * 10, and 20 with step 0 gives 10..20. A step of -5 is refused, and a maximum of
// "abc" keeps the old 10 with the new step, giving 10 - 100 = -90. Item 1016 and label 40053 must
// be hidden.
TEST_F(LimitsFixture, KindThreeTakesMaximumAndStep) {
    struct Case {
        const wchar_t* max;
        const wchar_t* step;
        double yMin, yMax;
    } cases[] = {{L"20", L"10", -80.0, 20.0},
                 {L"20", L"0", 10.0, 20.0},
                 {L"20", L"-5", -1, -1},  // refused: the old values stay
                 {L"abc", L"10", -1, -1}};
    for (const Case& c : cases) {
        Make(kToolKindYMaxPerDiv);
        wnd->yMin = -90.0;
        wnd->yMax = 10.0;
        wnd->yAutoScale = false;
        Run("AxesVertLimitsDialog",
            {TypeText(1015, c.max), TypeText(1018, c.step), Command(0, kLimitsAccept)});
        double expectedMin = c.yMin, expectedMax = c.yMax;
        // The pair -1, -1 marks the cases whose expected values are worked out here instead of
        // listed.
        if (expectedMin == -1 && expectedMax == -1) {
            // A field that is no number keeps its value (the maximum 10 with the new step, or the old
            // pair when the step is refused).
            expectedMax = 10.0;
            expectedMin = std::wcscmp(c.max, L"abc") == 0 ? 10.0 - 100.0 : -90.0;
        }
        EXPECT_DOUBLE_EQ(wnd->yMin, expectedMin) << c.max << " " << c.step;
        EXPECT_DOUBLE_EQ(wnd->yMax, expectedMax) << c.max << " " << c.step;
        EXPECT_FALSE(wnd->yAutoScale);
        EXPECT_EQ(display.itemShown[1016], false);
        EXPECT_EQ(display.itemShown[40053], false);
    }
}

// A unit typed after a number ("5 ms", "0 dB") refuses the whole Accept with a message naming the field: the
// dialog stays open, and nothing of that Accept reaches the window, not even a valid value typed into another
// field. A field that holds no number at all keeps its value; blanks around a number are still a number.
TEST_F(LimitsFixture, TextAfterANumberRefusesTheWholeAccept) {
    using Step = plat::HeadlessDisplay::DialogStep;
    // Each case changes one other field validly, then types text into the field under check. A
    // refusal text means the whole Accept must be refused and all four limits kept.
    const struct {
        int kind;
        const char* dialog;
        int field;
        const wchar_t* text;
        const char* refusal;  // null: accepted
        int other;            // a valid change of another field in the same Accept
        const wchar_t* otherText;
        // The defaults are only read for cases that are not refused.
        double xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // after an Accept that is not refused
    } cases[] = {
        {kToolKindXYMaxMin, "AxesLimitsDialog", kLimitsXMin, L"1 s", "Invalid x axis minimum value.",
         kLimitsYMax, L"5"},
        {kToolKindXYMaxMin, "AxesLimitsDialog", kLimitsXMax, L"5 ms", "Invalid x axis maximum value.",
         kLimitsYMax, L"5"},
        {kToolKindXYMaxMin, "AxesLimitsDialog", kLimitsYMax, L"0 dB", "Invalid y axis maximum value.",
         kLimitsXMax, L"9"},
        {kToolKindXYMaxMin, "AxesLimitsDialog", kLimitsYMin, L"-50 dBm", "Invalid y axis minimum value.",
         kLimitsXMax, L"9"},
        {kToolKindXYMaxPerDiv, "AxesLimitsDialog", kLimitsYPerDiv, L"10 dB",
         "Invalid y axis per division value.", kLimitsXMax, L"9"},
        {kToolKindXYMaxMin, "AxesLimitsDialog", kLimitsXMax, L"9 ", nullptr, kLimitsYMax, L"5", 2.0, 9.0,
         -90.0, 5.0},
        {kToolKindXYMaxMin, "AxesLimitsDialog", kLimitsYMin, L"\t-50", nullptr, kLimitsXMax, L"9", 2.0, 9.0,
         -50.0, 10.0},
        // No number at all: the value kept.
        {kToolKindXYMaxMin, "AxesLimitsDialog", kLimitsXMin, L"none", nullptr, kLimitsYMax, L"5", 2.0, 8.0,
         -90.0, 5.0},
        {kToolKindYMaxPerDiv, "AxesVertLimitsDialog", kLimitsYMax, L"20 dB", "Invalid y axis maximum value.",
         kLimitsYPerDiv, L"5"},
        {kToolKindYMaxPerDiv, "AxesVertLimitsDialog", kLimitsYPerDiv, L"5 dB",
         "Invalid y axis per division value.", kLimitsYMax, L"20"},
        {kToolKindYMaxPerDiv, "AxesVertLimitsDialog", kLimitsYPerDiv, L"5  ", nullptr, kLimitsYMax, L"20",
         2.0, 8.0, -30.0, 20.0},
    };
    display.HoldModals(false);  // the message box is answered at once, as its OK is clicked
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.text)));
        Make(c.kind);
        wnd->xAutoScale = false;
        wnd->xMin = 2.0;
        wnd->xMax = 8.0;
        wnd->yAutoScale = false;
        wnd->yMin = -90.0;
        wnd->yMax = 10.0;
        // The Run-style script is emptied so that only the steps given to ScriptDialog act. Cancel
        // follows Accept so that a refused Accept still leaves a way to close the dialog.
        display.dialogScripts[c.dialog] = {};  // the user's steps alone
        display.ScriptDialog(c.dialog,
                             {Step(Step::Text, c.other, c.otherText), Step(Step::Text, c.field, c.text),
                              Step(Step::Click, kLimitsAccept), Step(Step::Click, kLimitsCancel)});
        // Message boxes and log lines are counted first, so only those of this case are examined.
        const size_t boxes = display.MessageBoxes().size();
        const size_t logged = display.Log().size();
        wnd->WindowProc(Command(wnd->GetHwnd(), kCmdAxesLimits));
        const auto all = display.MessageBoxes();
        const bool refused = c.refusal != nullptr;
        // For example, "9 " into the x maximum with "5" into the y maximum gives 2..9 and -90..5;
        // "5  " as the step with a maximum of 20 gives -30..20.
        EXPECT_DOUBLE_EQ(wnd->xMin, refused ? 2.0 : c.xMin);
        EXPECT_DOUBLE_EQ(wnd->xMax, refused ? 8.0 : c.xMax);
        EXPECT_DOUBLE_EQ(wnd->yMin, refused ? -90.0 : c.yMin);
        EXPECT_DOUBLE_EQ(wnd->yMax, refused ? 10.0 : c.yMax);
        EXPECT_FALSE(wnd->xAutoScale);
        EXPECT_FALSE(wnd->yAutoScale);
        if (!refused) {
            EXPECT_EQ(all.size(), boxes);
            continue;
        }
        ASSERT_EQ(all.size(), boxes + 1);
        EXPECT_EQ(all.back().caption, L"Information");
        // The wide text is narrowed one character at a time for the comparison with the narrow
        // refusal text.
        EXPECT_EQ(std::string(all.back().text.begin(), all.back().text.end()),
                  std::string(c.refusal) + "\nPlease enter a valid value, or press Cancel.");
        // Shown while the dialog was open, which only the Cancel after it closed.
        const auto log = display.Log();
        // Searches from this case's first log line for the first line starting with "MessageBox ";
        // rfind with position 0 is a starts-with test.
        const auto box = std::find_if(log.begin() + static_cast<std::ptrdiff_t>(logged), log.end(),
                                      [](const std::string& l) { return l.rfind("MessageBox ", 0) == 0; });
        ASSERT_NE(box, log.end());
        const auto dialogs = display.WindowsWithTemplate(c.dialog);
        ASSERT_FALSE(dialogs.empty());
        // The dialog's Destroy must appear after the message box in the log, which shows the box
        // came up while the dialog was still open.
        EXPECT_NE(std::find(box, log.end(), "Destroy " + std::to_string(dialogs.back().hwnd)), log.end());
    }
}

// Cancel drops the typed 5 and draws nothing. Accept with 1009, Auto Scale, checked sets y
// autoscale and draws once.
TEST_F(LimitsFixture, CancelChangesNothingAndAutoScaleOnlySetsTheFlag) {
    Make(kToolKindYMaxMin);
    wnd->yAutoScale = false;
    wnd->yMin = -70.0;
    wnd->yMax = -10.0;
    size_t before = display.images.size();
    Run("AxesVertLimitsDialog", {TypeText(1015, L"5"), Command(0, kLimitsCancel)});
    EXPECT_DOUBLE_EQ(wnd->yMin, -70.0);
    EXPECT_DOUBLE_EQ(wnd->yMax, -10.0);
    EXPECT_FALSE(wnd->yAutoScale);
    EXPECT_EQ(display.images.size(), before);
    Run("AxesVertLimitsDialog", {TypeText(1015, L"5"), CheckItem(1009), Command(0, kLimitsAccept)});
    EXPECT_TRUE(wnd->yAutoScale);
    EXPECT_EQ(display.images.size(), before + 1);
}

// Blanks around a number are accepted. Trailing letters, empty text, text with no number at all
// and "inf" are refused, and a refusal leaves the value at the 0 it started with.
TEST(CWPlot2DLimitsDlg, ReadsANumberWithNothingButBlanksAfterIt) {
    struct Case {
        const wchar_t* text;
        bool ok;
        double value;
    } cases[] = {{L"12.5", true, 12.5}, {L"  -3e2 ", true, -300.0}, {L"7abc", false, 0.0},
                 {L"abc", false, 0.0},  {L"", false, 0.0},          {L"inf", false, 0.0}};
    for (const Case& c : cases) {
        double value = 0.0;
        EXPECT_EQ(CWPlot2DLimitsDlg::ReadNumber(c.text, &value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

}  // namespace
