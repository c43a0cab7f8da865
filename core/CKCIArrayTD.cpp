/*
 * Adds time-axis bookkeeping to the pair array. Set copies the pairs and then the metadata from
 * another array. The two overrides call the base operation and then shift the origin by n /
 * sampleRate.
 */
#include "core/CKCIArrayTD.h"

#include "core/CKArrayMathChecks.h"

using ckmath::Guarded;

void CKCIArrayTD::Set(const CKCIArrayTD* source) {
    Guarded("CKCIArrayTD::Set", [&] {
        if (!source)
            throw new CKError("Null pointer to data.");
        // The negated test also rejects a NaN rate, because any comparison with NaN is false.
        if (!(source->sampleRate > 0.0))
            throw new CKError("Invalid sample rate.");
        CKCIArray::Set(source->data, source->numPoints);
        sampleRate = source->sampleRate;
        timeOrigin = source->timeOrigin;
        centerFrequency = source->centerFrequency;
        bandwidth = source->bandwidth;
        complexData = source->complexData;
        scale = source->scale;
    });
}

void CKCIArrayTD::PrependZeroData(int n) {
    Guarded("CKCIArrayTD::PrependZeroData", [&] {
        // The base runs first, so a rejected n throws before the origin moves. Example: prepending
        // 10 zeros at 1000 Hz moves the origin back by 0.01 s.
        CKCIArray::PrependZeroData(n);
        // A new array has no rate yet: its origin cannot move.
        if (sampleRate > 0.0)
            timeOrigin -= n / sampleRate;
    });
}

void CKCIArrayTD::SkipNumPoints(int n) {
    Guarded("CKCIArrayTD::SkipNumPoints", [&] {
        CKCIArray::SkipNumPoints(n);
        if (sampleRate > 0.0)
            timeOrigin += n / sampleRate;
    });
}
