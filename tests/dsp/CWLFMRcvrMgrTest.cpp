/*
 * Checks CWLFMRcvrMgr, which correlates a monitor (transmitter) capture and a return (receiver)
 * capture with a chirp reference, interpolates both by the oversample rate, and maps the return's
 * correlation from the monitor's peak on onto a range grid. Chirp produces the captures from an
 * analytic formula and Scene feeds one reference, monitor and return; each test sets parameters
 * and the number of range points, feeds, calls ComputeAll, then reads results, profiles and state.
 * Covered are range accuracy for equipment type, rate and calibration; normalisation; idle state;
 * correction and tolerance of settings; refused and failing inputs; copies of inputs; and
 * correlations spread over threads.
 */
#include "dsp/CWLFMRcvrMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "core/CKFArrayLD.h"

namespace {

// Speed of light in m/s; range is this times delay for a splitter and half of it for antennas.
constexpr double kC = 299792458.0;
constexpr double kPi = 3.14159265358979323846;

// A baseband linear-FM chirp of bandwidth B and duration T, centred on 0 Hz, evaluated at time t after
// its start (zero outside it): evaluating the formula at shifted times gives exact fractional delays.
struct Chirp {
    // At these defaults the chirp spans 20 us × 10 MS/s = 200 samples, sweeping 4 MHz.
    double fs = 10e6;
    double bandwidth = 4e6;
    double duration = 20e-6;

    int NumPoints() const { return static_cast<int>(std::lround(duration * fs)); }
    CKComplex At(double t) const {
        if (t < 0.0 || t >= duration)
            return CKComplex(0.0f, 0.0f);
        // The phase is quadratic about the middle, so the instantaneous frequency, phase' / 2π =
        // (B/T)·u, sweeps from -B/2 to +B/2: -2 to +2 MHz here.
        const double u = t - duration / 2.0;
        const double phase = kPi * bandwidth / duration * u * u;
        return CKComplex(static_cast<float>(std::cos(phase)), static_cast<float>(std::sin(phase)));
    }
    // count samples with the chirp starting at `start` seconds, scaled by amplitude.
    void Capture(CKCArrayTD* out, int count, double start, float amplitude, double center = 2.4e9) const {
        std::vector<CKComplex> x(count);
        for (int i = 0; i < count; ++i) {
            // Sample i is taken at i/fs - start, so the chirp begins at sample start × fs; 10e-6 s
            // at 10 MS/s gives sample 100.
            const CKComplex v = At(i / fs - start);
            x[i] = CKComplex(v.re * amplitude, v.im * amplitude);
        }
        out->Set(x.data(), count, fs, 0.0);
        // The carrier is carried through to the results, where RangeAtPeakMatchesTheDelay expects
        // 2.4e9.
        out->SetCenterFrequency(center);
    }
    // The reference is exactly NumPoints samples at unit amplitude, starting at sample 0.
    void Reference(CKCArrayTD* out) const { Capture(out, NumPoints(), 0.0, 1.0f); }
};

struct Scene {
    Chirp chirp;
    int captureLength = 4096;
    double monitorStart = 10e-6;  // s: where the chirp lies in the monitor capture
    double delay = 1.37e-6;       // s: the return's delay after the monitor
    // Pulse interval in seconds, passed to SetPulseInterval.
    double interval = 100e-6;

    // The arrays are locals that die at return, so the processor must keep copies of them, as
    // InputsAreCopies checks directly.
    void Feed(CWLFMRcvrMgr& mgr) const {
        CKCArrayTD reference, monitor, ret;
        chirp.Reference(&reference);
        chirp.Capture(&monitor, captureLength, monitorStart, 1.0f);
        // The return is the monitor delayed by `delay` at a quarter of its amplitude, about -12
        // dB.
        chirp.Capture(&ret, captureLength, monitorStart + delay, 0.25f);
        mgr.SetChirpData(&reference);
        mgr.SetXmtrData(&monitor);
        mgr.SetRcvrData(&ret);
        mgr.SetPulseDuration(chirp.duration);
        mgr.SetPulseInterval(interval);
    }
};

CKLFMRcvrMgrSettings Settings(int rate, int equipment, float min, float max, bool useCal = false,
                              float cal = 0.0f) {
    CKLFMRcvrMgrSettings s;
    s.oversampleRate = rate;
    s.equipmentType = equipment;
    s.rangeMin = min;
    s.rangeMax = max;
    s.useRangeCal = useCal;
    s.rangeCal = cal;
    return s;
}

// The message of the error that ComputeAll raises, with its call stack checked to start inside the
// processor; empty when there is none.
std::wstring ComputeError(CWLFMRcvrMgr& mgr) {
    try {
        mgr.ComputeAll();
    } catch (CKError* e) {
        std::wstring message = e->GetMessage() ? e->GetMessage() : L"";
        const std::string stack = e->GetCallStack() ? e->GetCallStack() : "";
        // The error must have come through ComputeIncremental called from ComputeAll, whatever
        // lies above that in the stack.
        const std::string tail = "CWLFMRcvrMgr::ComputeIncremental\nCWLFMRcvrMgr::ComputeAll\n";
        EXPECT_TRUE(stack.size() >= tail.size() &&
                    stack.compare(stack.size() - tail.size(), tail.size(), tail) == 0)
            << stack;
        // The processor throws heap-allocated CKError pointers, which the catcher owns and
        // deletes.
        delete e;
        return message;
    }
    return L"";
}

}  // namespace

