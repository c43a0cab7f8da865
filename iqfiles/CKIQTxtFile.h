// The system's own text IQ format (.iqtxt), written and read in the "C" numeric locale:
//   "IQTxt v1" / "NumSamples %12d" / "SampleRate %.3lf" / "CenterFreq %.3lf", then one "%.6e %.6e" line
//   (I then Q, volts) per sample. No time origin and no modulation record are stored; a sample rate below
//   0.0005 Hz is written as 0.000 and cannot be read back.
// The file is opened by its UTF-8 name, anew for every operation.
#pragma once

#include <cstdint>
#include <memory>

#include "core/CKRegularFile.h"
#include "iqfiles/CKFileName.h"

class CKCArrayTD;
class CKFileInfo;

class CKIQTxtFile {
public:
    CKIQTxtFile();
    ~CKIQTxtFile();
    CKIQTxtFile(const CKIQTxtFile&) = delete;
    CKIQTxtFile& operator=(const CKIQTxtFile&) = delete;

    // A null name raises "Null pointer to file name."; clears the described state.
    void SetFileName(const wchar_t* name);
    const char* GetNarrowName() const { return fileName.GetNarrowName(); }

    // Reads the four header lines of the file of the given UTF-8 name into this object.
    void ReadFileParams(const char* name);
    // ReadFileParams, then fills info.
    void GetFileInfo(const char* name, CKFileInfo* info);

    // Reads the window (windowed, start, count) of the file described last into the result array. A line
    // that does not yield two numbers counts as one sample of value 0 (so "1.0,2.0" gives 1 + 0j).
    void ReadFromFile();
    CKCArrayTD* GetResult() { return result.get(); }

    // Writes the array to the file named by SetFileName, replacing any file of that name.
    void WriteToFile(const CKCArrayTD* data);

    // True when the upper-cased last component of the name contains ".IQTXT".
    static bool IsIQTxtFileName(const wchar_t* name);

    bool IsInfoValid() const { return infoValid; }
    int64_t GetFileNumSamples() const { return fileNumSamples; }
    double GetSampleRate() const { return sampleRate; }
    double GetCenterFrequency() const { return centerFrequency; }

    // The read window, set by the caller before ReadFromFile.
    bool windowed = false;
    int32_t count = 0;
    int64_t start = 0;

private:
    bool infoValid = false;
    int64_t fileNumSamples = 0;
    double sampleRate = 0.0;
    double centerFrequency = 0.0;
    double timeOrigin = 0.0;
    CKFileName fileName;
    CKFileIdentity describedFile;  // the file as the last description found it
    std::unique_ptr<CKCArrayTD> result;
};
