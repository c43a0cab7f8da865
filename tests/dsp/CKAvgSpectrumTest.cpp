/*
 * Tests CKAvgSpectrum, which averages windowed spectra of a CKCArrayTD capture into a CKFArrayFD
 * of power per frequency point, with the axis offset by the capture's centre frequency. Inputs
 * come from an fmod-reduced tone and a reproducible Gaussian noise generator. The order used is
 * SetInputData, then optional settings (auto or fixed RBW and frequency count, full span or
 * explicit limits), then Compute and GetOutput. Checks cover defaults, the absolute level of a
 * tone and of white noise, a power-in-band measurement through CKPiBMeasurement, clamping for
 * short captures, tiny RBWs and wide limits, repeatability, results under concurrent threads, and
 * errors that empty the output.
 */
#include "dsp/CKAvgSpectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <thread>
#include <vector>

#include "core/CKCArrayTD.h"
#include "core/CKFArrayFD.h"
#include "dsp/CKAltTDSpgm.h"
#include "dsp/CKDSPWindow.h"
#include "dsp/CKPiBMeasBand.h"
#include "dsp/CKPiBMeasurement.h"
#include "tests/core/CKArrayTestSupport.h"
#include "tests/support/WaitSupport.h"

namespace {

void MakeTone(CKCArrayTD* a, int n, double fs, double f, double amplitude) {
    std::vector<CKComplex> x(n);
    for (int i = 0; i < n; ++i) {
        // fmod keeps the phase within one cycle, so long captures lose no precision in cos and
        // sin.
        const double phase = 2.0 * std::numbers::pi * std::fmod(f * i / fs, 1.0);
        x[i] = CKComplex(amplitude * std::cos(phase), amplitude * std::sin(phase));
    }
    a->Set(x.data(), n, fs, 0.0);
}

// Complex white Gaussian noise with E|x|^2 = variance, from a fixed generator (Box-Muller on a 64-bit
// linear congruential sequence, so the samples are the same on every platform).
void MakeNoise(CKCArrayTD* a, int n, double fs, double variance) {
    // A fixed seed makes every call produce the same sample sequence.
    uint64_t state = 12345;
    auto uniform = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits of the state plus half a step, divided by 2^53, give a value strictly
        // inside (0, 1), so the log below never sees zero.
        return (static_cast<double>(state >> 11) + 0.5) / 9007199254740992.0;
    };
    std::vector<CKComplex> x(n);
    // The real and imaginary parts each carry half the variance, so E|x|^2 equals variance.
    const double sigma = std::sqrt(variance / 2.0);
    for (int i = 0; i < n; ++i) {
        // Box-Muller: a Rayleigh magnitude from one uniform and a uniform angle from the next give
        // independent Gaussian real and imaginary parts.
        const double r = sigma * std::sqrt(-2.0 * std::log(uniform()));
        const double t = 2.0 * std::numbers::pi * uniform();
        x[i] = CKComplex(r * std::cos(t), r * std::sin(t));
    }
    a->Set(x.data(), n, fs, 0.0);
}

TEST(CKAvgSpectrum, DefaultsForAComplexCapture) {
    CKCArrayTD capture;
    MakeTone(&capture, 100000, 1e6, 0.0, 0.1);
    // The centre frequency only shifts the output's axis; the analysed span stays -fs/2 .. +fs/2
    // around it.
    capture.SetCenterFrequency(2.4e9);
    CKAvgSpectrum spectrum;
    spectrum.SetInputData(&capture);
    spectrum.Compute();
    EXPECT_EQ(spectrum.GetStartFreq(), -5e5);
    EXPECT_EQ(spectrum.GetStopFreq(), 5e5);
    EXPECT_EQ(spectrum.GetRBW(), 2500.0);
    // A 2500 Hz RBW with the default Gaussian100 shape at 1 MHz gives a 912-point window.
    EXPECT_EQ(spectrum.GetWindowLength(), 912);
    EXPECT_EQ(spectrum.GetNumFreqs(), 1601);
    // 100 segments of 912 points, placed 990 samples apart, are averaged from the 100000-sample
    // capture.
    EXPECT_EQ(spectrum.GetNumAverages(), 100);
    EXPECT_EQ(spectrum.GetSegmentHop(), 990);
    // 1601 points across the 1 MHz span give 1e6 / 1600 = 625 Hz steps, four per RBW.
    EXPECT_EQ(spectrum.GetFreqStep(), 625.0);
    EXPECT_DOUBLE_EQ(spectrum.GetActualRBW(), CKDSPWindow::CalcRBW(1e6, 912, kWindowGaussian100));
    const CKFArrayFD* out = spectrum.GetOutput();
    ASSERT_EQ(out->GetNumPoints(), 1601);
    EXPECT_EQ(out->GetStartFreq(), 2.4e9 - 5e5);
    EXPECT_EQ(out->GetFreqStep(), 625.0);
    // The output carries the actual RBW and the noise bandwidth, which later power measurements
    // rely on.
    EXPECT_EQ(out->GetResolutionBandwidth(), spectrum.GetActualRBW());
    EXPECT_EQ(out->GetNoiseBandwidth(), spectrum.GetNoiseBW());
    EXPECT_GT(spectrum.GetNoiseBW(), spectrum.GetActualRBW() * 0.9);
}

