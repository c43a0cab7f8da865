/*
 * Reads text files line by line and pulls numbers, header values and wall-clock times out of the
 * lines, parsing every number through strtod_l with the handle from CKCNumericLocale::Handle(), so
 * the process locale never changes how a number reads. ReadLine supplies each line and the parsers
 * work on it. The parsers move a shared cursor p past each number, so reading two or three values
 * in turn is just repeated calls on the same pointer. FormatC writes numbers out while a
 * CKCNumericLocale object is held.
 */
#include "iqfiles/CKIQTextScan.h"

#include "core/CKCNumericLocale.h"

#include <locale.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/CKDate.h"
#include "core/CKError.h"

namespace ckiqio {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

// Bytes past kMaxLineBytes are still consumed up to the newline, so the next call starts on the
// next line. A bare "\n" returns true with an empty line.
bool ReadLine(FILE* file, std::string& line, const char* readError) {
    line.clear();
    bool any = false;
    bool tooLong = false;
    int c;
    // Unlocked reads: a file is read by one thread, and text recordings can hold millions of lines.
    while ((c = getc_unlocked(file)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        if (line.size() < kMaxLineBytes)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
    // getc_unlocked returns EOF for a failure as well as for the end, so ferror tells the two
    // apart.
    if (c == EOF && std::ferror(file)) {
        line.clear();
        throw new CKError(readError);
    }
    // An over-long line still counts as a line, because any stays true, but it comes back empty.
    if (tooLong)
        line.clear();
    else if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

bool ParseDouble(const char*& p, double& value) {
    while (IsBlank(*p))
        ++p;
    char* end = nullptr;
    const double v = strtod_l(p, &end, CKCNumericLocale::Handle());
    // On failure p has still been moved past the leading blanks.
    if (end == p)
        return false;
    value = v;
    p = end;
    return true;
}

bool ParseFloat(const char*& p, float& value) {
    double v = 0.0;
    if (!ParseDouble(p, v))
        return false;
    // A double beyond float range, such as 1e39, becomes infinite here and is then refused.
    const auto f = static_cast<float>(v);
    if (!std::isfinite(f))
        return false;
    value = f;
    return true;
}

double OptionalValue(bool found, double value) {
    return found && std::isfinite(value) ? value : 0.0;
}

bool IsValidRate(double rate) {
    // A normal number is finite and at least DBL_MIN, whose reciprocal is below DBL_MAX.
    return rate > 0.0 && std::isnormal(rate);
}

bool ValueAfterKey(const std::string& line, const char* key, double& value) {
    const std::size_t at = line.find(key);
    if (at == std::string::npos)
        return false;
    // Any text between the key and the number is skipped, letters included: with key "Rate", "Rate
    // kHz 5" gives 5.
    const std::size_t from = line.find_first_of("0123456789+-.", at + std::strlen(key));
    if (from == std::string::npos)
        return false;
    const char* p = line.c_str() + from;
    return ParseDouble(p, value);
}

bool ValueAfterKeyInTag(const std::string& line, const char* key, double& value) {
    const std::size_t at = line.find(key);
    if (at == std::string::npos)
        return false;
    const std::size_t from = line.find_first_of("0123456789+-.", at + std::strlen(key));
    // The search starts at the key. With key "Rate", "{Rate}{Span 3}" finds '3' after the '}' and
    // gives false.
    const std::size_t close = line.find('}', at);
    if (from == std::string::npos || (close != std::string::npos && from > close))
        return false;
    const char* p = line.c_str() + from;
    return ParseDouble(p, value);
}

bool ParseIQ(const std::string& line, float& i, float& q) {
    const char* p = line.c_str();
    float a = 0.0f;
    float b = 0.0f;
    if (!(ParseFloat(p, a) && ParseFloat(p, b)))
        return false;
    i = a;
    q = b;
    return true;
}

bool ParseTimeIQ(const std::string& line, double& t, float& i, float& q) {
    const char* p = line.c_str();
    double a = 0.0;
    float b = 0.0f;
    float c = 0.0f;
    // The time is checked for finiteness here because ParseDouble accepts nan and inf. The outputs
    // are written only when all three numbers pass.
    if (!(ParseDouble(p, a) && std::isfinite(a) && ParseFloat(p, b) && ParseFloat(p, c)))
        return false;
    t = a;
    i = b;
    q = c;
    return true;
}

bool ParseOne(const std::string& line, float& value) {
    const char* p = line.c_str();
    return ParseFloat(p, value);
}

namespace {

// The text from pos up to (not including) the next stop character; false when there is none or the piece
// is longer than 63 characters.
bool Piece(const std::string& text, std::size_t& pos, char stop, std::string& piece) {
    const std::size_t end = text.find(stop, pos);
    if (end == std::string::npos || end - pos > 63)
        return false;
    piece = text.substr(pos, end - pos);
    pos = end + 1;
    return true;
}

// An int at the start of piece (after blanks), in range; trailing text is ignored.
bool PieceInt(const std::string& piece, int& value) {
    const char* p = piece.c_str();
    while (IsBlank(*p))
        ++p;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(p, &end, 10);
    // strtol returns a long, which can be wider than int, so both the int range and ERANGE are
    // checked.
    if (end == p || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool SkipToDigit(const std::string& text, std::size_t& pos) {
    pos = text.find_first_of("0123456789", pos);
    return pos != std::string::npos;
}

}  // namespace

// Each part is read by strtol, so " 05" and "5x" both read as 5. For the layout
// YYYY-MM-DD<dateEnd>hh:mm:ss.s, any text between dateEnd and the hour is skipped.
bool ParseDateTimeText(const std::string& text, char dateEnd, CKDateTime* time) {
    std::size_t pos = 0;
    if (!time || !SkipToDigit(text, pos))
        return false;
    std::string piece;
    CKDateTime t;
    if (!(Piece(text, pos, '-', piece) && PieceInt(piece, t.date.year)))
        return false;
    if (!(Piece(text, pos, '-', piece) && PieceInt(piece, t.date.month)))
        return false;
    if (!(Piece(text, pos, dateEnd, piece) && PieceInt(piece, t.date.day)))
        return false;
    if (!(SkipToDigit(text, pos) && Piece(text, pos, ':', piece) && PieceInt(piece, t.hour)))
        return false;
    if (!(Piece(text, pos, ':', piece) && PieceInt(piece, t.minute)))
        return false;
    // The seconds must start with a digit, so a sign before them ends the parse.
    if (!SkipToDigit(text, pos))
        return false;
    const char* p = text.c_str() + pos;
    if (!ParseDouble(p, t.seconds))
        return false;
    // A limit of below 61 lets a leap second of 60.x pass.
    const bool valid = t.date.IsValid() && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
                       std::isfinite(t.seconds) && t.seconds >= 0.0 && t.seconds < 61.0;
    if (!valid)
        return false;
    *time = t;
    return true;
}

void CommasToBlanks(std::string& line) {
    for (char& c : line) {
        if (c == ',')
            c = ' ';
    }
}

std::string FormatC(const char* format, ...) {
    CKCNumericLocale cLocale;
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf consumes args, and a va_list cannot be reused, so the second pass needs
    // this copy.
    va_copy(again, args);
    // A null buffer of size 0 only measures the output. A negative result or 0 leaves text empty.
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (size > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        // Only size characters are taken, which leaves out the terminator vsnprintf added.
        text.assign(buffer.data(), static_cast<std::size_t>(size));
    }
    va_end(again);
    return text;
}

}  // namespace ckiqio
