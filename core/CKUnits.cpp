/*
 * Writes values with physical units as text and serves the unit table behind the dialogs' units
 * button. Every table lookup checks the code first and falls back to null, 1 or 0. The formatters
 * choose a unit from the magnitude, divide by its factor, take the decimals from the scaled value
 * and build the text in a fixed-size TextBuilder, then copy what fits into the caller's buffer.
 */
#include "core/CKUnits.h"

#include <charconv>
#include <cmath>

namespace {

constexpr wchar_t kMicroSign = L'\u00B5';

struct UnitRow {
    const wchar_t* caption;
    const wchar_t* text;
    double multiplier;
    int command;
};

// Indexed by unit code; row 0 is unused.
const UnitRow kUnits[] = {
    {nullptr, nullptr, 1.0, 0},           {L"sec", L"sec", 1.0, 36200},
    {L"msec", L"msec", 1e-3, 36201},      {L"usec", L"\u00B5sec", 1e-6, 36202},
    {L"nsec", L"nsec", 1e-9, 36203},      {L"psec", L"psec", 1e-12, 36204},
    {L"Hz", L"Hz", 1.0, 36208},           {L"kHz", L"kHz", 1e3, 36207},
    {L"MHz", L"MHz", 1e6, 36206},         {L"GHz", L"GHz", 1e9, 36205},
    {L"sps", L"sps", 1.0, 36212},         {L"ksps", L"ksps", 1e3, 36211},
    {L"Msps", L"Msps", 1e6, 36210},       {L"Gsps", L"Gsps", 1e9, 36209},
    {L"sps", L"sps", 1.0, 36216},         {L"ksps", L"ksps", 1e3, 36215},
    {L"Msps", L"Msps", 1e6, 36214},       {L"Gsps", L"Gsps", 1e9, 36213},
    {L"Points", L"Points", 1.0, 36220},   {L"kPoints", L"kPoints", 1e3, 36219},
    {L"MPoints", L"MPoints", 1e6, 36218}, {L"GPoints", L"GPoints", 1e9, 36217},
};

// Codes 1 to 21; each table lookup tests this first, so row 0 and codes outside the table never
// index kUnits.
bool IsUnitCode(int unitCode) {
    return unitCode >= kUnitSec && unitCode <= kUnitGPoints;
}

// The code of the family's base unit (multiplier 1) and the family's number of units.
int FamilyBase(int unitCode) {
    // Relies on each family's codes being contiguous and the families in order; callers test
    // IsUnitCode first. For example 15 fails the first three tests and gives 14.
    if (unitCode <= kUnitPsec)
        return kUnitSec;
    if (unitCode <= kUnitGHz)
        return kUnitHz;
    if (unitCode <= kUnitGsps)
        return kUnitSps;
    if (unitCode <= kUnitGsps2)
        return kUnitSps2;
    return kUnitPoints;
}

// Steps of a thousand above the base unit for frequencies, rates and points; NaN gives the largest.
int KiloSteps(double magnitude) {
    if (magnitude < 1e3)
        return 0;
    if (magnitude < 1e6)
        return 1;
    if (magnitude < 1e9)
        return 2;
    return 3;
}

// Tested from the smallest unit up, so the first threshold above the magnitude wins: 3e-7 gives
// nsec. Zero gives psec, and NaN fails every test and gives sec.
int TimeUnit(double magnitude) {
    if (magnitude < 1e-9)
        return kUnitPsec;
    if (magnitude < 1e-6)
        return kUnitNsec;
    if (magnitude < 1e-3)
        return kUnitUsec;
    if (magnitude < 1.0)
        return kUnitMsec;
    return kUnitSec;
}

// A fixed-size text under construction; it never allocates and silently stops at its capacity.
// 400 characters hold "%.*lf" of any double with up to 15 decimals (at most 326), and a unit.
class TextBuilder {
public:
    void Append(const wchar_t* text) {
        for (; text != nullptr && *text != L'\0'; ++text)
            Put(*text);
    }
    // "%.*lf" in the "C" convention whatever the process locale.
    void AppendFixed(double value, int decimals) {
        // When the digits do not fit, to_chars reports an error and nothing is appended.
        char digits[kCapacity];
        const std::to_chars_result r =
            std::to_chars(digits, digits + sizeof(digits), value, std::chars_format::fixed, decimals);
        if (r.ec != std::errc())
            return;
        for (const char* p = digits; p != r.ptr; ++p)
            Put(static_cast<wchar_t>(*p));
    }
    // Copies what fits, always terminated.
    void CopyTo(wchar_t* buffer, int bufferSize) const {
        // Keeps one element for the terminator: 10 characters into a buffer of 5 copy 4. Needs a
        // bufferSize of at least 1, which CanWrite checks for the sized callers.
        int n = m_length < bufferSize - 1 ? m_length : bufferSize - 1;
        for (int i = 0; i < n; ++i)
            buffer[i] = m_text[i];
        buffer[n] = L'\0';
    }

private:
    static constexpr int kCapacity = 400;
    void Put(wchar_t c) {
        if (m_length < kCapacity)
            m_text[m_length++] = c;
    }
    wchar_t m_text[kCapacity];
    int m_length = 0;
};

bool CanWrite(const wchar_t* buffer, int bufferSize) {
    return buffer != nullptr && bufferSize >= 1;
}

// "%.*lf" of value / factor with the decimals that the scaled value needs, then a blank and the unit
// when there is one.
void WriteScaled(double value, double factor, const wchar_t* unit, wchar_t* buffer, int bufferSize) {
    // The decimals come from the scaled value: 2.5e6 Hz in MHz is 2.5, which needs 1 decimal,
    // giving "2.5 MHz".
    const double scaled = value / factor;
    TextBuilder text;
    text.AppendFixed(scaled, GetNumSignificantDecimals(scaled));
    if (unit != nullptr) {
        text.Append(L" ");
        text.Append(unit);
    }
    text.CopyTo(buffer, bufferSize);
}

}  // namespace

