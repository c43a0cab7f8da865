/*
 * Tests HeadlessDisplay and FrameMetrics together. The frame tests create RecordingFrame windows
 * on an OwnerThread, act as the user or the display side through display calls from the test
 * thread, and call Barrier before reading the messages a frame recorded. They cover client
 * geometry and the WM_SIZE and WM_MOVE that carry it, window limits, close, cursor areas, drag
 * feedback, popups, and input held back during modal waits. They also cover nested modal requests
 * answered out of order, scripted file and print dialogs, grabs, the clipboard and screens,
 * cleanup when a thread ends or the display shuts down, and errors for unknown control ids.
 * HoldModals(true) keeps modal requests open until a test answers them through OpenRequests.
 */
#include "tests/support/platform/HeadlessDisplay.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/Dialog.h"
#include "platform/FrameMetrics.h"
#include "tests/support/AllKindsTemplate.h"
#include "tests/support/OwnerThread.h"
#include "tests/support/WaitSupport.h"

using namespace plat;
using test::OwnerThread;
using test::RecordingFrame;

namespace {

// The child's single toolbar button makes a toolbar that sits on the left and is 30 wide when
// toolbar is true. That is the 30 seen in the first metrics case and in the creation test.
FrameDesc ChildDesc(RECT rect, bool toolbar = true) {
    FrameDesc desc;
    desc.title = L"Plot";
    desc.rect = rect;
    // Any nonzero handle makes this a child frame. The tests that need a real parent overwrite it.
    desc.parent = 1;  // any parent: a child frame
    desc.toolbar = {ToolbarButton{10, L"A", L"A tip"}};
    desc.toolbarVisible = toolbar;
    desc.visible = true;
    return desc;
}

MenuItem Item(int id, const wchar_t* text, bool checked = false) {
    MenuItem item;
    item.id = id;
    item.text = text;
    item.checked = checked;
    return item;
}

// gtest streams the message only when the expectation fails, so front() is evaluated only on a
// non-empty list.
struct Fixture : ::testing::Test {
    void TearDown() override { EXPECT_TRUE(display.Errors().empty()) << display.Errors().front(); }
    HeadlessDisplay display;
    test::DisplayInstaller installer{&display};
};

using FrameTest = Fixture;

}  // namespace

// The client and free client rectangles follow from the window rectangle alone; each expected value is
// worked out by hand from the fixed sizes (border 4, caption 22, menu bar 22, toolbar 30, status 22).
TEST(FrameMetrics, ClientRectanglesFromTheWindowRectangle) {
    // First case: a 400 x 300 window gives 400 - 2 x 4 = 392 by 300 - 2 x 4 - 22 = 270, and the
    // left toolbar moves the free area's left edge to 30. Third case: 600 - 22 = 578 high, with
    // the free area running from the toolbar's 30 down to 578 - 22 = 556. Fourth case: a 5 x 5
    // window is smaller than the frame, and every rectangle clamps to zero while the toolbar width
    // stays 30.
    struct Case {
        FrameLayout layout;
        RECT window;
        RECT client;
        RECT free;
        int leftToolbar;
    } cases[] = {
        {{true, false, true, false}, {10, 20, 410, 320}, {0, 0, 392, 270}, {30, 0, 392, 270}, 30},
        {{true, false, false, false}, {0, 0, 400, 300}, {0, 0, 392, 270}, {0, 0, 392, 270}, 0},
        {{false, true, true, true}, {0, 0, 800, 600}, {0, 0, 800, 578}, {0, 30, 800, 556}, 0},
        {{true, false, true, false}, {0, 0, 5, 5}, {0, 0, 0, 0}, {0, 0, 0, 0}, 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameMetrics::ClientRect(c.window, c.layout), c.client);
        EXPECT_EQ(FrameMetrics::FreeClientRect(c.window, c.layout), c.free);
        EXPECT_EQ(FrameMetrics::LeftToolbarWidth(c.layout), c.leftToolbar);
    }
}

