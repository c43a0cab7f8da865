// Agilent binary pairs: a text header base.bin.txt with the VSA text keys plus "YScale" (volts per step)
// and the samples base.bin as little-endian 16-bit I/Q pairs. Read by windows; each operation opens its
// file anew, by the UTF-8 form of the name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/CKRegularFile.h"
#include "iqfiles/CKInt16Block.h"

class CKCArrayTD;
class CKFileInfo;

class CKAgilentBinFile {
public:
    CKAgilentBinFile();
    ~CKAgilentBinFile();
    CKAgilentBinFile(const CKAgilentBinFile&) = delete;
    CKAgilentBinFile& operator=(const CKAgilentBinFile&) = delete;

    // A null name raises "Null pointer to file name."; stores the base (without .bin.txt or .bin).
    void SetFileName(const wchar_t* name);

    // Reads base.bin.txt: XDelta must be above 0 and YScale finite and not 0.
    void ReadHeader();
    // Sizes base.bin.
    void ReadNumDataPoints();
    // ReadHeader, ReadNumDataPoints, then fills info.
    void GetFileInfo(CKFileInfo* info);
    // Reads the window (windowed, start, count) into the result array.
    void ReadData();
    CKCArrayTD* GetResult() { return result.get(); }

    int64_t GetFileNumSamples() const { return fileNumSamples; }
    double GetSampleRate() const { return sampleRate; }
    double GetCenterFrequency() const { return centerFrequency; }

    // True when the upper-cased last component of the name contains ".BIN" (so .bin.txt too).
    static bool IsAgilentBinFileName(const wchar_t* name);
    // In place: cut at the start of the last ".BIN.TXT" of the last component, else of its last ".BIN";
    // the base followed by ".bin.txt" or ".bin". A null pointer raises "Null pointer to file name.".
    static void MakeBaseFileName(std::wstring* name);
    static void MakeHeaderFileName(std::wstring* name);
    static void MakeDataFileName(std::wstring* name);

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
    double timeOrigin = 0.0;
    std::wstring baseName;
    CKInt16Block buffers;
    CKFileIdentity describedFile;  // the data file as the last description found it
    std::unique_ptr<CKCArrayTD> result;
};
