#include "core/CKOutputToFile.h"

#include <locale.h>
#include <clocale>
#include <cmath>
#include <cstdio>

#include "core/CKError.h"
#include "platform/Text.h"

namespace {

// Numbers in text files are written with a point whatever the process locale.
class CNumericScope {
public:
    CNumericScope() : m_previous(uselocale(CLocale())) {}
    ~CNumericScope() { uselocale(m_previous); }
    CNumericScope(const CNumericScope&) = delete;
    CNumericScope& operator=(const CNumericScope&) = delete;

private:
    static locale_t CLocale() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return c;
    }
    locale_t m_previous;
};

// Degrees in single precision; a sample on the imaginary axis gets an exact quarter turn.
float PhaseDegrees(const CKComplex& x) {
    if (x.re == 0.0f) {
        if (x.im > 0.0f)
            return 90.0f;
        if (x.im < 0.0f)
            return -90.0f;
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
        FILE* file = std::fopen(plat::ToUtf8(fileName).c_str(), "w");
        if (!file)
            throw new CKError("Error creating output file.");
        CNumericScope numeric;
        std::fputs("Time\t", file);
        std::fputs("Real\tImag\tMagnitude\tPhase (Deg)\n", file);
        for (int k = 0; k < count; ++k) {
            const CKComplex& x = samples[k];
            const float magnitude = std::sqrt(x.re * x.re + x.im * x.im);
            std::fprintf(file, "%.9lE\t", firstTime + k * timeStep);
            std::fprintf(file, "%f\t%f\t%f\t%f\n", x.re, x.im, magnitude, PhaseDegrees(x));
        }
        // A full disk often shows only when the buffered text is flushed at the close.
        const bool failed = std::ferror(file) != 0;
        if (std::fclose(file) != 0 || failed) throw new CKError(kErrorFileWrite);
    } catch (CKError* e) {
        e->AddToCallStack("CKOutputToFile::WithHeader");
        throw;
    }
}