// Creation posts exactly one WM_SIZE. Its lParam carries the client size, aux the left toolbar
// width and rect the free client area, all matching the first metrics case.
TEST_F(FrameTest, CreationPostsTheInitialSizeAndAToolbarChangeANewOne) {
    RecordingFrame frame;
    OwnerThread owner;
    ASSERT_TRUE(owner.RunSync([&] { frame.Create(ChildDesc({10, 20, 410, 320})); }));
    ASSERT_TRUE(display.Barrier(frame.GetHwnd()));
    auto sizes = frame.MessagesOf(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, kSizeRestored | kSizeChanged);
    EXPECT_EQ(PointX(sizes[0].lParam), 392);
    EXPECT_EQ(PointY(sizes[0].lParam), 270);
    EXPECT_EQ(sizes[0].aux, 30);
    EXPECT_EQ(sizes[0].rect, (RECT{30, 0, 392, 270}));

    // Hiding the toolbar posts a second WM_SIZE without kSizeChanged, since only the free area
    // grew.
    display.ShowToolbar(frame.GetHwnd(), false);
    ASSERT_TRUE(display.Barrier(frame.GetHwnd()));
    sizes = frame.MessagesOf(WM_SIZE);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[1].wParam, kSizeRestored);  // the client size did not change
    EXPECT_EQ(sizes[1].aux, 0);
    EXPECT_EQ(sizes[1].rect, (RECT{0, 0, 392, 270}));
}

TEST_F(FrameTest, LimitsBoundTheUsersAndTheOwnersMovesAlike) {
    // User move: {40,60,240,160} is shifted right to x = 100 and keeps its 200 x 100 size. Owner
    // move: y = 0 is pushed down to 50. A 600 x 600 request is cut to the 400 x 300 limit, and
    // maximising fills the limit with kSizeMaximized.
    const RECT limit{100, 50, 500, 350};  // 400 x 300
    struct Case {
        const char* what;
        std::function<void(HWND)> act;
        RECT expected;
        uint32_t sizeKind;
    } cases[] = {
        {"user moves left of the limit",
         [&](HWND h) {
             display.UserMove(h, {40, 60, 240, 160});
         },
         {100, 60, 300, 160},
         kSizeRestored},
        {"owner moves above the limit",
         [&](HWND h) {
             display.MoveWindow(h, {120, 0, 220, 100});
         },
         {120, 50, 220, 150},
         kSizeRestored},
        {"oversize is cut",
         [&](HWND h) {
             display.UserMove(h, {100, 50, 700, 650});
         },
         {100, 50, 500, 350},
         kSizeRestored},
        {"maximise is cut", [&](HWND h) { display.UserMaximize(h); }, {100, 50, 500, 350}, kSizeMaximized},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A 1000 x 800 main frame parents the child, so the requested rectangles lie inside it.
        RecordingFrame main;
        RecordingFrame frame;
        OwnerThread owner;
        FrameDesc mainDesc;
        mainDesc.rect = {0, 0, 1000, 800};
        ASSERT_TRUE(owner.RunSync([&] {
            main.Create(mainDesc);
            FrameDesc desc = ChildDesc({150, 100, 250, 200});
            desc.parent = main.GetHwnd();
            frame.Create(desc);
        }));
        display.SetWindowLimit(frame.GetHwnd(), limit);
        c.act(frame.GetHwnd());
        ASSERT_TRUE(display.Barrier(frame.GetHwnd()));
        EXPECT_EQ(display.WindowState(frame.GetHwnd()).rect, c.expected);
        auto moves = frame.MessagesOf(WM_MOVE);
        ASSERT_FALSE(moves.empty());
        EXPECT_EQ(moves.back().rect, c.expected);
        auto sizes = frame.MessagesOf(WM_SIZE);
        // Only the low byte holds the size kind. Flags such as kSizeChanged sit above it.
        EXPECT_EQ(sizes.back().wParam & 0xFF, c.sizeKind);
        // The client width follows from the expected rectangle with the child layout: the cut
        // cases give 400 - 8 = 392.
        RECT client = FrameMetrics::ClientRect(c.expected, FrameLayout{true, false, true, false});
        EXPECT_EQ(PointX(sizes.back().lParam), client.right);
    }
}

