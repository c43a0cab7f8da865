// Aligned sample buffers and vector arithmetic on them. Static routines only; every routine works on raw
// caller-owned buffers and a point count, checks its arguments first (input, output, working buffers,
// count) and raises CKError with the routine's name in the call stack. Arithmetic is single precision
// unless a routine says otherwise; sums accumulate in double.
#pragma once

#include <cstdint>

#include "core/CKComplex.h"

class CKArrayMath {
public:
    CKArrayMath() = delete;

    // 64-byte aligned, uninitialised; release with Free. A request below one element, or memory
    // exhausted, raises code 1 with the routine's name as the first call-stack line.
    static int32_t* AllocInt(int n);
    static float* AllocFloat(int n);
    static double* AllocDouble(int n);
    static CKComplex* AllocComplex(int n);
    static int16_t* AllocShortInt(int n);
    static CKIComplex* AllocIComplex(int n);  // n pairs
    static void Free(void* buffer);           // null ignored

    static void ArrayAdd(float* a, const float* b, int n);
    static void ArrayAdd(const float* a, const float* b, float* c, int n);
    static void ArrayMult(float* a, const float* b, int n);
    static void ArrayMult(CKComplex* a, const CKComplex* b, int n);
    static void ArrayMult(const CKComplex* a, const CKComplex* b, CKComplex* c, int n);
    static void ArrayMult(const CKComplex* a, const float* b, CKComplex* c, int n);
    static void ArrayScalarAdd(float* a, float k, int n);
    static void ArrayScalarAdd(double* a, double k, int n);
    static void ArrayScalarMult(float* a, float k, int n);
    static void ArrayScalarMult(const float* a, float k, float* c, int n);
    static void ArrayScalarMult(double* a, double k, int n);
    static void ArrayScalarMult(CKComplex* a, float k, int n);
    static void ArrayScalarMult(const CKComplex* a, float k, CKComplex* c, int n);

    // A count below 1 does nothing. Source and destination may overlap for the same-type copies.
    static void CopyArray(const float* src, float* dst, int n);
    static void CopyArray(const double* src, double* dst, int n);
    static void CopyArray(const CKComplex* src, CKComplex* dst, int n);
    static void CopyArray(const CKIComplex* src, CKIComplex* dst, int n);
    static void CopyArray(const float* src, double* dst, int n);
    static void CopyArray(const float* re, CKComplex* dst, int n);
    static void CopyArray(const float* re, const float* im, CKComplex* dst, int n);
    static void CopyArray(const int16_t* src, float* dst, int n);
    // Round to nearest, halves to even; saturate; NaN gives 0.
    static void CopyArray(const float* src, int16_t* dst, int n);
    static void CopyArray(const double* src, int32_t* dst, int n);

    static void ValueFill(float v, float* a, int n);
    // A count below 1 does nothing.
    static void ZeroFill(float* a, int n);
    static void ZeroFill(double* a, int n);
    static void ZeroFill(CKComplex* a, int n);
    static void ZeroFill(CKIComplex* a, int n);
    // Points first to last inclusive; nothing when last < first.
    static void ZeroFill(CKComplex* a, int first, int last);

    static void Abs(const float* a, float* c, int n);
    static float Sum(const float* a, int n);
    static CKComplex Sum(const CKComplex* a, int n);
    // index (may be null) receives the position of the first occurrence.
    static float FindMax(const float* a, int n, int* index);
    static double FindMax(const double* a, int n);
    static float FindMin(const float* a, int n, int* index);
    static double FindMin(const double* a, int n);
    static void FindMinMax(const float* a, int n, float* min, float* max);
    static float FindMaxMag(const CKComplex* a, int n, int* index);
    static float FindMaxAbs(const float* a, int n);
    static void CalcRMSPeakAndAverage(const CKComplex* a, int n, float* peak, float* rms);

    static void Conjugate(const CKComplex* a, CKComplex* c, int n);
    static void Magnitude(const CKComplex* a, float* c, int n);
    static void MagSqr(const CKComplex* a, float* c, int n);
    // c = log10(a + 10^e * ln 10); the offset keeps a zero input finite. A negative sum is code 2.
    static void Log10(const float* a, float* c, int n, float* work, float e);
    static void LogMagdB10(const float* a, float* c, int n, float floor);
    static void LogMagdB20(const CKComplex* a, float* c, int n, float floor);
    static void LogMagdB20(const float* a, float* c, int n, float floor);
    // Volt samples to dBm (power |x|^2 / 100 watts).
    static void LogMagdBm(const CKComplex* a, float* c, int n, float floor);
    // A value at or below 0 is code 2.
    static void InvSqrt(const float* a, float* c, int n);
    // 10 log10(a) + 30; 0 gives minus infinity, a negative value is code 2.
    static void WattsTodBm(const float* a, float* c, int n);
    static void WattsTodBm(const float* a, float* c, float* work1, float* work2, int n);
    static void PhaseDeg(const CKComplex* a, float* c, int n);
    static void UnwrapPhaseDeg(const CKComplex* a, float* c, int n);
    // Instantaneous frequency in Hz.
    static void DerivUnwrapPhaseDeg(const CKComplex* a, float* c, int n, double sampleRate);
    // All-zero (or non-finite) data is left unchanged.
    static void NormalizeToOne(float* a, int n);
    static void NormalizeToOne(CKComplex* a, int n);
    static void LimitMaxValue(float* a, float level, int n);
    static void LimitMaxValue(const float* a, float level, float* c, int n);
    static void LimitMaxValue(double* a, double level, int n);
    static void LimitMinValue(float* a, float level, int n);
    static void LimitMinValue(const float* a, float level, float* c, int n);
    static void LimitMinValue(double* a, double level, int n);
};
