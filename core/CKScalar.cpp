#include "core/CKScalar.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <new>
#include <string>

#include "platform/Text.h"

namespace {

// std::round is exact: adding 0.5 first would move the largest value below one half, and odd integers just
// above the precision limit (2^23 in float, 2^52 in double), one step up.
template <typename Int, typename Real>
Int RoundSaturated(Real x) {
    if (std::isnan(x))
        return 0;
    const Real r = std::round(x);
    // Both limits are powers of two, so they are exact in Real; max() + 1 is the first value out of range.
    const Real upper = -static_cast<Real>(std::numeric_limits<Int>::min());
    if (r >= upper)
        return std::numeric_limits<Int>::max();
    if (r < static_cast<Real>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(r);
}

template <typename Out, typename Convert>
int CopyConverted(const void* text, Out* buffer, int bufferSize, Convert convert) {
    if (buffer == nullptr || bufferSize < 1)
        return 0;
    buffer[0] = 0;
    if (text == nullptr)
        return 0;
    try {
        const auto converted = convert();
        const size_t needed = converted.size() + 1;
        if (needed > static_cast<size_t>(bufferSize))
            return 0;
        std::memcpy(buffer, converted.c_str(), needed * sizeof(Out));
        return static_cast<int>(needed);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// The number the text holds, blanks around it allowed; overflow tells a number too large for a double, which
// strtod gives as an infinity, from an infinity typed as such, and textAfter a number that other text follows
// from a text that starts with no number.
bool ScanTypedNumber(const std::wstring& text, double* value, bool* overflow, bool* textAfter) {
    const wchar_t* start = text.c_str();
    wchar_t* end = nullptr;
    errno = 0;
    const double read = std::wcstod(start, &end);
    *overflow = errno == ERANGE && std::isinf(read);
    *textAfter = false;
    if (end == start)
        return false;
    for (const wchar_t* p = end; *p; ++p)
        if (!std::iswspace(static_cast<wint_t>(*p))) {
            *textAfter = true;
            return false;
        }
    *value = read;
    return true;
}

}  // namespace

bool ReadTypedNumber(const std::wstring& text, double* value, bool* textAfterNumber) {
    bool overflow = false, textAfter = false;
    const bool read = ScanTypedNumber(text, value, &overflow, &textAfter);
    if (textAfterNumber)
        *textAfterNumber = textAfter;
    return read;
}

bool ReadTypedInt(const std::wstring& text, int* value) {
    double read = 0.0;
    bool overflow = false, textAfter = false;
    if (!ScanTypedNumber(text, &read, &overflow, &textAfter) || std::isnan(read) ||
        (std::isinf(read) && !overflow))
        return false;
    // Both limits are powers of two or one less, exact enough in double: INT_MAX + 1.0 is the first value out
    // of range, and INT_MIN itself is in range.
    const double truncated = std::trunc(read);
    if (truncated >= static_cast<double>(INT_MAX) + 1.0)
        *value = INT_MAX;
    else if (truncated <= static_cast<double>(INT_MIN))
        *value = INT_MIN;
    else
        *value = static_cast<int>(truncated);
    return true;
}

int RoundToInt(float x) {
    return RoundSaturated<int>(x);
}

int RoundToUInt(double x) {
    return RoundSaturated<int>(x);
}

int64_t RoundToInt64(double x) {
    return RoundSaturated<int64_t>(x);
}

double WattsTodBm(double watts) {
    if (!(watts > 0.0))
        return kNoPowerdBm;
    return 10.0 * std::log10(watts) + 30.0;
}

float WattsTodBm(float watts) {
    return static_cast<float>(WattsTodBm(static_cast<double>(watts)));
}

float dBToRatio(float dB) {
    return static_cast<float>(std::pow(10.0, static_cast<double>(dB) / 20.0));
}

bool IsApproxEqual(float a, float b, float tolerance) {
    const float difference = std::fabs(a - b);
    return static_cast<double>(difference) <= static_cast<double>(tolerance);
}

bool IsApproxEqual(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance;
}

bool IsLessOrApproxEqual(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance || a < b;
}

int WideToUTF8(const wchar_t* text, char* buffer, int bufferSize) {
    return CopyConverted(text, buffer, bufferSize, [text] { return plat::ToUtf8(text); });
}

int AnsiToWide(const char* text, wchar_t* buffer, int bufferSize) {
    return CopyConverted(text, buffer, bufferSize, [text] { return plat::ToWide(text); });
}
