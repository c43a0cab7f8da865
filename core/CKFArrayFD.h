// A spectrum: float values on a frequency axis, value i at startFreq + i * freqStep (Hz), with the
// resolution and noise bandwidths of the window that made it.
#pragma once

#include "core/CKFArray.h"

class CKDArray;

class CKFArrayFD : public CKFArray {
public:
    CKFArrayFD() = default;

    // The two bandwidths stay as they are.
    void Set(const float* data, int count, double startFreq, double freqStep);
    // Copies the values and every frequency field; the source may be this array itself.
    void Set(const CKFArrayFD* source);

    void SetResolutionBandwidth(double hz) { resolutionBandwidth = hz; }
    void SetNoiseBandwidth(double hz) { noiseBandwidth = hz; }
    double GetStartFreq() const { return startFreq; }
    double GetStopFreq() const { return stopFreq; }
    double GetFreqStep() const { return freqStep; }
    double GetResolutionBandwidth() const { return resolutionBandwidth; }
    double GetNoiseBandwidth() const { return noiseBandwidth; }

    // A new array of the frequencies of the values; the caller deletes it.
    CKDArray* MakeCopyOfFreq() const;

protected:
    double startFreq = 0.0;
    double stopFreq = 0.0;
    double freqStep = 0.0;
    double resolutionBandwidth = 0.0;
    double noiseBandwidth = 0.0;
};
