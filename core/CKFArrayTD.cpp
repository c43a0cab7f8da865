/*
 * Holds time-domain arrays. Both Set overloads check the rate before touching the values. The two
 * overrides run the base operation first, then shift timeOrigin by the number of points changed,
 * so each value keeps its time.
 */
#include "core/CKFArrayTD.h"

#include "core/CKArrayMathChecks.h"

using ckmath::Guarded;

void CKFArrayTD::Set(const float* source, int count, double rate, double origin) {
    Guarded("CKFArrayTD::Set", [&] {
        if (!source)
            throw new CKError("Null pointer to data.");
        if (count < 1)
            throw new CKError("Invalid number of input points.");
        // A negated comparison, so that a NaN rate is refused along with zero and negative ones.
        if (!(rate > 0.0))
            throw new CKError("Invalid sample rate.");
        CKFArray::Set(source, count);
        sampleRate = rate;
        timeOrigin = origin;
    });
}

void CKFArrayTD::Set(const CKFArray* source, double rate, double origin) {
    Guarded("CKFArrayTD::Set", [&] {
        if (!source)
            throw new CKError("Null pointer to data.");
        if (!(rate > 0.0))
            throw new CKError("Invalid sample rate.");
        CKFArray::Set(source->GetData(), source->GetNumPoints());
        sampleRate = rate;
        timeOrigin = origin;
    });
}

void CKFArrayTD::PrependZeroData(int n) {
    Guarded("CKFArrayTD::PrependZeroData", [&] {
        CKFArray::PrependZeroData(n);
        // An array sized through the base class has no rate yet: its origin cannot move.
        if (sampleRate > 0.0)
            timeOrigin -= n / sampleRate;
    });
}

void CKFArrayTD::SkipNumPoints(int n) {
    Guarded("CKFArrayTD::SkipNumPoints", [&] {
        CKFArray::SkipNumPoints(n);
        // Skipping 10 points at 1000 Hz moves the origin 0.01 s later, so the new first value
        // keeps the time it had as value 10.
        if (sampleRate > 0.0)
            timeOrigin += n / sampleRate;
    });
}
