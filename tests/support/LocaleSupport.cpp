#include "tests/support/LocaleSupport.h"

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace test {

namespace {

const char kLocale[] = "de_DE.UTF-8";

bool HasComma() {
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    return std::string(probe) == "2,5";
}

// Builds the locale once into a folder shared by the test processes of this machine.
std::filesystem::path BuildPrivateLocale() {
    namespace fs = std::filesystem;
    fs::path shared = fs::temp_directory_path() / "vexo-test-locales";
    if (fs::exists(shared / kLocale))
        return shared;
    fs::path own = fs::temp_directory_path() / ("vexo-test-locales-" + std::to_string(::getpid()));
    fs::create_directories(own);
    std::string command = "localedef -i de_DE -f UTF-8 '" + (own / kLocale).string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return {};
    std::error_code error;
    fs::rename(own, shared, error);  // another process may have been first: either copy serves
    if (error)
        return own;
    return shared;
}

}  // namespace

DecimalCommaLocale::DecimalCommaLocale() {
    if (!std::setlocale(LC_ALL, kLocale)) {
        std::filesystem::path dir = BuildPrivateLocale();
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
