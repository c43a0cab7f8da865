// The transform beside the bare library call at the same size, so that the ratio shows the cost of the
// copy-in and the inverse scaling; the planning cost that a first transform of a length pays once; and
// the chirp-z transform and the correlation built on the transform, at capture lengths.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <vector>

#include "core/CKArrayMath.h"
#include "dsp/CKCZT.h"
#include "dsp/CKCorrelate.h"
#include "dsp/CKFFT.h"

namespace {

std::vector<CKComplex> Tone(int n) {
    std::vector<CKComplex> x(n);
    for (int i = 0; i < n; ++i) {
        x[i] = CKComplex(std::cos(0.01 * i + 1e-6 * i * i), std::sin(0.01 * i + 1e-6 * i * i));
    }
    return x;
}

void BM_CKFFTForward(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto x = Tone(n);
    CKFFT fft;
    fft.Compute(x.data(), n, kFFTForward);  // plan and buffers outside the timing
    for (auto _ : state) {
        fft.Compute(x.data(), n, kFFTForward);
        benchmark::DoNotOptimize(fft.GetOutputPtr());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_CKFFTInverse(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto x = Tone(n);
    CKFFT fft;
    fft.Compute(x.data(), n, kFFTInverse);
    for (auto _ : state) {
        fft.Compute(x.data(), n, kFFTInverse);
        benchmark::DoNotOptimize(fft.GetOutputPtr());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_BareFFTWExecute(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto* in = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * n));
    auto* out = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * n));
    fftwf_plan plan = fftwf_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    const auto x = Tone(n);
    for (int i = 0; i < n; ++i) {
        in[i][0] = x[i].re;
        in[i][1] = x[i].im;
    }
    for (auto _ : state) {
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * n);
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
}

// What the first transform of a new length pays once: making the plan (the plan table keeps it after).
void BM_FirstCallPlanning(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto* in = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * n));
    auto* out = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * n));
    for (auto _ : state) {
        fftwf_plan plan = fftwf_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
        benchmark::DoNotOptimize(plan);
        fftwf_destroy_plan(plan);
    }
    fftwf_free(in);
    fftwf_free(out);
}

// A spectrum of 1001 points over a capture, set up each time as the averaged spectrum does.
void BM_CKCZTSpectrum(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto x = Tone(n);
    CKCZT czt;
    for (auto _ : state) {
        czt.SetTimeParameters(0.0, 1.0 / 61.44e6, n);
        czt.SetFreqParameters(-30e6, 60e3, 1001);
        czt.Initialize(kCZTTimeToFreq);
        czt.Compute(x.data());
        benchmark::DoNotOptimize(czt.GetOutputPtr());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The pulse compression of one capture against a chirp of 1024 points.
void BM_CKCorrelate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto s = Tone(n);
    const auto r = Tone(1024);
    CKCorrelate corr;
    corr.SetNormalizationType(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        corr.ComputeWithNormalization(s.data(), n, r.data(), 1024);
        benchmark::DoNotOptimize(corr.GetOutputPtr());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_CKFFTForward)->RangeMultiplier(2)->Range(1 << 10, 1 << 20);
BENCHMARK(BM_CKFFTInverse)->RangeMultiplier(2)->Range(1 << 10, 1 << 20);
BENCHMARK(BM_BareFFTWExecute)->RangeMultiplier(2)->Range(1 << 10, 1 << 20);
BENCHMARK(BM_FirstCallPlanning)->RangeMultiplier(2)->Range(1 << 10, 1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CKCZTSpectrum)->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CKCorrelate)
    ->ArgsProduct({benchmark::CreateRange(1 << 14, 1 << 20, 4), {1, 2}})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
