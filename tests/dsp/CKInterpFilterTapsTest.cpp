// The stored interpolation filters against their requirements, measured from the taps by a direct
// evaluation of the frequency response.
#include "dsp/CKInterpFilterTaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>

namespace {

struct FilterCase {
    int factor;
    const float* taps;
    int length;
    int expectedLength;
    double stopbandDb;
};

// Test names and listings show the factor, not the bytes of the record (its pointer changes between builds).
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << "factor " << c.factor;
}

// |H(f)| of the centred filter, f in cycles per output sample.
double Response(const float* h, int length, double f) {
    const int centre = length / 2;
    double sum = h[centre];
    for (int k = 1; k <= centre; ++k)
        sum += 2.0 * h[centre + k] * std::cos(2.0 * std::numbers::pi * f * k);
    return std::fabs(sum);
}

class CKInterpFilterTaps : public ::testing::TestWithParam<FilterCase> {};

TEST_P(CKInterpFilterTaps, MeetsItsRequirements) {
    const FilterCase c = GetParam();
    ASSERT_EQ(c.length, c.expectedLength);
    ASSERT_EQ(c.length % 2, 1);
    double sum = 0.0;
    for (int k = 0; k < c.length; ++k) {
        EXPECT_EQ(c.taps[k], c.taps[c.length - 1 - k]) << k;
        sum += c.taps[k];
    }
    EXPECT_NEAR(sum, 1.0, 1e-4);

    // Passband: 0 .. 0.4 of the stage's input rate, flat within +/-0.001 dB.
    const double passEdge = 0.4 / c.factor;
    const int points = 4000;
    double worstPass = 0.0;
    for (int i = 0; i <= points; ++i) {
        const double db = 20.0 * std::log10(Response(c.taps, c.length, passEdge * i / points));
        worstPass = std::max(worstPass, std::fabs(db));
    }
    EXPECT_LE(worstPass, 0.001) << "factor " << c.factor;

    // Stopband: from 0.6 of the input rate to half the output rate.
    const double stopEdge = 0.6 / c.factor;
    double worstStop = 0.0;
    for (int i = 0; i <= points; ++i) {
        const double f = stopEdge + (0.5 - stopEdge) * i / points;
        worstStop = std::max(worstStop, Response(c.taps, c.length, f));
    }
    EXPECT_LE(20.0 * std::log10(worstStop), -c.stopbandDb) << "factor " << c.factor;
}

INSTANTIATE_TEST_SUITE_P(Factors, CKInterpFilterTaps,
                         ::testing::Values(FilterCase{2, kInterpFilterTaps2, kInterpFilterLength2, 51, 88.0},
                                           FilterCase{3, kInterpFilterTaps3, kInterpFilterLength3, 77, 89.0},
                                           FilterCase{5, kInterpFilterTaps5, kInterpFilterLength5, 129, 90.0},
                                           FilterCase{7, kInterpFilterTaps7, kInterpFilterLength7, 181,
                                                      90.8}),
                         [](const ::testing::TestParamInfo<FilterCase>& info) {
                             return "Factor" + std::to_string(info.param.factor);
                         });

}  // namespace
