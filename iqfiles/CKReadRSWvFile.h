// R&S .wv waveform files: a header of "{KEY:value}" tags followed by the samples inside the
// "{WAVEFORM-<length>:#" tag, as little-endian 16-bit I/Q pairs where 32767 stands for full scale (read as
// 1 volt). The tags are read in order, each value only up to its own '}', and binary tags of the form
// "{NAME-<length>:#...}" are stepped over by their length, however far the waveform lies into the file.
// The file is opened by its UTF-8 name, anew for every operation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/CKDate.h"
#include "core/CKRegularFile.h"
#include "iqfiles/CKFileName.h"
#include "iqfiles/CKInt16Block.h"

class CKCArrayTD;
class CKFileInfo;

class CKReadRSWvFile {
public:
    CKReadRSWvFile();
    ~CKReadRSWvFile();
    CKReadRSWvFile(const CKReadRSWvFile&) = delete;
    CKReadRSWvFile& operator=(const CKReadRSWvFile&) = delete;

    // A null name raises "Null pointer to file name.".
    void SetFileName(const wchar_t* name);

    // Describes the file of the stored name.
    void GetFileInfo(CKFileInfo* info);
    // Parses the tags of the named file into info and this object. The clock must be above 0, the
    // waveform tag present, and the samples (SAMPLES, or the waveform's length without it) inside the file.
    void GetFileInfo(const wchar_t* name, CKFileInfo* info);

    // Reads the window (windowed, start, count) of the file described last into the result array.
    void ReadData();
    CKCArrayTD* GetResult() { return result.get(); }

    // The "DATE:" value: year-month-day;hour:minute:seconds from its first digit on; false when text holds
    // none or it is malformed or out of range (time unchanged).
    static bool ParseDate(const char* text, CKDateTime* time);

    int64_t GetFileNumSamples() const { return fileNumSamples; }
    int64_t GetDataOffset() const { return dataOffset; }
    double GetSampleRate() const { return sampleRate; }
    double GetCenterFrequency() const { return centerFrequency; }

    // The read window, set by the caller before ReadData.
    bool windowed = false;
    int32_t count = 0;
    int64_t start = 0;

private:
    int64_t dataOffset = 0;  // of the first sample byte; 0 while no file is described
    int64_t fileNumSamples = 0;
    double sampleRate = 0.0;
    double centerFrequency = 0.0;
    double span = 0.0;
    double timeOrigin = 0.0;  // always 0
    CKDateTime startTime;
    CKFileName fileName;
    CKFileIdentity describedFile;  // the file as the last description found it
    std::wstring describedName;    // the file that dataOffset and the values above belong to
    CKInt16Block buffers;
    std::unique_ptr<CKCArrayTD> result;
};
