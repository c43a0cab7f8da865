// 16-bit I/Q pairs on a time axis: pair i was taken at timeOrigin + i / sampleRate seconds.
#pragma once

#include "core/CKCIArray.h"

class CKCIArrayTD : public CKCIArray {
public:
    CKCIArrayTD() = default;

    // Pairs alone, as the base class sets them.
    using CKCIArray::Set;
    // Pairs, the four time-axis fields, the complex flag and the scale; the source may be this array.
    void Set(const CKCIArrayTD* source);

    // Both move the time origin so that every pair keeps its time (RemoveData does not).
    void PrependZeroData(int n) override;
    void SkipNumPoints(int n) override;

    void SetSampleRate(double hz) { sampleRate = hz; }
    void SetTimeOrigin(double seconds) { timeOrigin = seconds; }
    void SetCenterFrequency(double hz) { centerFrequency = hz; }
    void SetBandwidth(double hz) { bandwidth = hz; }
    double GetSampleRate() const { return sampleRate; }
    double GetTimeOrigin() const { return timeOrigin; }
    double GetCenterFrequency() const { return centerFrequency; }
    double GetBandwidth() const { return bandwidth; }

protected:
    double sampleRate = 0.0;
    double timeOrigin = 0.0;
    double centerFrequency = 0.0;
    double bandwidth = 0.0;
};