// A user close only posts WM_CLOSE. Whether the window disappears is up to the handler, and it is
// never destroyed.
TEST_F(FrameTest, CloseIsPostedAndTheOwnerDecides) {
    for (bool keep : {false, true}) {
        RecordingFrame frame;
        OwnerThread owner;
        frame.onMessage = [&](const Msg& msg) {
            if (msg.message == WM_CLOSE && !keep)
                display.ShowWindow(frame.GetHwnd(), false);
        };
        ASSERT_TRUE(owner.RunSync([&] { frame.Create(ChildDesc({0, 0, 300, 200})); }));
        EXPECT_TRUE(display.UserClose(frame.GetHwnd()));
        ASSERT_TRUE(display.Barrier(frame.GetHwnd()));
        // The hide made inside the close handler posts its own notice after the first Barrier, so
        // a second Barrier is needed to cover it.
        ASSERT_TRUE(display.Barrier(frame.GetHwnd()));  // the hide's notice was posted by the close handler
        EXPECT_EQ(frame.MessagesOf(WM_CLOSE).size(), 1u);
        EXPECT_EQ(display.WindowState(frame.GetHwnd()).visible, keep);
        EXPECT_FALSE(display.WindowState(frame.GetHwnd()).destroyed);  // the user never destroys a window
        auto shows = frame.MessagesOf(WM_SHOWWINDOW);
        // When the window is kept, the last WM_SHOWWINDOW is still the shown one from creation.
        EXPECT_EQ(shows.back().wParam, keep ? 1u : 0u);
    }
}

// Points inside an area get that area's cursor, and any other point gets the default.
TEST_F(FrameTest, CursorByAreaAndUnchangedForTheRest) {
    RecordingFrame frame;
    OwnerThread owner;
    ASSERT_TRUE(owner.RunSync([&] { frame.Create(ChildDesc({0, 0, 300, 200})); }));
    HWND h = frame.GetHwnd();
    display.SetCursorAreas(h, {{{30, 0, 200, 100}, kCursorZoom}, {{30, 100, 200, 170}, kCursorValue}},
                           kCursorArrow);
    struct Move {
        int x, y, cursor;
    };
    for (Move m : {Move{50, 50, kCursorZoom}, Move{50, 120, kCursorValue}, Move{250, 50, kCursorArrow}}) {
        display.UserMouse(h, WM_MOUSEMOVE, m.x, m.y);
        EXPECT_EQ(display.WindowState(h).cursor, m.cursor);
    }
    // Tool 4: the plot area keeps whatever cursor the mouse brought in.
    display.SetCursorAreas(h, {{{30, 0, 200, 170}, kCursorUnchanged}}, kCursorArrow);
    // (20,20) is left of the area, so this move sets the default arrow.
    display.UserMouse(h, WM_MOUSEMOVE, 20, 20);
    display.SetCursorAreas(h, {{{30, 0, 200, 170}, kCursorUnchanged}}, kCursorFreqZoom);
    // With the default changed to kCursorFreqZoom, this move outside the area picks up the new
    // default.
    display.UserMouse(h, WM_MOUSEMOVE, 250, 20);
    // Moving into the kCursorUnchanged area keeps kCursorFreqZoom, the cursor the mouse brought
    // in.
    display.UserMouse(h, WM_MOUSEMOVE, 50, 20);
    EXPECT_EQ(display.WindowState(h).cursor, kCursorFreqZoom);
}

// The anchor is {40,30} and the area is {10,5,150,120}. A rectangle runs from the anchor to the
// mouse and ends one pixel past the farther corner: a mouse at (60,80) gives {40,30,61,81}, and a
// mouse at (20,10) gives {20,10,41,31}. A horizontal band spans x from 40 to 91 with y from 29 to
// 32 around the anchor; a vertical band is the same turned, x from 39 to 42.
TEST_F(FrameTest, DragFeedbackFollowsTheMouseInsideItsArea) {
    RecordingFrame frame;
    OwnerThread owner;
    ASSERT_TRUE(owner.RunSync([&] { frame.Create(ChildDesc({0, 0, 300, 200})); }));
    HWND h = frame.GetHwnd();
    struct Case {
        DragKind kind;
        POINT mouse;
        RECT shown;
    } cases[] = {
        {DragKind::Rectangle, {60, 80}, {40, 30, 61, 81}},
        {DragKind::Rectangle, {20, 10}, {20, 10, 41, 31}},
        {DragKind::HorzBand, {90, 70}, {40, 29, 91, 32}},
        {DragKind::VertBand, {90, 70}, {39, 30, 42, 71}},
    };
    for (const Case& c : cases) {
        display.BeginDragFeedback(h, DragFeedback{c.kind, {40, 30}, {10, 5, 150, 120}, 1});
        display.UserMouse(h, WM_MOUSEMOVE, c.mouse.x, c.mouse.y);
        EXPECT_EQ(display.WindowState(h).dragShown, c.shown);
        // (200,150) lies outside the area, so the shown feedback keeps its last in-area value.
        display.UserMouse(h, WM_MOUSEMOVE, 200, 150);  // outside the area: the feedback stays
        EXPECT_EQ(display.WindowState(h).dragShown, c.shown);
        display.EndDragFeedback(h);
        EXPECT_FALSE(display.WindowState(h).dragging);
    }
}

