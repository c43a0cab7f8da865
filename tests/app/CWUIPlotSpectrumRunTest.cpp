// A "Continuous" spectrum-analyzer run of the whole application on the simulated board: the board sends
// back a tone of constant amplitude, and the power that "Receiver Spectrum" reads in a band around it
// agrees with the mean power of the very capture it was given, computed here from the samples.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "app/CWAppDirectories.h"
#include "app/CWUIPlotSpectrum.h"
#include "app/CWUIPlotThread.h"
#include "app/CWVexoApp.h"
#include "app/CWVexoEngineSettings.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMainWndw.h"
#include "app/CWVexoMessageIds.h"
#include "core/CKCArrayTD.h"
#include "core/CKComplex.h"
#include "core/CKPiBMeasBand.h"
#include "iqfiles/CKIQBinFile.h"
#include "iqfiles/CKModFileInfo.h"
#include "iqfiles/CWDataMgrThread.h"
#include "platform/Sync.h"
#include "plotting/CWColors.h"
#include "tests/plotting/PlotTestDisplay.h"
#include "tests/support/ThreadTestSupport.h"
#include "tools/simboard/SimBoard.h"
#include "transceiver/CKInstrIIOMultiXcvrSettings.h"
#include "transceiver/CWInstrMessageIds.h"

namespace {

using namespace plottest;

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

constexpr double kRate = 30720000.0;  // the board's converter rate
constexpr int kFileLength = 2048;
constexpr int kToneCycles = 128;  // whole cycles in the file, so the repeated file stays one tone
constexpr double kToneFrequency = kToneCycles * kRate / kFileLength;  // 1.92 MHz
constexpr int kCaptureLength = 8192;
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

int PixelsOf(const plat::PixelBuffer& image, int color, int left, int top, int right, int bottom) {
    const uint32_t rgb = CWColors::GetQColor(color).rgb() | 0xFF000000u;
    int count = 0;
    for (int y = std::max(0, top); y <= std::min(image.Height() - 1, bottom); ++y)
        for (int x = std::max(0, left); x <= std::min(image.Width() - 1, right); ++x)
            count += image.Pixel(x, y) == rgb;
    return count;
}

TEST(CWUIPlotSpectrumRun, TheBandPowerOfAContinuousRunIsTheCapturesMeanPower) {
    PlotTestDisplay display;
    plat::Display::Install(&display);
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vexo_sarun_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    CWAppDirectories::SetRoamingRootForTesting(root);
    const std::wstring file = WriteToneFile(root / "tone.iqbin");
    simboard::SimBoardConfig config;
    config.pace = false;
    config.targets = {{60.0, -20.0}};  // the return: the tone 20 dB down, with the board's noise
    simboard::SimBoard board(config);
    ASSERT_TRUE(board.Start()) << board.LastError();
    {
        CWVexoApp app;
        app.SetPauses({1, 1, 1, 1, 10000});
        ASSERT_TRUE(app.CreateThread());
        ASSERT_TRUE(test::PumpUntil([] { return g_pMainWndw && g_pMainWndw->AreAllThreadsReady(); }, 10000));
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
        s.xmtrCenterFreq = s.rcvrCenterFreq = kCarrier;
        s.SetAllChanged(true);
        g_pInstrMgrThread->SetParam(static_cast<void*>(&s), kInstrParamSettings);
        CWVexoEngineSettings continuous;
        continuous.repeatValid = true;
        continuous.repeatType = kRepeatTypeContinuous;
        continuous.repeatNumber = 1;
        continuous.repeatPace = 1.0f;
        g_pEngineThread->SetParam(static_cast<void*>(&continuous), kEngineParamSettings);
        g_pEngineThread->SetParamNoWait(kRcvrTypeSpectrumAnalyzer, kEngineParamRcvrType);
        auto engineRunning = [] {
            bool running = false;
            g_pEngineThread->GetParam(&running, kEngineParamRunning);
            return running;
        };
        g_pEngineThread->PutMessage(kMsgEngineStart);
        ASSERT_TRUE(test::PumpUntil(engineRunning, 15000));
        // A few captures measured, then the run is stopped and the engine is idle again.
        int measured = 0;
        ASSERT_TRUE(test::PumpUntil(
            [&] {
                InThread(spectrum, [&](CWUIPlotSpectrum& w) {
                    measured += w.pibBands->GetItem(0)->valid && w.inputData ? 1 : 0;
                });
                return measured >= 3;
            },
            20000));
        g_pEngineThread->PutMessage(kMsgEngineStop);
        ASSERT_TRUE(test::PumpUntil([&] { return !engineRunning(); }, 15000));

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
        QImage(reinterpret_cast<const uchar*>(image->Bits()), image->Width(), image->Height(),
               image->Stride(), QImage::Format_RGB32)
            .save("CWUIPlotSpectrumRun.png");
        EXPECT_GT(PixelsOf(*image, traceColor, 0, plotTop, image->Width() - 1, plotBottom), 200);
        EXPECT_GT(PixelsOf(*image, 15, bandLeft + 1, plotTop, bandRight - 1, plotBottom), 50);
        EXPECT_EQ(PixelsOf(*image, 15, 0, plotTop, bandLeft - 3, plotBottom), 0);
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
