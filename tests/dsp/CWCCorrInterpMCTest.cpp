/*
 * Checks that a pool running two correlation-interpolation jobs (job 0 the monitor, job 1 the
 * echo, both against one reference) gives exactly what a lone CKCCorrInterp gives for each. Inputs
 * are seeded Gaussian arrays, so every run and every pool sees the same numbers; Serial computes
 * the expected output and ExpectSame compares it bit for bit. The later tests cover several cases:
 * an error from one worker raised only after both jobs end, call-order errors and bad indices, two
 * pools computing at once on shared inputs, and jobs spread over helper threads, where peaks,
 * scaling and correlations must match one thread per job.
 */
#include "dsp/CWCCorrInterpMC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "core/CKCArrayTD.h"
#include "dsp/CKCCorrInterp.h"
#include "tests/core/CKArrayTestSupport.h"
#include "tests/support/WaitSupport.h"

namespace {

// Fills `a` with n samples whose real and imaginary parts are unit Gaussians from a generator
// seeded by `seed`, at rate fs and start time 0; the same seed always gives the same array, which
// is how the otherRate reference below equals the fixture's reference except for its rate.
CKCArrayTD* RandomArray(CKCArrayTD& a, int n, unsigned seed, double fs) {
    std::mt19937 gen(seed);
    std::normal_distribution<float> g(0.0f, 1.0f);
    std::vector<CKComplex> x(n);
    for (auto& v : x) {
        v = CKComplex(g(gen), g(gen));
    }
    a.Set(x.data(), n, fs, 0.0);
    return &a;
}

// One 128-point reference against a 3000-point monitor and a 5000-point echo, all at 1 MHz, each
// with its own seed so the two jobs get different data and output lengths.
struct Inputs {
    CKCArrayTD reference, monitor, echo;
    Inputs() {
        RandomArray(reference, 128, 1u, 1e6);
        RandomArray(monitor, 3000, 2u, 1e6);
        RandomArray(echo, 5000, 3u, 1e6);
    }
};

// The expected result from a single interpolator set up as the pool is; the output belongs to
// `ci`, which dies at return, so its points are copied into the vector.
std::vector<CKComplex> Serial(CKCArrayTD* signal, CKCArrayTD* reference, int type, int rate) {
    CKCCorrInterp ci;
    ci.SetNormalizationType(type);
    ci.SetInterpolationRate(rate);
    ci.SetSignal(signal);
    ci.SetReference(reference);
    ci.Compute();
    const CKCArrayTD* out = ci.GetOutputPtr();
    return std::vector<CKComplex>(out->GetData(), out->GetData() + out->GetNumPoints());
}

// ASSERT_EQ rather than ASSERT_NEAR on floats: the pool must repeat the serial arithmetic exactly,
// and the streamed index names the first point that differs.
void ExpectSame(const CKCArrayTD* out, const std::vector<CKComplex>& expected) {
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->GetNumPoints(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(out->GetData()[i].re, expected[i].re) << i;
        ASSERT_EQ(out->GetData()[i].im, expected[i].im) << i;
    }
}

// Normalization and interpolation rate must already be set on the pool; this only assigns the
// inputs and computes.
void RunPass(CWCCorrInterpMC& pool, Inputs& in) {
    pool.SetInputData(&in.monitor, &in.reference, 0);
    pool.SetInputData(&in.echo, &in.reference, 1);
    pool.Compute();
}

}  // namespace

TEST(CWCCorrInterpMC, PoolGivesTheSingleThreadedResults) {
    Inputs in;
    CWCCorrInterpMC pool;
    EXPECT_EQ(pool.GetNormalizationType(), kNormRefEnergy);
    // kAffinityNone needs no processor list, so nullptr is accepted here; CallErrors shows
    // kAffinityList with nullptr refused.
    pool.Initialize(false, 2, kAffinityNone, nullptr);
    ASSERT_EQ(pool.GetNumWorkers(), 2);
    // The same pool computes both normalization types in turn, so the second pass also checks that
    // a setting changed between passes takes effect.
    for (int type : {kNormRefEnergy, kNormSlidingEnergy}) {
        pool.SetNormalizationType(type);
        pool.SetInterpolationRate(4);
        RunPass(pool, in);
        ExpectSame(pool.GetCorrCoeffPtr(0), Serial(&in.monitor, &in.reference, type, 4));
        ExpectSame(pool.GetCorrCoeffPtr(1), Serial(&in.echo, &in.reference, type, 4));
    }
    // A second Initialize renews the jobs only.
    pool.Initialize(false, 5, kAffinityNone, nullptr);
    // Asking for 5 workers leaves the 2 already running, and the outputs of the earlier passes are
    // gone.
    EXPECT_EQ(pool.GetNumWorkers(), 2);
    EXPECT_EQ(pool.GetCorrCoeffPtr(0), nullptr);
}

