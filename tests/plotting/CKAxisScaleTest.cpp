/*
 * These tests drive the static helpers of CKAxisScale through tables of expected results.
 * MakeAxisLabel picks a title and a divisor from an axis type and a value range. MakeLabel does
 * the same for one value, using shorter unit names. StripUnitsFromText cuts a title at its first
 * bracket. GetNumDecimals and MakeTickTexts decide how tick values are printed. Failures are
 * observed through CatchError, which returns the reported message and the stack of function names
 * that raised it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plotting/CKAxisScale.h"
#include "tests/core/CKArrayTestSupport.h"

namespace {

// One expected label. MakeAxisLabel reads the range a to b. MakeLabel reads only a as its single
// value, so b is zero in those rows. The title and divisor are the outputs the call must produce.
struct LabelCase {
    int type;
    double a;
    double b;
    const wchar_t* title;
    double divisor;
};

// The unit follows the larger magnitude of the two ends. For example, -5e-4 to 5e-4 s stays in
// microsec, and -2 to 0 s reads sec. The boundary includes its own value: 999.9 Hz stays Hz while
// 1000 moves to kHz, and 999 m stays meters while 1000 becomes kilometers. Types without a
// scalable unit keep divisor 1 over any range, as Angle shows at 1e9.
const LabelCase kAxisLabels[] = {
    {kAxisTime, 0, 5e-10, L"Time (psec)", 1e-12},
    {kAxisTime, 0, 2e-9, L"Time (nsec)", 1e-9},
    {kAxisTime, 0, 2e-6, L"Time (microsec)", 1e-6},
    {kAxisTime, -5e-4, 5e-4, L"Time (microsec)", 1e-6},
    {kAxisTime, 0, 0.5, L"Time (msec)", 1e-3},
    {kAxisTime, 0, 1.0, L"Time (sec)", 1.0},
    {kAxisTime, -2.0, 0, L"Time (sec)", 1.0},
    {kAxisGroupDelay, 0, 3e-8, L"Group Delay (nsec)", 1e-9},
    {kAxisFrequency, -10e6, 10e6, L"Frequency (MHz)", 1e6},
    {kAxisFrequency, 0, 999.9, L"Frequency (Hz)", 1.0},
    {kAxisFrequency, 0, 1000, L"Frequency (kHz)", 1e3},
    {kAxisFrequency, 2.4e9, 2.5e9, L"Frequency (GHz)", 1e9},
    {kAxisRelativeFreq, -5e5, 5e5, L"Relative Freq (kHz)", 1e3},
    {kAxisLength, 0, 5e-4, L"Length (micrometers)", 1e-6},
    {kAxisLength, 0, 0.005, L"Length (millimeters)", 1e-3},
    {kAxisLength, 0, 0.5, L"Length (centimeters)", 1e-2},
    {kAxisLength, 0, 999, L"Length (meters)", 1.0},
    {kAxisLength, 0, 1000, L"Length (kilometers)", 1e3},
    {kAxisRange, 0, 999, L"Range (meters)", 1.0},
    {kAxisRange, 0, 1000, L"Range (kilometers)", 1e3},
    {kAxisAngle, 0, 1e9, L"Angle (deg)", 1.0},
    {kAxisI, 0, 1, L"I", 1.0},
    {kAxisQ, 0, 1, L"Q", 1.0},
    {kAxisReal, 0, 1, L"Real", 1.0},
    {kAxisImaginary, 0, 1, L"Imaginary", 1.0},
    {kAxisAmplitude, 0, 1, L"Amplitude", 1.0},
    {kAxisMagnitude, 0, 1, L"Magnitude", 1.0},
    {kAxisMagnitudedB, 0, 1, L"Magnitude (dB)", 1.0},
    {kAxisMagnitudedBm, 0, 1, L"Magnitude (dBm)", 1.0},
    {kAxisPhaseDeg, 0, 1, L"Phase (deg)", 1.0},
    {kAxisPhaseDeg2, 0, 1, L"Phase (deg)", 1.0},
    {kAxisSubcarrier, 0, 1, L"Subcarrier", 1.0},
    {kAxisEVMPercent, 0, 1, L"EVM (%)", 1.0},
    {kAxisPercentTime, 0, 1, L"Percent Time (%)", 1.0},
    {kAxisPowerAboveAvgdB, 0, 1, L"Power Above Average (dB)", 1.0},
    {kAxisIndex, 0, 1e6, L"Index", 1.0},
};

// Single values use the short unit names, such as mm, cm, microns, m and km, where axis titles
// spell the units out. A negative value picks its unit by magnitude: -1000 m gives km and -2e9 Hz
// gives GHz.
const LabelCase kSingleLabels[] = {
    {kAxisTime, 3e-6, 0, L"Time (microsec)", 1e-6},    {kAxisFrequency, -2e9, 0, L"Frequency (GHz)", 1e9},
    {kAxisLength, 5e-4, 0, L"Length (microns)", 1e-6}, {kAxisLength, 0.005, 0, L"Length (mm)", 1e-3},
    {kAxisLength, 0.5, 0, L"Length (cm)", 1e-2},       {kAxisLength, 12, 0, L"Length (m)", 1.0},
    {kAxisLength, 1500, 0, L"Length (km)", 1e3},       {kAxisRange, 999, 0, L"Range (m)", 1.0},
    {kAxisRange, -1000, 0, L"Range (km)", 1e3},        {kAxisMagnitudedBm, 5, 0, L"Magnitude (dBm)", 1.0},
};

}  // namespace

TEST(CKAxisScale, AxisTitleAndDivisorFollowTheTypeAndTheRange) {
    for (const LabelCase& c : kAxisLabels) {
        // The title starts as "old" so the test shows that MakeAxisLabel replaces it rather than
        // appends to it.
        std::wstring title = L"old";
        double divisor = 0;
        CKAxisScale::MakeAxisLabel(c.type, c.a, c.b, title, divisor);
        EXPECT_EQ(title, c.title) << "type " << c.type << " b " << c.b;
        EXPECT_EQ(divisor, c.divisor) << "type " << c.type << " b " << c.b;
        // Every produced title must stay shorter than kAxisTitleLength characters.
        EXPECT_LT(title.size(), static_cast<size_t>(kAxisTitleLength));
    }
}

TEST(CKAxisScale, SingleValueLabelsUseShortUnits) {
    for (const LabelCase& c : kSingleLabels) {
        std::wstring title;
        double divisor = 0;
        CKAxisScale::MakeLabel(c.type, c.a, title, divisor);
        EXPECT_EQ(title, c.title) << "type " << c.type << " x " << c.a;
        EXPECT_EQ(divisor, c.divisor);
    }
}

// Type 22 and -1 are outside the types MakeAxisLabel accepts. MakeLabel rejects kAxisRelativeFreq,
// which MakeAxisLabel accepts. Each failure must leave the title and the divisor as they were, so
// the type check runs before any output is written.
TEST(CKAxisScale, InvalidTypesFailAndLeaveTheTitle) {
    std::wstring title = L"kept";
    double divisor = 7;
    for (int type : {22, -1}) {
        CaughtError caught = CatchError([&] { CKAxisScale::MakeAxisLabel(type, 0, 1, title, divisor); });
        EXPECT_EQ(caught.message, L"Invalid axis type.");
        EXPECT_EQ(caught.stack, "CKAxisScale::MakeAxisLabel\n");
    }
    for (int type : {static_cast<int>(kAxisRelativeFreq), 22}) {
        CaughtError caught = CatchError([&] { CKAxisScale::MakeLabel(type, 1, title, divisor); });
        EXPECT_EQ(caught.message, L"Invalid axis type.");
        EXPECT_EQ(caught.stack, "CKAxisScale::MakeLabel\n");
    }
    EXPECT_EQ(title, L"kept");
    EXPECT_EQ(divisor, 7);
}

// The result keeps everything before the first '(', including the space in front of it. So "(a)
// (b)" leaves an empty string, and text without a bracket comes back whole. Up to 63 characters
// copy; 64 characters or a null pointer fail with the copy error.
TEST(CKAxisScale, StripUnitsCutsAtTheFirstBracket) {
    EXPECT_EQ(CKAxisScale::StripUnitsFromText(L"Magnitude (dBm)"), L"Magnitude ");
    EXPECT_EQ(CKAxisScale::StripUnitsFromText(L"Index"), L"Index");
    EXPECT_EQ(CKAxisScale::StripUnitsFromText(L"(a) (b)"), L"");
    std::wstring longest(63, L'x');
    EXPECT_EQ(CKAxisScale::StripUnitsFromText(longest.c_str()), longest);
    std::wstring tooLong(64, L'x');
    for (const wchar_t* text : {static_cast<const wchar_t*>(nullptr), tooLong.c_str()}) {
        CaughtError caught = CatchError([&] { CKAxisScale::StripUnitsFromText(text); });
        EXPECT_EQ(caught.message, L"Error copying string.");
        EXPECT_EQ(caught.stack, "CKAxisScale::StripUnitsFromText\n");
    }
}

// Each case gives a range, a tick count and the decimals expected.
TEST(CKAxisScale, DecimalsNeededForTickValues) {
    struct Case {
        double a;
        double b;
        int count;
        int decimals;
    };
    // Worked values: 0 to 1 with 11 ticks steps by 0.1, giving 1 decimal. 0 to 0.25 with 2 ticks
    // steps by 0.25, giving 2. 0 to 0.001 with 3 ticks steps by 0.0005, giving 4. A count of zero
    // or below, or equal ends, still gives the decimals of the values themselves, as 0.5 and
    // 1234.5 give 1. 0 to 1 with 4 ticks steps by 1/3 and expects 6. 0 to 0.0000123 expects 6 and
    // 0 to 1e-9 expects 0.
    const Case cases[] = {
        {0, 10, 11, 0},    {0, 1, 11, 1},    {0, 0.25, 2, 2},  {0, 0.0000123, 2, 6},  {0, 1e-9, 2, 0},
        {0, 0, 1, 0},      {0, 1, 0, 1},     {0, 1, -3, 1},    {-1, 1, 5, 1},         {0, 1000, 5, 0},
        {1e6, 2e6, 11, 0}, {0, 0.001, 3, 4}, {0.5, 0.5, 1, 1}, {-0.125, 0.125, 3, 3}, {1234.5, 1234.5, 1, 1},
        {0, 1, 4, 6},      {0, 1e300, 2, 0}, {0.1, 0.1, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CKAxisScale::GetNumDecimals(c.a, c.b, c.count), c.decimals)
            << c.a << " " << c.b << " " << c.count;
    }
}

// Tick texts keep the decimals they are given while neighbours read apart; where they would not, every text
// gets the fewest decimals that show the step between them. A zero never reads "-0.000".
TEST(CKAxisScale, TickTextsTellNeighboursApart) {
    struct Case {
        std::vector<double> values;
        int decimals;
        std::vector<std::wstring> texts;
    };
    // In the first row, three decimals would print "-0.000" and "0.000" for several neighbours, so
    // every text moves to four decimals, the fewest that show the 0.0003 step. In the 2.4 GHz row,
    // four decimals cannot separate values 0.0000002 apart, so all of them get seven.
    const Case cases[] = {
        // A noise trace of a few converter steps at three decimals: 0.000 twice and -0.000 before.
        {{-0.0018, -0.0015, -0.0012, -0.0009, -0.0006, -0.0003, -1e-19, 0.0003, 0.0006, 0.0009, 0.0012},
         3,
         {L"-0.0018", L"-0.0015", L"-0.0012", L"-0.0009", L"-0.0006", L"-0.0003", L"0.0000", L"0.0003",
          L"0.0006", L"0.0009", L"0.0012"}},
        // Apart already: kept, the sign of a zero dropped.
        {{-1e-19, 0.001, 0.002}, 3, {L"0.000", L"0.001", L"0.002"}},
        {{-0.0004, 0.0196}, 3, {L"0.000", L"0.020"}},
        {{0.0, 5.0, 10.0}, 0, {L"0", L"5", L"10"}},
        {{-2.0, 0.0, 2.0}, -3, {L"-2", L"0", L"2"}},
        // "-0.000" and "0.000" read as one value.
        {{-0.0004, 0.0004}, 3, {L"-0.0004", L"0.0004"}},
        // A 1 kHz span at 2.4 GHz in GHz, every fifth of it.
        {{2.3999995, 2.3999997, 2.3999999, 2.4000001, 2.4000003, 2.4000005},
         4,
         {L"2.3999995", L"2.3999997", L"2.3999999", L"2.4000001", L"2.4000003", L"2.4000005"}},
        // Limits a user set 0.0002 dB apart.
        {{-192.7561, -192.7560, -192.7559}, 3, {L"-192.7561", L"-192.7560", L"-192.7559"}},
        // Values no decimals tell apart end at the most there are.
        {{1.0, 1.0}, 2, {L"1.000000000000", L"1.000000000000"}},
        {{}, 3, {}},
    };
    for (const Case& c : cases) {
        // An empty vector of values returns an empty vector of texts. A negative decimals argument
        // prints like zero decimals, as the "-2", "0", "2" row expects.
        const std::vector<std::wstring> texts = CKAxisScale::MakeTickTexts(c.values, c.decimals);
        EXPECT_EQ(texts, c.texts) << c.values.size() << " values, first "
                                  << (c.values.empty() ? 0 : c.values[0]);
    }
}
