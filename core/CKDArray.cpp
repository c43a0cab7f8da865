/*
 * Maintains an owned buffer of doubles and its count, plus a write index for the scrolling history
 * that AddValueForward fills. Changes go through the ckarray helpers inside Guarded, and bad
 * arguments raise a heap CKError. Unlike the pair array, zeros cannot be added to an empty array.
 */
#include "core/CKDArray.h"

#include "core/CKArrayBuffer.h"
#include "core/CKArrayMathChecks.h"

using ckmath::Guarded;

CKDArray::~CKDArray() {
    CKArrayMath::Free(data);
}

void CKDArray::Set(const double* source, int count) {
    Guarded("CKDArray::Set", [&] {
        if (!source)
            throw new CKError("Null pointer to data.");
        if (count < 1)
            throw new CKError("Invalid number of input points.");
        ckarray::Assign(data, numPoints, source, count);
    });
}

void CKDArray::SetSize(int count) {
    Guarded("CKDArray::SetSize", [&] {
        if (count < 0)
            throw new CKError("Invalid number of input points.");
        ckarray::Resize(data, numPoints, count);
    });
}

void CKDArray::AddValueForward(double value) {
    Guarded("CKDArray::AddValueForward", [&] {
        if (!data)
            throw new CKError("Null pointer to data.");
        // A negative index set through SetWriteIndex restarts the history at 0.
        if (writeIndex < 0)
            writeIndex = 0;
        // When the history is full, the values shift one place so that the oldest drops off and
        // the new value lands in the last slot. Example: with a count of 3 and index 3, the index
        // moves to 2, the value is written there, and the index returns to 3.
        if (writeIndex >= numPoints) {
            ckarray::Copy(data, data + 1, numPoints - 1);
            writeIndex = numPoints - 1;
        }
        data[writeIndex++] = value;
    });
}

double CKDArray::GetValue(int index) const {
    return Guarded("CKDArray::GetValue", [&] {
        if (!data)
            throw new CKError("Null pointer to data.");
        // The index is checked against the count, not the write index, so history slots not yet
        // written can still be read.
        if (index < 0 || index >= numPoints)
            throw new CKError("Invalid index.");
        return data[index];
    });
}

void CKDArray::ZeroFill() {
    if (data)
        ckarray::Zero(data, numPoints);
}

void CKDArray::PrependZeroData(int n) {
    Guarded("CKDArray::PrependZeroData", [&] {
        if (n < 1)
            throw new CKError("Invalid number of points.");
        if (numPoints < 1)
            throw new CKError("Attempt to prepend zeros to non-existent data.");
        ckarray::AddZeros(data, numPoints, n, true);
    });
}

void CKDArray::AppendZeroData(int n) {
    Guarded("CKDArray::AppendZeroData", [&] {
        if (n < 1)
            throw new CKError("Invalid number of points.");
        if (numPoints < 1)
            throw new CKError("Attempt to append zeros to non-existent data.");
        ckarray::AddZeros(data, numPoints, n, false);
    });
}

void CKDArray::SkipNumPoints(int n) {
    Guarded("CKDArray::SkipNumPoints", [&] {
        if (n < 0 || n >= numPoints)
            throw new CKError("Invalid number of points.");
        ckarray::Keep(data, numPoints, n, numPoints - n);
    });
}

void CKDArray::LimitToNumPoints(int n) {
    Guarded("CKDArray::LimitToNumPoints", [&] {
        if (n < 1)
            throw new CKError("Invalid number of points.");
        if (n > numPoints)
            return;
        ckarray::Keep(data, numPoints, 0, n);
    });
}
