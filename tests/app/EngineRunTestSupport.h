// The whole application run end to end on the simulated board, for the tests that look at what a run
// leaves in the plot windows: a chirp file under a roaming root of its own, a board with one target at
// a known range, the application with every thread ready; an LFM run configured, started and waited
// for; the main window closed at the end. Whatever a failed check leaves running is ended in TearDown.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/CWAppDirectories.h"
#include "app/CWVexoApp.h"
#include "app/CWVexoEngineSettings.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMainWndw.h"
#include "app/CWVexoMessageIds.h"
#include "dsp/CWVexoResultsData.h"
#include "plotting/CWColors.h"
#include "tests/app/EngineTestSupport.h"
#include "tests/app/RunTestSupport.h"
#include "tests/plotting/PlotTestDisplay.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/WaitSupport.h"
#include "tests/support/app/CWStandInThreads.h"
#include "tools/simboard/SimBoard.h"
#include "transceiver/CKInstrIIOMultiXcvrSettings.h"
#include "transceiver/CWInstrMessageIds.h"

namespace enginetest {

// The image windows draw with fonts, which needs the GUI application object.
inline ::testing::Environment* const kEngineRunGui =
    ::testing::AddGlobalTestEnvironment(new plottest::GuiEnvironment);

// Writes a posted image under the build folder, for a look at the windows.
inline void SaveForLook(const plat::PixelBuffer& image, const char* name) {
    QImage(reinterpret_cast<const uchar*>(image.Bits()), image.Width(), image.Height(), image.Stride(),
           QImage::Format_RGB32)
        .save(QString::fromUtf8(name));
}

// The pixels of the colour in the rectangle (bounds included, clipped to the image).
inline int PixelsOf(const plat::PixelBuffer& image, int color, int left, int top, int right, int bottom) {
    const uint32_t rgb = CWColors::GetQColor(color).rgb() | 0xFF000000u;
    int count = 0;
    for (int y = std::max(0, top); y <= std::min(image.Height() - 1, bottom); ++y)
        for (int x = std::max(0, left); x <= std::min(image.Width() - 1, right); ++x)
            count += image.Pixel(x, y) == rgb;
    return count;
}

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
        board = std::make_unique<simboard::SimBoard>(boardConfig);
        ASSERT_TRUE(board->Start()) << board->LastError();
        app = std::make_unique<CWVexoApp>();
        app->SetPauses({1, 1, 1, 1, 10000});
        ASSERT_TRUE(app->CreateThread());
        ASSERT_TRUE(test::WaitUntil([] { return g_pMainWndw && g_pMainWndw->AreAllThreadsReady(); }, 10000));
    }

    void TearDown() override {
        // A test that stopped half way leaves the application running; its end is bounded before the
        // object goes, which would otherwise wait for it without end.
        if (app && app->HasStarted()) {
            app->PostQuitMessage();
            test::JoinWithin(*app, "the application after its quit");
        }
        app.reset();
        board.reset();
        CWAppDirectories::SetRoamingRootForTesting({});
        plat::Display::Install(nullptr);
        std::filesystem::remove_all(root);
    }

    // The chirp file, the board's first transmitter and both receivers at automatic gain, the repeat
    // settings and the LFM receiver; then the run from its start (seen going within startMilliseconds)
    // to its end. Call under ASSERT_NO_FATAL_FAILURE.
    void RunLFM(const CWVexoEngineSettings& repeat, uint32_t startMilliseconds) {
        SendRun(file, RunSettings(*board, kCaptureLength), repeat);
        StartEngine(kRcvrTypeLFM);
        // The run is seen going, then idle again: the engine answers between its steps.
        ASSERT_TRUE(test::WaitUntil(EngineRunning, startMilliseconds));
        ASSERT_TRUE(test::WaitUntil([] { return !EngineRunning(); }, test::kHangMilliseconds));
    }

    // Closes the main window as the user does and waits for every thread to end.
    void CloseApp() {
        plat::HWND frame = 0;
        for (const auto& w : display.Windows())
            if (w.title == L"Ambrel Vexo")
                frame = w.hwnd;
        display.PostToOwner(frame, plat::WM_CLOSE);
        test::JoinWithin(*app, "the application after its main window's close");
    }

    // A fixture may change the board before SetUp starts it.
    simboard::SimBoardConfig boardConfig = OneTargetBoard(kTargetRange);
    plottest::PlotTestDisplay display;
    std::filesystem::path root;
    std::wstring file;
    std::unique_ptr<simboard::SimBoard> board;
    std::unique_ptr<CWVexoApp> app;
};

}  // namespace enginetest