// The scripted answer is what TrackPopupMenu returns: a command id, or 0 for no choice. The menu
// includes a separator and a checked item whose text contains an escaped ampersand.
TEST_F(FrameTest, PopupAnsweredWithACommandOrNone) {
    for (int answer : {31, 0}) {
        RecordingFrame frame;
        OwnerThread owner;
        std::atomic<int> handled{-1};
        ASSERT_TRUE(owner.RunSync([&] { frame.Create(ChildDesc({0, 0, 300, 200})); }));
        display.ScriptPopup(answer);
        std::vector<MenuItem> menu{Item(30, L"Zoom"), MenuItem{}, Item(31, L"Copy &&Paste", true)};
        ASSERT_TRUE(owner.RunSync([&] { handled = TrackPopupMenu(frame.GetHwnd(), POINT{5, 5}, menu); }));
        EXPECT_EQ(handled, answer);
    }
}

// While the owner waits in DoModal, the frame's mouse, key, command and close input is refused,
// but a move is accepted. It yields one WM_MOVE and a second WM_SIZE, both handled inside the
// modal wait.
TEST_F(FrameTest, InputIsDroppedWhileTheOwnerHasAModalDialogButMovesAndSizesArrive) {
    display.HoldModals(true);
    RecordingFrame frame;
    Dialog dialog(test::AllKindsTemplate());
    OwnerThread owner;
    std::atomic<int> result{0};
    ASSERT_TRUE(owner.RunSync([&] { frame.Create(ChildDesc({0, 0, 300, 200})); }));
    owner.RunAsync([&] { result = dialog.DoModal(frame.GetHwnd()); });
    // An open request shows that DoModal has started its wait.
    ASSERT_TRUE(display.WaitFor([&] { return !display.OpenRequests().empty(); }, 5000));
    HWND h = frame.GetHwnd();
    EXPECT_FALSE(display.UserMouse(h, WM_LBUTTONDOWN, 50, 50));
    EXPECT_FALSE(display.UserKey(h, VK_LEFT));
    EXPECT_FALSE(display.UserCommand(h, 10));
    EXPECT_FALSE(display.UserClose(h));
    EXPECT_TRUE(display.UserMove(h, {10, 10, 200, 150}));
    ASSERT_TRUE(display.Barrier(h));
    EXPECT_TRUE(frame.MessagesOf(WM_LBUTTONDOWN).empty());
    EXPECT_EQ(frame.MessagesOf(WM_MOVE).size(), 1u);  // handled inside the modal wait
    EXPECT_EQ(frame.MessagesOf(WM_SIZE).size(), 2u);
    EXPECT_EQ(result, 0);
    // The dialog itself takes input.
    EXPECT_TRUE(display.UserClick(dialog.GetHwnd(), IDOK));
    ASSERT_TRUE(display.WaitFor([&] { return result != 0; }, 5000));
    EXPECT_EQ(result, IDOK);
    // Once the modal has ended, the same mouse input reaches the frame again.
    EXPECT_TRUE(display.UserMouse(h, WM_LBUTTONDOWN, 50, 50));
    ASSERT_TRUE(display.Barrier(h));
    EXPECT_EQ(frame.MessagesOf(WM_LBUTTONDOWN).size(), 1u);
}

