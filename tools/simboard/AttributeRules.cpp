/*
 * Checks a written attribute text the way a driver would and produces the text that reads back.
 * AcceptAttributeValue trims the write, then dispatches on the attribute kind to the boolean,
 * real, integer, choice, text or profile rule. Numbers go through std::from_chars and
 * std::to_chars, so the process locale never alters them. ParseFilterConfig separately walks a
 * filter text line by line and fills a FilterConfig only when the whole text passes. Failures are
 * negative errno values.
 */
#include "tools/simboard/AttributeRules.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace simboard {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Splits on blanks and on extraSeparator, and runs of separators yield no empty words: "1, 2" with
// ',' gives "1" and "2". The default ' ' adds nothing to the blanks.
std::vector<std::string_view> SplitWords(std::string_view text, char extraSeparator = ' ') {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (IsBlank(text[i]) || text[i] == extraSeparator)) {
            ++i;
        }
        std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i]) && text[i] != extraSeparator) {
            ++i;
        }
        if (i > start) {
            words.push_back(text.substr(start, i - start));
        }
    }
    return words;
}

// Only the first one or two characters are examined, so "yes" and "Yellow" store 1 and "off"
// stores 0. A lone "o" is refused.
int AcceptBoolean(std::string_view text, std::string* stored) {
    if (text.empty()) {
        return -EINVAL;
    }
    char c = text[0];
    char next = text.size() > 1 ? text[1] : '\0';
    if (c == 'y' || c == 'Y' || c == '1' || ((c == 'o' || c == 'O') && (next == 'n' || next == 'N'))) {
        *stored = "1";
        return 0;
    }
    if (c == 'n' || c == 'N' || c == '0' || ((c == 'o' || c == 'O') && (next == 'f' || next == 'F'))) {
        *stored = "0";
        return 0;
    }
    return -EINVAL;
}

int AcceptReal(const AttrInfo& info, std::string_view text, std::string* stored) {
    double value = 0.0;
    if (!ParseReal(text, &value) || value < info.minimum || value > info.maximum) {
        return -EINVAL;
    }
    // Without the small bias, 0.15 / 0.05 comes out just under 3 and truncates to 2. As a worked
    // case, -10.07 at a 0.05 step gives -201.4 steps, truncated to -201 and stored as "-10.050000"
    // plus the unit.
    if (info.step > 0.0) {
        // The driver keeps whole steps, dropping the remainder toward zero.
        double steps = value / info.step;
        steps = std::trunc(steps + (steps >= 0.0 ? 1e-9 : -1e-9));
        value = steps * info.step;
    }
    *stored = FormatReal(value) + info.unit;
    return 0;
}

}  // namespace

std::string_view TrimValue(std::string_view written) {
    // Everything from the first NUL on is dropped before trimming, so "7\0junk" reads as "7".
    std::size_t nul = written.find('\0');
    if (nul != std::string_view::npos) {
        written = written.substr(0, nul);
    }
    while (!written.empty() && IsBlank(written.back())) {
        written.remove_suffix(1);
    }
    while (!written.empty() && IsBlank(written.front())) {
        written.remove_prefix(1);
    }
    return written;
}

bool ParseInteger(std::string_view text, long long* value) {
    // from_chars takes no leading '+', so it is stripped here. Out-of-range values, partial
    // numbers such as "12a" and an empty text all give false.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && ptr == end;
}

bool ParseReal(std::string_view text, double* value) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *value, std::chars_format::general);
    // from_chars also accepts "inf" and "nan", which the isfinite test refuses.
    return ec == std::errc() && ptr == end && std::isfinite(*value);
}

std::string FormatReal(double value) {
    // The comparison is also true for -0.0, which this replaces with +0.0.
    if (value == 0.0) {
        value = 0.0;  // no "-0.000000"
    }
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 6);
    // A value whose fixed form overflows the 64-byte buffer, such as 1e300, reads back as zero.
    if (ec != std::errc()) {
        return "0.000000";
    }
    return std::string(buffer, ptr);
}

