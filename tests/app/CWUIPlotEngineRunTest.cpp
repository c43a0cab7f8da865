// A "Single" LFM run of the whole application on the simulated board, with the waveform, correlation
// and range windows shown first: what the engine hands out reaches their pictures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <filesystem>
#include <string>

#include "app/CWAppDirectories.h"
#include "app/CWStandInThreads.h"
#include "app/CWUIPlotCorr.h"
#include "app/CWUIPlotIQ.h"
#include "app/CWUIPlotRadarRange.h"
#include "app/CWUIPlotThreads.h"
#include "app/CWVexoApp.h"
#include "app/CWVexoEngineSettings.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMainWndw.h"
#include "app/CWVexoMessageIds.h"
#include "app/CWVexoResultsData.h"
#include "iqfiles/CWDataMgrThread.h"
#include "plotting/CWColors.h"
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

constexpr double kTargetRange = 60.0;  // m, the board's two-way path
constexpr int kCaptureLength = 4096;

// A plot thread's face; read only after a waiting request has synchronised with its thread.
struct FaceOf : CWUIPlotThread {
    static CWUIPlotFace* Get(CWUIThread* thread) {
        CWUIPlotFace* (CWUIPlotThread::*get)() = &FaceOf::GetFace;
        return (static_cast<CWUIPlotThread*>(thread)->*get)();
    }
};

void Sync(CWUIThread* thread) {
    bool visible = false;
    thread->GetParam(&visible, kPlotParamVisible);
}

// Writes a posted image under the build folder, for a look at the windows.
void SaveForLook(const plat::PixelBuffer& image, const char* name) {
    QImage(reinterpret_cast<const uchar*>(image.Bits()), image.Width(), image.Height(), image.Stride(),
           QImage::Format_RGB32)
        .save(QString::fromUtf8(name));
}

int PixelsOf(const plat::PixelBuffer& image, int color, int left, int top, int right, int bottom) {
    const uint32_t rgb = CWColors::GetQColor(color).rgb() | 0xFF000000u;
    int count = 0;
    for (int y = std::max(0, top); y <= std::min(image.Height() - 1, bottom); ++y)
        for (int x = std::max(0, left); x <= std::min(image.Width() - 1, right); ++x)
            count += image.Pixel(x, y) == rgb;
    return count;
}

TEST(CWUIPlotEngineRun, ASingleRunReachesTheShownWindows) {
    PlotTestDisplay display;
    plat::Display::Install(&display);
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vexo_plotrun_" + std::to_string(::getpid()));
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
        CWUIThread* const shown[] = {g_pXmtrWaveformThread, g_pRcvrWaveformThread, g_pXmtrCorrThread,
                                     g_pRcvrCorrThread, g_pRadarRangeThread};
        for (CWUIThread* thread : shown)
            thread->SetParam(true, kPlotParamVisible);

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
        CWVexoEngineSettings single;
        single.repeatValid = true;
        single.repeatType = kRepeatTypeSingle;
        single.repeatNumber = 1;
        single.repeatPace = 1.0f;
        g_pEngineThread->SetParam(static_cast<void*>(&single), kEngineParamSettings);
        g_pEngineThread->SetParamNoWait(kRcvrTypeLFM, kEngineParamRcvrType);
        // The run is seen going, then idle again: the engine answers between its steps.
        auto engineRunning = [] {
            bool running = false;
            g_pEngineThread->GetParam(&running, kEngineParamRunning);
            return running;
        };
        g_pEngineThread->PutMessage(kMsgEngineStart);
        ASSERT_TRUE(test::PumpUntil(engineRunning, 15000));
        ASSERT_TRUE(test::PumpUntil(
            [&] {
                bool running = true;
                g_pEngineThread->GetParam(&running, kEngineParamRunning);
                return !running;
            },
            15000));
        for (CWUIThread* thread : shown)
            Sync(thread);

        // The range window: the trace passes through the profile's peak where the plot maps it.
        auto* range = static_cast<CWUIPlotRadarRange*>(FaceOf::Get(g_pRadarRangeThread));
        ASSERT_TRUE(range->input);
        const CWPlot2DDataset& profile = range->dataset[0];
        ASSERT_GT(profile.numPoints, 1);
        int peak = 0;
        for (int i = 1; i < profile.numPoints; ++i)
            if (profile.yFloat[i] > profile.yFloat[peak])
                peak = i;
        int px = 0, py = 0;
        ASSERT_TRUE(range->DataToPixel(profile.xFloat[peak], profile.yFloat[peak], &px, &py));
        plat::SharedImage rangeImage = display.LastImageOf(range->GetHwnd());
        ASSERT_TRUE(rangeImage);
        SaveForLook(*rangeImage, "CWUIPlotEngineRunRange.png");
        EXPECT_GT(PixelsOf(*rangeImage, profile.color, px - 1, py - 2, px + 1, py + 2), 0);
        EXPECT_EQ(PixelsOf(*rangeImage, profile.color, px - 1, range->plotTop, px + 1, range->plotTop + 3),
                  0);

        // The correlation windows carry their peak notation; the waveform windows hold a picture.
        for (CWUIThread* thread : {g_pXmtrCorrThread, g_pRcvrCorrThread}) {
            auto* corr = static_cast<CWUIPlotCorr*>(FaceOf::Get(thread));
            EXPECT_TRUE(corr->topLeftNotationOn);
            EXPECT_EQ(corr->topLeftNotation.rfind(L"Max|", 0), 0u) << corr->topLeftNotation;
            ASSERT_TRUE(display.LastImageOf(corr->GetHwnd()));
            if (thread == g_pRcvrCorrThread)
                SaveForLook(*display.LastImageOf(corr->GetHwnd()), "CWUIPlotEngineRunCorr.png");
        }
        for (CWUIThread* thread : {g_pXmtrWaveformThread, g_pRcvrWaveformThread}) {
            auto* wave = static_cast<CWUIPlotIQ*>(FaceOf::Get(thread));
            ASSERT_TRUE(wave->input);
            EXPECT_EQ(wave->input->GetNumPoints(), kCaptureLength);
            plat::SharedImage image = display.LastImageOf(wave->GetHwnd());
            ASSERT_TRUE(image);
            EXPECT_GT(PixelsOf(*image, 9, 0, 0, image->Width() - 1, image->Height() - 1), 100);
            SaveForLook(*image, thread == g_pRcvrWaveformThread ? "CWUIPlotEngineRunRcvr.png"
                                                                : "CWUIPlotEngineRunXmtr.png");
        }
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
