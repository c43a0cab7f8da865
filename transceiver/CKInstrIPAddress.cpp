/*
 * Checks address and port texts by hand, digit by digit, without any library parsing.
 * IsValidInstrIPAddress walks four fields and an optional port through ReadField.
 * GetInstrIPAddressPort validates first, and only then looks for the colon.
 */
#include "transceiver/CKInstrIPAddress.h"

#include <cwchar>

namespace {

// Reads a decimal field of 1 to maxDigits digits without a leading zero; false when there is none or it
// exceeds maximum.
bool ReadField(const wchar_t*& p, int maxDigits, long maximum, long* value) {
    long v = 0;
    int digits = 0;
    const wchar_t* start = p;
    while (*p >= L'0' && *p <= L'9') {
        if (++digits > maxDigits)
            return false;
        v = v * 10 + (*p - L'0');
        ++p;
    }
    // "0" is accepted while "01" and "256" are rejected. A fourth digit, as in "1234", fails
    // inside the loop before v can grow.
    if (digits == 0 || (digits > 1 && *start == L'0') || v > maximum)
        return false;
    *value = v;
    return true;
}

}  // namespace

bool IsValidInstrIPAddress(const wchar_t* text) {
    if (!text)
        return false;
    const wchar_t* p = text;
    long value = 0;
    for (int field = 0; field < 4; ++field) {
        if (field > 0 && *p++ != L'.')
            return false;
        if (!ReadField(p, 3, 255, &value))
            return false;
    }
    if (*p == L':') {
        ++p;
        if (!ReadField(p, 5, 65535, &value) || value < 1)
            return false;
    }
    return *p == L'\0';
}

std::wstring GetInstrIPAddressPort(const wchar_t* text) {
    if (!IsValidInstrIPAddress(text))
        return {};
    const wchar_t* colon = std::wcschr(text, L':');
    // In a valid address the only colon is the one before the port, since the fields hold only
    // digits and dots.
    return colon ? std::wstring(colon) : std::wstring();
}

bool ReadInstrIPPort(const std::wstring& text, int* port) {
    const size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return false;
    const size_t last = text.find_last_not_of(L" \t");
    long value = 0;
    // Leading zeros are allowed here, so " 0080 " gives 80. The check after each digit keeps the
    // value from growing past 65535.
    for (size_t i = first; i <= last; ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        value = value * 10 + (text[i] - L'0');
        if (value > 65535)
            return false;
    }
    if (value < 1)
        return false;
    *port = static_cast<int>(value);
    return true;
}
