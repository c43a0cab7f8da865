// A "Continuous" spectrum-analyzer run of the whole application on the simulated board: the board sends
// back a tone of constant amplitude, and the power that "Receiver Spectrum" reads in a band around it
// agrees with the mean power of the very capture it was given, computed here from the samples.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "app/CWUIPlotSpectrum.h"
#include "app/CWUIPlotThread.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMessageIds.h"
#include "core/CKCArrayTD.h"
#include "core/CKComplex.h"
#include "dsp/CKPiBMeasBand.h"
#include "iqfiles/CKIQBinFile.h"
#include "iqfiles/CKModFileInfo.h"
#include "platform/Sync.h"
#include "tests/app/EngineRunTestSupport.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/WaitSupport.h"
#include "tools/simboard/SimBoard.h"
#include "transceiver/CKInstrIIOMultiXcvrSettings.h"

namespace {

using namespace plottest;
using enginetest::PixelsOf;
using enginetest::SaveForLook;

constexpr double kRate = 30720000.0;  // the board's converter rate
constexpr int kFileLength = 2048;
constexpr int kToneCycles = 128;  // whole cycles in the file, so the repeated file stays one tone
constexpr double kToneFrequency = kToneCycles * kRate / kFileLength;  // 1.92 MHz
constexpr int kToneCaptureLength = 8192;
constexpr double kCarrier = 2.4e9;

// A complex tone at half full scale, with no modulation record.
std::wstring WriteToneFile(const std::filesystem::path& path) {
    std::vector<CKComplex> samples(kFileLength);
    for (int n = 0; n < kFileLength; ++n) {
        const double phase = 2.0 * std::numbers::pi * kToneCycles * n / kFileLength;
        samples[n] =
            CKComplex(static_cast<float>(0.5 * std::cos(phase)), static_cast<float>(0.5 * std::sin(phase)));
    }
    CKCArrayTD data;
    data.Set(samples.data(), kFileLength, kRate, 0.0);
    CKIQBinFile file;
    const std::wstring name = path.wstring();
    file.SetFileName(name.c_str());
    CKModFileInfo record;
    file.SetModFileInfo(&record);
    file.WriteToFile(&data);
    return name;
}

// The spectrum thread's face, touched only in that thread.
struct SpectrumFaceOf : CWUIPlotThread {
    static CWUIPlotSpectrum* Get(CWUIThread* thread) {
        CWUIPlotFace* (CWUIPlotThread::*get)() = &SpectrumFaceOf::GetFace;
        return dynamic_cast<CWUIPlotSpectrum*>((static_cast<CWUIPlotThread*>(thread)->*get)());
    }
};

// Runs the step in the window's own thread, between its other work, and waits for it.
bool InThread(CWUIThread* thread, const std::function<void(CWUIPlotSpectrum&)>& step) {
    auto done = std::make_shared<plat::Event>();
    plat::Msg msg{0, plat::kWmRunInOwner};
    msg.payload = std::function<void()>([thread, step, done] {
        step(*SpectrumFaceOf::Get(thread));
        done->Set();
    });
    thread->PostMessage(msg);
    return done->Wait(10000);
}

// The whole application with the board's own noise under the return.
class CWUIPlotSpectrumRun : public enginetest::EngineRunFixture {
protected:
    CWUIPlotSpectrumRun() { boardConfig.noiseDb = simboard::SimBoardConfig().noiseDb; }
};

TEST_F(CWUIPlotSpectrumRun, TheBandPowerOfAContinuousRunIsTheCapturesMeanPower) {
    const std::wstring tone = WriteToneFile(root / "tone.iqbin");
    CWUIThread* const spectrum = g_pRcvrSpectrumThread;
    spectrum->SetParam(true, kSpectrumParamVisible);
    // Power in a band of 2 MHz around the tone, one result per capture.
    ASSERT_TRUE(InThread(spectrum, [](CWUIPlotSpectrum& w) {
        CKPiBMeasBandList bands(2);
        CKPiBMeasBand band;
        band.on = true;
        band.offset = kToneFrequency;
        band.bandwidth = 2e6;
        band.numAverages = 1;
        bands.SetItem(0, &band);
        w.ApplyPiB(true, &bands);
    }));

    CKInstrIIOMultiXcvrSettings settings = enginetest::RunSettings(*board, kToneCaptureLength);
    settings.xmtrCenterFreq = settings.rcvrCenterFreq = kCarrier;
    enginetest::SendRun(tone, settings, enginetest::Repeat(kRepeatTypeContinuous));
    enginetest::StartEngine(kRcvrTypeSpectrumAnalyzer);
    ASSERT_TRUE(test::WaitUntil(enginetest::EngineRunning, 15000));
    // A few captures measured, then the run is stopped and the engine is idle again.
    int measured = 0;
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            InThread(spectrum, [&](CWUIPlotSpectrum& w) {
                measured += w.pibBands->GetItem(0)->valid && w.inputData ? 1 : 0;
            });
            return measured >= 3;
        },
        20000));
    g_pEngineThread->PutMessage(kMsgEngineStop);
    ASSERT_TRUE(test::WaitUntil([] { return !enginetest::EngineRunning(); }, 15000));

    double meanWatts = 0.0;
    float bandDBm = 0.0f;
    std::wstring readOut, centerText;
    int bandLeft = 0, bandRight = 0;
    int plotTop = 0, plotBottom = 0, traceColor = 0;
    plat::HWND hwnd = 0;
    ASSERT_TRUE(InThread(spectrum, [&](CWUIPlotSpectrum& w) {
        // The capture the window measured, as watts across 50 ohms: |x|^2 / 100 per sample.
        const CKCArrayTD& x = *w.inputData;
        const CKComplex* v = x.GetData();
        for (int i = 0; i < x.GetNumPoints(); ++i)
            meanWatts +=
                (static_cast<double>(v[i].re) * v[i].re + static_cast<double>(v[i].im) * v[i].im) / 100.0;
        meanWatts /= x.GetNumPoints();
        const CKPiBMeasBand* band = w.pibBands->GetItem(0);
        bandDBm = band->powerdBm;
        for (const CWSAText& t :
             CWPlotSAWndw::PiBTexts(*w.pibBands, w.plotLeft, w.plotRight, w.drawRect.bottom))
            if (t.text.find(L"dBm") != std::wstring::npos)
                readOut = t.text;
            else if (t.text.rfind(L"CF ", 0) == 0)
                centerText = t.text;
        int px = 0, py = 0;
        w.DataToPixel(band->spectrumCenter + band->offset - band->bandwidth / 2, w.yMax, &px, &py);
        bandLeft = px;
        w.DataToPixel(band->spectrumCenter + band->offset + band->bandwidth / 2, w.yMax, &px, &py);
        bandRight = px;
        plotTop = w.plotTop;
        plotBottom = w.plotBottom;
        traceColor = w.dataset[0].color;
        hwnd = w.GetHwnd();
    }));
    ASSERT_GT(meanWatts, 0.0);
    const double meanDBm = 10.0 * std::log10(meanWatts) + 30.0;
    EXPECT_NEAR(bandDBm, meanDBm, 0.5);
    // The read-out under the plot says the same, to its one decimal, at the tone's absolute frequency.
    EXPECT_EQ(centerText, L"CF 2.401920 GHz");
    ASSERT_FALSE(readOut.empty());
    EXPECT_NEAR(std::wcstod(readOut.c_str(), nullptr), meanDBm, 0.55) << readOut;

    // The picture: the trace, and the band's block behind it.
    plat::SharedImage image = display.LastImageOf(hwnd);
    ASSERT_TRUE(image);
    SaveForLook(*image, "CWUIPlotSpectrumRun.png");
    EXPECT_GT(PixelsOf(*image, traceColor, 0, plotTop, image->Width() - 1, plotBottom), 200);
    EXPECT_GT(PixelsOf(*image, 15, bandLeft + 1, plotTop, bandRight - 1, plotBottom), 50);
    EXPECT_EQ(PixelsOf(*image, 15, 0, plotTop, bandLeft - 3, plotBottom), 0);
    EXPECT_TRUE(ErrorTexts(display).empty());

    ASSERT_NO_FATAL_FAILURE(CloseApp());
}

}  // namespace
