// A "Fixed Number" LFM run of the whole application on the simulated board, with the spectrogram and
// the scrolling range windows shown first: every profile becomes a column with the target in its row.
#include <gtest/gtest.h>

#include <map>

#include "app/CWUIImagePlotThreads.h"
#include "app/CWUIPlotScrlRadarRange.h"
#include "app/CWUIPlotSpgm.h"
#include "tests/app/EngineRunTestSupport.h"

namespace {

using namespace plottest;

constexpr int kRuns = 20;

class CWUIImagePlotEngineRun : public enginetest::EngineRunFixture {};

// An image thread's face; read only after a waiting request has synchronised with its thread.
struct FaceOf : CWUIImagePlotThread {
    static CWUIImageFace* Get(CWUIThread* thread) {
        CWUIImageFace* (CWUIImagePlotThread::*get)() = &FaceOf::GetFace;
        return (static_cast<CWUIImagePlotThread*>(thread)->*get)();
    }
};

TEST_F(CWUIImagePlotEngineRun, AFixedNumberRunFillsTheScrollingImageAndTheSpectrogram) {
    g_pRcvrSpgmThread->SetParam(true, kPlotParamVisible);
    g_pScrlRadarRangeThread->SetParam(true, kScrlRangeParamVisible);

    ASSERT_NO_FATAL_FAILURE(RunLFM(enginetest::Repeat(kRepeatTypeFixedNumber, kRuns), 60000));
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
        // The engine stamps each profile with its acquisition's millisecond tick: two acquisitions within
        // one tick carry the same time, and a column is never earlier than the one before it.
        if (column > 0) {
            EXPECT_GE(scrl->columnTimes.GetValue(column), scrl->columnTimes.GetValue(column - 1)) << column;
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

    ASSERT_NO_FATAL_FAILURE(CloseApp());
}

}  // namespace
