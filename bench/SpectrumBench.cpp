// The averaged spectrum and the spectrogram of captures of 2^14 to 2^20 points with the settings the
// spectrum and spectrogram windows use, and the interpolation per oversample rate. The objects are made
// once per run, as the windows keep theirs, so each iteration measures a computation with its buffers
// and transform plans already in place.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/CKCArrayTD.h"
#include "core/CKFArrayFD.h"
#include "dsp/CKAltTDSpgm.h"
#include "dsp/CKAvgSpectrum.h"
#include "dsp/CKCInterpolate.h"

namespace {

constexpr double kSampleRate = 61.44e6;

// A linear chirp over the capture plus a weak tone, so that every frequency point sees signal.
std::vector<CKComplex> Capture(int n) {
    std::vector<CKComplex> x(n);
    const double rate = 0.8 * kSampleRate / (n / kSampleRate);
    for (int i = 0; i < n; ++i) {
        const double t = i / kSampleRate;
        const double phase =
            2.0 * std::numbers::pi * std::fmod(-0.4 * kSampleRate * t + 0.5 * rate * t * t, 1.0);
        const double tone = 2.0 * std::numbers::pi * std::fmod(0.1 * i, 1.0);
        x[i] = CKComplex(std::cos(phase) + 1e-3 * std::cos(tone), std::sin(phase) + 1e-3 * std::sin(tone));
    }
    return x;
}

void BM_AvgSpectrum(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<CKComplex> x = Capture(n);
    CKCArrayTD capture;
    capture.Set(x.data(), n, kSampleRate, 0.0);
    CKAvgSpectrum spectrum;  // automatic: RBW fs/400, 1601 points, 100 averages
    spectrum.SetInputData(&capture);
    for (auto _ : state) {
        spectrum.Compute();
        benchmark::DoNotOptimize(spectrum.GetOutput()->GetData());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AvgSpectrum)->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Unit(benchmark::kMillisecond);

void BM_Spectrogram(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<CKComplex> x = Capture(n);
    CKAltTDSpgm spgm;
    // 400 rows spread over the capture, 512 frequencies over the full span, RBW 200 kHz (a window of
    // about 565 points).
    spgm.SetParameters(false, 400, 512, -kSampleRate / 2, kSampleRate / 2, n / kSampleRate, 200e3);
    spgm.SetInputData(x.data(), n, kSampleRate, 0.0, 0.0);
    for (auto _ : state) {
        spgm.Compute();
        benchmark::DoNotOptimize(spgm.GetRowPtr(0));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Spectrogram)->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Unit(benchmark::kMillisecond);

// Args: capture length, oversample rate.
void BM_Interpolate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int rate = static_cast<int>(state.range(1));
    const std::vector<CKComplex> x = Capture(n);
    CKCInterpolate interp;
    interp.SetInterpolationRate(rate);
    for (auto _ : state) {
        interp.Compute(x.data(), n, kSampleRate);
        benchmark::DoNotOptimize(interp.GetOutput()->GetData());
    }
    state.SetItemsProcessed(state.iterations() * n * rate);
}
BENCHMARK(BM_Interpolate)
    ->ArgsProduct({{1 << 14, 1 << 17, 1 << 20}, {2, 3, 4, 5, 7, 8, 10}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