// The dialog's after-click handler opens an item popup inside the dialog's wait. kAskUser then
// opens a message box inside the popup's wait. The popup is answered first, but its call cannot
// return until the box's wait above it on the owner's stack has returned, so the order of ending
// is box (answered IDYES, logged as its number), then popup, then dialog.
TEST_F(FrameTest, NestedDialogPopupAndMessageBoxWithRepliesOutOfOrder) {
    display.HoldModals(true);
    RecordingFrame frame;
    Dialog dialog(test::AllKindsTemplate());
    OwnerThread owner;
    std::vector<std::string> ended;  // written in the owner thread only
    std::atomic<int> dialogResult{0};
    constexpr uint32_t kAskUser = WM_APP + 1;
    frame.onMessage = [&](const Msg& msg) {
        if (msg.message == kAskUser) {
            // The id ties the message box request to the reply that WaitForModalReply waits for.
            uint64_t id = NewRequestId();
            display.MessageBox(id, MessageQueue::ForCurrentThread(), frame.GetHwnd(), L"Sure?", L"Q",
                               MB_YESNO);
            int answer = WaitForModalReply(id);
            ended.push_back("box " + std::to_string(answer));
        }
    };
    dialog.SetAfterClick(test::kAllUnits, [&] {
        int chosen =
            TrackItemPopupMenu(dialog.GetHwnd(), test::kAllUnits, {Item(36207, L"kHz"), Item(36208, L"MHz")});
        ended.push_back("popup " + std::to_string(chosen));
    });
    ASSERT_TRUE(owner.RunSync([&] { frame.Create(ChildDesc({0, 0, 300, 200})); }));
    owner.RunAsync([&] {
        dialogResult = dialog.DoModal(frame.GetHwnd());
        ended.push_back("dialog");
    });
    auto openKinds = [&] {
        std::vector<HeadlessDisplay::RequestKind> kinds;
        for (const auto& r : display.OpenRequests())
            kinds.push_back(r.kind);
        return kinds;
    };
    using K = HeadlessDisplay::RequestKind;
    ASSERT_TRUE(display.WaitFor([&] { return openKinds().size() == 1; }, 5000));
    ASSERT_TRUE(display.UserClick(dialog.GetHwnd(), test::kAllUnits));
    ASSERT_TRUE(display.WaitFor([&] { return openKinds().size() == 2; }, 5000));
    // While the popup is open, the dialog beneath it refuses clicks.
    EXPECT_FALSE(display.UserClick(dialog.GetHwnd(), IDOK));  // the popup blocks the dialog
    display.PostToOwner(frame.GetHwnd(), kAskUser);
    ASSERT_TRUE(display.WaitFor([&] { return openKinds().size() == 3; }, 5000));
    EXPECT_EQ(openKinds(), (std::vector<K>{K::Dialog, K::Popup, K::MessageBox}));
    auto open = display.OpenRequests();
    // The popup is answered first although the message box is the innermost wait.
    ASSERT_TRUE(display.AnswerPopup(open[1].requestId, 36207));
    // Lets the popup's reply reach the owner before the box is answered, so the reply arrives
    // while the inner wait is still open.
    ASSERT_TRUE(display.Barrier(frame.GetHwnd()));
    ASSERT_TRUE(display.AnswerMessageBox(open[2].requestId, IDYES));
    ASSERT_TRUE(display.WaitFor([&] { return openKinds().size() == 1; }, 5000));
    ASSERT_TRUE(display.UserClick(dialog.GetHwnd(), IDCANCEL));
    ASSERT_TRUE(display.WaitFor([&] { return dialogResult != 0; }, 5000));
    // Queued behind the async DoModal task, so "dialog" has been pushed before ended is read here.
    ASSERT_TRUE(owner.RunSync([] {}));
    EXPECT_EQ(ended, (std::vector<std::string>{"box 6", "popup 36207", "dialog"}));
    EXPECT_EQ(dialogResult, IDCANCEL);
}

// The filter changes come in the order 2, 1, 2, and each callback renames the file through
// SetFileDialogName. .png with 2 becomes .jpg, .jpg with 1 becomes .tif, and .tif with 2 ends as
// .jpg. The final path and filter are the last rename and the last choice, with filters counted
// from 1.
TEST_F(FrameTest, FileDialogFilterChangeAnsweredByTheOwnersNewName) {
    OwnerThread owner;
    HeadlessDisplay::FileDialogScript script;
    script.filterChanges = {2, 1, 2};
    display.ScriptFileDialog(script);
    std::wstring path;
    int filter = 0;
    bool ok = false;
    std::vector<int> seen;
    std::vector<std::wstring> names;
    ASSERT_TRUE(owner.RunSync([&] {
        FileDialogRequest request;
        request.fileName = L"/tmp/plot.png";
        request.filters = {{L"PNG", L"*.png"}, {L"JPEG", L"*.jpg"}};
        ok = RunFileDialog(request, &path, &filter, [&](int chosen, const std::wstring& name) {
            seen.push_back(chosen);
            names.push_back(name);
            // The owner's answer renames the name it was told.
            SetFileDialogName(name.substr(0, name.rfind(L'.')) + (chosen == 2 ? L".jpg" : L".tif"));
        });
    }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 2}));
    // Each change tells the name as the answer to the one before left it.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"/tmp/plot.png", L"/tmp/plot.jpg", L"/tmp/plot.tif"}));
    EXPECT_EQ(path, L"/tmp/plot.jpg");
    EXPECT_EQ(filter, 2);

    // This script makes RunFileDialog return false.
    display.ScriptFileDialog(HeadlessDisplay::FileDialogScript{{}, true, {}, 0});
    ASSERT_TRUE(owner.RunSync([&] { ok = RunFileDialog(FileDialogRequest{}, &path, &filter); }));
    EXPECT_FALSE(ok);
}

