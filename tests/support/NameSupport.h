// File and folder names of every kind the file system holds, for the tests of the paths that names take
// into and out of the program, and the locales they run under: a name is bytes whatever the locale.
// The references here never pass through the program's conversions: a name's bytes are written out by
// hand, folders are made and listed through narrow std::string paths (no conversion at all).
#pragma once

#include <stdlib.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace test {

struct NameCase {
    const char* label;
    std::string bytes;  // as the file system holds it
    std::wstring wide;  // as the program holds it
    bool utf8;          // false: a byte of it is no UTF-8 (carried as U+DC80 + byte - 0x80)
};

inline const std::vector<NameCase>& NameCases() {
    static const std::vector<NameCase> cases = {
        {"cafe-accent", "caf\xc3\xa9", L"caf\u00e9", true},
        {"tokyo", "\xe6\x9d\xb1\xe4\xba\xac", L"\u6771\u4eac", true},
        {"zoe-emoji", "zo\xc3\xab \xf0\x9f\x98\x80", L"zo\u00eb \U0001F600", true},
        {"space", "two words", L"two words", true},
        {"latin1", "caf\xe9", L"caf\xdce9", false},
    };
    return cases;
}

// The locales a test runs the names under: the C++ global locale (which std::filesystem converts wide
// names with) and the C library's, as the program may find them.
inline std::vector<std::string> NameLocales() {
    std::vector<std::string> names{"C"};
    try {
        std::locale probe("C.UTF-8");
        names.push_back("C.UTF-8");
    } catch (const std::runtime_error&) {
    }
    return names;
}

// Puts the process in a locale for the lifetime of the object.
class LocaleScope {
public:
    explicit LocaleScope(const std::string& name)
        : m_cxx(std::locale::global(std::locale(name.c_str()))),
          m_c(std::setlocale(LC_ALL, nullptr) ? std::setlocale(LC_ALL, nullptr) : "C") {
        std::setlocale(LC_ALL, name.c_str());
    }
    ~LocaleScope() {
        std::setlocale(LC_ALL, m_c.c_str());
        std::locale::global(m_cxx);
    }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    std::locale m_cxx;
    std::string m_c;
};

// A folder of an ASCII name of its own under the temporary folder, removed with all it holds at the end;
// an empty path when it could not be made.
struct NameTempFolder {
    NameTempFolder() {
        std::string pattern = std::filesystem::temp_directory_path().native() + "/vexo-names-XXXXXX";
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~NameTempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    NameTempFolder(const NameTempFolder&) = delete;
    NameTempFolder& operator=(const NameTempFolder&) = delete;
    std::string path;
};

// The names in a folder, as bytes.
inline std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().native());
    return names;
}

}  // namespace test
