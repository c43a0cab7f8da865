// The inner loops of the logarithm routines and the 16-bit conversions of CKArrayMath, each in a vector
// form (chosen for the processor at run time) and the plain form it must agree with. The plain forms
// finish the vector loops' last points and serve where no vector form exists; the tests compare the two.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/CKComplex.h"

namespace ckmath {

// What a logarithm pass takes the logarithm of: the value, its magnitude, or a complex magnitude.
enum class LogOf { kValue, kAbs, kMagnitude };

// c[i] = ((log(v[i] + offset) * scale1) * scale2) + add, every step in single precision and in this
// order; scale2 and add are left out when not used, so that no rounding is added.
struct LogSteps {
    float offset = 0.0f;
    float scale1 = 1.0f;
    float scale2 = 1.0f;
    float add = 0.0f;
    bool useScale2 = false;
    bool useAdd = false;
};

// in points at float values (kValue, kAbs) or CKComplex values (kMagnitude). Returns true when some
// logarithm argument was negative (its result is NaN).
bool LogPass(const void* in, LogOf of, float* c, std::size_t n, const LogSteps& steps);
bool LogPassPlain(const void* in, LogOf of, float* c, std::size_t n, const LogSteps& steps);

// c[i] = |a[i]| = sqrt(re^2 + im^2) in single precision (the square root is exact to the rounding, so
// the vector form gives the plain form's bits).
void Magnitudes(const CKComplex* a, float* c, std::size_t n);

// Round to nearest, halves to even; saturate; NaN gives 0.
void FloatToShort(const float* src, int16_t* dst, std::size_t n);
void FloatToShortPlain(const float* src, int16_t* dst, std::size_t n);
void ShortToFloat(const int16_t* src, float* dst, std::size_t n);

}  // namespace ckmath
