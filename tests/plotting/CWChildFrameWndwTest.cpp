// The child frame every plot and image window shares: size reports, close, the popup model and its
// opening hook, seen through a window that only counts what the frame asks of it.
#include "plotting/CWChildFrameWndw.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/FrameMetrics.h"
#include "tests/plotting/PlotTestDisplay.h"

namespace {

using namespace plottest;

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Command ids for the probe's popup. kInner sits inside the kSub submenu, so lookups must search
// nested items.
constexpr int kOpen = 11, kSub = 12, kInner = 13, kLast = 14;

plat::MenuItem Item(int id, const wchar_t* text) {
    plat::MenuItem item;
    item.id = id;
    item.text = text;
    return item;
}

// Three top-level entries with one submenu. The popup test's expected id order and its nested
// search depend on this layout.
std::vector<plat::MenuItem> ProbeMenu() {
    plat::MenuItem sub = Item(kSub, L"More");
    sub.items = {Item(kInner, L"Inner")};
    return {Item(kOpen, L"Open"), sub, Item(kLast, L"Last")};
}

// A single button. Passing it gives the frame a toolbar, which toolbarShown then reports; an empty
// list gives none.
std::vector<plat::ToolbarButton> ProbeToolbar() {
    plat::ToolbarButton button;
    button.id = 1;
    return {button};
}

// A frame that counts each hook the base class calls, so tests can check how many resizes, size
// changes and redraws happened and in what cases.
class ProbeFrame : public CWChildFrameWndw {
public:
    explicit ProbeFrame(bool withToolbar, bool refuseEmpty = false)
        : CWChildFrameWndw("ProbeFrame", ProbeMenu(),
                           withToolbar ? ProbeToolbar() : std::vector<plat::ToolbarButton>{}),
          refuseEmpty(refuseEmpty) {}
    void Redraw() override { ++redraws; }

