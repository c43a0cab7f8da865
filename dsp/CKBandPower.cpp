/*
 * Provides free functions shared by band measurements: the power in a band summed from a
 * watts-per-point spectrum, a capped running-average count with its weighted update, a guarded
 * power ratio, and a kept copy of an input spectrum.
 */
#include "dsp/CKBandPower.h"

#include "core/CKArrayMath.h"
#include "core/CKArrayObject.h"
#include "core/CKFArrayFD.h"
#include "core/CKScalar.h"

namespace ckband {

float CalcBandPower(const CKFArrayFD* spectrum, double fc, double bw, double noiseBW) {
    const int n = spectrum->GetNumPoints();
    const double f0 = spectrum->GetStartFreq();
    const double df = spectrum->GetFreqStep();
    // Example: f0 = 0, df = 1 kHz, fc = 10 kHz and bw = 4 kHz give i1 = 8 and i2 = 12, so five
    // points are summed. When i1 is n - 1, i2 becomes n and is clipped back, leaving one point.
    int i1 = RoundToUInt((fc - bw / 2.0 - f0) / df);
    if (i1 < 0)
        i1 = 0;
    else if (i1 >= n)
        i1 = n - 1;
    int i2 = RoundToUInt((fc + bw / 2.0 - f0) / df);
    if (i2 < i1)
        i2 = i1 + 1;
    if (i2 > n - 1)
        i2 = n - 1;
    const float sum = CKArrayMath::Sum(spectrum->GetData() + i1, i2 - i1 + 1);
    return static_cast<float>(sum * df / noiseBW);
}

int NextAverageCount(int* numAverages, int* count) {
    if (*numAverages < 1)
        *numAverages = 1;
    *count = *count < *numAverages ? (*count < 0 ? 1 : *count + 1) : *numAverages;
    return *count;
}

float Average(float previous, float current, int count) {
    if (count <= 1)
        return current;  // also clears whatever the previous value was
    const float b = static_cast<float>(count);
    // With count 3 the result is 2/3 of the previous value plus 1/3 of the current one.
    return (b - 1.0f) / b * previous + 1.0f / b * current;
}

float PowerRatio(float power, float centrePower) {
    return centrePower > 0.0f ? power / centrePower : 0.0f;
}

void CopySpectrum(const CKFArrayFD* spectrum, CKFArrayFD** copy) {
    if (!spectrum)
        return;
    if (!*copy)
        *copy = CKNewArray<CKFArrayFD>();
    if (spectrum->GetNumPoints() > 0)
        (*copy)->Set(spectrum);
    else
        (*copy)->FreeData();
}

}  // namespace ckband