TEST_F(FrameTest, PrintScriptAnswersTheResolutionAndKeepsThePage) {
    OwnerThread owner;
    // The first print dialog answers with 600 dpi, and the queued cancel makes the next one fail.
    display.ScriptPrint(600);
    display.ScriptPrintCancel();
    bool printed = false, second = true;
    PrintInfo info;
    ASSERT_TRUE(owner.RunSync([&] {
        if (RunPrintDialog(0, &info))
            printed = PrintPage(info.printer, L"Morvo Plot", std::any(42));
        second = RunPrintDialog(0, nullptr);
    }));
    EXPECT_TRUE(printed);
    EXPECT_FALSE(second);
    EXPECT_EQ(info.dpiX, 600);
    // The paper is 8 x 600 + 300 = 5100 pixels wide at 600 dpi.
    EXPECT_EQ(RectWidth(info.paper), 8 * 600 + 300);
    auto pages = display.PrintedPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].document, L"Morvo Plot");
    // The page payload comes back from PrintedPages as the same int inside the std::any.
    EXPECT_EQ(std::any_cast<int>(pages[0].page), 42);
}

TEST_F(FrameTest, GrabAndClipboardAndScreens) {
    RecordingFrame main;
    OwnerThread owner;
    FrameDesc desc;
    desc.rect = {0, 0, 200, 150};
    desc.menu = {Item(1, L"File")};
    ASSERT_TRUE(owner.RunSync([&] { main.Create(desc); }));
    auto image = std::make_shared<PixelBuffer>(10, 10, 0xFF00FF00u);
    display.PostImage(main.GetHwnd(), image, POINT{5, 5});
    SharedImage grab;
    ASSERT_TRUE(owner.RunSync([&] { grab = GrabClientArea(main.GetHwnd()); }));
    ASSERT_TRUE(grab);
    EXPECT_EQ(grab->Width(), 200);
    // The main frame's client area is 150 - 22 = 128 high and the full 200 wide.
    EXPECT_EQ(grab->Height(), 128);
    EXPECT_EQ(grab->Pixel(5, 5), 0xFF00FF00u);
    // Pixels outside the posted image keep the background value.
    EXPECT_EQ(grab->Pixel(15, 15), 0xFFFFFFFFu);
    // A child frame's image lies at its client origin: border 4 and caption 22 inside its rectangle.
    RecordingFrame child;
    ASSERT_TRUE(owner.RunSync([&] {
        FrameDesc childDesc = ChildDesc({50, 40, 150, 140}, false);
        childDesc.parent = main.GetHwnd();
        child.Create(childDesc);
    }));
    display.PostImage(child.GetHwnd(), std::make_shared<PixelBuffer>(5, 5, 0xFFFF0000u), POINT{1, 2});
    ASSERT_TRUE(owner.RunSync([&] { grab = GrabClientArea(main.GetHwnd()); }));
    // The child's client origin is (54,66), so the 5 x 5 image at (1,2) covers x 55 to 59 and y 68
    // to 72. These four checks probe both inside corners and one pixel past each edge.
    EXPECT_EQ(grab->Pixel(50 + 4 + 1, 40 + 26 + 2), 0xFFFF0000u);
    EXPECT_EQ(grab->Pixel(50 + 4 + 5, 40 + 26 + 6), 0xFFFF0000u);
    EXPECT_EQ(grab->Pixel(50 + 4 + 6, 40 + 26 + 7), 0xFFFFFFFFu);
    EXPECT_EQ(grab->Pixel(50 + 4, 40 + 26 + 2), 0xFFFFFFFFu);

    display.SetClipboardText(L"text");
    display.SetClipboardImage(image);
    // Setting the image left the text in place, so the clipboard holds both.
    EXPECT_EQ(display.ClipboardText(), L"text");
    EXPECT_EQ(display.ClipboardImage(), image);

    display.SetScreens({{0, 0, 800, 600}, {800, 0, 1600, 600}});
    ASSERT_TRUE(display.Barrier(main.GetHwnd()));
    auto screens = main.MessagesOf(kWmScreens);
    // kWmScreens is posted once when the frame is created and again after each SetScreens,
    // carrying the screen rectangles as its payload.
    ASSERT_EQ(screens.size(), 2u);  // at creation and after the change
    auto rects = std::any_cast<std::vector<RECT>>(screens[1].payload);
    EXPECT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1], (RECT{800, 0, 1600, 600}));
}

