// Magnitude, power, logarithms and dB levels, phase, normalising and clamping.
#include <cmath>

#include "core/CKArrayMath.h"
#include "core/CKArrayMathChecks.h"
#include "core/CKArrayMathKernels.h"

using ckmath::CheckCount;
using ckmath::CheckInput;
using ckmath::CheckOutput;
using ckmath::CheckWork;
using ckmath::Guarded;
using ckmath::MathFailure;

namespace {

constexpr float kLog10OfE = 0.4342945f;
constexpr float kTenLog10OfE = 4.342945f;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr double kLn10 = 2.30258509299404;

// Callers run CheckCount first, so n is at least 1 here and the cast never wraps a negative count
// into a huge size.
inline std::size_t Count(int n) {
    return static_cast<std::size_t>(n);
}

// The additive offset of the logarithm routines: 10^e times ln 10, so that a zero input gives a finite
// level about 0.3622 above e.
inline float LogOffset(float e) {
    // Worked in double, then rounded once to float. Example: e = -10 gives about 2.3026e-10, and
    // log10 of that is e + log10(ln 10) = -10 + 0.3622.
    return static_cast<float>(std::pow(10.0, static_cast<double>(e)) * kLn10);
}

// c[i] = log10(v[i] + off) * scale (natural logarithm times log10(e), then the scale, each step in single
// precision). A negative logarithm argument is a failure once the pass is done; 0 gives minus infinity.
void ScaledLog10(const void* in, ckmath::LogOf of, float* c, std::size_t n, float off, float scale,
                 float add = 0.0f) {
    // scale1 turns the natural logarithm into log10, and scale2 applies the dB factor as its own
    // rounding step. add is switched on only when non-zero, so a plain dB level pays no extra
    // rounding.
    ckmath::LogSteps steps;
    steps.offset = off;
    steps.scale1 = kLog10OfE;
    steps.scale2 = scale;
    steps.useScale2 = true;
    steps.add = add;
    steps.useAdd = add != 0.0f;
    // LogPass writes every output before it reports a negative argument. When the failure is
    // raised, c is already filled, with NaN at the offending points.
    if (ckmath::LogPass(in, of, c, n, steps))
        MathFailure();
}

// c[i] = log(a[i]) * scale + add.
void ScaledLog(const float* a, float* c, std::size_t n, float scale, float add, bool useAdd) {
    // No offset is applied, so a zero input gives minus infinity. A negative input fails only
    // after all of c is written.
    ckmath::LogSteps steps;
    steps.scale1 = scale;
    steps.add = add;
    steps.useAdd = useAdd;
    if (ckmath::LogPass(a, ckmath::LogOf::kValue, c, n, steps))
        MathFailure();
}

// A NaN compares false both ways, so it passes through unclamped. The in-place overloads pass the
// same pointer for a and c, which works because each point is read before its own slot is written.
template <typename T>
void Clamp(const T* a, T level, T* c, std::size_t n, bool upper) {
    if (upper) {
        for (std::size_t i = 0; i < n; ++i)
            c[i] = a[i] > level ? level : a[i];
    } else {
        for (std::size_t i = 0; i < n; ++i)
            c[i] = a[i] < level ? level : a[i];
    }
}

}  // namespace

void CKArrayMath::Conjugate(const CKComplex* a, CKComplex* c, int n) {
    Guarded("CKArrayMath::Conjugate", [&] {
        CheckInput(a);
        CheckOutput(c);
        CheckCount(n);
        for (std::size_t i = 0; i < Count(n); ++i)
            c[i] = CKComplex(a[i].re, -a[i].im);
    });
}

// ckmath::Magnitudes takes four points per step on x86 and finishes the remainder one by one.
void CKArrayMath::Magnitude(const CKComplex* a, float* c, int n) {
    Guarded("CKArrayMath::Magnitude", [&] {
        CheckInput(a);
        CheckOutput(c);
        CheckCount(n);
        ckmath::Magnitudes(a, c, Count(n));
    });
}

