// What a reader reports about an IQ file. Each reader fills the fields its format knows; a field it does
// not fill keeps the value of the reset record that the caller passes in.
#pragma once

#include <cstdint>

#include "core/CKDate.h"

class CKFileInfo {
public:
    bool complexData = true;       // every reader reports I/Q pairs
    bool floatSamples = false;     // set by the float and text formats, clear for the 16-bit integer formats
    int64_t numSamples = 0;        // complex samples in the file
    float dataScale = 1.0f;        // stored value to volts
    double sampleRate = 0.0;       // Hz
    double centerFrequency = 0.0;  // Hz
    double reserved1 = 0.0;        // zero in every record
    double reserved2 = 0.0;        // zero in every record
    double span = 0.0;             // analysis bandwidth in Hz
    double timeOrigin = 0.0;       // seconds, time of sample 0
    CKDateTime startTime;          // wall-clock time of the first sample; zero when the format has none
    CKDateTime startTimeCopy;      // the same value as startTime wherever a reader fills it

    // Back to the state a caller hands to a reader.
    void Reset() { *this = CKFileInfo(); }

    // The fields every reader fills: I/Q pairs of float or 16-bit integer samples.
    void SetSamples(bool isFloat, int64_t count, float scale, double rate, double center, double spanHz) {
        complexData = true;
        floatSamples = isFloat;
        numSamples = count;
        dataScale = scale;
        sampleRate = rate;
        centerFrequency = center;
        span = spanHz;
    }
    // The wall-clock time of the first sample, in both of its fields.
    void SetStartTime(const CKDateTime& time) {
        startTime = time;
        startTimeCopy = time;
    }
};