// The three live windows are the frame, the modeless dialog and the modal one. When the owner
// thread ends, all of them and the modal's open request must be gone.
TEST_F(FrameTest, AThreadThatEndsLeavesNoWindows) {
    display.HoldModals(true);
    RecordingFrame frame;
    Dialog modeless(test::AllKindsTemplate());
    Dialog modal(test::AllKindsTemplate());
    {
        OwnerThread owner;
        ASSERT_TRUE(owner.RunSync([&] {
            frame.Create(ChildDesc({0, 0, 300, 200}));
            modeless.Create(frame.GetHwnd());
            modeless.ShowWindow(true);
        }));
        owner.RunAsync([&] { modal.DoModal(frame.GetHwnd()); });
        ASSERT_TRUE(display.WaitFor([&] { return display.LiveWindowCount() == 3; }, 5000));
        owner.PostQuitMessage();  // ends the modal wait and then the loop
        // Fails the test if the owner thread does not finish in time.
        test::JoinWithin(owner, "the owner thread, its modal wait ended by its quit");
    }
    EXPECT_EQ(display.LiveWindowCount(), 0u);
    EXPECT_TRUE(display.OpenRequests().empty());
}

// Each of the three owner threads holds one modal request. BeginShutdown answers all three with
// their cancel values: 0 for the popup, false for the file dialog and IDCANCEL for the dialog.
TEST_F(FrameTest, ShutdownCancelsOpenPopupFileDialogAndDialog) {
    display.HoldModals(true);
    RecordingFrame frame;
    Dialog dialog(test::AllKindsTemplate());
    OwnerThread popupOwner, fileOwner, dialogOwner;
    std::atomic<int> popup{-1}, file{-1}, modal{-1};
    ASSERT_TRUE(popupOwner.RunSync([&] { frame.Create(ChildDesc({0, 0, 300, 200})); }));
    popupOwner.RunAsync([&] { popup = TrackPopupMenu(frame.GetHwnd(), POINT{1, 1}, {Item(5, L"Item")}); });
    fileOwner.RunAsync([&] { file = RunFileDialog(FileDialogRequest{}, nullptr, nullptr) ? 1 : 0; });
    dialogOwner.RunAsync([&] { modal = dialog.DoModal(); });
    ASSERT_TRUE(display.WaitFor([&] { return display.OpenRequests().size() == 3; }, 5000));
    display.BeginShutdown();
    ASSERT_TRUE(display.WaitFor([&] { return popup >= 0 && file >= 0 && modal >= 0; }, 5000));
    EXPECT_EQ(popup, 0);
    EXPECT_EQ(file, 0);
    EXPECT_EQ(modal, IDCANCEL);
    // New requests are answered at once.
    ASSERT_TRUE(popupOwner.RunSync([&] {
        popup = TrackPopupMenu(frame.GetHwnd(), POINT{1, 1}, {Item(5, L"Item")});
    }));
    EXPECT_EQ(popup, 0);
    for (OwnerThread* t : {&popupOwner, &fileOwner, &dialogOwner}) {
        test::QuitAndJoin(*t, "an owner thread with its modal request answered");
    }
}

// Setting text on an id the template lacks is recorded as an error that names the id. TakeErrors
// removes it, so the fixture's TearDown finds the list empty.
TEST_F(FrameTest, ARequestForAnIdTheTemplateLacksIsAnError) {
    Dialog dialog(test::AllKindsTemplate());
    OwnerThread owner;
    ASSERT_TRUE(owner.RunSync([&] {
        dialog.Create();
        dialog.SetItemText(999, L"nowhere");
    }));
    auto errors = display.TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("999"), std::string::npos);
    ASSERT_TRUE(owner.RunSync([&] { dialog.DestroyWindow(); }));
}