// Stays in single precision with no square root, so components above about 1.8e19 overflow to
// infinity.
void CKArrayMath::MagSqr(const CKComplex* a, float* c, int n) {
    Guarded("CKArrayMath::MagSqr", [&] {
        CheckInput(a);
        CheckOutput(c);
        CheckCount(n);
        for (std::size_t i = 0; i < Count(n); ++i)
            c[i] = a[i].re * a[i].re + a[i].im * a[i].im;
    });
}

// The natural logarithms go to work first and are only then scaled into c. A failure therefore
// leaves c untouched, and work must hold n floats.
void CKArrayMath::Log10(const float* a, float* c, int n, float* work, float e) {
    Guarded("CKArrayMath::Log10", [&] {
        CheckInput(a);
        CheckOutput(c);
        CheckWork(work);
        CheckCount(n);
        const float off = LogOffset(e);
        ckmath::LogSteps steps;
        steps.offset = off;
        if (ckmath::LogPass(a, ckmath::LogOf::kValue, work, Count(n), steps))
            MathFailure();
        for (std::size_t i = 0; i < Count(n); ++i)
            c[i] = work[i] * kLog10OfE;
    });
}

// The absolute value keeps every logarithm argument non-negative. Example: floor -100 gives e =
// -10, so a zero input yields 10 × (-10 + 0.3622) ≈ -96.38 dB. The inner Guarded puts
// "CKArrayMath::Log10" on the call stack before this routine's name.
void CKArrayMath::LogMagdB10(const float* a, float* c, int n, float floor) {
    Guarded("CKArrayMath::LogMagdB10", [&] {
        CheckInput(a);
        CheckOutput(c);
        CheckCount(n);
        const float off = LogOffset(floor / 10.0f);
        Guarded("CKArrayMath::Log10", [&] { ScaledLog10(a, ckmath::LogOf::kAbs, c, Count(n), off, 10.0f); });
    });
}

// The exponent is floor/20 because the scale is 20. Example: floor -120 gives e = -6, so a zero
// sample yields 20 × (-6 + 0.3622) ≈ -112.76 dB.
void CKArrayMath::LogMagdB20(const CKComplex* a, float* c, int n, float floor) {
    Guarded("CKArrayMath::LogMagdB20", [&] {
        CheckInput(a);
        CheckOutput(c);
        CheckCount(n);
        const float off = LogOffset(floor / 20.0f);
        Guarded("CKArrayMath::Log10",
                [&] { ScaledLog10(a, ckmath::LogOf::kMagnitude, c, Count(n), off, 20.0f); });
    });
}

// Same as the complex form, but on |a[i]| instead of the complex magnitude.
void CKArrayMath::LogMagdB20(const float* a, float* c, int n, float floor) {
    Guarded("CKArrayMath::LogMagdB20", [&] {
        CheckInput(a);
        CheckOutput(c);
        CheckCount(n);
        const float off = LogOffset(floor / 20.0f);
        Guarded("CKArrayMath::Log10", [&] { ScaledLog10(a, ckmath::LogOf::kAbs, c, Count(n), off, 20.0f); });
    });
}

// A failure lists Log10, then LogMagdB20, then LogMagdBm. The offset exponent (floor - 10)/20 is
// paired with the +10 added in the pass, so a zero sample gives floor + 7.24. For example, floor
// -100 gives -92.76 dBm.
void CKArrayMath::LogMagdBm(const CKComplex* a, float* c, int n, float floor) {
    Guarded("CKArrayMath::LogMagdBm", [&] {
        // Power of a volt sample is |x|^2 / 100 W, so its level is 20 log10|x| - 20 + 30 dBm; the 10 dB
        // are added in the same pass.
        Guarded("CKArrayMath::LogMagdB20", [&] {
            CheckInput(a);
            CheckOutput(c);
            CheckCount(n);
            const float off = LogOffset((floor - 10.0f) / 20.0f);
            Guarded("CKArrayMath::Log10",
                    [&] { ScaledLog10(a, ckmath::LogOf::kMagnitude, c, Count(n), off, 20.0f, 10.0f); });
        });
    });
}