TEST(LFMRcvrMgr, RangeAtPeakMatchesTheDelay) {
    struct Case {
        int equipment;
        int rate;
        double delay;
        bool useCal;
        float cal;
    } cases[] = {
        {kLFMEquipmentAntennas, 4, 1.37e-6, false, 0.0f},
        {kLFMEquipmentSplitter, 4, 1.37e-6, false, 0.0f},
        {kLFMEquipmentAntennas, 10, 2.0333e-6, true, 2.5f},
        {kLFMEquipmentSplitter, 1, 0.8125e-6, true, -4.0f},
        {kLFMEquipmentAntennas, 5, 0.9e-6, false, 7.0f},
    };
    for (const Case& c : cases) {
        // The trace shows equipment × 1000 + rate, for example 1004 for antennas at rate 4.
        SCOPED_TRACE(c.equipment * 1000 + c.rate);
        Scene scene;
        scene.delay = c.delay;
        CWLFMRcvrMgr mgr;
        // 0 to 800 m over 801 points gives a 1 m grid step.
        CKLFMRcvrMgrSettings s = Settings(c.rate, c.equipment, 0.0f, 800.0f, c.useCal, c.cal);
        mgr.SetParams(&s);
        mgr.SetNumRangePoints(801);
        scene.Feed(mgr);
        mgr.ComputeAll();
        ASSERT_TRUE(mgr.IsRangeValid());

        // A splitter path is one way (c); with antennas the wave goes out and back (c/2). For
        // antennas at 1.37 us that is 149896229 × 1.37e-6 ≈ 205.36 m.
        const double speed = c.equipment == kLFMEquipmentSplitter ? kC : kC / 2.0;
        // For antennas, c/2 / 4 MHz ≈ 37.5 m, the chirp's resolution cell.
        const double resolution = speed / scene.chirp.bandwidth;
        // One interpolated correlation sample in metres, for example c/2 / 40 MHz ≈ 3.75 m at rate
        // 4.
        const double rawStep = speed / (scene.chirp.fs * c.rate);
        const double calibration = c.useCal ? c.cal : 0.0;
        const double expected = speed * c.delay - calibration;
        const CWVexoResultsData* r = mgr.GetResultsPtr();
        ASSERT_NE(r, nullptr);
        EXPECT_LT(std::fabs(r->rangeAtPeak - expected), resolution);
        // Much finer in fact: within a correlation sample and a grid step.
        EXPECT_LE(std::fabs(r->rangeAtPeak - expected), rawStep + 1.0);
        // The delay must come within one interpolated sample, 25 ns at rate 4.
        EXPECT_NEAR(r->timeDelay, c.delay, 1.0 / (scene.chirp.fs * c.rate));
        EXPECT_EQ(r->carrierFrequency, 2.4e9);

        const CKFArrayLD* dB = mgr.GetRangeProfiledBPtr();
        EXPECT_EQ(dB->GetNumPoints(), 801);
        // With rangeMin 0 the profile's first range is minus the calibration, for example -2.5 m
        // for a calibration of 2.5.
        EXPECT_FLOAT_EQ(dB->GetStart(), static_cast<float>(-calibration));
        EXPECT_FLOAT_EQ(dB->GetDelta(), 1.0f);
        EXPECT_FLOAT_EQ(mgr.GetRangeProfilePtr()->GetStart(), static_cast<float>(-calibration));
        // The return is a quarter of the monitor: about -12 dB at its peak after normalisation.
        const int peak = static_cast<int>(std::lround((r->rangeAtPeak + calibration)));
        EXPECT_NEAR(dB->GetData()[peak], 20.0 * std::log10(0.25), 0.5);
        // The path factor matches the speed chosen above: 1 for a splitter, 2 for antennas.
        EXPECT_EQ(mgr.GetPathFactor(), c.equipment == kLFMEquipmentSplitter ? 1.0f : 2.0f);
    }
}

