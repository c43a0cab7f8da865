// R&S waveform pairs: a text header base.wvh of tags ("{TYPE:RAW16LE}", "{CLOCK:...}", "{REFLEVEL:...}",
// "{FREQUENCY:...}", "{DATE:...}") and the samples base.wvd as little-endian 16-bit I/Q pairs. Volts =
// value x scale, the scale following from REFLEVEL (the power of full scale in dBm) or 1/32767 without
// it. The data stream stays open between OpenDataFile and CloseDataFile, so a second whole read on the
// same open stream finds the end of the file and fails. Files are opened by the UTF-8 form of their names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/CKDate.h"
#include "iqfiles/CKFileStream.h"
#include "iqfiles/CKInt16Block.h"

class CKCArrayTD;
class CKFileInfo;

class CKReadRSWvdhFile {
public:
    CKReadRSWvdhFile();
    ~CKReadRSWvdhFile();
    CKReadRSWvdhFile(const CKReadRSWvdhFile&) = delete;
    CKReadRSWvdhFile& operator=(const CKReadRSWvdhFile&) = delete;

    // A null name raises "Null pointer to file name."; stores the name's base (without .wvh or .wvd).
    void SetFileName(const wchar_t* name);
    // Stores a copy of the wall-clock time of the first sample; null does nothing.
    void SetTimeOrigin(const CKDateTime* time);

    // Describes the pair of the stored name.
    void GetFileInfo(CKFileInfo* info);
    // Stores the name's base, then parses base.wvh and sizes base.wvd into info and this object. The
    // clock must be above 0 and the scale finite and above 0.
    void GetFileInfo(const wchar_t* name, CKFileInfo* info);

    // Opens base.wvd (closing the stream first if it is open).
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

    // True when the upper-cased last component of name contains ".WVH" or ".WVD".
    static bool IsRSWvdhFileName(const wchar_t* name);
    // In place: cut at the last '.' when the last component holds ".WVH" (or else ".WVD"); the base
    // followed by ".wvh" or ".wvd". A null pointer raises "Null pointer to file name.".
    static void MakeBaseFileName(std::wstring* name);
    static void MakeHeaderFileName(std::wstring* name);
    static void MakeDataFileName(std::wstring* name);
    // The scale (volts per step) that maps peak to 1/sqrt(2) of full scale, through a level in dBm.
    static float CalcScaleFactor(float peak);
    // The "DATE" value from its first digit on: year-month-day;hour:minute:seconds.
    static bool ParseDate(const char* line, CKDateTime* time);
    // The scale of a full-scale level in dBm, and back (-200 when the power is 0 or below).
    static float ScaleFromLevel(float dBm);
    static float LevelFromScale(float scale);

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
    double timeOrigin = 0.0;  // always 0
    CKDateTime startTime;
    std::wstring baseName;
    CKFileStream dataStream;
    CKInt16Block buffers;
    std::unique_ptr<CKCArrayTD> result;
};
