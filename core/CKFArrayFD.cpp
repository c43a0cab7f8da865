/*
 * Gives spectra their values and frequency axis: both Set overloads validate the input, copy the
 * values through the base class and fill the frequency fields, and MakeCopyOfFreq expands the axis
 * into a new double array. Errors are CKError pointers.
 */
#include "core/CKFArrayFD.h"

#include "core/CKArrayMath.h"
#include "core/CKArrayMathChecks.h"
#include "core/CKDArray.h"

using ckmath::Guarded;

void CKFArrayFD::Set(const float* source, int count, double start, double step) {
    Guarded("CKFArrayFD::Set", [&] {
        if (!source)
            throw new CKError("Null pointer to data.");
        if (count < 1)
            throw new CKError("Invalid number of input points.");
        CKFArray::Set(source, count);
        startFreq = start;
        freqStep = step;
        // The frequency of the last value: 5 values from 100 Hz in 10 Hz steps stop at 4 * 10 +
        // 100 = 140 Hz.
        stopFreq = (count - 1) * step + start;
    });
}

void CKFArrayFD::Set(const CKFArrayFD* source) {
    Guarded("CKFArrayFD::Set", [&] {
        if (!source)
            throw new CKError("Null pointer to data.");
        CKFArray::Set(source->data, source->numPoints);
        startFreq = source->startFreq;
        stopFreq = source->stopFreq;
        freqStep = source->freqStep;
        resolutionBandwidth = source->resolutionBandwidth;
        noiseBandwidth = source->noiseBandwidth;
    });
}

CKDArray* CKFArrayFD::MakeCopyOfFreq() const {
    CKDArray* axis = nullptr;
    double* values = nullptr;
    try {
        axis = CKNewArray<CKDArray>();
        values = CKArrayMath::AllocDouble(numPoints);
        for (int i = 0; i < numPoints; ++i)
            values[i] = i * freqStep + startFreq;
        axis->Set(values, numPoints);
        CKArrayMath::Free(values);
        return axis;
    } catch (CKError* e) {
        CKArrayMath::Free(values);
        delete axis;
        e->AddToCallStack("CKFArrayFD::MakeCopyOfFreq");
        throw;
    }
}