TEST(CWCCorrInterpMC, ErrorOfOneWorkerIsThrownAfterBothFinished) {
    Inputs in;
    CKCArrayTD otherRate;
    // Seed 1 as for the reference, so this array differs from it only in its 2 MHz rate.
    RandomArray(otherRate, 128, 1u, 2e6);
    CWCCorrInterpMC pool;
    pool.Initialize(false, 2, kAffinityNone, nullptr);
    pool.SetInterpolationRate(2);
    pool.SetInputData(&in.monitor, &in.reference, 0);
    pool.SetInputData(&in.echo, &otherRate, 1);
    // Job 1 fails on the rate mismatch; the stack shows the error carried from the interpolator
    // through the worker handler back out of Compute.
    auto e = CatchError([&] { pool.Compute(); });
    EXPECT_EQ(e.message, L"The input waveforms have different sample rates.");
    EXPECT_EQ(
        e.stack,
        "CKCCorrInterp::Compute\nCWCCorrInterpMC::DoWorkerProcessing\nCWMultiCore::WorkerThreadHandler\n"
        "CWMultiCore::Process\nCWCCorrInterpMC::Compute\n");
    // The other job ran to its end.
    ExpectSame(pool.GetCorrCoeffPtr(0), Serial(&in.monitor, &in.reference, kNormRefEnergy, 2));

    // Both fail: the first is reported, the second dropped; the next pass runs normally.
    pool.SetInputData(&in.monitor, &otherRate, 0);
    // Job 1 also has no signal; with both jobs failing, only one message reaches the caller.
    pool.SetInputData(nullptr, &otherRate, 1);
    e = CatchError([&] { pool.Compute(); });
    EXPECT_EQ(e.message, L"The input waveforms have different sample rates.");
    // A normal pass after two failed ones must succeed, so no error state is left in the pool.
    RunPass(pool, in);
    ExpectSame(pool.GetCorrCoeffPtr(1), Serial(&in.echo, &in.reference, kNormRefEnergy, 2));
}

TEST(CWCCorrInterpMC, CallErrors) {
    CWCCorrInterpMC pool;
    auto e = CatchError([&] { pool.Compute(); });
    EXPECT_EQ(e.message, L"Coding error: Initialize() must be called first.");
    // The missing-Initialize check is made in CWMultiCore::Process, before any worker runs.
    EXPECT_EQ(e.stack, "CWMultiCore::Process\nCWCCorrInterpMC::Compute\n");
    e = CatchError([&] { pool.Initialize(false, 2, kAffinityList, nullptr); });
    EXPECT_EQ(e.message, L"Null pointer to processor number array.");
    EXPECT_EQ(e.stack, "CWMultiCore::Initialize\nCWCCorrInterpMC::Initialize\n");
    // A failed Initialize leaves no workers behind.
    EXPECT_EQ(pool.GetNumWorkers(), 0);

    pool.Initialize(false, 2, kAffinityNone, nullptr);
    Inputs in;
    // With two workers the valid indices are 0 and 1, so both 2 and -1 below are refused.
    e = CatchError([&] { pool.SetInputData(&in.monitor, &in.reference, 2); });
    EXPECT_EQ(e.message, L"Invalid thread index");
    EXPECT_EQ(e.stack, "CWCCorrInterpMC::SetInputData\n");
    e = CatchError([&] { (void)pool.GetCorrCoeffPtr(-1); });
    EXPECT_EQ(e.message, L"Invalid thread index");
    EXPECT_EQ(e.stack, "CWCCorrInterpMC::GetCorrCoeffPtr\n");
    // A rate that is never set reaches the caller as the interpolator's error.
    pool.SetInputData(&in.monitor, &in.reference, 0);
    pool.SetInputData(&in.echo, &in.reference, 1);
    // This pool never had SetInterpolationRate called, unlike the earlier tests.
    e = CatchError([&] { pool.Compute(); });
    EXPECT_EQ(e.message, L"Coding error: Call SetInterpolationRate() first.");
}

