// The range read from a pulse train wherever the capture starts: at a pulse, just before one and just
// after one. A pulse at the very start of the monitor's capture puts its correlation peak at the edge of
// the correlation, where the interpolation takes in the other end; range zero must still come from an
// undistorted peak.
#include "dsp/CWLFMRcvrMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/CKCArrayTD.h"
#include "core/CKScalar.h"

namespace {

constexpr double kC = 299792458.0;
// The demonstration's chirp: 10 us sweeping 20 MHz at 30.72 MS/s, one pulse every 2048 samples, and
// captures of four pulse intervals.
constexpr double kRate = 30.72e6;
constexpr double kBandwidth = 20e6;
constexpr int kChirpPoints = 307;
constexpr int kIntervalPoints = 2048;
constexpr int kCapturePoints = 8192;

// The chirp at t seconds after its start (zero outside it), so that shifted times give exact fractional
// delays.
CKComplex ChirpAt(double t) {
    const double duration = kChirpPoints / kRate;
    if (t < 0.0 || t >= duration)
        return CKComplex(0.0f, 0.0f);
    const double u = t - duration / 2.0;
    const double phase = std::numbers::pi * kBandwidth / duration * u * u;
    return CKComplex(static_cast<float>(0.5 * std::cos(phase)), static_cast<float>(0.5 * std::sin(phase)));
}

// The pulse train: a pulse begins at every multiple of the interval.
CKComplex TrainAt(double t) {
    const double interval = kIntervalPoints / kRate;
    return ChirpAt(t - std::floor(t / interval) * interval);
}

struct Reading {
    double range = 0.0;  // m
    int monitorPeak = 0;
};

// Captures whose first sample lies `start` samples after the beginning of a pulse (before it when
// negative): the monitor sees the train, the receiver the train delayed by `delay` samples, 20 dB down.
Reading ReadRange(int rate, int rangePoints, double start, double delay) {
    std::vector<CKComplex> monitor(kCapturePoints), echo(kCapturePoints), chirp(kChirpPoints);
    for (int i = 0; i < kCapturePoints; ++i) {
        monitor[i] = TrainAt((i + start) / kRate);
        const CKComplex e = TrainAt((i + start - delay) / kRate);
        echo[i] = CKComplex(0.1f * e.re, 0.1f * e.im);
    }
    for (int i = 0; i < kChirpPoints; ++i)
        chirp[i] = ChirpAt(i / kRate);
    CKCArrayTD reference, xmtr, rcvr;
    reference.Set(chirp.data(), kChirpPoints, kRate, 0.0);
    xmtr.Set(monitor.data(), kCapturePoints, kRate, 0.0);
    rcvr.Set(echo.data(), kCapturePoints, kRate, 0.0);

    CWLFMRcvrMgr mgr;
    CKLFMRcvrMgrSettings settings;
    settings.oversampleRate = rate;
    settings.rangeMin = 0.0f;
    settings.rangeMax = 500.0f;
    settings.equipmentType = kLFMEquipmentAntennas;
    mgr.SetParams(&settings);
    mgr.SetNumRangePoints(rangePoints);
    mgr.SetChirpData(&reference);
    mgr.SetXmtrData(&xmtr);
    mgr.SetRcvrData(&rcvr);
    mgr.SetPulseDuration(kChirpPoints / kRate);
    mgr.SetPulseInterval(kIntervalPoints / kRate);
    mgr.ComputeAll();
    EXPECT_TRUE(mgr.IsRangeValid());
    return {mgr.GetResultsPtr()->rangeAtPeak, mgr.GetXmtrPeakIndex()};
}

}  // namespace

TEST(LFMRcvrMgrCaptureStart, ReadsTheTargetWithinOneRangeStepWhereverTheCaptureStarts) {
    // The demonstration's oversampling and range step (500 m over 501 points), and a finer pair.
    const struct {
        int rate;
        int rangePoints;
    } settings[] = {{4, 501}, {10, 1001}};
    // The delays a board measured for targets at 300.01 m and 120.00 m, and one halfway between samples.
    const double delays[] = {61.484, 24.594, 40.5};
    // Samples from the beginning of a pulse to the capture's first: at it, just before it (the pulse a
    // fraction of a sample or a few samples in, the last inside the interpolation's reach at a rate of
    // 10) and just after it (the first pulse cut).
    const double starts[] = {0.0, -0.25, -0.5, -1.0, -2.0, -18.0, 0.5, 1.0, 2.0};
    // Far from any pulse: the reading the others must give.
    const double clear = -1000.0;
    for (const auto& s : settings) {
        const double step = 500.0 / (s.rangePoints - 1);
        for (double delay : delays) {
            const double truth = kC / 2.0 * delay / kRate;
            const Reading reference = ReadRange(s.rate, s.rangePoints, clear, delay);
            EXPECT_LE(std::fabs(reference.range - truth), step) << "rate " << s.rate << " delay " << delay;
            for (double start : starts) {
                SCOPED_TRACE(testing::Message()
                             << "rate " << s.rate << " delay " << delay << " start " << start);
                const Reading r = ReadRange(s.rate, s.rangePoints, start, delay);
                EXPECT_LE(std::fabs(r.range - truth), step) << r.range << " m for " << truth << " m";
                EXPECT_EQ(r.range, reference.range);
                // Range zero is a pulse's peak: a whole number of intervals after the capture's first
                // pulse, to the nearest point of the correlation (either of two as near).
                const double peak = static_cast<double>(r.monitorPeak) / s.rate + start;
                const double pulses = std::round(peak / kIntervalPoints);
                EXPECT_NEAR(peak, pulses * kIntervalPoints, 0.6 / s.rate);
            }
        }
    }
}
