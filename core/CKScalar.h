// Scalar helpers shared by the signal processing, the transceiver settings, the IIO code and the dialogs:
// rounding half away from zero, power and level conversions, comparisons within a tolerance, the reading of
// numbers typed into dialog fields, and the conversions between wide text and the narrow (UTF-8) text that
// the IIO library takes and returns. None keeps state or throws.
#pragma once

#include <cstdint>
#include <string>

// Half away from zero (2.5 gives 3, -2.5 gives -3). The result is exact for every input; a value beyond the
// result's range saturates at its smallest or largest value, and NaN gives 0.
int RoundToInt(float x);
// Signed on purpose: callers clamp or test the negative results they get for negative x.
int RoundToUInt(double x);
int64_t RoundToInt64(double x);

// A number typed into a dialog field, read as wcstod reads it: leading blanks are skipped, and anything
// but blanks after the number refuses the text, as does a text that starts with no number. A unit typed
// after the number ("2500 MHz" in a field whose unit is a button showing GHz, "2 km" in a field in metres)
// would otherwise give a number the user did not mean. false leaves the value as it was. textAfterNumber,
// when given, tells the two refusals apart for a dialog that treats them differently: true for a number that
// other text follows, false for a text that starts with no number (and for a number read).
bool ReadTypedNumber(const std::wstring& text, double* value, bool* textAfterNumber = nullptr);
// The same number as an int: toward zero (as "%d" takes "2.7"), and a number beyond the int's range
// saturates at its smallest or largest value (1e20 is the largest int), so that the receiver's own limits
// apply; false too for "inf" or "nan" typed as such.
bool ReadTypedInt(const std::wstring& text, int* value);

// The level that stands for no power at all: a logarithm would give minus infinity, which no reading,
// axis or text can use.
constexpr float kNoPowerdBm = -200.0f;
// 10 log10(watts) + 30; kNoPowerdBm for 0 W, negative powers and NaN. The float form computes in double
// and narrows the result.
double WattsTodBm(double watts);
float WattsTodBm(float watts);
// The amplitude ratio 10^(dB / 20).
float dBToRatio(float dB);

// Closed interval: a difference equal to the tolerance counts as equal; NaN compares false.
bool IsApproxEqual(float a, float b, float tolerance);
bool IsApproxEqual(double a, double b, double tolerance);
bool IsLessOrApproxEqual(double a, double b, double tolerance);

// Convert the whole text including its terminating zero into the caller's buffer. They return the number of
// bytes (characters) written, terminator included, or 0 when the text is null or does not fit; on failure
// a buffer of at least one element is left holding the empty text. Invalid input becomes U+FFFD.
int WideToUTF8(const wchar_t* text, char* buffer, int bufferSize);
int AnsiToWide(const char* text, wchar_t* buffer, int bufferSize);