TEST(LFMRcvrMgr, CorrelationsAreNormalisedToTheMonitorPeak) {
    Scene scene;
    CWLFMRcvrMgr mgr;
    CKLFMRcvrMgrSettings s = Settings(2, kLFMEquipmentAntennas, 0.0f, 500.0f);
    mgr.SetParams(&s);
    mgr.SetNumRangePoints(101);
    scene.Feed(mgr);
    mgr.ComputeAll();
    const CKCArrayTD* x = mgr.GetXmtrCorrPtr();
    const CKCArrayTD* y = mgr.GetRcvrCorrPtr();
    // 10 MS/s interpolated by 2.
    EXPECT_EQ(x->GetSampleRate(), 20e6);
    // A 200-point chirp fits at 4096 - 200 + 1 = 3897 lags, doubled to 7794 points.
    EXPECT_EQ(x->GetNumPoints(), (4096 - 200 + 1) * 2);
    EXPECT_EQ(y->GetNumPoints(), x->GetNumPoints());
    const int p = mgr.GetXmtrPeakIndex();
    // The chirp starts 100 input samples in, which is 200 at the doubled rate.
    EXPECT_EQ(p, 200);  // 10 us at 20 MS/s
    const CKComplex v = x->GetData()[p];
    // Both correlations are scaled so the monitor's peak has magnitude 1.
    EXPECT_NEAR(std::hypot(v.re, v.im), 1.0, 1e-6);
    const CKFArrayLD* raw = mgr.GetRawProfilePtr();
    // The raw profile runs from the monitor's peak to the end of the return's correlation and
    // starts at range 0.
    EXPECT_EQ(raw->GetNumPoints(), y->GetNumPoints() - p);
    EXPECT_EQ(raw->GetStart(), 0.0f);
    // One correlation point is c/2 / 20 MHz ≈ 7.49 m.
    EXPECT_FLOAT_EQ(raw->GetDelta(), static_cast<float>(kC / (2.0 * 20e6)));
}

TEST(LFMRcvrMgr, IdleUntilComputedAndIdleAfter) {
    Scene scene;
    CWLFMRcvrMgr mgr;
    EXPECT_EQ(mgr.GetState(), CWLFMRcvrMgr::kStateIdle);
    // With nothing fed or computed, ComputeIncremental returns false and no results or profiles
    // exist.
    EXPECT_FALSE(mgr.ComputeIncremental());
    EXPECT_EQ(mgr.GetResultsPtr(), nullptr);
    EXPECT_EQ(mgr.GetRangeProfiledBPtr(), nullptr);
    // Default-constructed settings are enough to compute.
    CKLFMRcvrMgrSettings s;
    mgr.SetParams(&s);
    mgr.SetNumRangePoints(50);
    scene.Feed(mgr);
    mgr.ComputeAll();
    EXPECT_EQ(mgr.GetState(), CWLFMRcvrMgr::kStateIdle);
    EXPECT_EQ(mgr.GetSubState(), 0);
    EXPECT_FALSE(mgr.ComputeIncremental());
}

TEST(LFMRcvrMgr, SettingsCorrectionsStayInTheProcessor) {
    // Cases: a negative minimum is raised to 0; an empty window 100 to 100 becomes 100 to 300 (11
    // points, step 20); 2 points are raised to 3 (step 50); a reversed window with 0 points
    // becomes 20 to 220 with 3 points (step 100).
    struct Case {
        float min, max;
        int points;
        float usedMin, usedMax, step;
        int usedPoints;
    } cases[] = {
        {-5.0f, 50.0f, 100, 0.0f, 50.0f, 50.0f / 99.0f, 100},
        {100.0f, 100.0f, 11, 100.0f, 300.0f, 20.0f, 11},
        {0.0f, 100.0f, 2, 0.0f, 100.0f, 50.0f, 3},
        {20.0f, 10.0f, 0, 20.0f, 220.0f, 100.0f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.min);
        Scene scene;
        CWLFMRcvrMgr mgr;
        // Equipment type 3 is not one the processor takes, and it is read back as antennas.
        CKLFMRcvrMgrSettings s = Settings(4, 3, c.min, c.max);
        mgr.SetParams(&s);
        mgr.SetNumRangePoints(c.points);
        scene.Feed(mgr);
        mgr.ComputeAll();
        const CKLFMRcvrMgrSettings got = mgr.GetParams();
        EXPECT_EQ(got.rangeMin, c.usedMin);
        EXPECT_EQ(got.rangeMax, c.usedMax);
        EXPECT_EQ(got.equipmentType, kLFMEquipmentAntennas);
        EXPECT_FLOAT_EQ(mgr.GetRangeStep(), c.step);
        EXPECT_EQ(mgr.GetNumRangePoints(), c.usedPoints);
        EXPECT_EQ(mgr.GetRangeProfiledBPtr()->GetNumPoints(), c.usedPoints);
    }
}

