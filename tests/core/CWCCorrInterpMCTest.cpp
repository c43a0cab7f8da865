/*
 * Checks that the multi-threaded correlation pool gives, job for job, exactly the values a single
 * CKCCorrInterp gives on the same inputs, and that its errors carry set messages and call stacks.
 * Fixed-seed random complex records feed both paths. RunPass loads job 0 with the monitor and job
 * 1 with the echo, both against one reference, then computes. Initialize must come before Compute,
 * and the normalization type and interpolation rate are set before a pass.
 */
#include "core/CWCCorrInterpMC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "core/CKCArrayTD.h"
#include "core/CKCCorrInterp.h"
#include "tests/core/CKArrayTestSupport.h"

namespace {

// Fills a with n complex samples whose real and imaginary parts are drawn from a standard normal,
// at sample rate fs and start time 0; the same seed always gives the same record, so serial and
// pooled runs see identical data.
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

// Three records at 1 MHz: a 128-point reference and longer signals of 3000 and 5000 points, each
// from its own seed.
struct Inputs {
    CKCArrayTD reference, monitor, echo;
    Inputs() {
        RandomArray(reference, 128, 1u, 1e6);
        RandomArray(monitor, 3000, 2u, 1e6);
        RandomArray(echo, 5000, 3u, 1e6);
    }
};

// The reference result: one interpolator run alone, its output copied into a vector so it outlives
// ci.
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

// Compares with exact equality rather than a tolerance, so running in threads must not change the
// arithmetic at all; the streamed index names the first point that differs.
void ExpectSame(const CKCArrayTD* out, const std::vector<CKComplex>& expected) {
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->GetNumPoints(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(out->GetData()[i].re, expected[i].re) << i;
        ASSERT_EQ(out->GetData()[i].im, expected[i].im) << i;
    }
}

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
    pool.Initialize(false, 2, kAffinityNone, nullptr);
    ASSERT_EQ(pool.GetNumWorkers(), 2);
    for (int type : {kNormRefEnergy, kNormSlidingEnergy}) {
        pool.SetNormalizationType(type);
        pool.SetInterpolationRate(4);
        RunPass(pool, in);
        ExpectSame(pool.GetCorrCoeffPtr(0), Serial(&in.monitor, &in.reference, type, 4));
        ExpectSame(pool.GetCorrCoeffPtr(1), Serial(&in.echo, &in.reference, type, 4));
    }
    // A second Initialize renews the jobs only.
    pool.Initialize(false, 5, kAffinityNone, nullptr);
    EXPECT_EQ(pool.GetNumWorkers(), 2);
    EXPECT_EQ(pool.GetCorrCoeffPtr(0), nullptr);
}

TEST(CWCCorrInterpMC, ErrorOfOneWorkerIsThrownAfterBothFinished) {
    Inputs in;
    CKCArrayTD otherRate;
    // The reference's own samples at 2 MHz, so a job pairing it with a 1 MHz signal fails the
    // sample-rate check while job 0 keeps matching inputs.
    RandomArray(otherRate, 128, 1u, 2e6);
    CWCCorrInterpMC pool;
    pool.Initialize(false, 2, kAffinityNone, nullptr);
    pool.SetInterpolationRate(2);
    pool.SetInputData(&in.monitor, &in.reference, 0);
    pool.SetInputData(&in.echo, &otherRate, 1);
    // The stack lists every call the error passed through, from the interpolator through the
    // worker thread up to the pool's Compute.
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
    // Job 1 gets a null signal besides the mismatched rate; only one failure's message reaches the
    // caller.
    pool.SetInputData(nullptr, &otherRate, 1);
    e = CatchError([&] { pool.Compute(); });
    EXPECT_EQ(e.message, L"The input waveforms have different sample rates.");
    // A pass with good inputs after two failed passes must succeed and match the serial result.
    RunPass(pool, in);
    ExpectSame(pool.GetCorrCoeffPtr(1), Serial(&in.echo, &in.reference, kNormRefEnergy, 2));
}

TEST(CWCCorrInterpMC, CallErrors) {
    CWCCorrInterpMC pool;
    auto e = CatchError([&] { pool.Compute(); });
    EXPECT_EQ(e.message, L"Coding error: Initialize() must be called first.");
    EXPECT_EQ(e.stack, "CWMultiCore::Process\nCWCCorrInterpMC::Compute\n");
    // kAffinityList with a null processor array fails inside the base Initialize and leaves the
    // pool with no workers.
    e = CatchError([&] { pool.Initialize(false, 2, kAffinityList, nullptr); });
    EXPECT_EQ(e.message, L"Null pointer to processor number array.");
    EXPECT_EQ(e.stack, "CWMultiCore::Initialize\nCWCCorrInterpMC::Initialize\n");
    EXPECT_EQ(pool.GetNumWorkers(), 0);

    pool.Initialize(false, 2, kAffinityNone, nullptr);
    Inputs in;
    // With two workers the valid indices are 0 and 1; both 2 and -1 are rejected.
    e = CatchError([&] { pool.SetInputData(&in.monitor, &in.reference, 2); });
    EXPECT_EQ(e.message, L"Invalid thread index");
    EXPECT_EQ(e.stack, "CWCCorrInterpMC::SetInputData\n");
    e = CatchError([&] { (void)pool.GetCorrCoeffPtr(-1); });
    EXPECT_EQ(e.message, L"Invalid thread index");
    EXPECT_EQ(e.stack, "CWCCorrInterpMC::GetCorrCoeffPtr\n");
    // A rate that is never set reaches the caller as the interpolator's error.
    pool.SetInputData(&in.monitor, &in.reference, 0);
    pool.SetInputData(&in.echo, &in.reference, 1);
    e = CatchError([&] { pool.Compute(); });
    EXPECT_EQ(e.message, L"Coding error: Call SetInterpolationRate() first.");
}

// Two pools computing at once give what each gives alone.
TEST(CWCCorrInterpMC, TwoPoolsAtOnce) {
    Inputs in;
    // Serial results are computed before any thread starts, on inputs the pools only read.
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
        // Each pool is driven from its own thread for three passes over the same inputs, so the
        // two pools compute at the same time.
        threads.emplace_back([&pool, &in] {
            for (int pass = 0; pass < 3; ++pass) {
                RunPass(pool, in);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    for (auto& pool : pools) {
        ExpectSame(pool.GetCorrCoeffPtr(0), monitor);
        ExpectSame(pool.GetCorrCoeffPtr(1), echo);
    }
}