const wchar_t* GetUnitCaption(int unitCode) {
    return IsUnitCode(unitCode) ? kUnits[unitCode].caption : nullptr;
}

const wchar_t* GetUnitText(int unitCode) {
    return IsUnitCode(unitCode) ? kUnits[unitCode].text : nullptr;
}

double GetUnitMultiplier(int unitCode) {
    return IsUnitCode(unitCode) ? kUnits[unitCode].multiplier : 1.0;
}

int GetUnitCommand(int unitCode) {
    return IsUnitCode(unitCode) ? kUnits[unitCode].command : 0;
}

int GetUnitFromCommand(int command) {
    for (int code = kUnitSec; code <= kUnitGPoints; ++code) {
        if (kUnits[code].command == command)
            return code;
    }
    return 0;
}

// Time codes already run from sec to psec, largest first; the other families list base+3 down to
// base, so kUnitKHz gives 9, 8, 7, 6. codes needs room for five.
int GetUnitFamilyMenu(int unitCode, int* codes) {
    if (!IsUnitCode(unitCode) || codes == nullptr)
        return 0;
    const int base = FamilyBase(unitCode);
    if (base == kUnitSec) {
        for (int i = 0; i < 5; ++i)
            codes[i] = kUnitSec + i;
        return 5;
    }
    for (int i = 0; i < 4; ++i)
        codes[i] = base + 3 - i;
    return 4;
}

int GetAutoUnits(int unitCode, double value) {
    if (!IsUnitCode(unitCode))
        return unitCode;
    const double magnitude = std::fabs(value);
    const int base = FamilyBase(unitCode);
    // The other families rise from their base in steps of a thousand: 2.5e6 with kUnitKsps2 gives
    // 14 plus 2, kUnitMsps2. Time codes fall as the unit grows, hence TimeUnit.
    return base == kUnitSec ? TimeUnit(magnitude) : base + KiloSteps(magnitude);
}