TEST(LFMRcvrMgr, SetParamsKeepsRangesWithinTheTolerance) {
    CWLFMRcvrMgr mgr;
    // A fresh processor reports rate 0 and a 200 m maximum.
    EXPECT_EQ(mgr.GetParams().oversampleRate, 0);  // a fresh processor: computed as 1
    EXPECT_EQ(mgr.GetParams().rangeMax, 200.0f);
    CKLFMRcvrMgrSettings s = Settings(8, 2, 10.0f, 300.0f, true, 1.5f);
    mgr.SetParams(&s);
    EXPECT_TRUE(mgr.GetParams() == s);
    // The minimum, maximum and calibration differ from the stored values by 0.09, 0.08 and 0.08,
    // within the tolerance, so the old values are kept; the rate, equipment and calibration flag
    // are taken.
    CKLFMRcvrMgrSettings t = Settings(5, 1, 10.09f, 299.92f, false, 1.42f);
    mgr.SetParams(&t);
    const CKLFMRcvrMgrSettings got = mgr.GetParams();
    EXPECT_EQ(got.oversampleRate, 5);
    EXPECT_EQ(got.equipmentType, 1);
    EXPECT_FALSE(got.useRangeCal);
    EXPECT_EQ(got.rangeMin, 10.0f);
    EXPECT_EQ(got.rangeMax, 300.0f);
    EXPECT_EQ(got.rangeCal, 1.5f);
    // Differences of 0.2 exceed the tolerance, so all of `u` is taken.
    CKLFMRcvrMgrSettings u = Settings(5, 1, 10.2f, 299.8f, false, 1.3f);
    mgr.SetParams(&u);
    EXPECT_TRUE(mgr.GetParams() == u);
    // A null pointer leaves the settings as they were.
    mgr.SetParams(nullptr);
    EXPECT_TRUE(mgr.GetParams() == u);
}

TEST(LFMRcvrMgr, RangeBeyondTheCorrelationKeepsTheLastPeak) {
    Scene scene;
    CWLFMRcvrMgr mgr;
    CKLFMRcvrMgrSettings s = Settings(4, 1, 0.0f, 400.0f);
    mgr.SetParams(&s);
    mgr.SetNumRangePoints(401);
    scene.Feed(mgr);
    mgr.ComputeAll();
    ASSERT_TRUE(mgr.IsRangeValid());
    const CWVexoResultsData before = *mgr.GetResultsPtr();

    // The window now ends far beyond what the capture's correlation covers.
    s.rangeMax = 1.0e6f;  // far past the 4096-sample capture
    mgr.SetParams(&s);
    scene.delay = 0.5e-6;
    scene.Feed(mgr);
    // The computation measures no range and says so, naming the window's end and the most that the
    // capture covers: the 200-sample chirp fits at 4096 - 200 + 1 lags of the 4096-sample capture, which
    // interpolated fourfold span (4 x 3897 - 1) / 40 MHz, half of which at the speed of light is 58410.8 m.
    const std::wstring message = ComputeError(mgr);
    const std::wstring head =
        L"The capture is too short for the range window.\nThe window ends at 1000000.0 m; "
        L"the capture covers ranges up to ";
    ASSERT_EQ(message.substr(0, head.size()), head);
    EXPECT_EQ(message.substr(head.size()), L"58410.8 m at most.");
    EXPECT_FALSE(mgr.IsRangeValid());
    EXPECT_GT(mgr.GetXmtrCorrPtr()->GetNumPoints(), 0);
    EXPECT_GT(mgr.GetRcvrCorrPtr()->GetNumPoints(), 0);
    // The dB profile is emptied, while the correlations and the last valid range and delay remain.
    EXPECT_EQ(mgr.GetRangeProfiledBPtr()->GetNumPoints(), 0);
    EXPECT_EQ(mgr.GetResultsPtr()->rangeAtPeak, before.rangeAtPeak);
    EXPECT_EQ(mgr.GetResultsPtr()->timeDelay, before.timeDelay);
    EXPECT_EQ(mgr.GetState(), CWLFMRcvrMgr::kStateIdle);
}

