// Text scanning shared by the IQ header and text readers: whole lines whatever their length, numbers in
// the "C" numeric locale whatever the process locale, and the "value after a key" rule of the headers.
// A sample must be finite: a line whose numbers read as nan or inf is not a sample line.
#pragma once

#include <cstdio>
#include <string>

struct CKDateTime;

namespace ckiqio {

// Lines longer than this are consumed but read as empty: no header or sample line comes near it, and
// keeping them whole would let one line of a damaged file claim any amount of memory.
constexpr std::size_t kMaxLineBytes = 65536;

// The next line without its line end ("\n", "\r\n"); false at the end of the file when nothing is left.
// A read that fails (EIO from a bad sector, a network file system that drops) is not the end of the file:
// it raises readError, and the line read up to the failure is dropped.
bool ReadLine(FILE* file, std::string& line, const char* readError);

// A number at p (after blanks) in the "C" locale; advances p past it. False when none is there. The value
// may be nan or infinite: the caller decides whether that is an invalid value or an absent one.
bool ParseDouble(const char*& p, double& value);
// A sample value: a number at p that is finite as a float ("1e39", "inf" and "nan" are not); advances p
// past the number either way.
bool ParseFloat(const char*& p, float& value);

// A header value that is not required: its value when it was found and is finite, else 0 (absent).
double OptionalValue(bool found, double value);

// A sample rate a reader can use: above 0, finite and not subnormal, so that the time of one sample,
// 1 / rate, is finite too. Every reader refuses a rate that fails this as it refuses a rate of 0.
bool IsValidRate(double rate);

// The value of a header key: the number that starts at the first digit, sign or point after the first
// occurrence of key in line. False when the key is absent or no number follows it.
bool ValueAfterKey(const std::string& line, const char* key, double& value);
// The same within the key's tag: the number must start before the first '}' after the key, so an empty
// tag never takes the value of the tag after it.
bool ValueAfterKeyInTag(const std::string& line, const char* key, double& value);

// The sample-line rules: two finite numbers (I, Q) or three (time, I, Q) at the start of the line, each
// after optional blanks; what follows them is ignored. I and Q are read by ParseFloat.
bool ParseIQ(const std::string& line, float& i, float& q);
bool ParseTimeIQ(const std::string& line, double& t, float& i, float& q);
bool ParseOne(const std::string& line, float& value);

// A wall-clock time written year-month-day<dateEnd>hour:minute:seconds, read from the first digit of text
// on: the three date parts up to '-', '-' and dateEnd, then from the next digit hour and minute up to
// ':', then from the next digit the seconds. Each part of at most 63 characters; the result must be a
// valid date, hour 0-23, minute 0-59 and finite seconds from 0 to below 61. False (time unchanged)
// otherwise.
bool ParseDateTimeText(const std::string& text, char dateEnd, CKDateTime* time);

// Commas read as blanks.
void CommasToBlanks(std::string& line);

// printf into a string in the "C" numeric locale.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ckiqio
