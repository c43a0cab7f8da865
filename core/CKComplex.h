// The value types of one sample: a complex float (real or I part first) and a 16-bit integer I/Q pair.
// Arrays of samples are contiguous runs of these, so both stay plain 8-byte and 4-byte layouts.
#pragma once

#include <cstdint>

struct CKComplex {
    float re;
    float im;

    // Zero by default, so that an array made with new[] starts zeroed.
    constexpr CKComplex() : re(0.0f), im(0.0f) {}
    constexpr CKComplex(float real, float imag) : re(real), im(imag) {}
    constexpr CKComplex(double real, double imag)
        : re(static_cast<float>(real)), im(static_cast<float>(imag)) {}

    constexpr CKComplex& operator+=(const CKComplex& b) {
        re += b.re;
        im += b.im;
        return *this;
    }

    constexpr CKComplex operator*(const CKComplex& b) const {
        return CKComplex(re * b.re - im * b.im, im * b.re + re * b.im);
    }
};

static_assert(sizeof(CKComplex) == 8, "a complex sample is two floats");

// One 16-bit I/Q pair as the recordings and the transceiver store it: I first, then Q.
struct CKIComplex {
    int16_t re;
    int16_t im;
};

static_assert(sizeof(CKIComplex) == 4, "an integer I/Q pair is two 16-bit values");
