#include "tests/support/LocaleSupport.h"

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace test {

namespace {

namespace fs = std::filesystem;

const char kLocale[] = "de_DE.UTF-8";

bool HasComma() {
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    return std::string(probe) == "2,5";
}

bool HoldsLocale(const fs::path& dir) {
    std::error_code error;
    return !dir.empty() && fs::exists(dir / kLocale, error);
}

// A test process started outside ctest builds the locale for itself, once, into a folder it removes at
// exit. Only the process that made the folder removes it: a child forked by a test exits too.
class PrivateLocale {
public:
    PrivateLocale() {
        std::string pattern = (fs::temp_directory_path() / "vexo-test-locales-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data()))
            return;
        m_dir = buffer.data();
        std::string command =
            "localedef -i de_DE -f UTF-8 '" + (m_dir / kLocale).string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0 || !HoldsLocale(m_dir))
            Remove();
    }
    ~PrivateLocale() {
        if (::getpid() == m_owner)
            Remove();
    }
    PrivateLocale(const PrivateLocale&) = delete;
    PrivateLocale& operator=(const PrivateLocale&) = delete;

    const fs::path& Dir() const { return m_dir; }

private:
    void Remove() {
        std::error_code ignored;
        if (!m_dir.empty())
            fs::remove_all(m_dir, ignored);
        m_dir.clear();
    }

    fs::path m_dir;
    pid_t m_owner = ::getpid();
};

// The folder to find the locale in: the one ctest's fixture built for the whole test run (named by
// VEXO_TEST_LOCALES), else this process's own.
fs::path LocaleFolder() {
    if (const char* shared = std::getenv("VEXO_TEST_LOCALES"); shared && HoldsLocale(shared))
        return shared;
    static PrivateLocale own;
    return own.Dir();
}

}  // namespace

DecimalCommaLocale::DecimalCommaLocale() {
    if (!std::setlocale(LC_ALL, kLocale)) {
        fs::path dir = LocaleFolder();
        if (dir.empty())
            return;
        setenv("LOCPATH", dir.c_str(), 1);
        if (!std::setlocale(LC_ALL, kLocale))
            return;
    }
    m_active = HasComma();
}

DecimalCommaLocale::~DecimalCommaLocale() {
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
}

}  // namespace test
