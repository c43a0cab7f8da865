/*
 * Keeps the owned buffer of 16-bit I/Q pairs and its count in step: every change goes through the
 * ckarray helpers, which take the buffer pointer and the count together. Each public change except
 * FreeData runs its checks inside Guarded under its own method name, and invalid arguments raise a
 * heap CKError. The destructor frees whatever buffer is held.
 */
#include "core/CKCIArray.h"

#include <cstdint>

#include "core/CKArrayBuffer.h"
#include "core/CKArrayMathChecks.h"

using ckmath::Guarded;

CKCIArray::~CKCIArray() {
    CKArrayMath::Free(data);
}

void CKCIArray::Set(const CKIComplex* source, int count) {
    Guarded("CKCIArray::Set", [&] {
        if (!source)
            throw new CKError("Null pointer to data.");
        if (count < 1)
            throw new CKError("Invalid number of input points.");
        ckarray::Assign(data, numPoints, source, count);
        // Set always marks the pairs complex, whatever the flag was before, so a caller with real
        // data must clear it afterwards with SetComplexFlag.
        complexData = true;
    });
}

void CKCIArray::PrependZeroData(int n) {
    Guarded("CKCIArray::PrependZeroData", [&] {
        if (n < 1)
            throw new CKError("Invalid number of points.");
        ckarray::AddZeros(data, numPoints, n, true);
    });
}

void CKCIArray::AppendZeroData(int n) {
    Guarded("CKCIArray::AppendZeroData", [&] {
        if (n < 1)
            throw new CKError("Invalid number of points.");
        ckarray::AddZeros(data, numPoints, n, false);
    });
}

void CKCIArray::RemoveData(int front, int back) {
    Guarded("CKCIArray::RemoveData", [&] {
        if (front < 1 && back < 1)
            return;
        // Negative counts act as 0, and the sum is taken in 64 bits so that a huge back cannot
        // overflow. Example: with 10 pairs, front 2 and back 3 give first 2 and left 5, which
        // keeps pairs 2 to 6. Front 6 and back 5 give left -1, which empties the array.
        const int64_t first = front > 0 ? front : 0;
        const int64_t left = static_cast<int64_t>(numPoints) - (back > 0 ? back : 0) - first;
        if (left > 0) {
            ckarray::Keep(data, numPoints, static_cast<int>(first), static_cast<int>(left));
        } else {
            ckarray::Release(data, numPoints);
        }
    });
}

void CKCIArray::SkipNumPoints(int n) {
    Guarded("CKCIArray::SkipNumPoints", [&] {
        if (n < 0 || n >= numPoints)
            throw new CKError("Invalid number of points.");
        ckarray::Keep(data, numPoints, n, numPoints - n);
    });
}

void CKCIArray::LimitToNumPoints(int n) {
    Guarded("CKCIArray::LimitToNumPoints", [&] {
        if (n < 1)
            throw new CKError("Invalid number of points.");
        if (n > numPoints)
            return;
        ckarray::Keep(data, numPoints, 0, n);
    });
}

void CKCIArray::FreeData() {
    ckarray::Release(data, numPoints);
}
