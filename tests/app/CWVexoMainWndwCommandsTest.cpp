// The main window's commands against recording stand-ins: "Arrange Windows", the run toolbar and the
// limit rectangles of a resize.
#include <gtest/gtest.h>

#include "app/CKWindowTiling.h"
#include "app/CWVexoMessageIds.h"
#include "resources/ErrorDialog.h"
#include "resources/MainMenu.h"
#include "tests/app/MainWndwTestSupport.h"
#include "tests/support/WaitSupport.h"

using namespace mainwndwtest;

namespace {

using Record = std::vector<std::string>;

std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

}  // namespace

// Visible windows get their show message, then their move; hidden ones are only asked.
TEST_F(MainWndwFixture, ArrangeShowsThenMovesEachVisibleWindowAndLeavesHiddenOnesAlone) {
    MakeReady();
    Main()->SetFreeClientArea(RECT{0, 30, 801, 631});
    g_pXmtrWaveformThread->SetParam(true, kPlotParamVisible);
    g_pRcvrSpectrumThread->SetParam(true, kSpectrumParamVisible);
    g_pRadarRangeThread->SetParam(true, kPlotParamVisible);
    g_pResultsThread->SetParam(true, kResultsParamVisible);
    ClearRecords();
    Command(res::kCmdArrangeWindows);
    ASSERT_TRUE(WaitUntil([&] { return Settled(g_pResultsThread).size() == 3u; }));
    Fence();
    // Four windows in 2 by 2 cells of 400 by 300, column by column.
    EXPECT_EQ(Settled(g_pXmtrWaveformThread), (Record{"get 2", "msg 7 1", "nowait 4 1,31,399,329"}));
    EXPECT_EQ(Settled(g_pRcvrSpectrumThread), (Record{"get 4", "msg 7 1", "nowait 7 1,331,399,629"}));
    EXPECT_EQ(Settled(g_pRadarRangeThread), (Record{"get 2", "msg 7 1", "nowait 4 401,31,799,329"}));
    EXPECT_EQ(Settled(g_pResultsThread), (Record{"get 2", "msg 12 1", "nowait 3 401,331,799,629"}));
    for (CWUIThread* hidden : {g_pRcvrWaveformThread, g_pRcvrSpgmThread, g_pXmtrCorrThread, g_pRcvrCorrThread,
                               g_pScrlRadarRangeThread})
        EXPECT_EQ(Settled(hidden), (Record{"get 2"}));

    // The toolbar's button does the same; "Scrolling Radar Range" then takes columns 3 and 4.
    g_pScrlRadarRangeThread->SetParam(true, kScrlRangeParamVisible);
    ClearRecords();
    Command(res::kCmdArrangeToolbar);
    ASSERT_TRUE(WaitUntil([&] { return Settled(g_pResultsThread).size() == 3u; }));
    Fence();
    EXPECT_EQ(Settled(g_pScrlRadarRangeThread), (Record{"get 2", "msg 7 1", "nowait 3 401,31,799,630"}));
    EXPECT_EQ(Settled(g_pResultsThread), (Record{"get 2", "msg 12 1", "nowait 3 201,331,399,629"}));
    EXPECT_EQ(ErrorDialogs(), 0u);
}

