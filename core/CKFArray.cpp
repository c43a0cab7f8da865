/*
 * Maintains an owned float buffer and its count through the ckarray helpers, each change run
 * inside Guarded under its method name. Create and SetSize reshape the buffer, and the zero and
 * trim operations mirror those of the other arrays. MakeCopy returns a new array that the caller
 * owns.
 */
#include "core/CKFArray.h"

#include "core/CKArrayBuffer.h"
#include "core/CKArrayMathChecks.h"

using ckmath::Guarded;

CKFArray::~CKFArray() {
    CKArrayMath::Free(data);
}

void CKFArray::Create(int count) {
    Guarded("CKFArray::Create", [&] {
        if (count < 1)
            throw new CKError("Invalid number of input points.");
        // The buffer is reallocated only when the count changes. Either way, all count values are
        // zeroed afterwards.
        if (count != numPoints) {
            float* fresh = nullptr;
            try {
                fresh = ckarray::Alloc<float>(count);
            } catch (CKError*) {
                // If the new buffer cannot be allocated, the old one is released before the error
                // goes on, so the array ends empty.
                ckarray::Release(data, numPoints);
                throw;
            }
            ckarray::Replace(data, numPoints, fresh, count);
        }
        ckarray::Zero(data, count);
    });
}

void CKFArray::Set(const float* source, int count) {
    Guarded("CKFArray::Set", [&] {
        if (!source)
            throw new CKError("Null pointer to data.");
        if (count < 1)
            throw new CKError("Invalid number of input points.");
        ckarray::Assign(data, numPoints, source, count);
    });
}

void CKFArray::SetSize(int count) {
    Guarded("CKFArray::SetSize", [&] {
        // This check comes before the sign test: an unchanged count returns at once without
        // touching the buffer.
        if (count == numPoints)
            return;
        if (count < 0)
            throw new CKError("Invalid number of input points.");
        ckarray::Resize(data, numPoints, count);
    });
}

void CKFArray::FreeData() {
    ckarray::Release(data, numPoints);
}

void CKFArray::PrependZeroData(int n) {
    Guarded("CKFArray::PrependZeroData", [&] {
        if (n < 1)
            throw new CKError("Invalid number of points.");
        if (numPoints < 1)
            throw new CKError("Attempt to prepend zeros to non-existent data.");
        ckarray::AddZeros(data, numPoints, n, true);
    });
}

void CKFArray::AppendZeroData(int n) {
    Guarded("CKFArray::AppendZeroData", [&] {
        if (n < 1)
            throw new CKError("Invalid number of points.");
        if (numPoints < 1)
            throw new CKError("Attempt to append zeros to non-existent data.");
        ckarray::AddZeros(data, numPoints, n, false);
    });
}

void CKFArray::SkipNumPoints(int n) {
    Guarded("CKFArray::SkipNumPoints", [&] {
        if (n < 0 || n >= numPoints)
            throw new CKError("Invalid number of points.");
        ckarray::Keep(data, numPoints, n, numPoints - n);
    });
}

void CKFArray::LimitToNumPoints(int n) {
    Guarded("CKFArray::LimitToNumPoints", [&] {
        if (n < 1)
            throw new CKError("Invalid number of points.");
        if (n > numPoints)
            return;
        ckarray::Keep(data, numPoints, 0, n);
    });
}

CKFArray* CKFArray::MakeCopy() const {
    CKFArray* copy = nullptr;
    try {
        copy = CKNewArray<CKFArray>();
        // Set rejects a count below 1, so copying an array with no points throws. The partly built
        // copy is then deleted below.
        copy->Set(data, numPoints);
        return copy;
    } catch (CKError* e) {
        delete copy;
        e->AddToCallStack("CKFArray::MakeCopy");
        throw;
    }
}