// Two pools computing at once give what each gives alone.
TEST(CWCCorrInterpMC, TwoPoolsAtOnce) {
    Inputs in;
    // The expected outputs are computed once, before any pool thread starts, and shared read-only.
    const auto monitor = Serial(&in.monitor, &in.reference, kNormSlidingEnergy, 3);
    const auto echo = Serial(&in.echo, &in.reference, kNormSlidingEnergy, 3);
    CWCCorrInterpMC pools[2];
    for (auto& pool : pools) {
        pool.Initialize(false, 2, kAffinityNone, nullptr);
        pool.SetNormalizationType(kNormSlidingEnergy);
        pool.SetInterpolationRate(3);
    }
    std::vector<std::thread> threads;
    for (auto& pool : pools) {
        // Each thread drives its own pool through three passes while both read the same Inputs
        // arrays at once.
        threads.emplace_back([&pool, &in] {
            for (int pass = 0; pass < 3; ++pass) {
                RunPass(pool, in);
            }
        });
    }
    for (auto& t : threads) {
        test::JoinWithin(t, "a thread of three passes on the shared pool", 120000);
    }
    // After three passes each pool still holds the serial results.
    for (auto& pool : pools) {
        ExpectSame(pool.GetCorrCoeffPtr(0), monitor);
        ExpectSame(pool.GetCorrCoeffPtr(1), echo);
    }
}

namespace {

// A capture of pulses (a random-phase reference repeated every interval) and a weaker delayed copy of the
// first pulse.
struct PulseScene {
    CKCArrayTD reference, monitor, echo;
    // Monitor: noisy copies of the m-point reference starting at sample 37 and repeating every
    // `interval`; echo: a single copy of the first pulse, delayed by `delay` and at 0.2 amplitude.
    // Each reference point has unit magnitude with a uniform random phase.
    PulseScene(double fs, int n, int m, int interval, int delay) {
        std::mt19937 gen(7u);
        std::uniform_real_distribution<float> phase(0.0f, 6.2831853f);
        std::normal_distribution<float> noise(0.0f, 0.01f);
        std::vector<CKComplex> r(static_cast<size_t>(m)), x(static_cast<size_t>(n)),
            y(static_cast<size_t>(n));
        for (auto& v : r) {
            const float p = phase(gen);
            v = CKComplex(std::cos(p), std::sin(p));
        }
        for (int i = 0; i < n; ++i) {
            // For i < 37 the remainder is negative, since C++ % truncates toward zero, which is
            // why the test below also requires i >= 37. For example, with interval 5000 and m 128,
            // samples 37 to 164 and 5037 to 5164 hold r[0] to r[127].
            const int a = (i - 37) % interval, b = (i - 37 - delay) % interval;
            const CKComplex s = i >= 37 && a < m ? r[static_cast<size_t>(a)] : CKComplex();
            // Within this window b equals i - 37 - delay, a value from 0 to m - 1, so the echo
            // repeats the first pulse just once.
            const CKComplex e =
                i >= 37 + delay && i < 37 + delay + m ? r[static_cast<size_t>(b)] : CKComplex();
            x[static_cast<size_t>(i)] = CKComplex(s.re + noise(gen), s.im + noise(gen));
            y[static_cast<size_t>(i)] = CKComplex(0.2f * e.re + noise(gen), 0.2f * e.im + noise(gen));
        }
        reference.Set(r.data(), m, fs, 0.0);
        monitor.Set(x.data(), n, fs, 0.0);
        echo.Set(y.data(), n, fs, 0.0);
    }
};

struct SpreadResult {
    int monitorPeak = 0;
    int echoPeak = 0;
    std::vector<float> magnitudes;
    std::vector<CKComplex> monitor;
};

// Runs both jobs of a scene with `threadsPerJob` threads each and a peak search over `interval`
// seconds, then reads job 0's peak and job 1's largest scaled magnitude from the monitor's peak
// on.
SpreadResult RunScene(PulseScene& scene, int rate, int threadsPerJob, double interval) {
    CWCCorrInterpMC pool;
    pool.Initialize(false, 2, kAffinityNone, nullptr);
    pool.SetThreadsPerJob(threadsPerJob);
    pool.SetInterpolationRate(rate);
    pool.SetPeakSearchDuration(interval, 0);
    pool.SetInputData(&scene.monitor, &scene.reference, 0);
    pool.SetInputData(&scene.echo, &scene.reference, 1);
    pool.Compute();
    EXPECT_EQ(pool.GetThreadsPerJob(), threadsPerJob);
    SpreadResult r;
    r.monitorPeak = pool.GetPeakIndex(0);
    const CKCArrayTD* echo = pool.GetCorrCoeffPtr(1);
    // One magnitude per echo correlation point from the monitor's peak to the end, which is the
    // span ScaleOutputs is asked to fill.
    r.magnitudes.resize(static_cast<size_t>(echo->GetNumPoints() - r.monitorPeak));
    // Scaling by the inverse of the monitor's peak magnitude puts the echo relative to the
    // monitor.
    pool.ScaleOutputs(1.0f / pool.GetPeakMagnitude(0), 1, r.monitorPeak, r.magnitudes.data());
    // The index is counted from the monitor's peak, so it is the echo's delay in correlation
    // points.
    r.echoPeak =
        static_cast<int>(std::max_element(r.magnitudes.begin(), r.magnitudes.end()) - r.magnitudes.begin());
    const CKCArrayTD* monitor = pool.GetCorrCoeffPtr(0);
    r.monitor.assign(monitor->GetData(), monitor->GetData() + monitor->GetNumPoints());
    return r;
}

}  // namespace