// A get that fails is reported with the command's call-stack line; nothing is moved after it.
TEST_F(MainWndwFixture, ArrangeReportsAFailedGet) {
    MakeReady();
    Main()->SetFreeClientArea(RECT{0, 0, 800, 600});
    g_pXmtrWaveformThread->SetParam(true, kPlotParamVisible);
    g_pRcvrCorrThread->PutMessage(kMsgQuit);
    test::JoinWithin(*g_pRcvrCorrThread, "the receiver correlation stand-in after its quit");
    display.HoldModals(true);
    ClearRecords();
    Command(res::kCmdArrangeWindows);
    ASSERT_TRUE(WaitUntil([&] { return ErrorDialogs() == 1u; }));
    const plat::HWND dialog = display.WindowsWithTemplate("ErrorDialog")[0].hwnd;
    display.PressButton(dialog, res::kErrorDlgDetails);
    ASSERT_TRUE(WaitUntil([&] {
        plat::HeadlessDisplay::WindowRecord record;
        display.FindWindow(dialog, &record);
        const auto& lines = record.listItems[res::kErrorDlgList];
        return std::find(lines.begin(), lines.end(), L"CWVexoMainWndw::ArrangeWindows") != lines.end();
    }));
    display.PressButton(dialog, res::kErrorDlgOK);
    display.HoldModals(false);
    Fence();
    // The windows asked before "Receiver Correlation" were asked; those after it never were.
    EXPECT_EQ(Settled(g_pXmtrWaveformThread), (Record{"get 2"}));
    EXPECT_EQ(Settled(g_pRcvrWaveformThread), (Record{"get 2"}));
    EXPECT_EQ(Settled(g_pRcvrSpectrumThread), (Record{"get 4"}));
    EXPECT_EQ(Settled(g_pRcvrSpgmThread), (Record{"get 2"}));
    EXPECT_EQ(Settled(g_pXmtrCorrThread), (Record{"get 2"}));
    for (CWUIThread* after : {g_pRadarRangeThread, g_pResultsThread, g_pScrlRadarRangeThread})
        EXPECT_TRUE(Settled(after).empty());
}

// The run toolbar as a table: what the engine is sent, and whether Pause is shown down afterwards.
TEST_F(MainWndwFixture, RunCommandsSendWhatTheButtonsMean) {
    MakeReady();
    struct Case {
        const char* name;
        std::vector<int> commands;
        Record sent;
        bool pausedAfter;
    };
    const int start = res::kCmdStart, pause = res::kCmdPause, stop = res::kCmdStop;
    const Case cases[] = {
        {"start", {start}, {"nowait 3 2", "msg 34 0"}, false},
        {"pause while idle flips and sends", {pause}, {"msg 36 1"}, true},
        {"start while paused resumes, a second start restarts",
         {start},
         {"msg 36 0", "nowait 3 2", "msg 34 0"},
         false},
        {"stop sends and clears paused", {pause, stop}, {"msg 36 1", "msg 35 0"}, false},
        {"mode buttons send nothing", {res::kCmdSpectrumAnalyzerMode}, {}, false},
        {"the next start takes the mode", {start}, {"nowait 3 1", "msg 34 0"}, false},
        {"back to LFM", {res::kCmdLFMMode, start}, {"nowait 3 2", "msg 34 0"}, false},
    };
    for (const Case& c : cases) {
        ClearRecords();
        std::vector<int> commands = c.commands;
        if (std::string(c.name).rfind("start while paused", 0) == 0)
            commands = {start, start};  // paused from the case before
        for (int id : commands)
            Command(id);
        Fence();
        EXPECT_EQ(Settled(g_pEngineThread), c.sent) << c.name;
        EXPECT_EQ(PauseShown(), c.pausedAfter) << c.name;
    }
    plat::HeadlessDisplay::WindowRecord frame;
    display.FindWindow(hwnd, &frame);
    EXPECT_FALSE(frame.toolbarChecks[res::kCmdSpectrumAnalyzerMode]);
    EXPECT_TRUE(frame.toolbarChecks[res::kCmdLFMMode]);
}

// Deliberate: paused follows only the user's commands, so after a Pause with no run going the first
// Start only resumes, and nothing starts on the idle engine.
TEST_F(MainWndwFixture, StartAfterAPauseWhileIdleOnlyResumesAndStartsNothing) {
    MakeReady();
    ClearRecords();
    Command(res::kCmdPause);
    Command(res::kCmdStart);
    Fence();
    EXPECT_EQ(Settled(g_pEngineThread), (Record{"msg 36 1", "msg 36 0"}));
}

