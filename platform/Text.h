// Conversion between UTF-8 (the narrow "ANSI" text of the system) and wide text.
#pragma once

#include <string>

namespace plat {

// Malformed UTF-8 becomes U+FFFD; never throws for bad input.
std::wstring ToWide(const std::string& utf8);
std::wstring ToWide(const char* utf8);  // null gives an empty text
std::string ToUtf8(const std::wstring& wide);
std::string ToUtf8(const wchar_t* wide);  // null gives an empty text

}  // namespace plat
