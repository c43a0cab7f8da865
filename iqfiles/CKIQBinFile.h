// The system's own binary IQ format (.iqbin), little-endian:
//   0 int32 version (1 or 2; written 2), 4 int32 N (at least 0), 8 double sample rate (Hz, above 0),
//   16 double time origin (s), 24 double centre frequency (Hz),
//   32 version 2 only: a 1024-byte extra whose first 96 bytes hold a CKModFileInfo or zeros,
//   then N samples, each a float32 I followed by a float32 Q, in volts (at 32 or 1056).
// A time origin or centre frequency that is not finite reads as 0, and so does a sample with a part that is
// not finite; a rate must pass ckiqio::IsValidRate.
// The file is opened by its UTF-8 name, anew for every operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/CKRegularFile.h"
#include "iqfiles/CKFileName.h"
#include "iqfiles/CKModFileInfo.h"

class CKCArrayTD;
class CKFileInfo;

class CKIQBinFile {
public:
    static constexpr int kHeaderSize = 32;
    static constexpr int kExtraSize = 1024;

    CKIQBinFile();
    ~CKIQBinFile();
    CKIQBinFile(const CKIQBinFile&) = delete;
    CKIQBinFile& operator=(const CKIQBinFile&) = delete;

    // A null name raises "Null pointer to file name."; clears the described state.
    void SetFileName(const wchar_t* name);
    const char* GetNarrowName() const { return fileName.GetNarrowName(); }

    // Describes the file of the given UTF-8 name into info and keeps its header values. The file's size
    // must hold the N samples its header states.
    void GetFileInfo(const char* name, CKFileInfo* info);

    // Reads the window (windowed, start, count) of the file described last into the result array.
    void ReadFromFile();
    CKCArrayTD* GetResult() { return result.get(); }

    // Writes the array (version 2) to the file named by SetFileName, replacing any file of that name. The
    // extra holds the record given to SetModFileInfo, else that of a file this object has described
    // last, else zeros. Every write and the close are checked.
    void WriteToFile(const CKCArrayTD* data);

    // The record that WriteToFile stores in the extra; null returns to the rule above.
    void SetModFileInfo(const CKModFileInfo* record);

    // The record of the file described last, or a reset record unless that description succeeded.
    const CKModFileInfo& GetModFileInfo() const;

    // True when the upper-cased last component of the name contains ".IQBIN".
    static bool IsIQBinFileName(const wchar_t* name);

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
    bool hasDescribed = false;  // GetFileInfo has been called: the object has a record of its own
    int64_t fileNumSamples = 0;
    double sampleRate = 0.0;
    double centerFrequency = 0.0;
    double timeOrigin = 0.0;
    CKFileName fileName;
    CKFileIdentity describedFile;                // the file as the last description found it
    CKModFileInfo modFileInfo;                   // of the file described last
    std::unique_ptr<CKModFileInfo> writeRecord;  // stored by WriteToFile when set
    std::unique_ptr<float[]> buffer;
    size_t bufferFloats = 0;
    std::unique_ptr<CKCArrayTD> result;
};
