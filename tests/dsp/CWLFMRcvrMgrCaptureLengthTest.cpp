// The range read from captures of about one pulse interval, wherever they start: a capture too short to
// hold a whole pulse clear of the correlation's edges, or to hold the return within the range window,
// must end the computation with an error that says so, never give a wrong range.
#include "dsp/CWLFMRcvrMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/CKCArrayTD.h"
#include "core/CKError.h"

namespace {

constexpr double kC = 299792458.0;
// The demonstration's chirp: 10 us sweeping 20 MHz at 30.72 MS/s, one pulse every 2048 samples.
constexpr double kRate = 30.72e6;
constexpr double kBandwidth = 20e6;
constexpr int kChirpPoints = 307;
constexpr int kIntervalPoints = 2048;
// The demonstration's range settings: oversampling 4, 0 to 500 m.
constexpr int kOversample = 4;
constexpr float kRangeMax = 500.0f;
constexpr int kRangePoints = 501;
// The delay a board measured for its target at 300.01 m.
constexpr double kDelay = 61.484;

// What a capture too short for the reading ends with.
const std::wstring kNoPulse = L"The capture is too short to find the transmitter pulse.";
const std::wstring kNoReturn = L"The capture is too short to find the return in the range window.";
// What a monitor's capture that holds nothing of a pulse ends with.
const std::wstring kSilent = L"Invalid peak of the transmitter correlation.";

CKComplex ChirpAt(double t, double bandwidth = kBandwidth) {
    const double duration = kChirpPoints / kRate;
    if (t < 0.0 || t >= duration)
        return CKComplex(0.0f, 0.0f);
    const double u = t - duration / 2.0;
    const double phase = std::numbers::pi * bandwidth / duration * u * u;
    return CKComplex(static_cast<float>(0.5 * std::cos(phase)), static_cast<float>(0.5 * std::sin(phase)));
}

// The pulse train: a pulse begins at every multiple of the interval.
CKComplex TrainAt(double t, double bandwidth = kBandwidth) {
    const double interval = kIntervalPoints / kRate;
    return ChirpAt(t - std::floor(t / interval) * interval, bandwidth);
}

struct Outcome {
    std::wstring error;  // empty when the computation ended without one
    bool valid = false;
    double range = 0.0;  // m
};

// A capture of `length` samples whose first lies `start` samples after the beginning of a pulse: the
// monitor sees the train, the receiver the train delayed by `delay` samples, 20 dB down, each with
// Gaussian noise of the given deviation per component, the chirp sweeping `bandwidth`. A fresh processor
// each time, so that no earlier reading stands in for a missing one.
Outcome Read(int length, double start, double delay = kDelay, float noise = 0.0f,
             double bandwidth = kBandwidth) {
    std::vector<CKComplex> monitor(static_cast<size_t>(length)), echo(static_cast<size_t>(length));
    std::vector<CKComplex> chirp(kChirpPoints);
    for (int i = 0; i < length; ++i) {
        monitor[static_cast<size_t>(i)] = TrainAt((i + start) / kRate, bandwidth);
        const CKComplex e = TrainAt((i + start - delay) / kRate, bandwidth);
        echo[static_cast<size_t>(i)] = CKComplex(0.1f * e.re, 0.1f * e.im);
    }
    std::mt19937 gen(5u);
    std::normal_distribution<float> gauss(0.0f, noise);
    if (noise > 0.0f)
        for (std::vector<CKComplex>* capture : {&monitor, &echo})
            for (CKComplex& v : *capture)
                v = CKComplex(v.re + gauss(gen), v.im + gauss(gen));
    for (int i = 0; i < kChirpPoints; ++i)
        chirp[static_cast<size_t>(i)] = ChirpAt(i / kRate, bandwidth);
    CKCArrayTD reference, xmtr, rcvr;
    reference.Set(chirp.data(), kChirpPoints, kRate, 0.0);
    xmtr.Set(monitor.data(), length, kRate, 0.0);
    rcvr.Set(echo.data(), length, kRate, 0.0);

    CWLFMRcvrMgr mgr;
    CKLFMRcvrMgrSettings settings;
    settings.oversampleRate = kOversample;
    settings.rangeMin = 0.0f;
    settings.rangeMax = kRangeMax;
    settings.equipmentType = kLFMEquipmentAntennas;
    mgr.SetParams(&settings);
    mgr.SetNumRangePoints(kRangePoints);
    mgr.SetChirpData(&reference);
    mgr.SetXmtrData(&xmtr);
    mgr.SetRcvrData(&rcvr);
    mgr.SetPulseDuration(kChirpPoints / kRate);
    mgr.SetPulseInterval(kIntervalPoints / kRate);
    Outcome outcome;
    try {
        mgr.ComputeAll();
    } catch (CKError* e) {
        outcome.error = e->GetMessage() ? e->GetMessage() : L"?";
        delete e;
    }
    outcome.valid = mgr.IsRangeValid();
    outcome.range = mgr.GetResultsPtr() ? mgr.GetResultsPtr()->rangeAtPeak : 0.0;
    return outcome;
}

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

}  // namespace

