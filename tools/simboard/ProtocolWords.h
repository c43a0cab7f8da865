// The words of a command line: keywords compared without regard to case, counts read strictly.
#pragma once

#include <strings.h>

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace simboard {

// The blank-separated words of a line; runs of blanks count as one.
inline std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

inline bool IsWord(std::string_view text, const char* keyword) {
    return text.size() == std::char_traits<char>::length(keyword) &&
           ::strncasecmp(text.data(), keyword, text.size()) == 0;
}

// The whole text as a decimal number; false for anything else in it.
template <typename T>
bool ParseWhole(std::string_view text, T* value) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace simboard