TEST(CKAvgSpectrum, ToneOfKnownAmplitudeAndItsBandPower) {
    // Amplitude 1 V: |x|^2 / 100 = 0.01 W = 10 dBm, at the tone's frequency point.
    CKCArrayTD capture;
    MakeTone(&capture, 100000, 1e6, 1e5, 1.0);
    CKAvgSpectrum spectrum;
    spectrum.SetInputData(&capture);
    spectrum.Compute();
    const CKFArrayFD* out = spectrum.GetOutput();
    // (100 kHz + 500 kHz) / 625 Hz = point 960.
    const int toneBin = (1e5 + 5e5) / 625;
    int peak = -1;
    float peakValue = 0.0f;
    for (int k = 0; k < out->GetNumPoints(); ++k)
        if (out->GetData()[k] > peakValue) {
            peakValue = out->GetData()[k];
            peak = k;
        }
    EXPECT_EQ(peak, toneBin);
    // The peak is in watts, so 10 log10 + 30 converts it to dBm; a tone lying exactly on a point
    // reads its full 10 dBm.
    EXPECT_NEAR(10.0 * std::log10(peakValue) + 30.0, 10.0, 0.001);

    // The points of the tone's lobe times their spacing over the noise bandwidth give the tone's power
    // once, in a band that holds it; a band away from it holds (almost) nothing.
    CKPiBMeasBandList bands(2);
    CKPiBMeasBand band;
    band.on = true;
    band.offset = 1.02e5;  // the tone lies 2 kHz off this band's centre
    // A 50 kHz band centred at 102 kHz covers 77 .. 127 kHz and so encloses the tone's lobe.
    band.bandwidth = 5e4;
    bands.SetItem(0, &band);
    band.offset = -2e5;
    bands.SetItem(1, &band);
    CKPiBMeasurement pib;
    pib.SetNoiseBW(spectrum.GetNoiseBW());
    pib.SetInputData(out);
    pib.SetBands(&bands);
    // Compute writes each band's result back into the list, which is read below through GetItem.
    pib.Compute();
    EXPECT_NEAR(bands.GetItem(0)->powerdBm, 10.0, 0.01);
    // The band at -200 kHz lies far from the tone and must read more than 100 dB below it.
    EXPECT_LT(bands.GetItem(1)->powerdBm, 10.0 - 100.0);
}

TEST(CKAvgSpectrum, WhiteNoiseLevelFollowsTheNoiseBandwidth) {
    const double fs = 2e6;
    const double variance = 0.04;  // 0.4 mW in all
    CKCArrayTD capture;
    MakeNoise(&capture, 200000, fs, variance);
    CKAvgSpectrum spectrum;
    spectrum.SetInputData(&capture);
    spectrum.Compute();
    const CKFArrayFD* out = spectrum.GetOutput();
    double mean = 0.0;
    for (int k = 0; k < out->GetNumPoints(); ++k)
        mean += out->GetData()[k];
    mean /= out->GetNumPoints();
    // Each point holds the noise power within one noise bandwidth.
    const double expected = variance / 100.0 * spectrum.GetNoiseBW() / fs;
    // The mean over all points must lie within 0.1 dB of variance / 100 * NBW / fs.
    EXPECT_NEAR(10.0 * std::log10(mean / expected), 0.0, 0.1);
}