// Every point is written, with infinity for 0 and NaN for negative values, before an out-of-domain
// point raises the failure.
void CKArrayMath::InvSqrt(const float* a, float* c, int n) {
    Guarded("CKArrayMath::InvSqrt", [&] {
        CheckInput(a);
        CheckOutput(c);
        CheckCount(n);
        bool outOfDomain = false;
        for (std::size_t i = 0; i < Count(n); ++i) {
            outOfDomain |= a[i] <= 0.0f;
            c[i] = 1.0f / std::sqrt(a[i]);
        }
        if (outOfDomain)
            MathFailure();
    });
}

// The natural logarithm times 10 log10(e), plus 30, all in one pass. Example: 1 W gives 30 dBm and
// 0.001 W gives 0 dBm.
void CKArrayMath::WattsTodBm(const float* a, float* c, int n) {
    Guarded("CKArrayMath::WattsTodBm", [&] {
        CheckInput(a);
        CheckOutput(c);
        CheckCount(n);
        ScaledLog(a, c, Count(n), kTenLog10OfE, 30.0f, true);
    });
}

// The same steps as the three-argument form, split up and kept visible. work1 holds ln a, work2
// holds 10 log10 a, and c adds 30. Multiplying by 1.0 is exact, so the results match that form bit
// for bit.
void CKArrayMath::WattsTodBm(const float* a, float* c, float* work1, float* work2, int n) {
    Guarded("CKArrayMath::WattsTodBm", [&] {
        CheckInput(a);
        CheckOutput(c);
        CheckWork(work1 && work2);
        CheckCount(n);
        ScaledLog(a, work1, Count(n), 1.0f, 0.0f, false);
        for (std::size_t i = 0; i < Count(n); ++i) {
            work2[i] = work1[i] * kTenLog10OfE;
            c[i] = work2[i] + 30.0f;
        }
    });
}

// atan2 gives radians in [-pi, pi], so the output lies within ±180 degrees.
void CKArrayMath::PhaseDeg(const CKComplex* a, float* c, int n) {
    Guarded("CKArrayMath::PhaseDeg", [&] {
        CheckInput(a && c);
        CheckCount(n);
        for (std::size_t i = 0; i < Count(n); ++i)
            c[i] = std::atan2(a[i].im, a[i].re) * kDegreesPerRadian;
    });
}

void CKArrayMath::UnwrapPhaseDeg(const CKComplex* a, float* c, int n) {
    Guarded("CKArrayMath::UnwrapPhaseDeg", [&] {
        CheckInput(a && c);
        CheckCount(n);
        // Wrapped phases are written into c first. The call carries PhaseDeg's own name onto any
        // error's call stack.
        PhaseDeg(a, c, n);
        double offset = 0.0;
        // prev starts at c[0], so the first point's step is zero and it is never shifted.
        float prev = c[0];
        for (std::size_t i = 0; i < Count(n); ++i) {
            const float raw = c[i];
            const float d = raw - prev;
            // Steps are judged on the raw wrapped values, and the running offset is kept in
            // double. Example: 170 followed by -170 gives d = -340, so the offset becomes +360 and
            // the second point becomes 190.
            if (d > 180.0f) {
                offset -= 360.0;
            } else if (d < -180.0f) {
                offset += 360.0;
            }
            c[i] = static_cast<float>(raw + offset);
            prev = raw;
        }
    });
}

void CKArrayMath::DerivUnwrapPhaseDeg(const CKComplex* a, float* c, int n, double sampleRate) {
    Guarded("CKArrayMath::DerivUnwrapPhaseDeg", [&] {
        CheckInput(a && c);
        CheckCount(n);
        // The step between neighbouring wrapped phases, folded by the unwrapping rule, equals the
        // difference of the unwrapped phases but does not lose precision as the unwrapped phase grows.
        PhaseDeg(a, c, n);
        // Working forward in place is valid because c[i + 1] is still the wrapped phase when c[i]
        // is replaced. Example: 170 then -170 gives -340, which folds to +20.
        for (std::size_t i = 0; i + 1 < Count(n); ++i) {
            double d = static_cast<double>(c[i + 1]) - c[i];
            if (d > 180.0) {
                d -= 360.0;
            } else if (d < -180.0) {
                d += 360.0;
            }
            c[i] = static_cast<float>(d);
        }
        // A single point has no neighbour to difference with.
        c[n - 1] = n > 1 ? c[n - 2] : 0.0f;
        // Converts degrees per sample to Hz, which works out to sampleRate / 360. Example: 20
        // degrees per sample at 36000 Hz gives 2000 Hz.
        const float hzPerDegree = static_cast<float>(sampleRate * 0.0174532925199 / 6.28318530718);
        ArrayScalarMult(c, hzPerDegree, n);
    });
}