// Without an engine nothing is sent, but Pause still flips.
TEST_F(MainWndwFixture, WithoutAnEnginePauseStillFlips) {
    MakeReady();
    ClearRecords();
    CWUIThread* engine = g_pEngineThread;
    g_pEngineThread = nullptr;  // read by the window only after the posts below
    for (int id : {res::kCmdStart, res::kCmdPause, res::kCmdStop})
        Command(id);
    Fence();
    EXPECT_TRUE(PauseShown());
    g_pEngineThread = engine;
    EXPECT_TRUE(Settled(engine).empty());
    EXPECT_EQ(ErrorDialogs(), 0u);
}

// A resize sends the free client area (the client less the 30-pixel toolbar and the 22-pixel status bar
// under a 22-pixel menu bar) to the four windows that follow it; before readiness and for a move
// nothing is sent.
TEST_F(MainWndwFixture, AResizeSendsTheFreeClientAreaAsTheLimitOfFourWindows) {
    display.UserMove(hwnd, RECT{10, 50, 910, 750});
    Fence();
    for (const Slot& slot : Slots())
        EXPECT_TRUE(Settled(*slot.pointer).empty()) << slot.name;
    MakeReady();
    ClearRecords();
    display.UserMove(hwnd, RECT{40, 60, 940, 760});
    Fence();
    for (const Slot& slot : Slots())
        EXPECT_TRUE(Settled(*slot.pointer).empty()) << slot.name;
    display.UserMove(hwnd, RECT{40, 60, 1040, 660});
    Fence();
    const std::string limit = RectText(RECT{0, 30, 1000, 600 - 22 - 22});
    for (const Slot& slot : Slots()) {
        CWUIThread* t = *slot.pointer;
        Record expected;
        if (t == g_pXmtrWaveformThread || t == g_pRcvrWaveformThread || t == g_pRcvrSpgmThread)
            expected = {"nowait 5 " + limit};
        if (t == g_pRcvrSpectrumThread)
            expected = {"nowait 8 " + limit};
        EXPECT_EQ(Settled(t), expected) << slot.name;
    }
}

// The display server's reports reach the main window: the frame's place, used by a save.
TEST_F(MainWndwFixture, AMoveIsWhatASaveWrites) {
    MakeReady();
    display.UserMove(hwnd, RECT{40, 60, 940, 760});
    Fence();
    const std::filesystem::path file = root / "moved.config";
    plat::PostMessage(hwnd, kWmBeginSaveSettings, 0, 0, file.wstring());
    WaitForIdleChains();
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("MainWindow:Rect = 60 40 760 940\n"), std::string::npos) << text;
}

// A minimised window's empty area tiles nothing and limits nothing.
TEST_F(MainWndwFixture, NothingIsTiledOrLimitedIntoAnEmptyArea) {
    MakeReady();
    g_pXmtrWaveformThread->SetParam(true, kPlotParamVisible);
    ClearRecords();
    display.PostToOwner(hwnd, plat::WM_SIZE, plat::kSizeMinimized | plat::kSizeChanged, 0);
    Command(res::kCmdArrangeWindows);
    Fence();
    for (const Slot& slot : Slots()) {
        Record record = Settled(*slot.pointer);
        record.erase(std::remove_if(record.begin(), record.end(),
                                    [](const std::string& e) { return e.rfind("get ", 0) == 0; }),
                     record.end());
        EXPECT_TRUE(record.empty()) << slot.name;
    }
}

// The frame asks for five status panes with fixed right edges, the last at the window's edge.
TEST_F(MainWndwFixture, TheStatusBarHasFivePanesWithFixedRightEdges) {
    plat::HeadlessDisplay::WindowRecord record;
    ASSERT_TRUE(display.FindWindow(hwnd, &record));
    EXPECT_EQ(record.statusPaneEdges, (std::vector<int>{150, 300, 600, 1100, -1}));
    EXPECT_TRUE(record.layout.statusBar);
}
