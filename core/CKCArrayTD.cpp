/*
 * Gives the complex array a time axis and carries the axis fields through copies. Each Set checks
 * its inputs before touching anything, so a rejected call leaves samples and axis fields as they
 * were; the base Set then does the buffer work. Copies build a new array and copy rate, origin and
 * the other fields by hand. The real and imaginary copies reuse the base MakeCopyOf path, and
 * OnTimeAxis then moves them onto this array's time axis.
 */
#include "core/CKCArrayTD.h"

#include <algorithm>
#include <cstdint>

#include "core/CKArrayBuffer.h"
#include "core/CKArrayMathChecks.h"
#include "core/CKDArray.h"
#include "core/CKFArrayTD.h"
#include "core/CKOutputToFile.h"

using ckmath::Guarded;

void CKCArrayTD::Set(const CKComplex* source, int count, double rate, double origin) {
    Guarded("CKCArrayTD::Set", [&] {
        if (!source)
            throw new CKError("Null pointer to data.");
        if (count < 1)
            throw new CKError("Invalid number of input points.");
        // !(rate > 0.0) also rejects NaN, which a rate <= 0.0 test would let through.
        if (!(rate > 0.0))
            throw new CKError("Invalid sample rate.");
        CKCArray::Set(source, count);
        sampleRate = rate;
        timeOrigin = origin;
    });
}

void CKCArrayTD::Set(const float* re, const float* im, int count, double rate, double origin) {
    Guarded("CKCArrayTD::Set", [&] {
        if (!re || !im)
            throw new CKError("Null pointer to data.");
        if (count < 1)
            throw new CKError("Invalid number of points.");
        if (!(rate > 0.0))
            throw new CKError("Invalid sample rate.");
        CKCArray::Set(re, im, count);
        sampleRate = rate;
        timeOrigin = origin;
    });
}

void CKCArrayTD::Set(const CKCArrayTD* source) {
    Guarded("CKCArrayTD::Set", [&] {
        if (!source)
            throw new CKError("Null pointer to data.");
        if (!(source->sampleRate > 0.0))
            throw new CKError("Invalid sample rate.");
        // An empty source passes a count of 0 here, which the base Set accepts, unlike the checked
        // overloads above.
        CKCArray::Set(source->data, source->numPoints);
        sampleRate = source->sampleRate;
        timeOrigin = source->timeOrigin;
        centerFrequency = source->centerFrequency;
        bandwidth = source->bandwidth;
        complexData = source->complexData;
        units = source->units;
    });
}

void CKCArrayTD::PrependZeroData(int n) {
    Guarded("CKCArrayTD::PrependZeroData", [&] {
        // The base call throws for n < 1 before the origin moves. Example: 4 zeros at 1000 Hz move
        // the origin back by 0.004 s, so the old first sample keeps its time.
        CKCArray::PrependZeroData(n);
        // A new array has no rate yet: its origin cannot move.
        if (sampleRate > 0.0)
            timeOrigin -= n / sampleRate;
    });
}

CKCArrayTD* CKCArrayTD::MakeCopy() const {
    CKCArrayTD* copy = nullptr;
    try {
        copy = CKNewArray<CKCArrayTD>();
        // Goes through the checked Set, so copying an array with no samples or no valid rate
        // throws and the half-built copy is deleted.
        copy->Set(data, numPoints, sampleRate, timeOrigin);
        copy->centerFrequency = centerFrequency;
        copy->bandwidth = bandwidth;
        copy->complexData = complexData;
        copy->units = units;
        return copy;
    } catch (CKError* e) {
        delete copy;
        e->AddToCallStack("CKCArrayTD::MakeCopy");
        throw;
    }
}