void CKArrayMath::NormalizeToOne(float* a, int n) {
    Guarded("CKArrayMath::NormalizeToOne", [&] {
        CheckInput(a);
        CheckCount(n);
        // The scale is the largest absolute value, taken from both extremes. Example: [-4, 2]
        // becomes [-1, 0.5].
        const float largest = std::fmax(std::fabs(FindMax(a, n, nullptr)), std::fabs(FindMin(a, n, nullptr)));
        // Nothing to scale to for all-zero (or non-finite) data: leave it as it is.
        if (!(largest > 0.0f) || !std::isfinite(largest))
            return;
        ArrayScalarMult(a, 1.0f / largest, n);
    });
}

void CKArrayMath::NormalizeToOne(CKComplex* a, int n) {
    Guarded("CKArrayMath::NormalizeToOne", [&] {
        CheckInput(a);
        CheckCount(n);
        // Extremes are tracked per component, not per magnitude. Example: (3, 4) is scaled by 1/4
        // to (0.75, 1), whose magnitude is 1.25.
        float reMin = a[0].re;
        float reMax = a[0].re;
        float imMin = a[0].im;
        float imMax = a[0].im;
        for (std::size_t i = 1; i < Count(n); ++i) {
            reMin = a[i].re < reMin ? a[i].re : reMin;
            reMax = a[i].re > reMax ? a[i].re : reMax;
            imMin = a[i].im < imMin ? a[i].im : imMin;
            imMax = a[i].im > imMax ? a[i].im : imMax;
        }
        const float largest = std::fmax(std::fmax(std::fabs(reMin), std::fabs(reMax)),
                                        std::fmax(std::fabs(imMin), std::fabs(imMax)));
        if (!(largest > 0.0f) || !std::isfinite(largest))
            return;
        ArrayScalarMult(a, 1.0f / largest, n);
    });
}

// Caps every point at level, in place.
void CKArrayMath::LimitMaxValue(float* a, float level, int n) {
    Guarded("CKArrayMath::LimitMaxValue", [&] {
        CheckInput(a);
        CheckCount(n);
        Clamp(a, level, a, Count(n), true);
    });
}

// Writes the capped values to c and leaves a unchanged.
void CKArrayMath::LimitMaxValue(const float* a, float level, float* c, int n) {
    Guarded("CKArrayMath::LimitMaxValue", [&] {
        CheckInput(a && c);
        CheckCount(n);
        Clamp(a, level, c, Count(n), true);
    });
}

void CKArrayMath::LimitMaxValue(double* a, double level, int n) {
    Guarded("CKArrayMath::LimitMaxValue", [&] {
        CheckInput(a);
        CheckCount(n);
        Clamp(a, level, a, Count(n), true);
    });
}

// Raises every point below level up to level, in place.
void CKArrayMath::LimitMinValue(float* a, float level, int n) {
    Guarded("CKArrayMath::LimitMinValue", [&] {
        CheckInput(a);
        CheckCount(n);
        Clamp(a, level, a, Count(n), false);
    });
}

// Writes the raised values to c and leaves a unchanged.
void CKArrayMath::LimitMinValue(const float* a, float level, float* c, int n) {
    Guarded("CKArrayMath::LimitMinValue", [&] {
        CheckInput(a && c);
        CheckCount(n);
        Clamp(a, level, c, Count(n), false);
    });
}

void CKArrayMath::LimitMinValue(double* a, double level, int n) {
    Guarded("CKArrayMath::LimitMinValue", [&] {
        CheckInput(a);
        CheckCount(n);
        Clamp(a, level, a, Count(n), false);
    });
}