int GetNumSignificantDecimals(double x) {
    x = std::fabs(x);
    // The integer conversions below are defined for finite values only.
    if (!std::isfinite(x) || x <= 1e-5)
        return 0;
    // b is the exponent of the leading digit; the 1e-5 nudges keep an exact power of ten whose
    // logarithm comes out slightly off on the right side of the truncation.
    int b = static_cast<int>(x >= 1.0 ? std::log10(x) + 1e-5 : std::log10(x) - 1e-5);
    int i = -b;
    // Each pass shifts x so the digit at 10^b becomes the last integer digit, and stops once the
    // quotient is whole within a millionth; i counts the decimals, capped at 4. For 1234.5, b runs
    // from 3 to -1 and i ends at 1; for 0.05, i ends at 2.
    while (i < 4) {
        const double e = x / std::pow(10.0, b);
        // A zero integer part gives an infinite quotient, which keeps the loop going.
        if (std::fabs(e / std::trunc(e + 1e-5) - 1.0) < 1e-6)
            break;
        --b;
        ++i;
    }
    return i < 0 ? 0 : i;
}

void FormatValueInUnits(double value, int unitCode, wchar_t* buffer, int bufferSize) {
    if (!CanWrite(buffer, bufferSize))
        return;
    WriteScaled(value, GetUnitMultiplier(unitCode), nullptr, buffer, bufferSize);
}

void FormatTimeWithUnits(double seconds, wchar_t* buffer) {
    if (buffer == nullptr)
        return;
    // Zero would otherwise take psec and be written "0 psec".
    if (seconds == 0.0) {
        TextBuilder text;
        text.Append(L"0.0 sec");
        text.CopyTo(buffer, kUnitTextBufferSize);
        return;
    }
    const int unitCode = GetAutoUnits(kUnitSec, seconds);
    WriteScaled(seconds, GetUnitMultiplier(unitCode), GetUnitText(unitCode), buffer, kUnitTextBufferSize);
}

void FormatFrequencyWithUnits(double hz, wchar_t* buffer, int bufferSize) {
    if (!CanWrite(buffer, bufferSize))
        return;
    const int unitCode = GetAutoUnits(kUnitHz, hz);
    WriteScaled(hz, GetUnitMultiplier(unitCode), GetUnitText(unitCode), buffer, bufferSize);
}

void FormatFrequencyWithResolution(double hz, wchar_t* buffer, int bufferSize, double resolution) {
    if (!CanWrite(buffer, bufferSize))
        return;
    const int unitCode = GetAutoUnits(kUnitHz, hz);
    const double multiplier = GetUnitMultiplier(unitCode);
    // A resolution of 0 would ask for infinitely many decimals; more than 15 show nothing of a double.
    const double wanted = std::trunc(std::log10(multiplier / std::fabs(resolution)) + 0.01);
    // The decimal count: for 2.4e9 Hz in GHz with a resolution of 1e3, log10(1e6) gives 6. The
    // 0.01 keeps an exact power of ten from truncating one short; a resolution above the
    // multiplier gives a negative count, so 0.
    int decimals = 0;
    if (std::isfinite(wanted) && wanted > 0.0)
        decimals = wanted > 15.0 ? 15 : static_cast<int>(wanted);
    TextBuilder text;
    text.AppendFixed(hz / multiplier, decimals);
    text.Append(L" ");
    text.Append(GetUnitText(unitCode));
    text.CopyTo(buffer, bufferSize);
}

void FormatWithEngPrefix(double x, wchar_t* buffer) {
    if (buffer == nullptr)
        return;
    static const wchar_t kMicro[] = {kMicroSign, L'\0'};
    struct Prefix {
        double below;
        double factor;
        const wchar_t* text;
    };
    static const Prefix kPrefixes[] = {{1e-9, 1e-12, L"p"}, {1e-6, 1e-9, L"n"}, {1e-3, 1e-6, kMicro},
                                       {1.0, 1e-3, L"m"},   {1e3, 1.0, L""},    {1e6, 1e3, L"k"},
                                       {1e9, 1e6, L"M"}};
    const double magnitude = std::fabs(x);
    double factor = 1e9;
    const wchar_t* prefix = L"G";
    // Thresholds rise through the table, so the first above the magnitude picks the prefix: 4.7e-5
    // gives factor 1e-6, written as 47, a blank and the micro sign. Magnitudes from 1e9 up, and
    // NaN, keep G.
    for (const Prefix& p : kPrefixes) {
        if (magnitude < p.below) {
            factor = p.factor;
            prefix = p.text;
            break;
        }
    }
    WriteScaled(x, factor, prefix, buffer, kUnitTextBufferSize);
}
