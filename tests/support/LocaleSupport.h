// Puts the process in a locale whose decimal separator is a comma for the lifetime of the object, so
// tests can show that numbers in files keep their point whatever the user's locale.
#pragma once

namespace test {

class DecimalCommaLocale {
public:
    DecimalCommaLocale();
    ~DecimalCommaLocale();
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    // False when no such locale is installed and none could be built with localedef.
    bool IsActive() const { return m_active; }

private:
    bool m_active = false;
};

}  // namespace test