TEST(CKAvgSpectrum, ShortCaptureTinyRBWAndLimits) {
    CKCArrayTD capture;
    // 500 samples are fewer than the 912 that a 2500 Hz RBW needs.
    MakeTone(&capture, 500, 1e6, 0.0, 1.0);
    CKAvgSpectrum spectrum;
    spectrum.SetInputData(&capture);
    spectrum.SetAutoRBW(false);
    spectrum.SetRBW(2500.0);
    spectrum.Compute();
    // The window is cut to the whole capture, so the RBW coarsens to about 4562 Hz (roughly 2500 *
    // 912 / 500) and only one segment fits.
    EXPECT_EQ(spectrum.GetWindowLength(), 500);
    EXPECT_NEAR(spectrum.GetRBW(), 4562.0, 0.5);
    EXPECT_EQ(spectrum.GetNumAverages(), 1);

    // An RBW far below what any int length could reach still gives the longest window the capture allows.
    MakeTone(&capture, 10000, 61.44e6, 0.0, 1.0);
    spectrum.SetRBW(0.01);
    spectrum.SetAutoNumFreqs(false);
    spectrum.SetNumFreqs(101);
    spectrum.Compute();
    // The window is limited to the 10000 samples held, and the reported RBW follows from that
    // length.
    EXPECT_EQ(spectrum.GetWindowLength(), 10000);
    EXPECT_DOUBLE_EQ(spectrum.GetRBW(), CKDSPWindow::CalcRBW(61.44e6, 10000, kWindowGaussian100));

    // Limits beyond the sample rate are pulled in and stored.
    MakeTone(&capture, 20000, 1e6, 0.0, 1.0);
    // With full span off the explicit limits apply, but ±2 MHz exceeds ±fs/2 at 1 MHz, so the
    // limits are cut back.
    spectrum.SetFullSpan(false);
    spectrum.SetRBW(5000.0);
    spectrum.SetFreqLimits(-2e6, 2e6);
    spectrum.Compute();
    EXPECT_EQ(spectrum.GetStartFreq(), -5e5);
    EXPECT_EQ(spectrum.GetStopFreq(), 5e5);
    // The 101 frequencies fixed earlier, over 1 MHz, give 1e6 / 100 = 10 kHz steps.
    EXPECT_EQ(spectrum.GetFreqStep(), 1e4);

    // A real capture spans 0 .. fs/2, or 0 .. its bandwidth.
    capture.SetComplexFlag(false);
    spectrum.SetFullSpan(true);
    spectrum.Compute();
    EXPECT_EQ(spectrum.GetStartFreq(), 0.0);
    EXPECT_EQ(spectrum.GetStopFreq(), 5e5);
    // A bandwidth set on a real capture narrows the full span to 0 .. that bandwidth.
    capture.SetBandwidth(2e5);
    spectrum.Compute();
    EXPECT_EQ(spectrum.GetStopFreq(), 2e5);
}

TEST(CKAvgSpectrum, RepeatedComputationsGiveTheSameResult) {
    CKCArrayTD capture;
    MakeNoise(&capture, 30000, 1e6, 1.0);
    CKAvgSpectrum spectrum;
    spectrum.SetInputData(&capture);
    spectrum.Compute();
    const std::vector<float> first(spectrum.GetOutput()->GetData(),
                                   spectrum.GetOutput()->GetData() + spectrum.GetOutput()->GetNumPoints());
    // A second Compute on the same object and input must reproduce the first bit for bit, so
    // nothing left from the earlier run alters the result.
    spectrum.Compute();
    ASSERT_EQ(spectrum.GetOutput()->GetNumPoints(), static_cast<int>(first.size()));
    for (size_t k = 0; k < first.size(); ++k)
        ASSERT_EQ(spectrum.GetOutput()->GetData()[k], first[k]) << k;
}

