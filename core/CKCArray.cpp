/*
 * Keeps a complex sample buffer and its count in step: every reshaping step hands data and
 * numPoints together to the ckarray helpers, and each public method runs its body inside Guarded
 * under its own name. The Set overloads copy or interleave new samples and mark the array complex.
 * SetSize, the zero-padding calls and LimitToNumPoints change the count. The MakeCopyOf family
 * fills one temporary float per sample through a lambda and hands it to a new CKFArray.
 */
#include "core/CKCArray.h"

#include <functional>

#include "core/CKArrayBuffer.h"
#include "core/CKArrayMathChecks.h"
#include "core/CKFArray.h"

using ckmath::Guarded;

namespace {

// True when the count floats at run share at least one byte with the numPoints samples of buffer:
// two half-open byte ranges meet exactly when each starts before the other ends. std::less gives a
// total order even for pointers into unrelated objects, where the built-in < does not.
bool Overlaps(const float* run, int count, const CKComplex* buffer, int numPoints) {
    const auto* first = reinterpret_cast<const unsigned char*>(run);
    const auto* begin = reinterpret_cast<const unsigned char*>(buffer);
    const std::less<const unsigned char*> before;
    return before(first, begin + static_cast<std::size_t>(numPoints) * sizeof(CKComplex)) &&
           before(begin, first + static_cast<std::size_t>(count) * sizeof(float));
}

// re and im are read at the same index as dst is written, so neither may be overwritten by an
// earlier step of the loop.
void Interleave(const float* re, const float* im, CKComplex* dst, int count) {
    for (int i = 0; i < count; ++i)
        dst[i] = CKComplex(re[i], im[i]);
}

}  // namespace

CKCArray::~CKCArray() {
    CKArrayMath::Free(data);
}

void CKCArray::Set(const CKComplex* source, int count) {
    Guarded("CKCArray::Set", [&] {
        // Nothing is released when the count already matches, for example count 0 on an empty
        // array, and the complex flag keeps its value on this path.
        if (!source || count < 1) {
            if (count != numPoints)
                ckarray::Release(data, numPoints);
            return;
        }
        ckarray::Assign(data, numPoints, source, count);
        complexData = true;
    });
}

void CKCArray::Set(const float* re, const float* im, int count) {
    Guarded("CKCArray::Set", [&] {
        if (!re || !im || count < 1) {
            if (count != numPoints)
                ckarray::Release(data, numPoints);
            return;
        }
        // Interleaving in place is safe only when neither run lies inside the buffer.
        if (count == numPoints && data && !Overlaps(re, count, data, numPoints) &&
            !Overlaps(im, count, data, numPoints)) {
            Interleave(re, im, data, count);
        } else {
            // A failed allocation calls Release on the current samples before rethrowing.
            CKComplex* fresh = nullptr;
            try {
                fresh = ckarray::Alloc<CKComplex>(count);
            } catch (CKError*) {
                ckarray::Release(data, numPoints);
                throw;
            }
            Interleave(re, im, fresh, count);
            ckarray::Replace(data, numPoints, fresh, count);
        }
        complexData = true;
    });
}

void CKCArray::SetSize(int count) {
    Guarded("CKCArray::SetSize", [&] {
        // Equal counts return before the sign check, so they never throw.
        if (count == numPoints)
            return;
        if (count < 0)
            throw new CKError("Invalid number of input points.");
        ckarray::Resize(data, numPoints, count);
    });
}

void CKCArray::FreeData() {
    ckarray::Release(data, numPoints);
}

void CKCArray::PrependZeroData(int n) {
    Guarded("CKCArray::PrependZeroData", [&] {
        if (n < 1)
            throw new CKError("Invalid number of points.");
        ckarray::AddZeros(data, numPoints, n, true);
    });
}

void CKCArray::AppendZeroData(int n) {
    Guarded("CKCArray::AppendZeroData", [&] {
        if (n < 1)
            throw new CKError("Invalid number of points.");
        ckarray::AddZeros(data, numPoints, n, false);
    });
}

void CKCArray::LimitToNumPoints(int n) {
    Guarded("CKCArray::LimitToNumPoints", [&] {
        if (n < 1)
            throw new CKError("Invalid number of points.");
        // A limit above the count leaves the array as it is; a limit equal to it still goes
        // through Keep with 0 and n.
        if (n > numPoints)
            return;
        ckarray::Keep(data, numPoints, 0, n);
    });
}

// The values go through a temporary buffer, so an empty array fails in its allocation (code 1).
template <typename Compute>
CKFArray* CKCArray::MakeCopyOf(const char* name, Compute compute) const {
    // The result is created before the temporary, and the catch frees whichever of the two exists,
    // so a failing compute or Set leaks neither. Only CKError* is caught, which is what CKNewArray
    // turns an allocation failure into.
    CKFArray* result = nullptr;
    float* values = nullptr;
    try {
        result = CKNewArray<CKFArray>();
        values = CKArrayMath::AllocFloat(numPoints);
        compute(values);
        result->Set(values, numPoints);
        CKArrayMath::Free(values);
        return result;
    } catch (CKError* e) {
        CKArrayMath::Free(values);
        delete result;
        e->AddToCallStack(name);
        throw;
    }
}

CKFArray* CKCArray::MakeCopyOfReal() const {
    return MakeCopyOf("CKCArray::MakeCopyOfReal", [this](float* c) {
        for (int i = 0; i < numPoints; ++i)
            c[i] = data[i].re;
    });
}

CKFArray* CKCArray::MakeCopyOfImag() const {
    return MakeCopyOf("CKCArray::MakeCopyOfImag", [this](float* c) {
        for (int i = 0; i < numPoints; ++i)
            c[i] = data[i].im;
    });
}

CKFArray* CKCArray::MakeCopyOfMag() const {
    return MakeCopyOf("CKCArray::MakeCopyOfMag",
                      [this](float* c) { CKArrayMath::Magnitude(data, c, numPoints); });
}

CKFArray* CKCArray::MakeCopyOfMagdB20() const {
    return MakeCopyOf("CKCArray::MakeCopyOfMagdB20",
                      [this](float* c) { CKArrayMath::LogMagdB20(data, c, numPoints, -200.0f); });
}

CKFArray* CKCArray::MakeCopyOfMagdBm() const {
    return MakeCopyOf("CKCArray::MakeCopyOfMagdBm",
                      [this](float* c) { CKArrayMath::LogMagdBm(data, c, numPoints, -200.0f); });
}

CKFArray* CKCArray::MakeCopyOfMagdBFS() const {
    // Passes the same arguments as MakeCopyOfMagdB20, so the two produce the same values.
    return MakeCopyOf("CKCArray::MakeCopyOfMagdBFS",
                      [this](float* c) { CKArrayMath::LogMagdB20(data, c, numPoints, -200.0f); });
}

CKFArray* CKCArray::MakeCopyOfPhaseDeg() const {
    return MakeCopyOf("CKCArray::MakeCopyOfPhaseDeg",
                      [this](float* c) { CKArrayMath::PhaseDeg(data, c, numPoints); });
}

CKFArray* CKCArray::MakeCopyOfUnwrappedPhaseDeg() const {
    return MakeCopyOf("CKCArray::MakeCopyOfUnwrappedPhaseDeg",
                      [this](float* c) { CKArrayMath::UnwrapPhaseDeg(data, c, numPoints); });
}
