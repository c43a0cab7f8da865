// How an attribute accepts a written text: the checks that a driver makes before it stores a value, and the
// form in which the value reads back. Results are 0 or a negative errno, as the driver answers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tools/simboard/BoardModel.h"

namespace simboard {

// Longest value that a text attribute takes (one page, as the kernel's attribute files).
constexpr std::size_t kMaxTextValue = 4095;
// Longest filter text that the transceiver takes.
constexpr std::size_t kMaxFilterText = 65536;

// The written text up to its first NUL, without surrounding blanks and line ends.
std::string_view TrimValue(std::string_view written);

// Checks `written` against `info` and gives in `stored` the value that reads back. 0 or -errno. The filter
// text is checked by ParseFilterConfig instead.
int AcceptAttributeValue(const AttrInfo& info, std::string_view written, std::string* stored);

// A transceiver filter text: tap lines ("a,b" or "a") and the lines "RX n GAIN g DEC d", "TX n GAIN g INT i",
// "RRX ... rate", "RTX ... rate", "BWRX bw", "BWTX bw"; '#' starts a comment line.
struct FilterConfig {
    int taps = 0;
    int decimation = 0;
    int interpolation = 0;
    long long receiveRate = 0;  // the last number of the RRX line; 0 when there is none
    std::string Summary() const;
};

// 0 or -EINVAL for a text that is not a filter, or whose tap count is not 1 to 128.
int ParseFilterConfig(std::string_view text, FilterConfig* config);

// Locale-independent number parsing of a whole (trimmed) text; false when anything else is in it.
bool ParseInteger(std::string_view text, long long* value);
bool ParseReal(std::string_view text, double* value);

// Six decimals in the "C" numeric form, whatever the process locale.
std::string FormatReal(double value);

}  // namespace simboard
