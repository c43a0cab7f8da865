// The whole application in process on the headless display, every thread real, its instrument manager
// talking to the simulated board on an ephemeral port: the fixture starts it with a startup settings file
// that shows every window, gives it a chirp input file and the board's address, lets a test drive it as a
// user does, and checks what an exit left behind (threads, board, settings files).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/CWAppDirectories.h"
#include "app/CWVexoApp.h"
#include "app/CWVexoEngineSettings.h"
#include "app/CWVexoEngineThread.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMainWndw.h"
#include "app/CWVexoMessageIds.h"
#include "iqfiles/CWDataMgrThread.h"
#include "resources/ErrorDialog.h"
#include "resources/MainMenu.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/EngineTestSupport.h"
#include "tests/app/RunTestSupport.h"
#include "tests/support/platform/HeadlessDisplay.h"
#include "tools/simboard/SimBoard.h"
#include "transceiver/CKInstrIIOMultiXcvrSettings.h"
#include "transceiver/CWInstrMessageIds.h"

namespace apprun {

using Record = plat::HeadlessDisplay::WindowRecord;

constexpr double kTargetRange = 60.0;
constexpr int kCaptureLength = 4096;
constexpr uint32_t kWait = 20000;  // the bound of every wait for the application or the board

// The nine windows' titles and settings prefixes, in the order of start-up.
inline const std::vector<std::pair<std::wstring, std::string>>& Windows() {
    static const std::vector<std::pair<std::wstring, std::string>> windows = {
        {L"Transmitter Waveform", "PlotXmtr:"},
        {L"Receiver Waveform", "PlotRcvr:"},
        {L"Receiver Spectrum", "PlotRcvrSpectrum:"},
        {L"Receiver Spectrogram", "PlotSpgm:"},
        {L"Transmitter Correlation", "PlotXmtrCorr:"},
        {L"Receiver Correlation", "PlotRcvrCorr:"},
        {L"Radar Range", "PlotRange:"},
        {L"Scrolling Radar Range", "PlotScrlRange:"},
        {L"Results", "Results:"},
    };
    return windows;
}

using apptest::QuitOrder;

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct AppRunFixture : ::testing::Test {
    void SetUp() override {
        plat::Display::Install(&display);
        root = std::filesystem::temp_directory_path() / ("vexo_apprun_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(UserDir());
        CWAppDirectories::SetRoamingRootForTesting(root);
        chirpFile = enginetest::WriteChirpFile(root / "chirp.iqbin", true);
        // The user's startup settings show every window and choose "LFM Mode"; an exit must leave them
        // as they are.
        std::ofstream startup(StartupFile());
        startup << "Settings File v1\n";
        for (const auto& [title, prefix] : Windows())
            startup << prefix << "Visible = 1\n";
        startup << "MainWindow:Rcvr type = 2\n";
        startup.close();
        startupText = ReadAll(StartupFile());
        startupTime = std::filesystem::last_write_time(StartupFile());

        simboard::SimBoardConfig config = enginetest::OneTargetBoard(kTargetRange);
        config.console = [](const std::string&) {};
        board = std::make_unique<simboard::SimBoard>(config);
        ASSERT_TRUE(board->Start()) << board->LastError();

        // Long pauses after the quits: each only bounds the wait for that thread's end.
        app.SetPauses({1, 1, 10000, 10000, 10000});
        app.SetOnEnded([this] { loopEnded = true; });
        appThread = std::thread([this] { status = app.Run(); });
        ASSERT_TRUE(WaitFor([&] { return app.AreAllThreadsReady(); }));
        // The startup recall has run through the whole chain.
        ASSERT_TRUE(WaitFor([&] { return MainHasEvent("recall end"); }));
        ASSERT_TRUE(WaitFor([&] { return Frame(L"Scrolling Radar Range").visible; }));

        CKInstrIIOMultiXcvrSettings s = enginetest::RunSettings(*board, kCaptureLength);
        s.rcvr[0].gainMode = s.rcvr[1].gainMode = kGainModeManual;  // the receivers' own default
        enginetest::SendRun(chirpFile, s, enginetest::Repeat(kRepeatTypeContinuous));
    }

    void TearDown() override {
        // A test that stopped half way leaves the application running: close it as a user would.
        if (appThread.joinable()) {
            display.BeginShutdown();
            if (const plat::HWND frame = Frame(L"Ambrel Vexo").hwnd; frame && !app.HasEnded())
                display.PostToOwner(frame, plat::WM_CLOSE);
            else
                app.PostQuitMessage();
            test::JoinWithin(appThread, "the application thread after its main window's close", 2 * kWait);
        }
        board.reset();
        CWAppDirectories::SetRoamingRootForTesting({});
        plat::Display::Install(nullptr);
        std::filesystem::remove_all(root);
    }

    std::filesystem::path UserDir() const { return root / "Ambrel Systems" / "Ambrel Vexo"; }
    std::filesystem::path StartupFile() const { return UserDir() / "Ambrel Vexo Startup Settings.config"; }

    bool WaitFor(const std::function<bool()>& done, uint32_t milliseconds = kWait) {
        return display.WaitFor(done, milliseconds);
    }
    bool MainHasEvent(const std::string& event) {
        if (!g_pMainWndw)
            return false;
        const std::vector<std::string> log = g_pMainWndw->GetEventLog();
        return std::find(log.begin(), log.end(), event) != log.end();
    }
    // The newest frame (not dialog) with the title.
    Record Frame(const std::wstring& title) {
        Record found;
        for (const Record& w : display.Windows())
            if (!w.isDialog && w.title == title)
                found = w;
        return found;
    }
    std::vector<Record> LiveDialogs(const std::string& templateName) {
        std::vector<Record> live;
        for (const Record& w : display.WindowsWithTemplate(templateName))
            if (!w.destroyed)
                live.push_back(w);
        return live;
    }
    // A toolbar button or menu item of the main window, as the user gives it.
    bool Command(int id) { return display.UserCommand(Frame(L"Ambrel Vexo").hwnd, id); }

    void SetRepeat(int type, int number = 1) { enginetest::SendRepeat(enginetest::Repeat(type, number)); }
    bool EngineRunning() { return static_cast<CWVexoEngineThread*>(g_pEngineThread)->RequestRunning(); }

    // Waits until the window has shown `count` images other than the one it showed when called.
    bool WaitForNewImages(const std::wstring& title, int count) {
        plat::SharedImage seen = Frame(title).image;
        int changes = 0;
        return WaitFor([&] {
            const plat::SharedImage image = Frame(title).image;
            if (image && image != seen) {
                seen = image;
                ++changes;
            }
            return changes >= count;
        });
    }
    // Starts a run from the toolbar and waits until the scrolling range window has drawn new columns.
    void StartRun() {
        ASSERT_TRUE(Command(res::kCmdStart));
        ASSERT_TRUE(WaitForNewImages(L"Scrolling Radar Range", 3));
        ASSERT_TRUE(board->IsTransmitting());
    }

    // The lines of an error dialog's list once its details (the call stack) are shown.
    std::vector<std::wstring> ErrorDetails(plat::HWND dialog) {
        const size_t lines = display.WindowState(dialog).listItems[res::kErrorDlgList].size();
        display.PressButton(dialog, res::kErrorDlgDetails);
        WaitFor([&] { return display.WindowState(dialog).listItems[res::kErrorDlgList].size() > lines; });
        return display.WindowState(dialog).listItems[res::kErrorDlgList];
    }

    // Ends the application as the user does and waits, bounded, for its loop and every thread to end.
    bool Exit(bool byCloseBox = false) {
        const plat::HWND frame = Frame(L"Ambrel Vexo").hwnd;
        if (!(byCloseBox ? display.UserClose(frame) : display.UserCommand(frame, res::kCmdExit)))
            return false;
        if (!WaitFor([&] { return app.HasEnded(); }, 2 * kWait))
            return false;
        test::JoinWithin(appThread, "the application thread, its loop ended");
        return true;
    }

    // Every thread told to quit in order and ended before the next, every object deleted, the run (if one
    // was going) ended before the first quit, and the status of a plain exit.
    void ExpectEveryThreadJoined(bool runWasGoing) {
        const std::vector<std::string> log = app.GetSequenceLog();
        std::vector<std::string> deletes;
        for (const std::string& step : log) {
            if (step.rfind("delete ", 0) == 0)
                deletes.push_back(step.substr(7));
            EXPECT_EQ(step.find("not ended"), std::string::npos) << step;
        }
        EXPECT_EQ(apptest::QuitsAndEnds(log), apptest::QuitsEachEndedInTurn());
        std::vector<std::string> sortedDeletes = deletes, names = QuitOrder();
        std::sort(sortedDeletes.begin(), sortedDeletes.end());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(sortedDeletes, names);
        auto ended = std::find(log.begin(), log.end(), "run ended");
        auto firstQuit = std::find(log.begin(), log.end(), "quit UI manager");
        if (runWasGoing) {
            ASSERT_NE(ended, log.end());
            ASSERT_NE(firstQuit, log.end()) << "the UI manager was never told to quit";
            EXPECT_LT(ended - log.begin(), firstQuit - log.begin());
        }
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(loopEnded);
        EXPECT_EQ(g_pMainWndw, nullptr);
        for (CWUIThread* thread : {g_pUIMgrThread, g_pDataMgrThread, g_pInstrMgrThread, g_pEngineThread,
                                   g_pResultsThread, g_pScrlRadarRangeThread})
            EXPECT_EQ(thread, nullptr);
        EXPECT_TRUE(Frame(L"Ambrel Vexo").destroyed);
    }

    // The board has seen every connection close and the transmission end. (The client cancels its buffers
    // before it destroys them, which closes their connections without a CLOSE command.)
    void ExpectBoardReleased() {
        EXPECT_TRUE(WaitFor([&] { return board->ConnectionCount() == 0 && !board->IsTransmitting(); }));
    }

    // The startup settings as they were, and no other settings file in the user directory.
    void ExpectNothingSaved() {
        EXPECT_EQ(ReadAll(StartupFile()), startupText);
        EXPECT_EQ(std::filesystem::last_write_time(StartupFile()), startupTime);
        for (const auto& entry : std::filesystem::directory_iterator(UserDir())) {
            if (entry.path().extension() == ".config") {
                EXPECT_EQ(entry.path(), StartupFile());
            }
        }
    }

    // Declared so that the application goes first, then the board, then the display.
    plat::HeadlessDisplay display;
    std::filesystem::path root;
    std::wstring chirpFile;
    std::string startupText;
    std::filesystem::file_time_type startupTime;
    std::unique_ptr<simboard::SimBoard> board;
    std::atomic<bool> loopEnded{false};
    int status = -1;
    CWVexoApp app;
    std::thread appThread;
};

}  // namespace apprun
