/*
 * These tests cover the numeric helpers. Rounding to int and int64 halves away from zero,
 * saturates at the type's limits and turns NaN into 0. Power in watts converts to dBm with a -200
 * floor for no power, and decibels convert to an amplitude ratio. The tolerance comparisons use
 * closed intervals and reject NaN. Text conversion between wide and narrow strings counts the
 * terminator and never writes past the given size. The readers for typed numbers and integers
 * accept only blanks around the number. Most tests are tables of cases checked in a loop, with the
 * input streamed into the failure message.
 */
#include "core/CKScalar.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float kInff = std::numeric_limits<float>::infinity();

}  // namespace

TEST(CKScalar, RoundToIntHalvesAwayFromZeroAndSaturates) {
    struct Case {
        float x;
        int expected;
    } cases[] = {
        {1.5f, 2},
        {-1.5f, -2},
        {2.5f, 3},
        {-2.5f, -3},
        {2.4f, 2},
        {-2.4f, -2},
        {0.0f, 0},
        {-0.0f, 0},
        {0.5f, 1},
        {-0.5f, -1},
        {0.49999997f, 0},
        {-0.49999997f, 0},
        {8388609.0f, 8388609},
        {-8388609.0f, -8388609},
        {2147483520.0f, 2147483520},
        {-2147483648.0f, INT_MIN},
        {2147483648.0f, INT_MAX},
        {-2147483904.0f, INT_MIN},
        {1e30f, INT_MAX},
        {-1e30f, INT_MIN},
        {kInff, INT_MAX},
        {-kInff, INT_MIN},
        {kNaNf, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundToInt(c.x), c.expected) << c.x;
}

// The results are signed ints: -0.5 gives -1 and -3.7 gives -4. The largest double below 0.5 gives
// 0, and 10000/49 = 204.08 gives 204. Halfway above INT_MAX, or below INT_MIN, saturates instead
// of overflowing.
TEST(CKScalar, RoundToUIntIsSignedAndSaturates) {
    struct Case {
        double x;
        int expected;
    } cases[] = {
        {10000.0 / 49.0, 204},
        {-0.5, -1},
        {-3.7, -4},
        {0.49999999999999994, 0},
        {2147483647.0, INT_MAX},
        {2147483647.4, INT_MAX},
        {2147483647.5, INT_MAX},
        {-2147483648.4, INT_MIN},
        {-2147483648.5, INT_MIN},
        {1e300, INT_MAX},
        {-kInf, INT_MIN},
        {kNaN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundToUInt(c.x), c.expected) << c.x;
}

TEST(CKScalar, RoundToInt64HalvesAwayFromZeroAndSaturates) {
    struct Case {
        double x;
        int64_t expected;
    } cases[] = {
        {4000000000.5, 4000000001LL},
        {-4000000000.5, -4000000001LL},
        {4000000000.4, 4000000000LL},
        {4503599627370497.0, 4503599627370497LL},        // an odd integer where x + 0.5 is not representable
        {9223372036854774784.0, 9223372036854774784LL},  // the largest double below 2^63
        {9223372036854775808.0, INT64_MAX},
        {-9223372036854775808.0, INT64_MIN},
        {-1e19, INT64_MIN},
        {kInf, INT64_MAX},
        {kNaN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundToInt64(c.x), c.expected) << c.x;
}

TEST(CKScalar, WattsTodBmHasFloorForNoPower) {
    // The expected values follow 10 * log10(W) + 30: 1 mW gives 0 dBm, 1 W gives 30 dBm and 2 W
    // gives 33.0103 dBm.
    EXPECT_NEAR(WattsTodBm(0.001f), 0.0f, 1e-5f);
    EXPECT_EQ(WattsTodBm(1.0f), 30.0f);
    EXPECT_EQ(WattsTodBm(100.0f), 50.0f);
    EXPECT_NEAR(WattsTodBm(2.0f), 33.0103f, 1e-4f);
    // Zero, negative and NaN power all give the -200 floor, while +infinity passes through as
    // +infinity.
    EXPECT_EQ(WattsTodBm(0.0f), -200.0f);
    EXPECT_EQ(WattsTodBm(-1.0f), -200.0f);
    EXPECT_EQ(WattsTodBm(kNaNf), -200.0f);
    EXPECT_EQ(WattsTodBm(kInff), kInff);
}

// Powers a float cannot hold: 1e-50 W is -470 dBm in double, where a float would have made it 0 W.
TEST(CKScalar, WattsTodBmInDoubleKeepsPowersBelowFloatRange) {
    struct Case {
        double watts;
        double dBm;
    } cases[] = {
        {1e-50, -470.0}, {1e-3, 0.0},      {1.0, 30.0},    {1e40, 430.0},
        {0.0, -200.0},   {-1e-50, -200.0}, {kNaN, -200.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WattsTodBm(c.watts), c.dBm, 1e-9) << c.watts;
    // 1e-50 cast to float underflows to 0 W, so the float overload gives the floor.
    EXPECT_EQ(WattsTodBm(static_cast<float>(1e-50)), -200.0f);
    EXPECT_EQ(WattsTodBm(kInf), kInf);
    // The float overload's results equal the log computed in double and rounded to float once,
    // exactly.
    for (float w : {2.0f, 3.7e-12f, 5e3f})
        EXPECT_EQ(WattsTodBm(w), static_cast<float>(10.0 * std::log10(static_cast<double>(w)) + 30.0)) << w;
}

TEST(CKScalar, dBToRatioIsAmplitudeRatio) {
    // The expected values follow 10^(dB / 20): 20 dB gives 10, -40 dB gives 0.01, -6 dB gives
    // 0.501187, and 10 dB gives sqrt(10).
    EXPECT_EQ(dBToRatio(20.0f), 10.0f);
    EXPECT_EQ(dBToRatio(0.0f), 1.0f);
    EXPECT_EQ(dBToRatio(-40.0f), 0.01f);
    EXPECT_NEAR(dBToRatio(-6.0f), 0.501187f, 1e-6f);
    EXPECT_NEAR(dBToRatio(10.0f), std::sqrt(10.0f), 1e-6f);
    EXPECT_NEAR(dBToRatio(-10.0f), 1.0f / std::sqrt(10.0f), 1e-7f);
}

TEST(CKScalar, ToleranceComparisonsUseClosedIntervalAndRejectNaN) {
    // 1.1 - 1.0 is 0.10000000000000009 in double and 0.10000002 in float: both just above 0.1.
    EXPECT_FALSE(IsApproxEqual(1.0, 1.1, 0.1));
    EXPECT_FALSE(IsApproxEqual(1.0f, 1.1f, 0.1f));
    // 1.25 - 1.0 is exactly 0.25 in binary. A difference equal to the tolerance counts as equal,
    // so the interval is closed.
    EXPECT_TRUE(IsApproxEqual(1.0, 1.25, 0.25));
    EXPECT_TRUE(IsApproxEqual(1.25f, 1.0f, 0.25f));
    EXPECT_FALSE(IsApproxEqual(1.0, 1.25, 0.2499));
    // The float overload subtracts in float: 2^24 + 1 is not a float, so the operands are equal.
    EXPECT_TRUE(IsApproxEqual(16777216.0f, 16777217.0f, 0.0f));
    // NaN in any argument gives false, even with an infinite tolerance.
    EXPECT_FALSE(IsApproxEqual(kNaN, kNaN, 1.0));
    EXPECT_FALSE(IsApproxEqual(kNaNf, 1.0f, kInff));
    EXPECT_FALSE(IsApproxEqual(1.0, 2.0, kNaN));

    struct Case {
        double a, b, tolerance;
        bool expected;
    } cases[] = {
        {5, 7, 0, true}, {7, 5, 1, false},    {7, 6.5, 1, true},   {7, 6, 1, true},
        {7, 7, 0, true}, {kNaN, 7, 1, false}, {7, kNaN, 1, false}, {-kInf, 0, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsLessOrApproxEqual(c.a, c.b, c.tolerance), c.expected) << c.a << " " << c.b;
    }
}

TEST(CKScalar, WideToUTF8CountsTerminatorAndNeverOverruns) {
    struct Case {
        const wchar_t* text;
        int size;
        int expected;
        const char* bytes;
    } cases[] = {
        {L"abc", 4, 4, "abc"},
        {L"abc", 3, 0, ""},
        {L"", 1, 1, ""},
        {L"\u00B5s", 4, 4, "\xC2\xB5s"},
        {L"\u00B5s", 3, 0, ""},
        {L"\U0001F600", 5, 5, "\xF0\x9F\x98\x80"},
        {L"\xD800", 8, 4, "\xEF\xBF\xBD"},  // a lone surrogate becomes U+FFFD
        {nullptr, 8, 0, ""},
    };
    for (const Case& c : cases) {
        char buffer[12];
        // The 'x' filler exposes any byte written at or beyond the given size.
        std::memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ(WideToUTF8(c.text, buffer, c.size), c.expected) << c.size;
        EXPECT_STREQ(buffer, c.bytes);
        for (size_t i = static_cast<size_t>(c.size); i < sizeof(buffer); ++i)
            EXPECT_EQ(buffer[i], 'x');
    }
    char untouched = 'x';
    // A size of 0 writes nothing at all, not even a terminator. A null buffer returns 0.
    EXPECT_EQ(WideToUTF8(L"a", &untouched, 0), 0);
    EXPECT_EQ(untouched, 'x');
    EXPECT_EQ(WideToUTF8(L"a", nullptr, 8), 0);
}

TEST(CKScalar, AnsiToWideCountsTerminatorAndNeverOverruns) {
    struct Case {
        const char* text;
        int size;
        int expected;
        const wchar_t* wide;
    } cases[] = {
        {"ip:192.168.2.1", 15, 15, L"ip:192.168.2.1"},
        {"ip:192.168.2.1", 14, 0, L""},
        {"\xC2\xB5s", 3, 3, L"\u00B5s"},
        {"\xC2\xB5s", 2, 0, L""},
        {"a\xFF", 3, 3, L"a\uFFFD"},
        {"", 1, 1, L""},
        {nullptr, 4, 0, L""},
    };
    for (const Case& c : cases) {
        wchar_t buffer[20];
        std::wmemset(buffer, L'x', 20);
        EXPECT_EQ(AnsiToWide(c.text, buffer, c.size), c.expected) << c.size;
        EXPECT_STREQ(buffer, c.wide);
        for (int i = c.size; i < 20; ++i)
            EXPECT_EQ(buffer[i], L'x');
    }
    wchar_t untouched = L'x';
    EXPECT_EQ(AnsiToWide("a", &untouched, 0), 0);
    EXPECT_EQ(untouched, L'x');
}

TEST(CKScalar, ATypedNumberIsReadOnlyWithNothingButBlanksAfterIt) {
    struct Case {
        const wchar_t* text;
        bool read;
        double value;
        // textAfter separates "2 km", a number followed by text, from "loud" or "MHz 2500", where
        // no number starts the text. Both are refused.
        bool textAfter;  // a number that other text follows, told apart from no number at all
    } cases[] = {
        {L"2.45", true, 2.45, false},    {L"  2.45\t ", true, 2.45, false}, {L"-1e-3", true, -1e-3, false},
        {L"2 km", false, 0.0, true},     {L"500 ms", false, 0.0, true},     {L"2.45 GHz", false, 0.0, true},
        {L"100 Hz", false, 0.0, true},   {L"2500MHz", false, 0.0, true},    {L"30 dB", false, 0.0, true},
        {L"1.5.2", false, 0.0, true},    {L"12abc", false, 0.0, true},      {L"10\u00b5", false, 0.0, true},
        {L"1e400 Hz", false, 0.0, true}, {L"", false, 0.0, false},          {L"   ", false, 0.0, false},
        {L"loud", false, 0.0, false},    {L"MHz 2500", false, 0.0, false},  {L"inf", true, INFINITY, false},
    };
    for (const Case& c : cases) {
        // The -7 sentinel shows that a refused text leaves the output untouched.
        double value = -7.0;
        EXPECT_EQ(ReadTypedNumber(c.text, &value), c.read) << c.text;
        EXPECT_EQ(value, c.read ? c.value : -7.0) << c.text;  // unchanged when not read
        // The flag starts as the opposite of the expected answer, so the check proves it is
        // written on every call.
        bool textAfter = !c.textAfter;
        double told = -7.0;
        EXPECT_EQ(ReadTypedNumber(c.text, &told, &textAfter), c.read) << c.text;
        EXPECT_EQ(textAfter, c.textAfter) << c.text;
        EXPECT_EQ(told, value) << c.text;
    }
}

// Fractions are dropped toward zero: 2.7 gives 2 and -0.5 gives 0. Any finite number beyond int
// range saturates, even past double's range as with 1e400. Infinities and NaN are refused.
TEST(CKScalar, ATypedIntegerGoesTowardZeroAndSaturates) {
    struct Case {
        const wchar_t* text;
        bool read;
        int value;
    } cases[] = {
        {L"30", true, 30},
        {L"2.7", true, 2},
        {L"-2.7", true, -2},
        {L"-0.5", true, 0},
        {L"1e3", true, 1000},
        {L"2147483647", true, INT_MAX},
        {L"2147483647.9", true, INT_MAX},
        {L"2147483648", true, INT_MAX},
        {L"99999999999", true, INT_MAX},
        {L"1e20", true, INT_MAX},
        {L"1e400", true, INT_MAX},  // beyond a double too
        {L"-2147483648", true, INT_MIN},
        {L"-2147483648.9", true, INT_MIN},
        {L"-2147483649", true, INT_MIN},
        {L"-1e20", true, INT_MIN},
        {L"-1e400", true, INT_MIN},
        {L"inf", false, 0},
        {L"-infinity", false, 0},
        {L"nan", false, 0},
        {L"", false, 0},
        {L"loud", false, 0},
        {L"30 dB", false, 0},
        {L"1e20 dB", false, 0},
        {L" 12 ", true, 12},
    };
    for (const Case& c : cases) {
        int value = -7;
        EXPECT_EQ(ReadTypedInt(c.text, &value), c.read) << c.text;
        EXPECT_EQ(value, c.read ? c.value : -7) << c.text;
    }
}
