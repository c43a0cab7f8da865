// What the array classes share as objects: how a new array is made, and how deleting one is compiled.
#pragma once

#include <new>

#include "core/CKError.h"

// A new, empty array object; running out of memory raises code 1.
template <typename Array>
Array* CKNewArray() {
    try {
        return new Array();
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation);
    }
}
