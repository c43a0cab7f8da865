// The spectrum window's four dialogs on the Qt display server (offscreen), opened from the popup on the
// real widgets and filled in as a user does: typing, a units button, the boxes, "Accept". Each accepted
// dialog is checked by what it did to the window.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/CKCArrayTD.h"
#include "core/CKFArrayFD.h"
#include "dsp/CKACPRMeasBands.h"
#include "dsp/CKAvgSpectrum.h"
#include "dsp/CKPiBMeasBand.h"
#include "plotting/CWBackgroundBlockList.h"
#include "plotting/CWColors.h"
#include "plotting/CWPlotSAWndw.h"
#include "plotting/CWSpectrumDlgIds.h"
#include "tests/plotting/PlotQtTestSupport.h"

namespace {

using namespace plotqt;

constexpr double kRate = 10e6;
constexpr double kCenter = 2.4e9;
constexpr int kSamples = 8192;

// A complex tone of 0.1 V (-10 dBm) at 1.5 MHz above the centre.
std::unique_ptr<CKCArrayTD> Tone() {
    std::vector<float> re(kSamples), im(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        // fmod keeps the phase within one cycle before scaling, so large i loses no precision: i =
        // 10 gives 1.5 cycles, reduced to 0.5, so p = π.
        const double p = 2.0 * std::numbers::pi * std::fmod(1.5e6 * i / kRate, 1.0);
        re[i] = static_cast<float>(0.1 * std::cos(p));
        im[i] = static_cast<float>(0.1 * std::sin(p));
    }
    auto data = std::make_unique<CKCArrayTD>();
    data->Set(re.data(), im.data(), kSamples, kRate, 0.0);
    data->SetCenterFrequency(kCenter);
    return data;
}

// SetUp feeds the tone, computes and draws the spectrum, and only then records the plot rectangle,
// so every test opens its popup over a drawn trace.
class CWPlotSADialogsQt : public PlotWindowQt<CWPlotSAWndw> {
protected:
    void SetUp() override {
        PlotWindowQt<CWPlotSAWndw>::SetUp();
        // The tone is local to the lambda, and ComputeSpectrum runs before DrawPlot so there is a
        // spectrum to draw.
        ASSERT_TRUE(RunInOwner([this] {
            auto tone = Tone();
            wnd->SetData(tone.get());
            wnd->ComputeSpectrum();
            wnd->DrawPlot();
            plot = wnd->PlotAreaInClient();
        }));
    }
    // Integer midpoint of the plot, used as the point at which the popup is opened: left 60 and
    // right 560 give x = 310.
    QPoint Middle() const { return QPoint((plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2); }

    RECT plot{};
};

TEST_F(CWPlotSADialogsQt, SpectrumDialogSetsTheRangeAndTheResolutionTyped) {
    plat::QtDialog* d = OpenDialog(Middle(), "Spectrum Settings...", "Spectrum Analyzer");
    ASSERT_NE(d, nullptr);
    // Full span at first: its box checked, as the field says.
    auto* fullSpan = ButtonOf(d, kSADlgAutoFreqRange);
    // State is polled while Qt events are processed rather than read once, since the dialog's
    // controls change through those events.
    ASSERT_TRUE(PumpQtUntil([&] { return fullSpan->isChecked(); }));
    // The unit is chosen before typing so the text is read in kHz: "-3000" kHz becomes -3e6 Hz,
    // the start checked below. With Start typed as an offset, the plot's left edge is expected at
    // kCenter - 3e6.
    ChooseUnit(d, kSADlgStartUnits, "kHz");
    Type(d, kSADlgStart, "-3000");
    // Editing "Start" clears the box.
    ASSERT_TRUE(PumpQtUntil([&] { return !fullSpan->isChecked(); }));
    ChooseUnit(d, kSADlgStopUnits, "MHz");
    Type(d, kSADlgStop, "3");
    ChooseUnit(d, kSADlgRBWUnits, "kHz");
    Type(d, kSADlgRBW, "30");
    ASSERT_TRUE(PumpQtUntil([&] { return !ButtonOf(d, kSADlgAutoRBW)->isChecked(); }));
    ASSERT_TRUE(Press(d, kSADlgAccept));

    // Each result starts opposite to its expected value, so a read that never happened cannot
    // pass.
    bool full = true, autoRBW = true;
    double start = 0, stop = 0, rbw = 0, xMin = 0, xMax = 0;
    ASSERT_TRUE(RunInOwner([&] {
        full = wnd->spectrum->GetFullSpan();
        autoRBW = wnd->spectrum->GetAutoRBW();
        start = wnd->spectrum->GetStartFreq();
        stop = wnd->spectrum->GetStopFreq();
        rbw = wnd->spectrum->GetRBW();
        xMin = wnd->xMin;
        xMax = wnd->xMax;
    }));
    EXPECT_FALSE(full);
    EXPECT_FALSE(autoRBW);
    EXPECT_DOUBLE_EQ(start, -3e6);
    EXPECT_DOUBLE_EQ(stop, 3e6);
    EXPECT_DOUBLE_EQ(rbw, 30e3);
    // The plot spans the new range around the capture's centre.
    EXPECT_NEAR(xMin, kCenter - 3e6, 1.0);
    EXPECT_NEAR(xMax, kCenter + 3e6, 1.0);
}

TEST_F(CWPlotSADialogsQt, ACPRDialogSwitchesTheMeasurementOnWithTheBandwidthTyped) {
    plat::QtDialog* d = OpenDialog(Middle(), "ACPR Measurement...", "Adjacent Channel Power Ratio");
    ASSERT_NE(d, nullptr);
    ButtonOf(d, kACPRDlgOn)->click();
    ChooseUnit(d, kACPRDlgCenterBWUnits, "kHz");
    // 500 in kHz is read as 500e3 Hz; the offset below, 1.5 in MHz, as 1.5e6 Hz.
    Type(d, kACPRDlgCenterBW, "500");
    ChooseUnit(d, kACPRDlgCenterOffsetUnits, "MHz");
    Type(d, kACPRDlgCenterOffset, "1.5");
    ASSERT_TRUE(Press(d, kACPRDlgAccept));

    bool on = false, valid = false;
    double offset = 0, bandwidth = 0;
    size_t blocks = 0;
    ASSERT_TRUE(RunInOwner([&] {
        on = wnd->acprOn;
        offset = wnd->acprBands->centerOffset;
        bandwidth = wnd->acprBands->centerBandwidth;
        valid = wnd->acprBands->valid;
        // A missing block list counts as zero, so the check below fails instead of dereferencing
        // null.
        blocks = wnd->backgroundBlocks ? wnd->backgroundBlocks->count : 0;
    }));
    EXPECT_TRUE(on);
    EXPECT_DOUBLE_EQ(offset, 1.5e6);
    EXPECT_DOUBLE_EQ(bandwidth, 500e3);
    EXPECT_TRUE(valid);
    EXPECT_GE(blocks, 3u);  // the centre channel and its two neighbours at least
}

TEST_F(CWPlotSADialogsQt, PiBDialogMeasuresTheBandTypedAroundTheTone) {
    plat::QtDialog* d = OpenDialog(Middle(), "Power in a Band Measurement...", "Power in A Band");
    ASSERT_NE(d, nullptr);
    ButtonOf(d, kPiBDlgOn)->click();
    ButtonOf(d, kPiBDlgBand1On)->click();
    ChooseUnit(d, kPiBDlgBand1OffsetUnits, "kHz");
    Type(d, kPiBDlgBand1Offset, "1500");
    ChooseUnit(d, kPiBDlgBand1BWUnits, "MHz");
    Type(d, kPiBDlgBand1BW, "1");
    ASSERT_TRUE(Press(d, kPiBDlgAccept));

    bool on = false;
    // The band is copied inside the owner lambda so its fields can be checked outside it.
    CKPiBMeasBand band;
    ASSERT_TRUE(RunInOwner([&] {
        on = wnd->pibOn;
        band.Set(wnd->pibBands->GetItem(0));
    }));
    EXPECT_TRUE(on);
    EXPECT_TRUE(band.on);
    EXPECT_DOUBLE_EQ(band.offset, 1.5e6);
    EXPECT_DOUBLE_EQ(band.bandwidth, 1e6);
    ASSERT_TRUE(band.valid);
    // The 1 MHz band centred at +1.5 MHz spans +1.0 to +2.0 MHz and holds the whole tone, so it
    // should read the tone's -10 dBm.
    EXPECT_NEAR(band.powerdBm, -10.0, 0.1);
    // What the screen shows: the block around the tone, in the first band's colour.
    QImage image;
    // Right and bottom are passed minus one, keeping the count inside the plot. Grabbing repeats
    // until more than 50 pixels show colour 15, since the repaint may come later.
    ASSERT_TRUE(PumpQtUntil([&] {
        image = Grab(hwnd);
        return CountColor(image, CWColors::GetQColor(15).rgb(), plot.left, plot.top, plot.right - 1,
                          plot.bottom - 1) > 50;
    }));
    // The grabbed image is written to the working directory so the drawn block can be inspected.
    image.save("CWPlotSADialogsQtPiB.png");
}

TEST_F(CWPlotSADialogsQt, TraceAveragingDialogTakesTheNumberTyped) {
    plat::QtDialog* d = OpenDialog(Middle(), "Trace Averaging...", "Trace Averaging");
    ASSERT_NE(d, nullptr);
    ButtonOf(d, kTraceAvgDlgOn)->click();
    // The average count is typed with no unit and is expected back as the integer 7.
    Type(d, kTraceAvgDlgNumAverages, "7");
    ASSERT_TRUE(Press(d, kTraceAvgDlgAccept));
    bool on = false;
    int n = 0;
    ASSERT_TRUE(RunInOwner([&] {
        on = wnd->traceAvgOn;
        n = wnd->numTraceAvgs;
    }));
    EXPECT_TRUE(on);
    EXPECT_EQ(n, 7);
}

}  // namespace
