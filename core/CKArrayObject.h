// What the array classes share as objects: how a new array is made, and how deleting one is compiled.
#pragma once

#include <new>

#include "core/CKError.h"

// The array classes have virtual operations but no virtual destructor: an array is always deleted
// through a pointer of its own class, never through a base class. The compilers' warning about
// deleting such classes would fire at every correct delete, so it is off wherever the arrays are used.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wdelete-non-abstract-non-virtual-dtor"
#elif defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
#endif

// A new, empty array object; running out of memory raises code 1.
template <typename Array>
Array* CKNewArray() {
    try {
        return new Array();
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation);
    }
}