// Spectra and spectrograms computed at once on several threads (each with its own objects) equal the
// results computed one at a time: the transforms share only their plans.
TEST(CKAvgSpectrum, ConcurrentComputationsMatchOneAtATime) {
    CKCArrayTD capture;
    MakeNoise(&capture, 40000, 1e6, 1.0);
    // Each call builds its own analysis object and runs Compute three times, so reuse within one
    // thread is exercised as well.
    auto spectrumOf = [&](std::vector<float>* out) {
        CKAvgSpectrum spectrum;
        spectrum.SetInputData(&capture);
        for (int repeat = 0; repeat < 3; ++repeat)
            spectrum.Compute();
        const CKFArrayFD* s = spectrum.GetOutput();
        out->assign(s->GetData(), s->GetData() + s->GetNumPoints());
    };
    auto spectrogramOf = [&](std::vector<CKComplex>* out) {
        CKAltTDSpgm spgm;
        spgm.SetParameters(false, 40, 300, -4e5, 4e5, 0.039, 2e4);
        spgm.SetInputData(&capture);
        for (int repeat = 0; repeat < 3; ++repeat)
            spgm.Compute();
        for (int i = 0; i < spgm.GetNumRows(); ++i)
            out->insert(out->end(), spgm.GetRowPtr(i), spgm.GetRowPtr(i) + spgm.GetNumColumns());
    };
    std::vector<float> spectrumAlone;
    std::vector<CKComplex> spgmAlone;
    // Reference results are computed on this thread alone, before any other thread starts.
    spectrumOf(&spectrumAlone);
    spectrogramOf(&spgmAlone);

    std::vector<float> spectra[2];
    std::vector<CKComplex> spgms[2];
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < 2; ++t) {
            // Two spectrum threads and two spectrogram threads run at once; all read the same
            // capture, and each writes only its own output vector.
            threads.emplace_back([&, t] { spectrumOf(&spectra[t]); });
            threads.emplace_back([&, t] { spectrogramOf(&spgms[t]); });
        }
        for (std::thread& t : threads)
            test::JoinWithin(t, "a thread of spectra or spectrograms run in parallel", 120000);
    }
    for (int t = 0; t < 2; ++t) {
        // Results must match exactly, with no tolerance.
        EXPECT_EQ(spectra[t], spectrumAlone);
        ASSERT_EQ(spgms[t].size(), spgmAlone.size());
        for (size_t i = 0; i < spgmAlone.size(); ++i) {
            ASSERT_EQ(spgms[t][i].re, spgmAlone[i].re) << i;
            ASSERT_EQ(spgms[t][i].im, spgmAlone[i].im) << i;
        }
    }
}

TEST(CKAvgSpectrum, Errors) {
    CKCArrayTD capture;
    MakeTone(&capture, 1000, 1e6, 0.0, 1.0);
    CKCArrayTD empty;
    CKCArrayTD noRate;
    MakeTone(&noRate, 1000, 1e6, 0.0, 1.0);
    // A rate of zero on otherwise valid data gives its own error.
    noRate.SetSampleRate(0.0);
    struct Case {
        std::function<void(CKAvgSpectrum&)> setUp;
        const wchar_t* message;
    };
    const Case cases[] = {
        {[](CKAvgSpectrum&) {}, L"Null pointer to input data."},
        {[&](CKAvgSpectrum& s) { s.SetInputData(&empty); }, L"Null pointer to input data."},
        {[&](CKAvgSpectrum& s) { s.SetInputData(&noRate); }, L"Invalid sample rate."},
        {[&](CKAvgSpectrum& s) {
             s.SetInputData(&capture);
             s.SetFullSpan(false);
             // Equal start and stop frequencies leave no span.
             s.SetFreqLimits(100e3, 100e3);
         },
         L"Invalid frequency limits."},
        {[&](CKAvgSpectrum& s) {
             s.SetInputData(&capture);
             s.SetAutoRBW(false);
             s.SetRBW(0.0);
         },
         L"Invalid resolution bandwidth."},
        {[&](CKAvgSpectrum& s) {
             s.SetInputData(&capture);
             s.SetAutoNumFreqs(false);
             // A single frequency point is rejected.
             s.SetNumFreqs(1);
         },
         L"Invalid number of frequencies."},
    };
    for (const Case& c : cases) {
        CKAvgSpectrum spectrum;
        c.setUp(spectrum);
        const CaughtError e = CatchError([&] { spectrum.Compute(); });
        ASSERT_TRUE(e.thrown);
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.stack, "CKAvgSpectrum::Compute\n");
    }
    // A failure empties the previous result.
    CKAvgSpectrum spectrum;
    spectrum.SetInputData(&capture);
    spectrum.Compute();
    ASSERT_GT(spectrum.GetOutput()->GetNumPoints(), 0);
    // Forcing an invalid RBW after a successful run makes the next Compute fail.
    spectrum.SetAutoRBW(false);
    spectrum.SetRBW(-1.0);
    EXPECT_TRUE(CatchError([&] { spectrum.Compute(); }).thrown);
    EXPECT_EQ(spectrum.GetOutput()->GetNumPoints(), 0);
}

}  // namespace
