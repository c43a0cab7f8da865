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
};