int AcceptAttributeValue(const AttrInfo& info, std::string_view written, std::string* stored) {
    std::string_view text = TrimValue(written);
    switch (info.kind) {
        case AttrKind::kReadOnly:
            return -EACCES;
        case AttrKind::kText:
            if (text.size() > kMaxTextValue) {
                return -EINVAL;
            }
            stored->assign(text);
            return 0;
        case AttrKind::kInteger: {
            long long value = 0;
            // Bounds are compared as doubles against the AttrInfo range.
            if (!ParseInteger(text, &value) || static_cast<double>(value) < info.minimum ||
                static_cast<double>(value) > info.maximum) {
                return -EINVAL;
            }
            *stored = std::to_string(value);
            return 0;
        }
        case AttrKind::kReal:
            return AcceptReal(info, text, stored);
        case AttrKind::kChoice:
            // The match is exact and case-sensitive against each word of the choices list.
            for (std::string_view word : SplitWords(info.choices)) {
                if (word == text) {
                    stored->assign(text);
                    return 0;
                }
            }
            return -EINVAL;
        case AttrKind::kBoolean:
            return AcceptBoolean(text, stored);
        case AttrKind::kFilterConfig:
            // Filter texts are refused here; ParseFilterConfig checks them.
            return -EINVAL;
        case AttrKind::kProfile: {
            // Uses the untrimmed write, so leading and trailing blanks and line ends are kept.
            const std::string_view whole = written.substr(0, written.find('\0'));
            if (whole.empty() || whole.size() > kMaxFilterText) {
                return -EINVAL;
            }
            stored->assign(whole);
            return 0;
        }
    }
    return -EINVAL;
}

std::string FilterConfig::Summary() const {
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "FIR Rx: %d,%d Tx: %d,%d", taps, decimation, taps, interpolation);
    return buffer;
}

// Works on a local result copied out only at the end, so a refused text leaves *config unchanged.
// Lines may end in "\r\n", since TrimValue removes the carriage return.
int ParseFilterConfig(std::string_view text, FilterConfig* config) {
    FilterConfig result;
    if (text.size() > kMaxFilterText) {
        return -EINVAL;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = TrimValue(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::vector<std::string_view> words = SplitWords(line, ',');
        std::string_view head = words.front();
        long long number = 0;
        if (head == "RX" || head == "TX") {
            // "RX 3 GAIN -6 DEC 4": the factor follows DEC or INT.
            if (words.size() != 6 || !ParseInteger(words[5], &number) || number < 1 || number > 4) {
                return -EINVAL;
            }
            (head == "RX" ? result.decimation : result.interpolation) = static_cast<int>(number);
        } else if (head == "RRX" || head == "RTX") {
            if (words.size() < 2 || !ParseInteger(words.back(), &number) || number <= 0) {
                return -EINVAL;
            }
            // RTX lines are checked the same way, but their rate is not kept.
            if (head == "RRX") {
                result.receiveRate = number;
            }
        } else if (head == "BWRX" || head == "BWTX") {
            // Bandwidth lines are checked for one integer and then discarded.
            if (words.size() != 2 || !ParseInteger(words[1], &number)) {
                return -EINVAL;
            }
        } else {
            // Any other line is a tap line of one or two 16-bit values. "-12,34" counts as one
            // tap, "1,2,3" is refused, and a 129th tap line fails.
            for (std::string_view word : words) {
                if (!ParseInteger(word, &number) || number < -32768 || number > 32767) {
                    return -EINVAL;
                }
            }
            if (words.size() > 2 || ++result.taps > 128) {
                return -EINVAL;
            }
        }
    }
    // A text holding only comments and settings has no taps and is refused.
    if (result.taps == 0) {
        return -EINVAL;
    }
    *config = result;
    return 0;
}

}  // namespace simboard
