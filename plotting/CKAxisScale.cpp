/*
 * Picks an axis title and the divisor that scales values into its unit by looking the axis type up
 * in fixed tables, with the unit chosen from the magnitudes of the range's ends. Both label
 * functions share FindUnit and report failures as thrown CKError pointers, which each function
 * tags with its name and rethrows. GetNumDecimals and MakeTickTexts decide how many decimals tick
 * values get, the first from the values alone, the second by printing until neighbouring texts
 * differ.
 */
#include "plotting/CKAxisScale.h"

#include "core/CKError.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <new>

namespace {

// A title together with the factor that a value in base units is divided by to read in that unit.
struct Unit {
    const wchar_t* title;
    double divisor;
};

const Unit kTimeUnits[] = {{L"Time (psec)", 1e-12},
                           {L"Time (nsec)", 1e-9},
                           {L"Time (microsec)", 1e-6},
                           {L"Time (msec)", 1e-3},
                           {L"Time (sec)", 1.0}};
const Unit kGroupDelayUnits[] = {{L"Group Delay (psec)", 1e-12},
                                 {L"Group Delay (nsec)", 1e-9},
                                 {L"Group Delay (microsec)", 1e-6},
                                 {L"Group Delay (msec)", 1e-3},
                                 {L"Group Delay (sec)", 1.0}};
const Unit kFrequencyUnits[] = {{L"Frequency (Hz)", 1.0},
                                {L"Frequency (kHz)", 1e3},
                                {L"Frequency (MHz)", 1e6},
                                {L"Frequency (GHz)", 1e9}};
const Unit kRelativeFreqUnits[] = {{L"Relative Freq (Hz)", 1.0},
                                   {L"Relative Freq (kHz)", 1e3},
                                   {L"Relative Freq (MHz)", 1e6},
                                   {L"Relative Freq (GHz)", 1e9}};
const Unit kLengthUnits[] = {{L"Length (micrometers)", 1e-6},
                             {L"Length (millimeters)", 1e-3},
                             {L"Length (centimeters)", 1e-2},
                             {L"Length (meters)", 1.0},
                             {L"Length (kilometers)", 1e3}};
const Unit kShortLengthUnits[] = {{L"Length (microns)", 1e-6},
                                  {L"Length (mm)", 1e-3},
                                  {L"Length (cm)", 1e-2},
                                  {L"Length (m)", 1.0},
                                  {L"Length (km)", 1e3}};
const Unit kRangeUnits[] = {{L"Range (meters)", 1.0}, {L"Range (kilometers)", 1e3}};
const Unit kShortRangeUnits[] = {{L"Range (m)", 1.0}, {L"Range (km)", 1e3}};

// Types 6 to 21, one title each with divisor 1.
const wchar_t* const kPlainTitles[] = {L"Angle (deg)",
                                       L"I",
                                       L"Q",
                                       L"Real",
                                       L"Imaginary",
                                       L"Amplitude",
                                       L"Magnitude",
                                       L"Magnitude (dB)",
                                       L"Magnitude (dBm)",
                                       L"Phase (deg)",
                                       L"Phase (deg)",
                                       L"Subcarrier",
                                       L"EVM (%)",
                                       L"Percent Time (%)",
                                       L"Power Above Average (dB)",
                                       L"Index"};

// The first unit whose limit both magnitudes lie below; the last unit when there is none.
int ChooseUnit(double A, double B, const double* limits, int numLimits) {
    // The limits rise, so the first one that both values clear is the smallest unit holding both.
    // For example, time magnitudes 5e-7 and 2e-6 fail 1e-9 and 1e-6 (2e-6 is not below it) and
    // pass 1e-3, giving index 2: Time (microsec) with divisor 1e-6.
    for (int i = 0; i < numLimits; i++) {
        if (A < limits[i] && B < limits[i]) {
            return i;
        }
    }
    // numLimits is one past the last limit but still a valid index, because every unit table has
    // one entry more than its limit table.
    return numLimits;
}

// The unit for the type and the magnitudes; false for a type outside the table.
bool FindUnit(int type, double A, double B, bool shortTitles, Unit& unit) {
    static const double kTimeLimits[] = {1e-9, 1e-6, 1e-3, 1.0};
    static const double kFrequencyLimits[] = {1e3, 1e6, 1e9};
    static const double kLengthLimits[] = {0.001, 0.01, 1.0, 1000.0};
    static const double kRangeLimits[] = {1000.0};
    switch (type) {
        case kAxisTime:
            unit = kTimeUnits[ChooseUnit(A, B, kTimeLimits, 4)];
            return true;
        case kAxisGroupDelay:
            unit = kGroupDelayUnits[ChooseUnit(A, B, kTimeLimits, 4)];
            return true;
        case kAxisFrequency:
            unit = kFrequencyUnits[ChooseUnit(A, B, kFrequencyLimits, 3)];
            return true;
        case kAxisRelativeFreq:
            unit = kRelativeFreqUnits[ChooseUnit(A, B, kFrequencyLimits, 3)];
            return true;
        case kAxisLength:
            unit = (shortTitles ? kShortLengthUnits : kLengthUnits)[ChooseUnit(A, B, kLengthLimits, 4)];
            return true;
        case kAxisRange:
            unit = (shortTitles ? kShortRangeUnits : kRangeUnits)[ChooseUnit(A, B, kRangeLimits, 1)];
            return true;
        default:
            // Types 6 to 21 index kPlainTitles from 0; negative types and types of 22 or more
            // fail.
            if (type > kAxisRange && type < kNumAxisTypes) {
                unit = {kPlainTitles[type - kAxisAngle], 1.0};
                return true;
            }
            return false;
    }
}

void StoreTitle(const wchar_t* text, std::wstring& title) {
    try {
        title = text;
    } catch (const std::bad_alloc&) {
        // An allocation failure becomes a CKError pointer, so the callers' CKError handlers add
        // their names and rethrow it.
        throw new CKError("Error allocating memory.");
    }
}

// "%.*f" of the value; a zero printed with a sign ("-0.000", from a value just below zero) loses it.
std::wstring TickText(double value, int decimals) {
    char buffer[400];
    // snprintf returns the length it would have written; the slice below keeps that length within
    // the buffer and takes nothing on an encoding error.
    const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text(buffer, n < 0 ? 0 : std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
    // For example, -0.0004 with 3 decimals prints as -0.000 and becomes 0.000; the minus is
    // dropped only when nothing but zeros and points follows it.
    if (!text.empty() && text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
    return std::wstring(text.begin(), text.end());
}

}  // namespace

void CKAxisScale::MakeAxisLabel(int type, double a, double b, std::wstring& title, double& divisor) {
    try {
        Unit unit{};
        // The unit is picked from the absolute ends, so a range from -2e6 to 5e5 Hz fails the 1e3
        // and 1e6 limits and reads in MHz.
        if (!FindUnit(type, std::fabs(a), std::fabs(b), false, unit)) {
            throw new CKError("Invalid axis type.");
        }
        StoreTitle(unit.title, title);
        divisor = unit.divisor;
    } catch (CKError* e) {
        e->AddToCallStack("CKAxisScale::MakeAxisLabel");
        throw;
    }
}

void CKAxisScale::MakeLabel(int type, double x, std::wstring& title, double& divisor) {
    try {
        Unit unit{};
        // Relative frequency is refused here even though FindUnit knows it. Both magnitudes are
        // |x|, so the unit fits that single value.
        if (type == kAxisRelativeFreq || !FindUnit(type, std::fabs(x), std::fabs(x), true, unit)) {
            throw new CKError("Invalid axis type.");
        }
        StoreTitle(unit.title, title);
        divisor = unit.divisor;
    } catch (CKError* e) {
        e->AddToCallStack("CKAxisScale::MakeLabel");
        throw;
    }
}

std::wstring CKAxisScale::StripUnitsFromText(const wchar_t* text) {
    try {
        // The length check comes before any search, so an over-long text is refused even when it
        // has a bracket.
        if (text == nullptr || std::wcslen(text) >= static_cast<size_t>(kStripUnitsLength)) {
            throw new CKError("Error copying string.");
        }
        const wchar_t* bracket = std::wcschr(text, L'(');
        try {
            // For example, Time (msec) gives Time with its trailing space, and a text without a
            // bracket is returned whole.
            return bracket == nullptr ? std::wstring(text) : std::wstring(text, bracket);
        } catch (const std::bad_alloc&) {
            throw new CKError(kErrorAllocation);
        }
    } catch (CKError* e) {
        e->AddToCallStack("CKAxisScale::StripUnitsFromText");
        throw;
    }
}

int CKAxisScale::GetNumDecimals(double a, double b, int count) {
    const int kMaxDecimals = 6;
    if (count <= 0) {
        return 1;
    }
    double step = count == 1 ? 0.0 : (b - a) / (count - 1);
    int most = 0;
    for (int i = 0; i < count; i++) {
        double v = std::fabs(a + i * step);
        // Values up to 1e-5 count as zero; values that are not finite have no decimals to show.
        if (!(v > 1e-5) || !std::isfinite(v)) {
            continue;
        }
        double lg = std::log10(v);
        // This is the exponent of v's leading digit, truncated toward zero: 1234 gives 3, while
        // 0.25 gives 0, so its mantissa starts below 1. The 1e-5 nudges keep exact powers of ten
        // from falling one short.
        int e = static_cast<int>(v >= 1.0 ? lg + 1e-5 : lg - 1e-5);
        int j = -e;
        double m = v / std::pow(10.0, e);
        // Each pass shifts one digit left until the mantissa is whole. For 0, 0.25, 0.5, 0.75, 1
        // (count 5), 0.25 goes 0.25, 2.5, 25 and needs 2, and 1 needs 0, so the answer is 2.
        while (j < kMaxDecimals) {
            double whole = std::trunc(m + 1e-5);
            // A mantissa below 1 has no whole part to compare with: it always needs another digit.
            if (whole != 0.0 && std::fabs(m / whole - 1.0) < 1e-8) {
                break;
            }
            e--;
            j++;
            m = v / std::pow(10.0, e);
        }
        // j stays negative for round values such as 1000 (e 3, j -3), which most, starting at 0,
        // ignores.
        if (j > most) {
            most = j;
        }
    }
    return most < kMaxDecimals ? most : kMaxDecimals;
}

std::vector<std::wstring> CKAxisScale::MakeTickTexts(const std::vector<double>& values, int decimals) {
    std::vector<std::wstring> texts(values.size());
    // Starts at the given decimals clamped to 0..12 and adds one per pass. For example, 10, 10.2
    // and 10.4 with 0 decimals all read 10, so the next pass gives 10.0, 10.2 and 10.4.
    for (int d = std::clamp(decimals, 0, kMaxTickDecimals);; ++d) {
        for (size_t i = 0; i < values.size(); ++i)
            texts[i] = TickText(values[i], d);
        // Ticks lie a step apart: the decimals must be fine enough to show that step.
        bool apart = true;
        // Only neighbours are compared, so an empty or one-value list counts as apart at once.
        for (size_t i = 1; i < texts.size() && apart; ++i)
            apart = texts[i] != texts[i - 1];
        if (apart || d >= kMaxTickDecimals)
            return texts;
    }
}
