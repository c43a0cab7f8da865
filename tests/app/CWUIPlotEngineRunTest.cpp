// A "Single" LFM run of the whole application on the simulated board, with the waveform, correlation
// and range windows shown first: what the engine hands out reaches their pictures.
#include <gtest/gtest.h>

#include "app/CWUIPlotCorr.h"
#include "app/CWUIPlotIQ.h"
#include "app/CWUIPlotRadarRange.h"
#include "app/CWUIPlotThreads.h"
#include "tests/app/EngineRunTestSupport.h"

namespace {

using namespace plottest;
using enginetest::PixelsOf;
using enginetest::SaveForLook;

class CWUIPlotEngineRun : public enginetest::EngineRunFixture {};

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

TEST_F(CWUIPlotEngineRun, ASingleRunReachesTheShownWindows) {
    CWUIThread* const shown[] = {g_pXmtrWaveformThread, g_pRcvrWaveformThread, g_pXmtrCorrThread,
                                 g_pRcvrCorrThread, g_pRadarRangeThread};
    for (CWUIThread* thread : shown)
        thread->SetParam(true, kPlotParamVisible);

    ASSERT_NO_FATAL_FAILURE(RunLFM(enginetest::Repeat(kRepeatTypeSingle), 15000));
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
    EXPECT_EQ(PixelsOf(*rangeImage, profile.color, px - 1, range->plotTop, px + 1, range->plotTop + 3), 0);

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
    ASSERT_NO_FATAL_FAILURE(CloseApp());
}

}  // namespace
