// The main window against recording stand-ins: readiness in any order, the save and recall chain, the
// tiling of "Arrange Windows", the run commands and the limit rectangles of a resize.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "app/CKWindowTiling.h"
#include "app/CWVexoMessageIds.h"
#include "core/CKAppSettings.h"
#include "platform/Text.h"
#include "resources/ErrorDialog.h"
#include "resources/MainMenu.h"
#include "tests/app/MainWndwTestSupport.h"
#include "tests/support/WaitSupport.h"
#include "transceiver/CWInstrMessageIds.h"

using namespace mainwndwtest;

namespace {

using Record = std::vector<std::string>;

// Gives the path as the narrow string that the recorded events use for file names, so expectations
// can be built by string concatenation.
std::string Narrow(const std::filesystem::path& path) {
    return path.string();
}

// Makes the parent folders, points a fresh settings object at the file and lets the caller set the
// keys; the tests use it to seed the files that a recall reads.
void WriteSettings(const std::filesystem::path& path, const std::function<void(CKAppSettings&)>& write) {
    std::filesystem::create_directories(path.parent_path());
    CKAppSettings settings;
    settings.SetFileName(path.wstring().c_str());
    // Starts from empty contents, so the file holds only the keys the caller sets.
    settings.ResetContents();
    write(settings);
}

// Returns the file's whole text; a file that cannot be opened gives an empty string, because the
// stream iterator starts at its end.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The begin message is posted with both parameters zero and the path as its text, so the window
// handles it later; the tests therefore poll with WaitUntil or call Fence before checking.
void PostBegin(plat::HWND hwnd, uint32_t message, const std::filesystem::path& path) {
    plat::PostMessage(hwnd, message, 0, 0, path.wstring());
}

}  // namespace

// The parameter is the shuffle's seed, so each instantiation tries one reproducible order of the
// readiness reports.
struct MainWndwReadiness : MainWndwFixture, ::testing::WithParamInterface<int> {};

// The reports come in any order; the startup recall begins once, after the last of the thirteen.
TEST_P(MainWndwReadiness, ShuffledReportsRecallOnceAfterTheThirteenth) {
    // Seeds the startup file, so that a recall has a file to read once readiness completes.
    WriteSettings(StartupFile(), [](CKAppSettings& s) { s.SetValue(L"MainWindow:Rcvr type", 1); });
    std::vector<CWUIThread*> order;
    for (const Slot& slot : Slots())
        order.push_back(*slot.pointer);
    std::mt19937 random(GetParam());
    std::shuffle(order.begin(), order.end(), random);
    // Reports every thread but the last one of the shuffled order, leaving readiness one short.
    for (size_t i = 0; i + 1 < order.size(); ++i)
        ReportReady(order[i]);
    // Counting: twelve distinct threads plus one repeat must still give twelve "ready" events.
    ReportReady(order[0]);  // a repeated report counts once
    // Lets the window handle what was posted, so the checks below are not racing the reports.
    Fence();
    EXPECT_FALSE(Main()->AreAllThreadsReady());
    EXPECT_EQ(CountEvents("ready"), 12u);
    // The engine has no record yet, so the recall cannot begin early.
    EXPECT_TRUE(Settled(g_pEngineThread).empty());

    // The last missing report completes the set and starts the startup recall.
    ReportReady(order.back());
    ASSERT_TRUE(WaitUntil([&] { return HasEvent("recall end"); }));
    // A report after readiness must not start a second recall; the count of one below checks this.
    ReportReady(order.back());
    Fence();
    EXPECT_EQ(CountEvents("recall begin " + Narrow(StartupFile())), 1u);
    EXPECT_EQ(Settled(g_pEngineThread), (Record{"recall"}));
    EXPECT_EQ(Settled(g_pInstrMgrThread), (Record{"recall"}));
    EXPECT_TRUE(Settled(g_pUIMgrThread).empty());  // not in the chain

    // The seven prefixes by waiting sets; the spectrum window's is its parameter 6.
    const std::pair<CWUIThread*, std::string> prefixes[] = {
        {g_pXmtrWaveformThread, "set 3 PlotXmtr:"},         {g_pRcvrWaveformThread, "set 3 PlotRcvr:"},
        {g_pRcvrSpectrumThread, "set 6 PlotRcvrSpectrum:"}, {g_pRcvrSpgmThread, "set 3 PlotSpgm:"},
        {g_pXmtrCorrThread, "set 3 PlotXmtrCorr:"},         {g_pRcvrCorrThread, "set 3 PlotRcvrCorr:"},
        {g_pRadarRangeThread, "set 3 PlotRange:"},
    };
    // Each plot window gets a prefix set before its own recall, so it reads its keys under that
    // prefix.
    for (const auto& [thread, entry] : prefixes)
        EXPECT_EQ(Settled(thread), (Record{entry, "recall"}));
    EXPECT_EQ(Settled(g_pScrlRadarRangeThread), (Record{"recall"}));
    EXPECT_EQ(Settled(g_pResultsThread), (Record{"recall"}));
    // No "Baseband" folder in the current directory: nothing sent.
    EXPECT_FALSE(std::filesystem::exists(Main()->GetBasebandDirectory()));
    EXPECT_EQ(ErrorDialogs(), 0u);
}

