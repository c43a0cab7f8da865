// SIQ recordings: a text header base.siqh and the samples base.siqd as little-endian 16-bit I/Q pairs
// (volts = value x DataScale). Read only. The data stream stays open between OpenDataFile and
// CloseDataFile, so a whole read continues from the stream's position: a second whole read on the same
// open stream finds the end of the file and fails. Files are opened by the UTF-8 form of their names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/CKDate.h"
#include "iqfiles/CKFileStream.h"
#include "iqfiles/CKInt16Block.h"

class CKCArrayTD;
class CKFileInfo;

class CKSIQFile {
public:
    CKSIQFile();
    ~CKSIQFile();
    CKSIQFile(const CKSIQFile&) = delete;
    CKSIQFile& operator=(const CKSIQFile&) = delete;

    // A null name raises "Null pointer to file name."; stores the name's base (without .siqh or .siqd).
    void SetFileName(const wchar_t* name);
    // Stores a copy of the wall-clock time of the first sample; null does nothing.
    void SetTimeOrigin(const CKDateTime* time);

    // Describes the recording of the stored name.
    void GetFileInfo(CKFileInfo* info);
    // Stores the name's base, then parses base.siqh and sizes base.siqd into info and this object. The
    // header must name 16-bit little-endian samples, a sample rate above 0 and a non-zero data scale.
    void GetFileInfo(const wchar_t* name, CKFileInfo* info);

    // Opens base.siqd (closing the stream first if it is open).
    void OpenDataFile();
    void CloseDataFile() { dataStream.Close(); }
    bool IsDataFileOpen() const { return dataStream.IsOpen(); }

    // Reads the window (windowed, start, count) into the result array; opens the data file if needed.
    void ReadData();
    CKCArrayTD* GetResult() { return result.get(); }

    int64_t GetFileNumSamples() const { return fileNumSamples; }
    float GetDataScale() const { return dataScale; }
    double GetSampleRate() const { return sampleRate; }
    double GetCenterFrequency() const { return centerFrequency; }
    double GetSpan() const { return span; }
    const CKDateTime& GetStartTime() const { return startTime; }
    const std::wstring& GetBaseName() const { return baseName; }

    // True when the upper-cased last component of name contains ".SIQH" or ".SIQD".
    static bool IsSIQFileName(const wchar_t* name);
    // In place: cut at the last '.' when the last component holds ".SIQH" (or else ".SIQD"); then the
    // base followed by ".siqh" or ".siqd". A null pointer raises "Null pointer to file name.".
    static void MakeBaseFileName(std::wstring* name);
    static void MakeHeaderFileName(std::wstring* name);
    static void MakeDataFileName(std::wstring* name);
    // "TimeRefWallTime" followed by year-month-dayThour:minute:seconds; false (time unchanged) when the
    // line holds none, or a part is malformed or out of range.
    static bool ParseTimeRefWallTime(const char* line, CKDateTime* time);

    // The read window, set by the caller before ReadData.
    bool windowed = false;
    int32_t count = 0;
    int64_t start = 0;

private:
    int64_t fileNumSamples = 0;
    float dataScale = 0.0f;
    double sampleRate = 0.0;
    double centerFrequency = 0.0;
    double span = 0.0;
    double timeOrigin = 0.0;  // always 0: the header gives the wall-clock time instead
    CKDateTime startTime;
    std::wstring baseName;
    CKFileStream dataStream;
    CKInt16Block buffers;
    std::unique_ptr<CKCArrayTD> result;
};
