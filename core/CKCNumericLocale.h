// Text files are written and read with the "C" decimal point whatever the process locale: while an
// object of this class lives, the calling thread's formatted input and output (printf, scanf, strtod ...)
// use the "C" locale. Never throws; if the locale cannot be made the thread keeps its own.
#pragma once

#include <locale.h>

class CKCNumericLocale {
public:
    CKCNumericLocale();
    ~CKCNumericLocale();
    CKCNumericLocale(const CKCNumericLocale&) = delete;
    CKCNumericLocale& operator=(const CKCNumericLocale&) = delete;

    // The "C" locale itself, for the *_l functions (strtod_l ...); null if it could not be made.
    static locale_t Handle();

private:
    locale_t previous = nullptr;
};
