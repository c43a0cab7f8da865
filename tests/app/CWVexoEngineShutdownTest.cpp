// The application with the engine: closing the main window while a run goes ends the run first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "app/CWAppDirectories.h"
#include "app/CWStandInThreads.h"
#include "app/CWVexoApp.h"
#include "app/CWVexoEngineSettings.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMainWndw.h"
#include "app/CWVexoMessageIds.h"
#include "core/CKCArrayTD.h"
#include "iqfiles/CKIQBinFile.h"
#include "iqfiles/CKModFileInfo.h"
#include "iqfiles/CWDataMgrThread.h"
#include "platform/HeadlessDisplay.h"
#include "tests/app/EngineTestSupport.h"
#include "tests/plotting/PlotTestDisplay.h"
#include "tests/support/ThreadTestSupport.h"
#include "tools/simboard/SimBoard.h"
#include "transceiver/CKInstrIIOMultiXcvrSettings.h"
#include "transceiver/CWInstrMessageIds.h"

namespace {

using namespace enginetest;

constexpr double kTargetRange = 60.0;
constexpr int kCaptureLength = 4096;

}  // namespace

// The whole application: closing the main window while a "Continuous" run goes ends the run before any
// thread is told to quit, and every thread ends.
namespace {
// The scrolling range window draws its columns, which needs the GUI application object.
::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new plottest::GuiEnvironment);
}  // namespace

TEST(CWVexoEngineShutdown, ClosingTheApplicationWithARunGoingEndsTheRunFirst) {
    plat::HeadlessDisplay display;
    plat::Display::Install(&display);
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vexo_engine_app_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    CWAppDirectories::SetRoamingRootForTesting(root);
    const std::wstring file = WriteChirpFile(root / "chirp.iqbin", true);
    simboard::SimBoardConfig config;
    config.pace = false;
    config.noiseDb = -400.0;
    config.targets = {{kTargetRange, -20.0}};
    simboard::SimBoard board(config);
    ASSERT_TRUE(board.Start()) << board.LastError();
    {
        CWVexoApp app;
        app.SetPauses({1, 1, 1, 1, 10000});
        ASSERT_TRUE(app.CreateThread());
        ASSERT_TRUE(test::PumpUntil([&] { return app.AreAllThreadsReady(); }, 10000));

        g_pDataMgrThread->SetParam(file.c_str(), kDataMgrParamFileName);
        CKInstrIIOMultiXcvrSettings s(4, 4);
        s.model = 12;
        s.rateConfig = kXcvrRate23;
        s.connType = kConnTypeLAN;
        s.ipAddress = L"127.0.0.1:" + std::to_wstring(board.Port());
        s.xmtr[0].on = true;
        s.rcvr[0].on = s.rcvr[1].on = true;
        s.numSamples = kCaptureLength;
        s.SetAllChanged(true);
        g_pInstrMgrThread->SetParam(static_cast<void*>(&s), kInstrParamSettings);
        CWVexoEngineSettings repeat;
        repeat.repeatValid = true;
        repeat.repeatType = kRepeatTypeContinuous;
        g_pEngineThread->SetParam(static_cast<void*>(&repeat), kEngineParamSettings);
        g_pEngineThread->PutMessage(kMsgEngineStart);
        // A run is going once the shown scrolling range window has posted new columns twice.
        g_pScrlRadarRangeThread->SetParam(true, kScrlRangeParamVisible);
        plat::HWND rangeFrame = 0;
        for (const auto& w : display.Windows())
            if (w.title == L"Scrolling Radar Range")
                rangeFrame = w.hwnd;
        plat::SharedImage seen;
        int changes = 0;
        ASSERT_TRUE(test::PumpUntil(
            [&] {
                plat::HeadlessDisplay::WindowRecord record;
                if (display.FindWindow(rangeFrame, &record) && record.image && record.image != seen) {
                    seen = record.image;
                    ++changes;
                }
                return changes >= 3;
            },
            10000));
        ASSERT_TRUE(board.IsTransmitting());

        plat::HWND frame = 0;
        for (const auto& w : display.Windows())
            if (w.title == L"Ambrel Vexo")
                frame = w.hwnd;
        display.PostToOwner(frame, plat::WM_CLOSE);
        ASSERT_TRUE(app.Join(20000));
        const std::vector<std::string> log = app.GetSequenceLog();
        auto ended = std::find(log.begin(), log.end(), "run ended");
        auto firstQuit = std::find(log.begin(), log.end(), "quit UI manager");
        ASSERT_NE(ended, log.end());
        EXPECT_LT(ended - log.begin(), firstQuit - log.begin());
        for (const std::string& step : log)
            EXPECT_EQ(step.rfind("not ended", 0), std::string::npos) << step;
        EXPECT_EQ(g_pEngineThread, nullptr);
        EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog").size(), 0u);
    }
    EXPECT_TRUE(test::PumpUntil([&] { return !board.IsTransmitting() && board.ConnectionCount() == 0; }));
    CWAppDirectories::SetRoamingRootForTesting({});
    plat::Display::Install(nullptr);
    std::filesystem::remove_all(root);
}