    int redraws = 0, resizes = 0, sizeChanges = 0, created = 0, openings = 0;
    std::vector<int> commands;

protected:
    uint32_t FrameBackground() const override { return 0x123456u; }
    // The frame's toolbar width follows shownToolbarWidth only while the toolbar is shown, and is
    // zero otherwise. The hidden-toolbar test depends on this.
    void ResizeSurface() override {
        ++resizes;
        toolbarWidth = toolbarShown ? shownToolbarWidth : 0;
    }
    void OnClientSizeChanged() override { ++sizeChanges; }
    // With refuseEmpty, a zero or negative width or height is refused and the frame keeps its
    // previous client size. Otherwise every size is accepted.
    bool AcceptsClientSize(int width, int height) const override {
        return !refuseEmpty || (width > 0 && height > 0);
    }
    void OnCreated() override { ++created; }
    // Checks kInner on every opening. Finding kInner checked afterwards shows that the hook ran
    // before the menu was used.
    void OnPopupOpening() override {
        ++openings;
        CheckPopupItem(kInner, true);
    }
    // Records each chosen id in order. Returning true marks the command as handled.
    bool OnCommand(int id) override {
        commands.push_back(id);
        return true;
    }

private:
    const bool refuseEmpty;
};

// Each test installs its own PlotTestDisplay. TearDown runs the pending messages while that
// display is still installed, and only then removes it.
struct ChildFrameFixture : ::testing::Test {
    void SetUp() override { plat::Display::Install(&display); }
    void TearDown() override {
        Pump();
        plat::Display::Install(nullptr);
    }
    PlotTestDisplay display;
};

TEST_F(ChildFrameFixture, CreationKnowsTheClientSizeBeforeTheServerReportsIt) {
    for (bool withToolbar : {true, false}) {
        // A frame built with the toolbar button starts with the toolbar shown.
        ProbeFrame wnd(withToolbar);
        EXPECT_EQ(wnd.toolbarShown, withToolbar);
        const RECT rect{150, 150, 550, 550};
        ASSERT_TRUE(wnd.CreateWndw(L"Probe", rect, 0, nullptr));
        // A second CreateWndw on the same frame returns false.
        EXPECT_FALSE(wnd.CreateWndw(L"Probe", rect, 0, nullptr));  // once only
        plat::FrameLayout layout;
        layout.child = true;
        layout.toolbar = withToolbar;
        // The client size is known as soon as creation returns, and equals
        // FrameMetrics::ClientRect for a child frame with or without a toolbar. Creation produces
        // one resize, one size change and no redraw.
        const RECT client = plat::FrameMetrics::ClientRect(rect, layout);
        EXPECT_EQ(wnd.clientWidth, RectWidth(client));
        EXPECT_EQ(wnd.clientHeight, RectHeight(client));
        EXPECT_EQ(wnd.toolbarWidth, withToolbar ? plat::FrameMetrics::LeftToolbarWidth(layout) : 0);
        EXPECT_EQ(wnd.windowRect, rect);
        EXPECT_EQ(wnd.resizes, 1);
        EXPECT_EQ(wnd.sizeChanges, 1);
        EXPECT_EQ(wnd.created, 1);
        EXPECT_EQ(wnd.redraws, 0);
        plat::HeadlessDisplay::WindowRecord record;
        ASSERT_TRUE(display.FindWindow(wnd.GetHwnd(), &record));
        EXPECT_FALSE(record.visible);
        EXPECT_EQ(record.title, L"Probe");
        wnd.DestroyWndw();
        // Destroying twice is accepted, and the handle reads 0 afterwards.
        wnd.DestroyWndw();  // harmless when repeated
        EXPECT_EQ(wnd.GetHwnd(), 0u);
    }
}

// A second size report and its expected outcome: whether the frame redraws, and the client and
// toolbar widths left afterwards.
struct SizeCase {
    const char* what;
    bool refuseEmpty;
    int width, height, toolbar;
    bool redrawn;
    int clientWidth, toolbarWidth;
};

TEST_F(ChildFrameFixture, ASizeReportRedrawsOnlyWhenSomethingChanged) {
    // Each case follows a first report of 400 x 300 with a toolbar of 30.
    const SizeCase cases[] = {
        {"the same report again", false, 400, 300, 30, false, 400, 30},
        {"a wider client area", false, 500, 300, 30, true, 500, 30},
        {"a wider toolbar", false, 400, 300, 40, true, 400, 40},
        {"an empty area taken", false, 400, 0, 30, true, 400, 30},
        {"an empty area left alone", true, 0, 300, 30, false, 400, 30},
    };
    for (const SizeCase& c : cases) {
        ProbeFrame wnd(true, c.refuseEmpty);
        ASSERT_TRUE(wnd.CreateWndw(L"Probe", RECT{150, 150, 550, 550}, 0, nullptr));
        wnd.WindowProc(SizeMsg(wnd.GetHwnd(), 400, 300, 30));
        // Counts are taken after the first report of 400 × 300 with toolbar 30. Only the second
        // report's effect is measured.
        const int redraws = wnd.redraws, changes = wnd.sizeChanges;
        wnd.WindowProc(SizeMsg(wnd.GetHwnd(), c.width, c.height, c.toolbar));
        EXPECT_EQ(wnd.redraws - redraws, c.redrawn ? 1 : 0) << c.what;
        EXPECT_EQ(wnd.sizeChanges - changes, c.redrawn ? 1 : 0) << c.what;
        EXPECT_EQ(wnd.clientWidth, c.clientWidth) << c.what;
        EXPECT_EQ(wnd.toolbarWidth, c.toolbarWidth) << c.what;
    }
}

// The report arrives after the toolbar is hidden. Its width of 55 is ignored: the toolbar width
// becomes 0, and shownToolbarWidth keeps the earlier 30.
TEST_F(ChildFrameFixture, AToolbarWidthReportedWhileHiddenIsNotTaken) {
    ProbeFrame wnd(true);
    ASSERT_TRUE(wnd.CreateWndw(L"Probe", RECT{150, 150, 550, 550}, 0, nullptr));
    wnd.WindowProc(SizeMsg(wnd.GetHwnd(), 400, 300, 30));
    wnd.toolbarShown = false;
    wnd.WindowProc(SizeMsg(wnd.GetHwnd(), 430, 300, 55));
    EXPECT_EQ(wnd.toolbarWidth, 0);
    EXPECT_EQ(wnd.shownToolbarWidth, 30);
}

// A move target. sized says whether the frame should resize at once, before the server's own
// report.
struct MoveCase {
    const char* what;
    bool refuseEmpty;
    RECT to;
    bool sized;  // the move's size counts before the server reports it
};

TEST_F(ChildFrameFixture, AMoveKnowsItsClientSizeBeforeTheServerReportsIt) {
    // Each case moves a frame created at 150, 150, 550, 550 (client 392 x 370).
    const MoveCase cases[] = {
        {"a larger frame", false, RECT{10, 20, 610, 720}, true},
        {"a smaller frame elsewhere", false, RECT{300, 5, 500, 305}, true},
        {"the same size elsewhere", false, RECT{0, 0, 400, 400}, false},
        {"an empty client area left alone", true, RECT{150, 150, 160, 160}, false},
    };
    // The server lays a frame out as a child only inside a parent.
    ProbeFrame parent(false);
    // A parent is created first, because children are laid out as child frames only inside one.
    ASSERT_TRUE(parent.CreateWndw(L"Parent", RECT{0, 0, 1600, 1000}, 0, nullptr));
    for (const MoveCase& c : cases) {
        ProbeFrame wnd(true, c.refuseEmpty);
        ASSERT_TRUE(wnd.CreateWndw(L"Probe", RECT{150, 150, 550, 550}, parent.GetHwnd(), nullptr));
        // Running the queue first consumes the reports from creation, so the counts measure only
        // the move.
        Pump();
        const int redraws = wnd.redraws, changes = wnd.sizeChanges, resizes = wnd.resizes;
        wnd.MoveWndw(c.to);
        // Border 4 on each side, caption 22: the size the server will report.
        const int width = c.sized ? RectWidth(c.to) - 8 : 392;
        const int height = c.sized ? RectHeight(c.to) - 30 : 370;
        EXPECT_EQ(wnd.windowRect, c.to) << c.what;
        EXPECT_EQ(wnd.clientWidth, width) << c.what;
        EXPECT_EQ(wnd.clientHeight, height) << c.what;
        EXPECT_EQ(wnd.resizes - resizes, c.sized ? 1 : 0) << c.what;
        EXPECT_EQ(wnd.sizeChanges - changes, c.sized ? 1 : 0) << c.what;
        EXPECT_EQ(wnd.redraws - redraws, c.sized ? 1 : 0) << c.what;
        // The server's report of the same move then changes nothing and draws nothing again.
        Pump();
        // With refuseEmpty, the 10 × 10 frame's client of 2 × -20 is refused, so the width stays
        // 392. Otherwise the server reports the moved size, which the frame already holds.
        EXPECT_EQ(wnd.clientWidth, c.refuseEmpty ? 392 : RectWidth(c.to) - 8) << c.what;
        EXPECT_EQ(wnd.sizeChanges - changes, c.sized ? 1 : 0) << c.what;
        EXPECT_EQ(wnd.redraws - redraws, c.sized ? 1 : 0) << c.what;
    }
}

// Moves that change only the width or only the height still resize at once. Each case counts
// exactly one resize, one size change and one redraw, before and after the server's report.
TEST_F(ChildFrameFixture, AMoveThatChangesOneSideOnlyKnowsItsClientSizeAtOnce) {
    // Each case keeps the height or the width of a frame created at 150, 150, 550, 550 (client 392 x 370).
    const MoveCase cases[] = {
        {"only the width, in place", false, RECT{150, 150, 650, 550}, true},
        {"only the width, elsewhere", false, RECT{10, 20, 310, 420}, true},
        {"only the height, in place", false, RECT{150, 150, 550, 450}, true},
        {"only the height, elsewhere", false, RECT{300, 5, 700, 605}, true},
    };
    ProbeFrame parent(false);
    ASSERT_TRUE(parent.CreateWndw(L"Parent", RECT{0, 0, 1600, 1000}, 0, nullptr));
    for (const MoveCase& c : cases) {
        ProbeFrame wnd(true, c.refuseEmpty);
        ASSERT_TRUE(wnd.CreateWndw(L"Probe", RECT{150, 150, 550, 550}, parent.GetHwnd(), nullptr));
        Pump();
        const int redraws = wnd.redraws, changes = wnd.sizeChanges, resizes = wnd.resizes;
        wnd.MoveWndw(c.to);
        // Border 4 on each side, caption 22: the size the server will report, counted before it does.
        EXPECT_EQ(wnd.windowRect, c.to) << c.what;
        EXPECT_EQ(wnd.clientWidth, RectWidth(c.to) - 8) << c.what;
        EXPECT_EQ(wnd.clientHeight, RectHeight(c.to) - 30) << c.what;
        EXPECT_EQ(wnd.resizes - resizes, 1) << c.what;
        EXPECT_EQ(wnd.sizeChanges - changes, 1) << c.what;
        EXPECT_EQ(wnd.redraws - redraws, 1) << c.what;
        // The server's report of the same move then changes nothing and draws nothing again.
        Pump();
        EXPECT_EQ(wnd.clientWidth, RectWidth(c.to) - 8) << c.what;
        EXPECT_EQ(wnd.clientHeight, RectHeight(c.to) - 30) << c.what;
        EXPECT_EQ(wnd.sizeChanges - changes, 1) << c.what;
        EXPECT_EQ(wnd.redraws - redraws, 1) << c.what;
    }
}

// A WM_MOVE message stores its rectangle as the window rectangle. WM_SHOWWINDOW with wparam 0
// hides the frame and with 1 shows it. WM_CLOSE leaves the frame hidden.
TEST_F(ChildFrameFixture, MovesShowsAndCloseFollowTheServer) {
    ProbeFrame wnd(false);
    ASSERT_TRUE(wnd.CreateWndw(L"Probe", RECT{150, 150, 550, 550}, 0, nullptr));
    const plat::HWND hwnd = wnd.GetHwnd();
    wnd.ShowWndw(true);
    EXPECT_TRUE(wnd.IsVisible());
    plat::Msg moved{hwnd, plat::WM_MOVE};
    moved.rect = RECT{5, 6, 105, 206};
    wnd.WindowProc(moved);
    EXPECT_EQ(wnd.windowRect, moved.rect);
    wnd.WindowProc(plat::Msg{hwnd, plat::WM_SHOWWINDOW, 0, 0});
    EXPECT_FALSE(wnd.IsVisible());
    wnd.WindowProc(plat::Msg{hwnd, plat::WM_SHOWWINDOW, 1, 0});
    EXPECT_TRUE(wnd.IsVisible());
    // Close with keepVisible: CWPlot2DToolWndwTest, through this same frame.
    wnd.WindowProc(plat::Msg{hwnd, plat::WM_CLOSE});
    EXPECT_FALSE(wnd.IsVisible());
}

// FindPopupItem searches submenus as well, and returns null for an unknown id.
TEST_F(ChildFrameFixture, ThePopupModelFindsNestedItemsAndOpensWithFreshChecks) {
    ProbeFrame wnd(false);
    ASSERT_TRUE(wnd.CreateWndw(L"Probe", RECT{150, 150, 550, 550}, 0, nullptr));
    ASSERT_NE(wnd.FindPopupItem(kInner), nullptr);
    EXPECT_EQ(wnd.FindPopupItem(99), nullptr);
    // InsertPopupItem puts the item before the given id. An unknown id such as 99 makes it append
    // at the end, which is why 22 follows 21.
    wnd.InsertPopupItem(kLast, Item(20, L"Before last"));
    wnd.AppendPopupItem(Item(21, L"After last"));
    wnd.InsertPopupItem(99, Item(22, L"Nowhere else"));
    wnd.RenamePopupItem(kOpen, L"Open...");
    std::vector<int> ids;
    for (const plat::MenuItem& item : wnd.popup)
        ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<int>{kOpen, kSub, 20, kLast, 21, 22}));
    EXPECT_EQ(wnd.FindPopupItem(kOpen)->text, L"Open...");

    // The hook runs before the menu is shown; the chosen entry reaches the commands.
    display.popupAnswers.push_back(kInner);
    display.popupAnswers.push_back(0);
    wnd.WindowProc(Mouse(wnd.GetHwnd(), plat::WM_RBUTTONDOWN, 40, 50));
    wnd.WindowProc(Mouse(wnd.GetHwnd(), plat::WM_RBUTTONDOWN, 40, 50));
    EXPECT_EQ(wnd.openings, 2);
    ASSERT_EQ(display.popups.size(), 2u);
    EXPECT_TRUE(wnd.IsPopupItemChecked(kInner));
    // Both right clicks opened the menu and ran the hook, but only the answered one reached
    // OnCommand.
    EXPECT_EQ(wnd.commands, (std::vector<int>{kInner}));  // a dismissed menu runs nothing
}

}  // namespace
