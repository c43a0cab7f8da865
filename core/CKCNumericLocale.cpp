/*
 * Switches the calling thread to one shared "C" locale for an object's lifetime, then restores the
 * thread's previous locale.
 */
#include "core/CKCNumericLocale.h"

locale_t CKCNumericLocale::Handle() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

CKCNumericLocale::CKCNumericLocale() {
    if (locale_t c = Handle())
        previous = uselocale(c);
}

CKCNumericLocale::~CKCNumericLocale() {
    if (previous)
        uselocale(previous);
}