// Five seeds, five shuffled orders.
INSTANTIATE_TEST_SUITE_P(Orders, MainWndwReadiness, ::testing::Values(1, 2, 3, 4, 5));

// A main window made in a current directory that holds "Baseband".
struct MainWndwWithBaseband : MainWndwFixture {
    // The window is made while the temporary folder is current, and the path is restored at once;
    // the test still expects the folder under that temporary directory, so the baseband location
    // is fixed when the window is made.
    void SetUp() override {
        previous = std::filesystem::current_path();
        // The process id keeps parallel test processes from sharing the folder.
        dir = std::filesystem::temp_directory_path() / ("vexo_cwd_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Baseband");
        std::filesystem::current_path(dir);
        MainWndwFixture::SetUp();
        std::filesystem::current_path(previous);
    }
    void TearDown() override {
        MainWndwFixture::TearDown();
        // The window is torn down before its folder is removed.
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path previous, dir;
};

TEST_F(MainWndwWithBaseband, TheBasebandFolderGoesToTheInstrumentManagerWhenItExists) {
    MakeReady();
    // The record holds only this set, with no recall after it, because this fixture has no startup
    // file.
    const std::string expected =
        "set " + std::to_string(kInstrParamBasebandDir) + " " + Narrow(dir / "Baseband");
    EXPECT_EQ(Settled(g_pInstrMgrThread), (Record{expected}));
}

// A missing startup file is not an error: readiness completes, no recall begins and no dialog
// appears.
TEST_F(MainWndwFixture, FirstStartWithoutAStartupFileIsReadyAndRecallsNothing) {
    MakeReady();
    EXPECT_TRUE(Main()->AreAllThreadsReady());
    EXPECT_FALSE(HasEvent("recall begin " + Narrow(StartupFile())));
    EXPECT_TRUE(Settled(g_pEngineThread).empty());
    EXPECT_EQ(ErrorDialogs(), 0u);
}

// A save runs the main window's keys, then every thread of the chain in its order, each on the previous
// one's done message; "MainWindow:Start immediate" is never written.
TEST_F(MainWndwFixture, SaveWritesTheMainWindowKeysAndPassesAlongTheChainInOrder) {
    MakeReady();
    // Clears the readiness records, so that only the save's records are checked.
    ClearRecords();
    const auto file = root / "saved.config";
    PostBegin(hwnd, kWmBeginSaveSettings, file);
    ASSERT_TRUE(WaitUntil([&] { return HasEvent("save end"); }));
    // Each "save to N" event names the position of the thread the chain is handed to; twelve
    // positions, 0 to 11, because the UI manager is not in the chain.
    Record hand;
    for (const std::string& e : Events())
        if (e.rfind("save to ", 0) == 0)
            hand.push_back(e.substr(8));
    EXPECT_EQ(hand, (Record{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
    for (const Slot& slot : Slots())
        EXPECT_EQ(Settled(*slot.pointer), *slot.pointer == g_pUIMgrThread ? Record{} : Record{"save"})
            << slot.name;
    // Only the header, the rectangle and the receiver type are written; the rectangle's numbers
    // here stand in the order shown by the later recall, where the frame 100 120 900 920 is saved
    // as 120 100 920 900.
    EXPECT_EQ(ReadAll(file), "Settings File v1\nMainWindow:Rect = 50 10 850 810\nMainWindow:Rcvr type = 2\n");
    // After a save, the global settings object names the file that was just written.
    EXPECT_EQ(CWAppSettings::Get().GetFileName(), file.wstring());
}

// A thread whose save fails still hands the chain on; its error is shown once, by that thread.
TEST_F(MainWndwFixture, AFailingThreadStillPassesTheChainOn) {
    MakeReady();
    StandIn(g_pRcvrSpectrumThread)->FailSettings(true);
    PostBegin(hwnd, kWmBeginSaveSettings, root / "saved.config");
    ASSERT_TRUE(WaitUntil([&] { return HasEvent("save end"); }));
    // The save still ended and the instrument manager still saved, so the failure did not stop the
    // chain.
    EXPECT_EQ(Settled(g_pInstrMgrThread), (Record{"save"}));
    // The dialog is raised by the failing thread, so it may come after "save end"; poll for it.
    ASSERT_TRUE(WaitUntil([&] { return ErrorDialogs() == 1u; }));
    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog")[0].listItems[res::kErrorDlgList],
              (std::vector<std::wstring>{L"Error while writing to a file."}));
}

// A thread that has ended would never answer: it is passed over, and said so once.
TEST_F(MainWndwFixture, AnEndedThreadIsPassedOverWithItsErrorShownOnce) {
    MakeReady();
    g_pXmtrCorrThread->PutMessage(kMsgQuit);
    test::JoinWithin(*g_pXmtrCorrThread, "the transmitter correlation stand-in after its quit");
    // Two saves both pass over the ended thread; the dialog count below shows it is reported once,
    // not once per save.
    for (int round = 1; round <= 2; ++round) {
        PostBegin(hwnd, kWmBeginSaveSettings, root / "saved.config");
        ASSERT_TRUE(WaitUntil([&] { return CountEvents("save end") == static_cast<size_t>(round); }));
    }
    // The instrument manager took part in both rounds.
    EXPECT_EQ(Settled(g_pInstrMgrThread), (Record{"save", "save"}));
    Fence();
    ASSERT_EQ(ErrorDialogs(), 1u);
    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog")[0].listItems[res::kErrorDlgList],
              (std::vector<std::wstring>{L"Thread is not running."}));
}

// "MainWindow:Rect" applies only on a screen; "Rcvr type" only 1 or 2; "Start immediate" starts a run
// after the instrument manager's recall and holds only for the recall that read it.
TEST_F(MainWndwFixture, RecallAppliesTheMainWindowKeysAndStartsARunWhenAsked) {
    // A single 1920 by 1080 screen, so a rectangle outside it can be told apart.
    display.SetScreens({RECT{0, 0, 1920, 1080}});
    MakeReady();
    ClearRecords();
    const auto first = root / "first.config";
    WriteSettings(first, [](CKAppSettings& s) {
        // This rectangle lies wholly off the screen and 3 is out of range, so neither key applies;
        // only "Start immediate" does.
        s.SetValue(L"MainWindow:Rect", RECT{3000, 2000, 3800, 2800});
        s.SetValue(L"MainWindow:Rcvr type", 3);
        s.SetValue(L"MainWindow:Start immediate", true);
    });
    PostBegin(hwnd, kWmBeginRecallSettings, first);
    ASSERT_TRUE(WaitUntil([&] { return HasEvent("recall end"); }));
    Fence();
    plat::HeadlessDisplay::WindowRecord frame;
    display.FindWindow(hwnd, &frame);
    // The frame keeps the rectangle it had before the recall.
    EXPECT_EQ(frame.rect, (RECT{10, 50, 810, 850}));
    // The start comes after the instrument manager's done, with the unchanged receiver type 2.
    EXPECT_EQ(Settled(g_pEngineThread), (Record{"recall", "nowait 3 2", "msg 34 0"}));
    auto events = Events();
    // The start is the last event, after the chain's end.
    EXPECT_EQ(events[events.size() - 2], "recall end");
    EXPECT_EQ(events.back(), "start");

    const auto second = root / "second.config";
    // The second file has no "Start immediate", so the earlier key must not carry over and start a
    // run again.
    WriteSettings(second, [](CKAppSettings& s) {
        s.SetValue(L"MainWindow:Rect", RECT{100, 120, 900, 920});
        s.SetValue(L"MainWindow:Rcvr type", 1);
    });
    ClearRecords();
    PostBegin(hwnd, kWmBeginRecallSettings, second);
    ASSERT_TRUE(WaitUntil([&] { return CountEvents("recall end") == 2u; }));
    Fence();
    display.FindWindow(hwnd, &frame);
    // An on-screen rectangle is applied as it stands.
    EXPECT_EQ(frame.rect, (RECT{100, 120, 900, 920}));
    // Receiver type 1 shows as spectrum analyzer mode on the toolbar, with LFM mode unchecked.
    EXPECT_TRUE(frame.toolbarChecks[res::kCmdSpectrumAnalyzerMode]);
    EXPECT_FALSE(frame.toolbarChecks[res::kCmdLFMMode]);
    // Only the recall, and still one start in all.
    EXPECT_EQ(Settled(g_pEngineThread), (Record{"recall"}));
    EXPECT_EQ(CountEvents("start"), 1u);

    // The recalled rectangle is what the next save writes.
    PostBegin(hwnd, kWmBeginSaveSettings, root / "saved.config");
    ASSERT_TRUE(WaitUntil([&] { return HasEvent("save end"); }));
    // The written numbers are the recalled frame's, in the file's order.
    EXPECT_EQ(ReadAll(root / "saved.config"),
              "Settings File v1\nMainWindow:Rect = 120 100 920 900\nMainWindow:Rcvr type = 1\n");
}

// A save asked for while a recall runs touches neither the recalled file nor the settings object's name;
// it runs, with its own file, when the recall has ended.
TEST_F(MainWndwFixture, ASaveDuringARecallWaitsForItAndTouchesNothing) {
    MakeReady();
    const auto recalled = root / "recalled.config";
    const auto saved = root / "saved.config";
    WriteSettings(recalled, [](CKAppSettings& s) { s.SetValue(L"MainWindow:Rcvr type", 1); });
    const std::string recalledText = ReadAll(recalled);
    // Holding the data manager's answer keeps the recall chain open at that thread.
    StandIn(g_pDataMgrThread)->HoldSettings(true);
    PostBegin(hwnd, kWmBeginRecallSettings, recalled);
    // Waits until the data manager has the recall, so the requests below arrive mid-chain.
    ASSERT_TRUE(WaitUntil([&] { return !StandIn(g_pDataMgrThread)->GetRecord().empty(); }));
    // A save and a recall of a file that does not exist, both asked for during the running recall.
    PostBegin(hwnd, kWmBeginSaveSettings, saved);
    PostBegin(hwnd, kWmBeginRecallSettings, root / "missing.config");
    Fence();
    EXPECT_FALSE(HasEvent("save begin " + Narrow(saved)));
    EXPECT_FALSE(std::filesystem::exists(saved));
    EXPECT_EQ(ReadAll(recalled), recalledText);
    // The settings object still names the recalled file, not the save's.
    EXPECT_EQ(CWAppSettings::Get().GetFileName(), recalled.wstring());

    // Releases the held answer, so that the recall can finish and the waiting save can run.
    StandIn(g_pDataMgrThread)->HoldSettings(false);
    ASSERT_TRUE(WaitUntil([&] { return HasEvent("save end"); }));
    // Keeps only the chain events; the recall of the missing file adds none, as a file that cannot
    // be opened starts no chain.
    Record chains;
    for (const std::string& e : Events())
        if (e.find(" begin ") != std::string::npos || e.find(" end") != std::string::npos)
            chains.push_back(e);
    EXPECT_EQ(chains, (Record{"recall begin " + Narrow(recalled), "recall end", "save begin " + Narrow(saved),
                              "save end"}));
    EXPECT_EQ(ReadAll(recalled), recalledText);
    // The saved receiver type 1 is the one the finished recall applied.
    EXPECT_EQ(ReadAll(saved),
              "Settings File v1\nMainWindow:Rect = 50 10 850 810\nMainWindow:Rcvr type = 1\n");
}

// A file that cannot be opened begins no chain, reaches no thread and shows no dialog.
TEST_F(MainWndwFixture, ARecallOfAFileThatCannotBeOpenedDoesNothing) {
    MakeReady();
    ClearRecords();
    PostBegin(hwnd, kWmBeginRecallSettings, root / "missing.config");
    Fence();
    EXPECT_FALSE(HasEvent("recall begin " + Narrow(root / "missing.config")));
    for (const Slot& slot : Slots())
        EXPECT_TRUE(Settled(*slot.pointer).empty()) << slot.name;
    EXPECT_EQ(ErrorDialogs(), 0u);
}

// "Save Startup Settings" and "Recall Startup Settings" wait for a running chain like any other request.
TEST_F(MainWndwFixture, StartupSaveAndRecallGoThroughTheSameGate) {
    MakeReady();
    const auto recalled = root / "recalled.config";
    WriteSettings(recalled, [](CKAppSettings& s) { s.SetValue(L"MainWindow:Rcvr type", 1); });
    StandIn(g_pDataMgrThread)->HoldSettings(true);
    PostBegin(hwnd, kWmBeginRecallSettings, recalled);
    ASSERT_TRUE(WaitUntil([&] { return !StandIn(g_pDataMgrThread)->GetRecord().empty(); }));
    // The startup save is asked for while the recall is held.
    Command(res::kCmdSaveStartupSettings);
    Fence();
    // The startup file has not been written while the recall still runs.
    EXPECT_FALSE(std::filesystem::exists(StartupFile()));
    StandIn(g_pDataMgrThread)->HoldSettings(false);
    ASSERT_TRUE(WaitUntil([&] { return HasEvent("save end"); }));
    EXPECT_EQ(ReadAll(StartupFile()),
              "Settings File v1\nMainWindow:Rect = 50 10 850 810\nMainWindow:Rcvr type = 1\n");
    // Recalls the startup file that the waiting save has just written.
    Command(res::kCmdRecallStartupSettings);
    ASSERT_TRUE(WaitUntil([&] { return CountEvents("recall end") == 2u; }));
    EXPECT_TRUE(HasEvent("recall begin " + Narrow(StartupFile())));
    EXPECT_EQ(ErrorDialogs(), 0u);
}

// Each error of a chain names in its call stack the function of the main window that raised it.
TEST_F(MainWndwFixture, ChainErrorsNameTheFunctionsThatRaiseThem) {
    MakeReady();
    // A folder with a settings file's name, for the save-over-a-folder case.
    std::filesystem::create_directories(root / "a folder.config");
    // A plain text file that is not a settings file, for the recall case.
    std::ofstream(root / "text.config") << "hello world\n";
    struct Case {
        const char* name;
        uint32_t message;
        std::filesystem::path path;
        const wchar_t* function;
    };
    const Case cases[] = {
        {"save into a missing folder", kWmBeginSaveSettings, root / "missing" / "saved.config",
         L"CWVexoMainWndw::BeginSave"},
        {"save over a folder", kWmBeginSaveSettings, root / "a folder.config", L"CWVexoMainWndw::FinishSave"},
        {"recall of a text", kWmBeginRecallSettings, root / "text.config", L"CWVexoMainWndw::BeginRecall"},
        {"save past an ended thread", kWmBeginSaveSettings, root / "saved.config",
         L"CWVexoMainWndw::AdvanceChain"},
    };
    using Step = plat::HeadlessDisplay::DialogStep;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.function == std::wstring(L"CWVexoMainWndw::AdvanceChain")) {
            g_pXmtrCorrThread->PutMessage(kMsgQuit);
            test::JoinWithin(*g_pXmtrCorrThread, "the transmitter correlation stand-in after its quit");
        }
        // The new dialog will be at this index in the list.
        const size_t shown = display.WindowsWithTemplate("ErrorDialog").size();
        // The dialog is scripted to click its details button, then accept.
        display.ScriptDialog("ErrorDialog", {Step(Step::Click, res::kErrorDlgDetails), Step(Step::Accept)});
        PostBegin(hwnd, c.message, c.path);
        ASSERT_TRUE(WaitUntil("the chain's error dialog",
                              [&] { return display.WindowsWithTemplate("ErrorDialog").size() > shown; }));
        const plat::HWND dialog = display.WindowsWithTemplate("ErrorDialog")[shown].hwnd;
        std::vector<std::wstring> lines;
        // The call stack lines may come after the dialog exists, so poll until the "Call stack:"
        // line appears.
        EXPECT_TRUE(WaitUntil("the error's call stack", [&] {
            plat::HeadlessDisplay::WindowRecord record;
            display.FindWindow(dialog, &record);
            lines = record.listItems[res::kErrorDlgList];
            return std::find(lines.begin(), lines.end(), L"Call stack:") != lines.end();
        }));
        // The raising function appears exactly once in the stack.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.function), 1);
        // No line names the window's message handler.
        for (const std::wstring& line : lines)
            EXPECT_EQ(line.rfind(L"CWVexoMainWndw::OnMsg", 0), std::wstring::npos) << plat::ToUtf8(line);
        // Lets the chain finish before the next case, so its request is not held behind a running
        // chain.
        WaitForIdleChains();
    }
}