TEST(LFMRcvrMgrCaptureLength, ReadsTheTargetOrSaysTheCaptureIsTooShort) {
    const double truth = kC / 2.0 * kDelay / kRate;
    const double step = kRangeMax / (kRangePoints - 1);
    // Half an interval to three, the lengths a user met (2047 and 2100 samples), and the shortest that
    // holds a whole interval of the correlation clear of its edges.
    const int lengths[] = {1024, 1536, 2028, 2047, 2048, 2068, 2100,
                           2109, 2392, 2560, 3072, 4096, 5120, 6144};
    // Samples from the beginning of a pulse to the capture's first: at it, just before and after it
    // (the pulse at or within the interpolation's reach of the start, or cut by it), further before
    // and after it, and mid-interval.
    const int starts[] = {0, -1, -2, -18, -100, -300, 1, 2, 18, 100, 300, 1024};
    std::string table;
    for (int length : lengths) {
        char cell[96];
        std::snprintf(cell, sizeof cell, "%5d:", length);
        table += cell;
        for (int start : starts) {
            SCOPED_TRACE(testing::Message() << "length " << length << " start " << start);
            const Outcome r = Read(length, start);
            if (!r.error.empty()) {
                std::snprintf(cell, sizeof cell, " %+5d %-9s", start,
                              r.error == kNoPulse    ? "no-pulse"
                              : r.error == kNoReturn ? "no-return"
                              : r.error == kSilent   ? "silent"
                                                     : "other-err");
                table += cell;
                EXPECT_TRUE(r.error == kNoPulse || r.error == kNoReturn || r.error == kSilent)
                    << Narrow(r.error);
                EXPECT_FALSE(r.valid);
                continue;
            }
            std::snprintf(cell, sizeof cell, " %+5d %s%-7.1f", start, r.valid ? "  " : "i:", r.range);
            table += cell;
            EXPECT_TRUE(r.valid);
            EXPECT_LE(std::fabs(r.range - truth), step) << r.range << " m for " << truth << " m";
        }
        table += "\n";
    }
    // The readings, for a look: the range (i: the range valid flag unset) or the error.
    std::printf("%s", table.c_str());
    // Lengths that hold a whole interval clear of the edges and the return's window after it read the
    // target from every start.
    for (int length : {3072, 4096, 6144})
        for (int start : starts) {
            SCOPED_TRACE(testing::Message() << "length " << length << " start " << start);
            const Outcome r = Read(length, start);
            EXPECT_TRUE(r.error.empty()) << Narrow(r.error);
        }
}

