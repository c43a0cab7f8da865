// Agilent VSA text files: "key value" header lines ("XDelta" seconds per sample, "InputCenter",
// "FreqValidMin", "FreqValidMax", "XStart") ended by the first line holding two numbers, then one "I Q"
// line per sample (blank-separated; a comma ends the line's numbers). Always read whole, by the UTF-8 name.
// A line whose numbers are not finite (nan, inf) is not a sample line.
#pragma once

#include <cstdint>

#include "iqfiles/CKVSATxtCore.h"

class CKAgilentVSATxtFile {
public:
    CKAgilentVSATxtFile();

    // A null name raises "Null pointer to file name."; clears the described state.
    void SetFileName(const wchar_t* name);
    const char* GetNarrowName() const { return core.GetNarrowName(); }

    // Scans the header and counts the sample lines. XDelta must be above 0.
    void ReadHeader();
    // ReadHeader of the stored name (name is only checked), then fills info.
    void GetFileInfo(const char* name, CKFileInfo* info);
    // Reads the whole file into the result array, with the span as its bandwidth.
    void ReadData();
    CKCArrayTD* GetResult() { return core.GetResult(); }

    int64_t GetFileNumSamples() const { return core.GetFileNumSamples(); }
    double GetSampleRate() const { return core.GetSampleRate(); }
    double GetCenterFrequency() const { return core.GetCenterFrequency(); }

private:
    CKVSATxtCore core;
};
