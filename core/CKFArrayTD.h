// Float values on a time axis: value i belongs to the time timeOrigin + i / sampleRate.
#pragma once

#include "core/CKFArray.h"

class CKFArrayTD : public CKFArray {
public:
    CKFArrayTD() = default;

    void Set(const float* data, int count, double sampleRate, double timeOrigin);
    // The source may be this array itself.
    void Set(const CKFArray* source, double sampleRate, double timeOrigin);

    // Both move the time origin so that every value keeps its time.
    void PrependZeroData(int n) override;
    void SkipNumPoints(int n) override;

    double GetSampleRate() const { return sampleRate; }
    double GetTimeOrigin() const { return timeOrigin; }

protected:
    double sampleRate = 0.0;
    double timeOrigin = 0.0;
};
