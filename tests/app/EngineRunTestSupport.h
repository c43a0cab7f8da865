// The whole application run end to end on the simulated board, for the tests that look at what a run
// leaves in the plot windows: a chirp file under a roaming root of its own, a board with one target at
// a known range, the application with every thread ready; an LFM run configured, started and waited
// for; the main window closed at the end. Whatever a failed check leaves running is ended in TearDown.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/CWAppDirectories.h"
#include "app/CWStandInThreads.h"
#include "app/CWVexoApp.h"
#include "app/CWVexoEngineSettings.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMainWndw.h"
#include "app/CWVexoMessageIds.h"
#include "app/CWVexoResultsData.h"
#include "iqfiles/CWDataMgrThread.h"
#include "tests/app/EngineTestSupport.h"
#include "tests/plotting/PlotTestDisplay.h"
#include "tests/support/ThreadTestSupport.h"
#include "tools/simboard/SimBoard.h"
#include "transceiver/CKInstrIIOMultiXcvrSettings.h"
#include "transceiver/CWInstrMessageIds.h"

namespace enginetest {

// The image windows draw with fonts, which needs the GUI application object.
inline ::testing::Environment* const kEngineRunGui =
    ::testing::AddGlobalTestEnvironment(new plottest::GuiEnvironment);

class EngineRunFixture : public ::testing::Test {
protected:
    static constexpr double kTargetRange = 60.0;  // m, the board's two-way path
    static constexpr int kCaptureLength = 4096;

    void SetUp() override {
        plat::Display::Install(&display);
        const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        root = std::filesystem::temp_directory_path() / ("vexo_" + suite + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        CWAppDirectories::SetRoamingRootForTesting(root);
        file = WriteChirpFile(root / "chirp.iqbin", true);
        simboard::SimBoardConfig config;
        config.pace = false;
        config.noiseDb = -400.0;
        config.targets = {{kTargetRange, -20.0}};
        board = std::make_unique<simboard::SimBoard>(config);
        ASSERT_TRUE(board->Start()) << board->LastError();
        app = std::make_unique<CWVexoApp>();
        app->SetPauses({1, 1, 1, 1, 10000});
        ASSERT_TRUE(app->CreateThread());
        ASSERT_TRUE(test::PumpUntil([] { return g_pMainWndw && g_pMainWndw->AreAllThreadsReady(); }, 10000));
    }

    void TearDown() override {
        app.reset();
        board.reset();
        CWAppDirectories::SetRoamingRootForTesting({});
        plat::Display::Install(nullptr);
        std::filesystem::remove_all(root);
    }

    // The chirp file, the board's first transmitter and both receivers at automatic gain, the repeat
    // settings and the LFM receiver; then the run from its start (seen going within startMilliseconds)
    // to its end. Call under ASSERT_NO_FATAL_FAILURE.
    void RunLFM(CWVexoEngineSettings repeat, uint32_t startMilliseconds) {
        g_pDataMgrThread->SetParam(file.c_str(), kDataMgrParamFileName);
        CKInstrIIOMultiXcvrSettings s(4, 4);
        s.model = 12;
        s.rateConfig = kXcvrRate23;
        s.connType = kConnTypeLAN;
        s.ipAddress = L"127.0.0.1:" + std::to_wstring(board->Port());
        s.xmtr[0].on = true;
        s.rcvr[0].on = s.rcvr[1].on = true;
        s.rcvr[0].gainMode = s.rcvr[1].gainMode = kGainModeAutomatic;
        s.numSamples = kCaptureLength;
        s.SetAllChanged(true);
        g_pInstrMgrThread->SetParam(static_cast<void*>(&s), kInstrParamSettings);
        g_pEngineThread->SetParam(static_cast<void*>(&repeat), kEngineParamSettings);
        g_pEngineThread->SetParamNoWait(kRcvrTypeLFM, kEngineParamRcvrType);
        // The run is seen going, then idle again: the engine answers between its steps.
        auto engineRunning = [] {
            bool running = false;
            g_pEngineThread->GetParam(&running, kEngineParamRunning);
            return running;
        };
        g_pEngineThread->PutMessage(kMsgEngineStart);
        ASSERT_TRUE(test::PumpUntil(engineRunning, startMilliseconds));
        ASSERT_TRUE(test::PumpUntil(
            [] {
                bool running = true;
                g_pEngineThread->GetParam(&running, kEngineParamRunning);
                return !running;
            },
            15000));
    }

    // Closes the main window as the user does and waits for every thread to end.
    void CloseApp() {
        plat::HWND frame = 0;
        for (const auto& w : display.Windows())
            if (w.title == L"Ambrel Vexo")
                frame = w.hwnd;
        display.PostToOwner(frame, plat::WM_CLOSE);
        ASSERT_TRUE(app->Join(20000));
    }

    plottest::PlotTestDisplay display;
    std::filesystem::path root;
    std::wstring file;
    std::unique_ptr<simboard::SimBoard> board;
    std::unique_ptr<CWVexoApp> app;
};

}  // namespace enginetest
