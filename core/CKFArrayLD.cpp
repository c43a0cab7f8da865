/*
 * Sets length-axis profiles through one unguarded helper, SetValues, which both Set overloads wrap
 * under Set's name. MakeCopy and MakeCopyOfLength build new arrays and delete them again if
 * building throws.
 */
#include "core/CKFArrayLD.h"

#include "core/CKArrayMathChecks.h"

using ckmath::Guarded;

void CKFArrayLD::SetValues(const float* source, int count, float newDelta, float newStart) {
    if (!source)
        throw new CKError("Null pointer to data.");
    if (count < 1)
        throw new CKError("Invalid number of input points.");
    // A negated comparison, so that a NaN delta is refused along with zero and negative ones.
    if (!(newDelta > 0.0f))
        throw new CKError("Invalid sample rate.");
    CKFArray::Set(source, count);
    delta = newDelta;
    start = newStart;
}

void CKFArrayLD::Set(const float* source, int count, float newDelta, float newStart) {
    Guarded("CKFArrayLD::Set", [&] { SetValues(source, count, newDelta, newStart); });
}

void CKFArrayLD::Set(const CKFArrayLD* source) {
    Guarded("CKFArrayLD::Set", [&] {
        if (!source)
            throw new CKError("Null pointer to data.");
        // A copy passes the same checks, so a source with no values or a delta of 0 raises instead
        // of being copied.
        SetValues(source->data, source->numPoints, source->delta, source->start);
    });
}

CKFArrayLD* CKFArrayLD::MakeCopy() const {
    CKFArrayLD* copy = nullptr;
    try {
        copy = CKNewArray<CKFArrayLD>();
        copy->Set(this);
        return copy;
    } catch (CKError* e) {
        delete copy;
        e->AddToCallStack("CKFArrayLD::MakeCopy");
        throw;
    }
}

CKFArray* CKFArrayLD::MakeCopyOfLength() const {
    CKFArray* axis = nullptr;
    try {
        axis = CKNewArray<CKFArray>();
        axis->Create(numPoints);
        float* values = axis->GetData();
        for (int i = 0; i < numPoints; ++i)
            values[i] = static_cast<float>(i) * delta + start;
        return axis;
    } catch (CKError* e) {
        delete axis;
        e->AddToCallStack("CKFArrayLD::MakeCopyOfLength");
        throw;
    }
}
