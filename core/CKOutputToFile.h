// The time, real, imaginary, magnitude and phase text export of complex samples: a tab-separated table
// with a header line, readable by spreadsheets. Shared by the arrays and the IQ file code.
#pragma once

#include "core/CKComplex.h"

class CKOutputToFile {
public:
    CKOutputToFile() = delete;

    // Creates (or replaces) the file; sample k is stamped with the time firstTime + k * timeStep.
    static void WithHeader(const CKComplex* samples, int count, double firstTime, double timeStep,
                           const wchar_t* fileName);
};