// The resampler's table must follow every change of the raw profile's axis or length, also while the
// requested range grid stays the same: each later computation equals a fresh processor's.
TEST(LFMRcvrMgr, ChangesUnderAnUnchangedGridMatchAFreshProcessor) {
    struct Step {
        int rate;
        int equipment;
        double fs;
        int length;
    } steps[] = {{4, 1, 10e6, 4096}, {10, 1, 10e6, 4096}, {10, 2, 10e6, 4096},
                 {2, 2, 12e6, 4096}, {2, 2, 12e6, 3000},  {4, 1, 10e6, 4096}};
    CWLFMRcvrMgr kept;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.rate * 100 + st.equipment);
        Scene scene;
        scene.chirp.fs = st.fs;
        scene.captureLength = st.length;
        CKLFMRcvrMgrSettings s = Settings(st.rate, st.equipment, 5.0f, 450.0f);
        CWLFMRcvrMgr fresh;
        // The kept processor carries its state from earlier steps, while the fresh one is new each
        // step; both get identical inputs.
        for (CWLFMRcvrMgr* mgr : {&kept, &fresh}) {
            mgr->SetParams(&s);
            mgr->SetNumRangePoints(301);
            scene.Feed(*mgr);
            mgr->ComputeAll();
            ASSERT_TRUE(mgr->IsRangeValid());
        }
        const CKFArrayLD* a = kept.GetRangeProfilePtr();
        const CKFArrayLD* b = fresh.GetRangeProfilePtr();
        ASSERT_EQ(a->GetNumPoints(), b->GetNumPoints());
        for (int i = 0; i < a->GetNumPoints(); ++i)
            ASSERT_EQ(a->GetData()[i], b->GetData()[i]) << i;
        EXPECT_EQ(kept.GetResultsPtr()->rangeAtPeak, fresh.GetResultsPtr()->rangeAtPeak);
        const double speed = st.equipment == 2 ? kC : kC / 2.0;
        // The range must be within one resolution cell for a 4 MHz chirp.
        EXPECT_LT(std::fabs(kept.GetResultsPtr()->rangeAtPeak - speed * scene.delay), speed / 4e6);
    }
}

// Every rate the interpolator takes (products of 2, 3, 5 and 7), not only those the LFM Control dialog
// offers, as a settings file may hold one: each gives the correlations at that rate and the range of the
// return within half a correlation sample and a grid step.
TEST(LFMRcvrMgr, EveryRateTheInterpolatorTakesGivesTheRange) {
    const double gridStep = 0.05;  // m: finer than a correlation sample at every rate below
    for (int rate : {1, 3, 6, 7, 9, 12, 14, 15, 16, 21}) {
        SCOPED_TRACE(rate);
        Scene scene;
        CWLFMRcvrMgr mgr;
        // 150 to 250 m over 2001 points gives the 0.05 m step.
        CKLFMRcvrMgrSettings s = Settings(rate, kLFMEquipmentAntennas, 150.0f, 250.0f);
        mgr.SetParams(&s);
        mgr.SetNumRangePoints(2001);
        scene.Feed(mgr);
        EXPECT_EQ(ComputeError(mgr), L"");
        ASSERT_TRUE(mgr.IsRangeValid());
        EXPECT_EQ(mgr.GetParams().oversampleRate, rate);

        const double corrRate = scene.chirp.fs * rate;
        // 4096 - 200 + 1 = 3897 lags.
        const int lags = scene.captureLength - scene.chirp.NumPoints() + 1;
        EXPECT_EQ(mgr.GetXmtrCorrPtr()->GetSampleRate(), corrRate);
        EXPECT_EQ(mgr.GetXmtrCorrPtr()->GetNumPoints(), lags * rate);
        EXPECT_EQ(mgr.GetRcvrCorrPtr()->GetNumPoints(), lags * rate);
        // The monitor's chirp starts 10 us into its capture: lag 100 at the input rate.
        EXPECT_EQ(mgr.GetXmtrPeakIndex(), 100 * rate);
        const double rawStep = kC / 2.0 / corrRate;
        EXPECT_FLOAT_EQ(mgr.GetRawProfilePtr()->GetDelta(), static_cast<float>(rawStep));

        const CWVexoResultsData* r = mgr.GetResultsPtr();
        const double expected = kC / 2.0 * scene.delay;  // 205.36 m
        // The limit is half a correlation sample from quantising the peak plus one grid step from
        // the resampling.
        EXPECT_LE(std::fabs(r->rangeAtPeak - expected), rawStep / 2.0 + gridStep) << r->rangeAtPeak;
        EXPECT_NEAR(r->timeDelay, scene.delay, 0.5 / corrRate);
        const CKFArrayLD* dB = mgr.GetRangeProfiledBPtr();
        // The grid point nearest the range at peak: (r - 150) / 0.05.
        const int peak = static_cast<int>(std::lround((r->rangeAtPeak - 150.0) / gridStep));
        EXPECT_NEAR(dB->GetData()[peak], 20.0 * std::log10(0.25), 0.5);
    }
}