CKCArrayTD* CKCArrayTD::MakeCopyOfSubset(int start, int count) const {
    CKCArrayTD* subset = nullptr;
    try {
        if (count < 1)
            throw new CKError("Invalid number of points.");
        subset = CKNewArray<CKCArrayTD>();
        subset->SetSize(count);
        ckarray::Zero(subset->data, count);
        // The window is samples start to start + count - 1; only its part inside the data is copied.
        const int64_t first = std::max<int64_t>(start, 0);
        // Example: 10 samples, start -3, count 5 give first 0 and end 2, so samples 0 and 1 land
        // at positions 3 and 4 after three zeros. A start at or past the data leaves all zeros.
        // The 64-bit sum keeps start + count from overflowing.
        const int64_t end = std::min<int64_t>(static_cast<int64_t>(start) + count, numPoints);
        if (first < end)
            ckarray::Copy(subset->data + (first - start), data + first, end - first);
        subset->sampleRate = sampleRate;
        // The origin moves to where sample start lies; for example, start -3 at 1000 Hz puts it
        // 0.003 s earlier.
        subset->timeOrigin = sampleRate > 0.0 ? timeOrigin + start / sampleRate : timeOrigin;
        subset->centerFrequency = centerFrequency;
        subset->bandwidth = bandwidth;
        subset->complexData = complexData;
        subset->units = units;
        return subset;
    } catch (CKError* e) {
        delete subset;
        e->AddToCallStack("CKCArrayTD::MakeCopyOfSubset");
        throw;
    }
}

// Takes over values (deleting it) and puts them on this array's time axis.
CKFArrayTD* CKCArrayTD::OnTimeAxis(CKFArray* values) const {
    CKFArrayTD* result = nullptr;
    // values is deleted on both paths, so the caller's array is consumed even when this throws.
    try {
        result = CKNewArray<CKFArrayTD>();
        result->Set(values, sampleRate, timeOrigin);
        delete values;
        return result;
    } catch (CKError*) {
        delete result;
        delete values;
        throw;
    }
}

CKFArrayTD* CKCArrayTD::MakeCopyOfReal() const {
    return Guarded("CKCArrayTD::MakeCopyOfReal", [&] { return OnTimeAxis(CKCArray::MakeCopyOfReal()); });
}

CKFArrayTD* CKCArrayTD::MakeCopyOfImag() const {
    return Guarded("CKCArrayTD::MakeCopyOfImag", [&] { return OnTimeAxis(CKCArray::MakeCopyOfImag()); });
}

CKDArray* CKCArrayTD::MakeCopyOfTime() const {
    CKDArray* times = nullptr;
    double* values = nullptr;
    try {
        times = CKNewArray<CKDArray>();
        values = CKArrayMath::AllocDouble(numPoints);
        // Example: origin 0.5 s at 1000 Hz gives sample 3 the time 0.503 s; without a valid rate
        // every entry is the origin.
        for (int i = 0; i < numPoints; ++i)
            values[i] = sampleRate > 0.0 ? i / sampleRate + timeOrigin : timeOrigin;
        times->Set(values, numPoints);
        CKArrayMath::Free(values);
        return times;
    } catch (CKError* e) {
        CKArrayMath::Free(values);
        delete times;
        e->AddToCallStack("CKCArrayTD::MakeCopyOfTime");
        throw;
    }
}

CKFArrayTD* CKCArrayTD::MakeCopyOfDerivUWPhaseDeg() const {
    CKFArrayTD* result = nullptr;
    float* values = nullptr;
    try {
        result = CKNewArray<CKFArrayTD>();
        // The sample rate goes into the derivative, and the result takes this array's rate and
        // origin.
        values = CKArrayMath::AllocFloat(numPoints);
        CKArrayMath::DerivUnwrapPhaseDeg(data, values, numPoints, sampleRate);
        result->Set(values, numPoints, sampleRate, timeOrigin);
        CKArrayMath::Free(values);
        return result;
    } catch (CKError* e) {
        CKArrayMath::Free(values);
        delete result;
        e->AddToCallStack("CKCArrayTD::MakeCopyOfDerivUWPhaseDeg");
        throw;
    }
}

void CKCArrayTD::WriteToFile(const wchar_t* fileName) const {
    Guarded("CKCArrayTD::WriteToFile",
            [&] { CKOutputToFile::WithHeader(data, numPoints, timeOrigin, SampleInterval(), fileName); });
}
