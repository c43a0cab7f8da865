// Conversion between UTF-8 (the narrow "ANSI" text of the system) and wide text.
#pragma once

#include <optional>
#include <string>

namespace plat {

// Malformed UTF-8 becomes U+FFFD; never throws for bad input.
std::wstring ToWide(const std::string& utf8);
std::wstring ToWide(const char* utf8);  // null gives an empty text
std::string ToUtf8(const std::wstring& wide);
std::string ToUtf8(const wchar_t* wide);  // null gives an empty text

// Names of files and folders. On this system a name is bytes, UTF-8 in practice whatever the locale, and
// the program holds it as wide text: these two are the only conversions between the two, never the
// locale's (std::filesystem's wide names go through the C++ locale, which "C" cannot convert). A byte
// that is no part of valid UTF-8 (a Latin-1 name) is carried as the code point U+DC80 + (byte - 0x80), a
// lone low surrogate that no decoded character can be, so a name read from the system names the same file
// when it goes back: NameToBytes(NameToWide(b)) == b for all bytes b without a zero. NameToWide never
// fails.
std::wstring NameToWide(const std::string& bytes);
// The bytes of a wide name; none when the name holds what no name can: a zero, a surrogate other than a
// carried byte, or a value beyond U+10FFFF.
std::optional<std::string> NameToBytes(const std::wstring& name);

}  // namespace plat