TEST(LFMRcvrMgrCaptureLength, AReturnWithinTheInterpolationsReachOfTheCapturesEndIsRefused) {
    const double step = kRangeMax / (kRangePoints - 1);
    // The interpolation's reach at the demonstration's rate of 4, in lags: 75 points.
    const double reach = 75.0 / kOversample;
    const int lags = 2048 - kChirpPoints + 1;  // of a capture of one interval
    // Targets up to the window's end (102.47 samples), with the capture leaving from just enough lags
    // after the monitor's peak to hold the window to enough for the return to lie clear of the end.
    for (double delay : {90.0, 100.0, 101.5, 102.3, 102.45}) {
        const double truth = kC / 2.0 * delay / kRate;
        for (int left = 103; left <= 125; ++left) {
            SCOPED_TRACE(testing::Message()
                         << "delay " << delay << " lags after the monitor's peak " << left);
            const Outcome r = Read(2048, -(lags - left), delay);
            const double clear = left - delay;  // lags from the return's peak to the correlation's end
            if (clear < reach - 0.5) {
                EXPECT_EQ(Narrow(r.error), Narrow(kNoReturn)) << r.range << " m for " << truth << " m";
                EXPECT_FALSE(r.valid);
            } else if (clear > reach + 0.5) {
                EXPECT_EQ(Narrow(r.error), "");
                EXPECT_LE(std::fabs(r.range - truth), step) << r.range << " m for " << truth << " m";
            } else if (r.error.empty()) {
                EXPECT_LE(std::fabs(r.range - truth), step) << r.range << " m for " << truth << " m";
            }
        }
    }
}

TEST(LFMRcvrMgrCaptureLength, ANoisyCaptureBetweenPulsesHasNoPulse) {
    // Half an interval between two pulses: the monitor sees noise alone, whose largest correlation may
    // lie anywhere, clear of every edge. A capture as short that holds a whole pulse still reads it.
    const double truth = kC / 2.0 * kDelay / kRate;
    const double step = kRangeMax / (kRangePoints - 1);
    for (int start : {400, 700, 1000}) {
        SCOPED_TRACE(testing::Message() << "start " << start);
        const Outcome r = Read(1024, start, kDelay, 0.01f);
        EXPECT_EQ(Narrow(r.error), Narrow(kNoPulse)) << r.range << " m";
        EXPECT_FALSE(r.valid);
    }
    for (int start : {-100, -300, -600}) {
        SCOPED_TRACE(testing::Message() << "start " << start);
        const Outcome r = Read(1024, start, kDelay, 0.01f);
        EXPECT_EQ(Narrow(r.error), "");
        EXPECT_LE(std::fabs(r.range - truth), step) << r.range << " m for " << truth << " m";
    }
}

TEST(LFMRcvrMgrCaptureLength, AShortCapturesPulseAtAFractionOfASampleIsWholeForAChirpOverTheWholeRate) {
    // A capture shorter than an interval clear of the edges holds its one pulse, which the processor
    // judges whole by matching the chirp at the lag nearest the correlation's peak. A chirp that sweeps
    // the whole sample rate matches well only within about half a lag of it, so the pulses begin at
    // fractions of a sample: a quarter, a half and three quarters past a whole one.
    const double step = kRangeMax / (kRangePoints - 1);
    for (int length : {1024, 2047}) {
        for (double first : {100.25, 100.5, 100.75, 300.75, 500.6}) {
            for (double delay : {kDelay, 40.5}) {
                SCOPED_TRACE(testing::Message()
                             << "length " << length << " pulse at " << first << " delay " << delay);
                const double truth = kC / 2.0 * delay / kRate;
                const Outcome r = Read(length, -first, delay, 0.0f, kRate);
                EXPECT_EQ(Narrow(r.error), "");
                EXPECT_TRUE(r.valid);
                EXPECT_LE(std::fabs(r.range - truth), step) << r.range << " m for " << truth << " m";
            }
        }
    }
}