TEST(LFMRcvrMgr, RatesTheInterpolatorRefusesAreRefused) {
    // Rates with factors outside 2, 3, 5 and 7, and the largest int.
    for (int rate : {11, 13, 22, 3 * 17, 1000003, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(rate);
        Scene scene;
        CWLFMRcvrMgr mgr;
        CKLFMRcvrMgrSettings s = Settings(rate, 1, 0.0f, 200.0f);
        mgr.SetParams(&s);
        scene.Feed(mgr);
        EXPECT_EQ(ComputeError(mgr), L"Invalid oversample rate.");
        EXPECT_EQ(mgr.GetState(), CWLFMRcvrMgr::kStateIdle);
        // The rate is refused before any correlation exists.
        EXPECT_EQ(mgr.GetXmtrCorrPtr(), nullptr);  // refused before any correlation
    }
    // Rates below 1 are taken as 1.
    for (int rate : {0, -3, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(rate);
        Scene scene;
        CWLFMRcvrMgr mgr;
        CKLFMRcvrMgrSettings s = Settings(rate, 1, 0.0f, 200.0f);
        mgr.SetParams(&s);
        scene.Feed(mgr);
        mgr.ComputeAll();
        EXPECT_EQ(mgr.GetParams().oversampleRate, 1);
        // Rate 1 leaves the correlation at the capture's 10 MS/s.
        EXPECT_EQ(mgr.GetXmtrCorrPtr()->GetSampleRate(), 10e6);
    }
}

// A rate the interpolator takes but whose correlations could not be held in one array fails before any
// stage of the interpolation runs, and the next computation at a sound rate works.
TEST(LFMRcvrMgr, RateTooLargeForTheCaptureFailsAtOnce) {
    Scene scene;
    CWLFMRcvrMgr mgr;
    // 2^30 is a power of 2 and so a rate the interpolator takes, but 3897 × 2^30 points is far
    // beyond what an int counts.
    CKLFMRcvrMgrSettings s = Settings(1 << 30, 1, 0.0f, 400.0f);
    mgr.SetParams(&s);
    mgr.SetNumRangePoints(401);
    scene.Feed(mgr);
    EXPECT_EQ(ComputeError(mgr), L"Error allocating memory.");
    EXPECT_FALSE(mgr.IsRangeValid());
    // Rate 12 on the same processor works after the failure.
    s.oversampleRate = 12;
    mgr.SetParams(&s);
    mgr.ComputeAll();
    ASSERT_TRUE(mgr.IsRangeValid());
    EXPECT_NEAR(mgr.GetResultsPtr()->rangeAtPeak, kC / 2.0 * scene.delay, 2.0);
}

TEST(LFMRcvrMgr, FailuresRaiseTheirMessages) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::wstring message;
    } cases[] = {
        {"duration", L"Invalid chirp duration."},
        {"infinite duration", L"Invalid chirp duration."},
        {"interval", L"Invalid chirp interval."},
        {"infinite interval", L"Invalid chirp interval."},
        {"no chirp", L"No chirp input data supplied."},
        {"empty chirp", L"No chirp input data found."},
        {"no monitor", L"No transmitter input data supplied."},
        {"empty monitor", L"No transmitter input data found."},
        {"no return", L"No receiver input data supplied."},
        {"empty return", L"No receiver input data found."},
        {"silent monitor", L"Invalid peak of the transmitter correlation."},
        {"nan monitor", L"Invalid peak of the transmitter correlation."},
        {"silent chirp", L"The reference waveform has no energy."},
        {"short return", L"Invalid number of input points."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        Scene scene;
        CWLFMRcvrMgr mgr;
        CKLFMRcvrMgrSettings s;
        mgr.SetParams(&s);
        CKCArrayTD empty, special;
        // A sample rate but no data: present yet empty.
        empty.SetSampleRate(scene.chirp.fs);
        // Inputs that never saw a Set are missing; an emptied one is present but has no data.
        if (what.rfind("no ", 0) != 0)
            scene.Feed(mgr);
        if (what == "no chirp" || what == "no monitor" || what == "no return") {
            CKCArrayTD reference, monitor;
            scene.chirp.Reference(&reference);
            scene.chirp.Capture(&monitor, 4096, 10e-6, 1.0f);
            mgr.SetPulseDuration(20e-6);
            mgr.SetPulseInterval(100e-6);
            // Only the inputs ahead of the missing one are set: nothing for "no chirp", the chirp
            // for "no monitor", chirp and monitor for "no return".
            if (what != "no chirp")
                mgr.SetChirpData(&reference);
            if (what == "no return")
                mgr.SetXmtrData(&monitor);
        }
        if (what == "duration")
            mgr.SetPulseDuration(0.0);
        if (what == "interval")
            mgr.SetPulseInterval(-1.0);
        if (what == "infinite duration")
            mgr.SetPulseDuration(std::numeric_limits<double>::infinity());
        if (what == "infinite interval")
            mgr.SetPulseInterval(std::numeric_limits<double>::infinity());
        if (what == "empty chirp")
            mgr.SetChirpData(&empty);
        // Setting null after Feed gives "not found", unlike never setting the input, which gives
        // "not supplied".
        if (what == "empty monitor")
            mgr.SetXmtrData(nullptr);
        if (what == "empty return")
            mgr.SetRcvrData(&empty);
        if (what == "silent monitor" || what == "nan monitor") {
            scene.chirp.Capture(&special, 4096, 10e-6, 0.0f);
            if (what == "nan monitor")
                special.GetData()[100] = CKComplex(nan, 0.0f);
            mgr.SetXmtrData(&special);
        }
        if (what == "silent chirp") {
            // A 200-point chirp of zeros.
            scene.chirp.Capture(&special, 200, 0.0, 0.0f);
            mgr.SetChirpData(&special);
        }
        if (what == "short return") {
            // The monitor's peak lies after the whole of the return's correlation.
            CKCArrayTD longMonitor;
            // The monitor's chirp starts at sample 4000 of 8192, so its peak lies past the
            // return's 3897 lags.
            scene.chirp.Capture(&longMonitor, 8192, 400e-6, 1.0f);
            mgr.SetXmtrData(&longMonitor);
            mgr.SetPulseInterval(1e-3);
        }
        EXPECT_EQ(ComputeError(mgr), c.message);
        EXPECT_EQ(mgr.GetState(), CWLFMRcvrMgr::kStateIdle);
        EXPECT_FALSE(mgr.IsRangeValid());
        // The return's emptiness is found before either correlation is computed.
        if (what == "empty return") {
            // Refused before any correlation was computed.
            EXPECT_EQ(mgr.GetXmtrCorrPtr(), nullptr);
        }
    }
}

TEST(LFMRcvrMgr, ResultsRecordTakesThePulse) {
    struct Case {
        int equipment;
        double speed;
    } cases[] = {{kLFMEquipmentAntennas, 149896229.0}, {kLFMEquipmentSplitter, 299792458.0}};
    for (const Case& c : cases) {
        CWVexoResultsData r;
        // Band from 2 to 7 MHz: bandwidth 5 MHz. Resolution is speed / 5 MHz (about 30 m for
        // antennas) and maximum range is speed × 1 ms.
        r.SetPulse(2.0e6, 7.0e6, 100e-6, 1e-3, c.equipment);
        EXPECT_EQ(r.chirpBandwidth, 5.0e6);
        EXPECT_EQ(r.chirpDuration, 100e-6);
        EXPECT_FLOAT_EQ(r.rangeResolution, static_cast<float>(c.speed / 5.0e6));
        EXPECT_FLOAT_EQ(r.maximumRange, static_cast<float>(c.speed * 1e-3));
        EXPECT_EQ(r.valid, 0);
    }
}

TEST(LFMRcvrMgr, InputsAreCopies) {
    Scene scene;
    CWLFMRcvrMgr mgr;
    CKLFMRcvrMgrSettings s = Settings(4, 1, 0.0f, 800.0f);
    mgr.SetParams(&s);
    mgr.SetNumRangePoints(801);
    CKCArrayTD reference, monitor, ret;
    scene.chirp.Reference(&reference);
    scene.chirp.Capture(&monitor, 4096, 10e-6, 1.0f);
    // The return is delayed 1 us at half amplitude, about 149.9 m with antennas.
    scene.chirp.Capture(&ret, 4096, 10e-6 + 1e-6, 0.5f);
    mgr.SetChirpData(&reference);
    mgr.SetXmtrData(&monitor);
    mgr.SetRcvrData(&ret);
    mgr.SetPulseDuration(20e-6);
    mgr.SetPulseInterval(100e-6);
    // Changing the caller's arrays afterwards changes nothing.
    ret.FreeData();
    monitor.FreeData();
    mgr.ComputeAll();
    EXPECT_NEAR(mgr.GetResultsPtr()->rangeAtPeak, kC / 2.0 * 1e-6, 4.0);

    // A copy that fails is left empty, and the error names the setter.
    CKCArrayTD rateless;
    try {
        mgr.SetRcvrData(&rateless);
        FAIL() << "no error";
    } catch (CKError* e) {
        EXPECT_STREQ(e->GetMessage(), L"Invalid sample rate.");
        const std::string stack = e->GetCallStack();
        EXPECT_NE(stack.find("CWLFMRcvrMgr::SetRcvrData\n"), std::string::npos) << stack;
        delete e;
    }
    // The failed copy left the receiver input empty, so computing reports no data found.
    EXPECT_EQ(ComputeError(mgr), L"No receiver input data found.");
}

// A step change below the resampler's tolerance keeps its axis; the dB profile then shows the values on
// the axis they were computed for, so its peak lies at the range at peak.
TEST(LFMRcvrMgr, ShownAxisIsTheAxisOfTheValues) {
    Scene scene;
    CWLFMRcvrMgr mgr;
    CKLFMRcvrMgrSettings s = Settings(4, 1, 0.0f, 400.0f);
    mgr.SetParams(&s);
    mgr.SetNumRangePoints(401);
    scene.Feed(mgr);
    mgr.ComputeAll();
    // 400.3 / 400 = 1.00075 m, within 0.001 m of the earlier 1 m step, so the earlier axis is
    // kept.
    s.rangeMax = 400.3f;  // step 1.00075 m: within 0.001 m of 1 m
    mgr.SetParams(&s);
    mgr.ComputeAll();
    const CKFArrayLD* dB = mgr.GetRangeProfiledBPtr();
    EXPECT_EQ(dB->GetDelta(), mgr.GetRangeProfilePtr()->GetDelta());
    EXPECT_EQ(dB->GetStart(), mgr.GetRangeProfilePtr()->GetStart());
    int peak = 0;
    for (int i = 1; i < dB->GetNumPoints(); ++i)
        if (dB->GetData()[i] > dB->GetData()[peak])
            peak = i;
    // The range of the dB profile's largest point on its own axis must equal the reported range at
    // peak.
    EXPECT_FLOAT_EQ(static_cast<float>(peak) * dB->GetDelta() + dB->GetStart(),
                    static_cast<float>(mgr.GetResultsPtr()->rangeAtPeak));
}

// Each correlation spread over several threads gives the one-thread processor's range at peak and
// profile, on captures of different lengths, rates and oversampling.
TEST(LFMRcvrMgr, SpreadCorrelationsGiveTheRangesOfOneThread) {
    const struct {
        double fs;
        int captureLength;
        int rate;
    } cases[] = {{10e6, 300000, 2}, {5e6, 80000, 8}, {20e6, 120000, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fs " << c.fs << " rate " << c.rate);
        Scene scene;
        scene.chirp.fs = c.fs;
        scene.captureLength = c.captureLength;
        CWLFMRcvrMgr mgrs[2];
        for (int m = 0; m < 2; ++m) {
            CKLFMRcvrMgrSettings s = Settings(c.rate, kLFMEquipmentAntennas, 0.0f, 1000.0f);
            mgrs[m].SetParams(&s);
            mgrs[m].SetNumRangePoints(501);
            // 2 threads against 8 for the same two correlations.
            mgrs[m].SetNumThreads(m == 0 ? 2 : 8);
            scene.Feed(mgrs[m]);
            mgrs[m].ComputeAll();
            ASSERT_TRUE(mgrs[m].IsRangeValid());
        }
        // With 2 threads each correlation gets one, and with 8 each gets 4.
        EXPECT_EQ(mgrs[0].GetThreadsPerCorrelation(), 1);
        EXPECT_EQ(mgrs[1].GetThreadsPerCorrelation(), 4);
        // The range and the monitor's peak must match exactly, the profiles within 1e-5.
        EXPECT_EQ(mgrs[1].GetResultsPtr()->rangeAtPeak, mgrs[0].GetResultsPtr()->rangeAtPeak);
        EXPECT_EQ(mgrs[1].GetXmtrPeakIndex(), mgrs[0].GetXmtrPeakIndex());
        EXPECT_NEAR(mgrs[0].GetResultsPtr()->rangeAtPeak, kC * scene.delay / 2.0, 2.0);
        const CKFArrayLD* a = mgrs[0].GetRangeProfilePtr();
        const CKFArrayLD* b = mgrs[1].GetRangeProfilePtr();
        ASSERT_EQ(a->GetNumPoints(), b->GetNumPoints());
        for (int i = 0; i < a->GetNumPoints(); ++i)
            ASSERT_NEAR(b->GetData()[i], a->GetData()[i], 1e-5f) << i;
    }
}
