// Float values on a length axis (metres for the radar range profile): value i lies at i * delta + start.
// timeValue is the measurement time that the profile belongs to; its user writes it, and neither Set
// nor MakeCopy carries it.
#pragma once

#include "core/CKFArray.h"

class CKFArrayLD : public CKFArray {
public:
    CKFArrayLD() = default;

    void Set(const float* data, int count, float delta, float start);
    // The source may be this array itself.
    void Set(const CKFArrayLD* source);

    void SetDelta(float value) { delta = value; }
    void SetStart(float value) { start = value; }
    float GetDelta() const { return delta; }
    float GetStart() const { return start; }
    void SetTimeValue(double seconds) { timeValue = seconds; }
    double GetTimeValue() const { return timeValue; }

    // New arrays the caller deletes: a copy, and the axis values.
    CKFArrayLD* MakeCopy() const;
    CKFArray* MakeCopyOfLength() const;

protected:
    float delta = 0.0f;
    float start = 0.0f;
    double timeValue = 0.0;

private:
    void SetValues(const float* data, int count, float newDelta, float newStart);
};
