// Argument checks and the error wrapper shared by the array-mathematics sources.
#pragma once

#include "core/CKError.h"

namespace ckmath {

inline void CheckInput(bool ok) {
    if (!ok)
        throw new CKError("Null pointer to input data.");
}

inline void CheckOutput(bool ok) {
    if (!ok)
        throw new CKError("Null pointer to output data.");
}

inline void CheckWork(bool ok) {
    if (!ok)
        throw new CKError("Null pointer to working data.");
}

inline void CheckCount(int n) {
    if (n < 1)
        throw new CKError("Invalid number of input points.");
}

// Runs body; an error leaving it gets the routine's name appended and travels on.
template <typename Body>
auto Guarded(const char* name, Body&& body) {
    try {
        return body();
    } catch (CKError* e) {
        e->AddToCallStack(name);
        throw;
    }
}

// Raised by a step whose mathematics is undefined for the data (a negative logarithm argument and the like).
[[noreturn]] inline void MathFailure() {
    throw new CKError(kErrorMathLibrary);
}

}  // namespace ckmath
