/*
 * Writes complex samples as a text table. The name becomes file-system bytes, a header is written,
 * and then each sample gets a line with its time, parts, magnitude and phase. Write errors come
 * from the stream state and the close.
 */
#include "core/CKOutputToFile.h"

#include <locale.h>
#include <clocale>
#include <cmath>
#include <cstdio>

#include "core/CKCNumericLocale.h"
#include "core/CKError.h"
#include "core/CKFileSystemName.h"
#include "platform/Text.h"

namespace {

// Degrees in single precision; a sample on the imaginary axis gets an exact quarter turn.
float PhaseDegrees(const CKComplex& x) {
    if (x.re == 0.0f) {
        if (x.im > 0.0f)
            return 90.0f;
        if (x.im < 0.0f)
            return -90.0f;
        // The origin has no direction, so it is given phase 0.
        return 0.0f;
    }
    return std::atan2(x.im, x.re) * static_cast<float>(57.2957795131);
}

}  // namespace

void CKOutputToFile::WithHeader(const CKComplex* samples, int count, double firstTime, double timeStep,
                                const wchar_t* fileName) {
    try {
        if (!fileName)
            throw new CKError("Invalid file name.");
        if (!samples)
            throw new CKError("Invalid input data.");
        FILE* file = std::fopen(FileSystemName(fileName).c_str(), "w");
        if (!file)
            throw new CKError("Error creating output file.");
        // Lives until the try block ends, past the close, so every number is printed while it is
        // held.
        CKCNumericLocale numeric;
        std::fputs("Time\t", file);
        std::fputs("Real\tImag\tMagnitude\tPhase (Deg)\n", file);
        for (int k = 0; k < count; ++k) {
            const CKComplex& x = samples[k];
            const float magnitude = std::sqrt(x.re * x.re + x.im * x.im);
            // Ten significant digits: firstTime 0, timeStep 1e-6 and k = 3 print 3.000000000E-06.
            std::fprintf(file, "%.9lE\t", firstTime + k * timeStep);
            std::fprintf(file, "%f\t%f\t%f\t%f\n", x.re, x.im, magnitude, PhaseDegrees(x));
        }
        // A full disk often shows only when the buffered text is flushed at the close.
        const bool failed = std::ferror(file) != 0;
        // fclose comes first in the condition, so the stream is closed even when an earlier write
        // had already failed.
        if (std::fclose(file) != 0 || failed)
            throw new CKError(kErrorFileWrite);
    } catch (CKError* e) {
        // The same error pointer is rethrown with this method's name added to its call stack.
        e->AddToCallStack("CKOutputToFile::WithHeader");
        throw;
    }
}
