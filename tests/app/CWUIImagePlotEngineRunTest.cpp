// A "Fixed Number" LFM run of the whole application on the simulated board, with the spectrogram and
// the scrolling range windows shown first: every profile becomes a column with the target in its row.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/CWAppDirectories.h"
#include "app/CWStandInThreads.h"
#include "app/CWUIImagePlotThreads.h"
#include "app/CWUIPlotScrlRadarRange.h"
#include "app/CWUIPlotSpgm.h"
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

namespace {

using namespace enginetest;
using namespace plottest;

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

constexpr double kTargetRange = 60.0;
constexpr int kCaptureLength = 4096;
constexpr int kRuns = 20;

// An image thread's face; read only after a waiting request has synchronised with its thread.
struct FaceOf : CWUIImagePlotThread {
    static CWUIImageFace* Get(CWUIThread* thread) {
        CWUIImageFace* (CWUIImagePlotThread::*get)() = &FaceOf::GetFace;
        return (static_cast<CWUIImagePlotThread*>(thread)->*get)();
    }
};

TEST(CWUIImagePlotEngineRun, AFixedNumberRunFillsTheScrollingImageAndTheSpectrogram) {
    PlotTestDisplay display;
    plat::Display::Install(&display);
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vexo_imagerun_" + std::to_string(::getpid()));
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
        ASSERT_TRUE(test::PumpUntil([] { return g_pMainWndw && g_pMainWndw->AreAllThreadsReady(); }, 10000));
        g_pRcvrSpgmThread->SetParam(true, kPlotParamVisible);
        g_pScrlRadarRangeThread->SetParam(true, kScrlRangeParamVisible);

        g_pDataMgrThread->SetParam(file.c_str(), kDataMgrParamFileName);
        CKInstrIIOMultiXcvrSettings s(4, 4);
        s.model = 12;
        s.rateConfig = kXcvrRate23;
        s.connType = kConnTypeLAN;
        s.ipAddress = L"127.0.0.1:" + std::to_wstring(board.Port());
        s.xmtr[0].on = true;
        s.rcvr[0].on = s.rcvr[1].on = true;
        s.rcvr[0].gainMode = s.rcvr[1].gainMode = kGainModeAutomatic;
        s.numSamples = kCaptureLength;
        s.SetAllChanged(true);
        g_pInstrMgrThread->SetParam(static_cast<void*>(&s), kInstrParamSettings);
        CWVexoEngineSettings fixed;
        fixed.repeatValid = true;
        fixed.repeatType = kRepeatTypeFixedNumber;
        fixed.repeatNumber = kRuns;
        g_pEngineThread->SetParam(static_cast<void*>(&fixed), kEngineParamSettings);
        g_pEngineThread->SetParamNoWait(kRcvrTypeLFM, kEngineParamRcvrType);
        // The run is seen going, then idle again: the engine answers between its steps.
        auto engineRunning = [] {
            bool running = false;
            g_pEngineThread->GetParam(&running, kEngineParamRunning);
            return running;
        };
        g_pEngineThread->PutMessage(kMsgEngineStart);
        ASSERT_TRUE(test::PumpUntil(engineRunning, 60000));
        ASSERT_TRUE(test::PumpUntil(
            [&] {
                bool running = true;
                g_pEngineThread->GetParam(&running, kEngineParamRunning);
                return !running;
            },
            15000));
        bool visible = false;
        g_pScrlRadarRangeThread->GetParam(&visible, kScrlRangeParamVisible);
        g_pRcvrSpgmThread->GetParam(&visible, kPlotParamVisible);

        auto* scrl = static_cast<CWUIPlotScrlRadarRange*>(FaceOf::Get(g_pScrlRadarRangeThread));
        const CWScrlRadarRangePlot& plot = scrl->plot;
        ASSERT_EQ(plot.nextColumn, kRuns);
        // Colour index of each pixel: the brightest row of a column is the one of the highest index.
        std::map<uint32_t, int> indexOf;
        for (int i = 0; i < 256; ++i)
            indexOf.emplace(plot.colorMap.GetColors()[i], i);
        const double step = (plot.rangeEnd - plot.rangeStart) / (plot.height - 1);
        const double target = kTargetRange;
        const int targetRow = static_cast<int>(std::lround((target - plot.rangeStart) / step));
        for (int column = 0; column < kRuns; ++column) {
            int best = 0, bestIndex = -1;
            for (int row = 0; row < plot.height; ++row) {
                auto it = indexOf.find(plot.bitmap.GetPixel(column, row));
                if (it != indexOf.end() && it->second > bestIndex) {
                    bestIndex = it->second;
                    best = row;
                }
            }
            EXPECT_NEAR(best, targetRow, 2) << "column " << column;
            if (column > 0) {
                EXPECT_GT(scrl->columnTimes.GetValue(column), scrl->columnTimes.GetValue(column - 1))
                    << column;
            }
        }
        EXPECT_EQ(plot.bitmap.GetPixel(kRuns, targetRow), 0u);  // no column beyond the run's

        auto* spgm = static_cast<CWUIPlotSpgm*>(FaceOf::Get(g_pRcvrSpgmThread));
        EXPECT_TRUE(spgm->engine.drawn);
        int lit = 0;
        for (int row = 0; row < spgm->engine.bitmap.GetHeight(); ++row)
            for (int c = 0; c < spgm->engine.bitmap.GetWidth(); ++c)
                lit += spgm->engine.bitmap.GetPixel(c, row) != 0u;
        EXPECT_GT(lit, 0);
        EXPECT_TRUE(ErrorTexts(display).empty());

        plat::HWND frame = 0;
        for (const auto& w : display.Windows())
            if (w.title == L"Ambrel Vexo")
                frame = w.hwnd;
        display.PostToOwner(frame, plat::WM_CLOSE);
        ASSERT_TRUE(app.Join(20000));
    }
    CWAppDirectories::SetRoamingRootForTesting({});
    plat::Display::Install(nullptr);
    std::filesystem::remove_all(root);
}

}  // namespace
