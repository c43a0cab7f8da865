// Complex samples on a time axis: sample i was taken at timeOrigin + i / sampleRate seconds, around
// centerFrequency, within bandwidth. Receive captures, transmit waveforms, input-file samples and
// correlations travel in it.
#pragma once

#include "core/CKCArray.h"
#include "core/CKDate.h"

class CKDArray;
class CKFArrayTD;

class CKCArrayTD : public CKCArray {
public:
    CKCArrayTD() = default;

    // The centre frequency, bandwidth and start time stay as they are.
    void Set(const CKComplex* data, int count, double sampleRate, double timeOrigin);
    void Set(const float* re, const float* im, int count, double sampleRate, double timeOrigin);
    // Everything but the start time; an empty source empties this array. The source may be this array.
    void Set(const CKCArrayTD* source);

    void SetSampleRate(double hz) { sampleRate = hz; }
    void SetCenterFrequency(double hz) { centerFrequency = hz; }
    void SetBandwidth(double hz) { bandwidth = hz; }
    void SetTimeOrigin(double seconds) { timeOrigin = seconds; }
    double GetSampleRate() const { return sampleRate; }
    double GetTimeOrigin() const { return timeOrigin; }
    double GetCenterFrequency() const { return centerFrequency; }
    double GetBandwidth() const { return bandwidth; }

    // Moves the time origin back so that every sample keeps its time.
    void PrependZeroData(int n) override;

    // New arrays the caller deletes. MakeCopy does not carry the start time.
    CKCArrayTD* MakeCopy() const;
    // Exactly count samples from position start (which may be negative) on, zeros outside the data.
    CKCArrayTD* MakeCopyOfSubset(int start, int count) const;
    CKFArrayTD* MakeCopyOfReal() const;
    CKFArrayTD* MakeCopyOfImag() const;
    CKDArray* MakeCopyOfTime() const;
    // The instantaneous frequency in Hz.
    CKFArrayTD* MakeCopyOfDerivUWPhaseDeg() const;

    // The time, real, imaginary, magnitude and phase text export.
    void WriteToFile(const wchar_t* fileName) const;

    // The wall-clock time of sample 0 (all zero when unknown); written directly by its users and copied
    // by none of the operations above.
    CKDateTime startTime;

protected:
    double sampleRate = 0.0;
    double timeOrigin = 0.0;
    double centerFrequency = 0.0;
    double bandwidth = 0.0;

private:
    // Seconds per sample, 0 while there is no valid rate.
    double SampleInterval() const { return sampleRate > 0.0 ? 1.0 / sampleRate : 0.0; }
    CKFArrayTD* OnTimeAxis(CKFArray* values) const;
};
