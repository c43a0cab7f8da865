// The read-window rule that every windowed reader follows: a windowed read returns exactly count samples
// whose time origin is the file's origin plus start / sampleRate, with zeros wherever the window lies
// outside the file; a whole read returns the file with its own origin.
#pragma once

#include <cstdint>

class CKCArrayTD;

struct CKReadWindow {
    int64_t first = 0;        // first file sample to read
    int64_t numRead = 0;      // samples to read from the file (0: the file is not opened)
    int64_t zerosBefore = 0;  // zeros prepended to what is read
    int64_t zerosAfter = 0;   // zeros appended
    double timeOrigin = 0.0;  // origin of the first sample read (or of the empty array before the zeros)

    // A sample rate that fails ckiqio::IsValidRate raises "Invalid sample rate."; a windowed plan with
    // count below 1 raises "Invalid number of points."; a whole read of a file that holds no sample raises
    // "Invalid number of data points in the file." (nothing could ever be read), and of one that holds more
    // than an array can, "The file holds more samples than can be read at once."; a window whose time
    // origin, before or after its leading zeros, is not finite raises "The time of the read window is out
    // of range.". Never overflows, whatever start is.
    static CKReadWindow Plan(bool windowed, int64_t start, int32_t count, int64_t fileNumSamples,
                             double sampleRate, double fileTimeOrigin);

    // The result of a plan that reads nothing from the file: no samples, the rate and the plan's origin.
    void SetEmpty(CKCArrayTD* result, double sampleRate) const;

    // Gives result the centre frequency, then prepends the zeros before (moving its origin back) and
    // appends the zeros after. result holds the samples read (or is empty) with the plan's origin.
    void AddZeros(CKCArrayTD* result, double centerFrequency) const;
};
