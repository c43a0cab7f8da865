// ADI VSA text files: the header and sample rules of the Agilent VSA text files, with every comma read as
// a blank, "XDelta" in seconds times a multiplier (1e6 when the file gives microseconds), and samples
// whose largest |I| or |Q| is above 10 taken as 16-bit integers (divided by 32767). Written as
// "InputZoom", "InputCenter", "XDelta", "XDomain", "XUnit", "FreqValidMax", "FreqValidMin", "XStart", "Y"
// and one "%e,%e" line per sample, in the "C" numeric locale, by the UTF-8 name.
#pragma once

#include <cstdint>

#include "iqfiles/CKVSATxtCore.h"

class CKADIVSATxtFile {
public:
    CKADIVSATxtFile();

    // A null name raises "Null pointer to file name."; clears the described state.
    void SetFileName(const wchar_t* name);
    const char* GetNarrowName() const { return core.GetNarrowName(); }
    // 1.0 (XDelta in seconds, the start value) or 1e6 (microseconds); used by the next ReadHeader.
    void SetTimeStepMultiplier(double multiplier) { timeStepMultiplier = multiplier; }

    void ReadHeader();
    void GetFileInfo(const char* name, CKFileInfo* info);
    void ReadData();
    CKCArrayTD* GetResult() { return core.GetResult(); }

    // Writes the array to the stored name, replacing any file of that name. Every line and the close are
    // checked. The sample rate must be above 0 and every sample finite.
    void WriteToFile(const CKCArrayTD* data);

    int64_t GetFileNumSamples() const { return core.GetFileNumSamples(); }
    double GetSampleRate() const { return core.GetSampleRate(); }
    double GetCenterFrequency() const { return core.GetCenterFrequency(); }

private:
    double timeStepMultiplier = 1.0;
    CKVSATxtCore core;
};
