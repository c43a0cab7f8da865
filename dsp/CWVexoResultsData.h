// What one LFM measurement found, as the results window shows it. The engine fills the pulse and path
// fields at run set-up (SetPulse); the range processor fills the carrier, the time delay and the range at
// peak. Plain data, copied whole between threads.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "dsp/CKLFMRcvrMgrSettings.h"

struct CWVexoResultsData {
    // The pulse's fields: bandwidth = stop - start frequency, and the path speed of the equipment type
    // (149896229 m/s for antennas, 299792458 m/s for splitter and cables) gives range resolution =
    // speed / bandwidth and maximum range = speed x pulse interval.
    void SetPulse(double startFrequency, double stopFrequency, double duration, double interval,
                  int equipmentType) {
        const double speed = CKLFMRcvrMgrSettings::GetPathSpeed(equipmentType);
        chirpBandwidth = stopFrequency - startFrequency;
        chirpDuration = duration;
        rangeResolution = chirpBandwidth != 0.0 ? static_cast<float>(speed / chirpBandwidth) : 0.0f;
        maximumRange = static_cast<float>(speed * interval);
    }

    // The time delay and the range at peak of a record that holds no measurement of them (a fresh or
    // cleared record, as a run starts and after one that ended before its first range): never a number
    // that could pass for one.
    static constexpr double kNotMeasured = std::numeric_limits<double>::quiet_NaN();
    static bool IsMeasured(double value) { return !std::isnan(value); }

    int32_t valid = 0;                // 1 when the input file describes an LFM pulse
    double carrierFrequency = 0;      // Hz: centre frequency of the return capture
    double chirpBandwidth = 0;        // Hz: stop - start frequency of the pulse
    double chirpDuration = 0;         // s
    float rangeResolution = 0;        // m: path speed / bandwidth
    float maximumRange = 0;           // m: path speed x pulse interval
    double timeDelay = kNotMeasured;  // s: return's correlation peak after the monitor's, before calibration
    double rangeAtPeak = kNotMeasured;  // m: range of the largest value of the range profile
};
