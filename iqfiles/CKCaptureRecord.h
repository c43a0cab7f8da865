// The request and result block of one read of input-file samples: the engine sets the window, the data
// manager fills the results and the samples.
#pragma once

#include <cstdint>

#include "core/CKCArrayTD.h"
#include "core/CKCIArrayTD.h"
#include "core/CKDate.h"

class CKCaptureRecord {
public:
    // An empty complex array (volts) and an empty integer array (scale 1.0); an allocation failure is
    // CKError code 1.
    CKCaptureRecord();
    ~CKCaptureRecord();
    CKCaptureRecord(const CKCaptureRecord&) = delete;
    CKCaptureRecord& operator=(const CKCaptureRecord&) = delete;

    bool windowed = true;            // in: read count samples from start; clear reads the whole file
    int64_t start = 0;               // in: first sample of the window, may be negative
    int32_t count = 0;               // in: samples in the window
    int64_t fileNumSamples = 0;      // out
    double centerFrequency = 0.0;    // out, Hz
    double sampleRate = 0.0;         // out, Hz
    CKDateTime startTime;            // zero; the wall-clock time travels in data
    CKCArrayTD* data = nullptr;      // owned; out: the samples
    CKCIArrayTD* intData = nullptr;  // owned; every read empties it
};