// Each job spread over helper threads (and transform threads at the larger lengths) finds the peaks of
// one thread per job; the correlations agree within rounding.
TEST(CWCCorrInterpMC, SpreadJobsGiveTheRangesOfOneThread) {
    const struct {
        double fs;
        int n, m, interval, delay, rate;
    } cases[] = {
        // One pulse: transforms of 2^19 points, the interpolation, the peak search and the scaling split.
        {1e6, 300000, 300, 300000, 1234, 2},
        {2e6, 120000, 128, 5000, 777, 5},   // a factor of 5 in two parts
        {5e5, 80000, 700, 11000, 3001, 8},  // a long chirp, three stages, the last in two parts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " rate " << c.rate);
        PulseScene scene(c.fs, c.n, c.m, c.interval, c.delay);
        // The pulse interval in seconds, as SetPeakSearchDuration takes it.
        const double interval = c.interval / c.fs;
        const SpreadResult one = RunScene(scene, c.rate, 1, interval);
        const SpreadResult spread = RunScene(scene, c.rate, 3, interval);
        // The first pulse starts at input sample 37, so its peak is 37 × rate points in; for rate
        // 2 that is point 74.
        EXPECT_EQ(one.monitorPeak, 37 * c.rate);
        EXPECT_EQ(spread.monitorPeak, one.monitorPeak);
        // Relative to the monitor's peak, the echo lies delay × rate points on: 1234 × 2 = 2468 in
        // the first case.
        EXPECT_EQ(one.echoPeak, c.delay * c.rate);
        EXPECT_EQ(spread.echoPeak, one.echoPeak);
        ASSERT_EQ(spread.magnitudes.size(), one.magnitudes.size());
        for (size_t i = 0; i < one.magnitudes.size(); ++i)
            ASSERT_NEAR(spread.magnitudes[i], one.magnitudes[i], 2e-6f) << i;
        ASSERT_EQ(spread.monitor.size(), one.monitor.size());
        for (size_t i = 0; i < one.monitor.size(); ++i) {
            ASSERT_NEAR(spread.monitor[i].re, one.monitor[i].re, 2e-6f) << i;
            ASSERT_NEAR(spread.monitor[i].im, one.monitor[i].im, 2e-6f) << i;
        }
    }
}
