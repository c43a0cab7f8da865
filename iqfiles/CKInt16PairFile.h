// A recording kept as a text header file and a data file of little-endian 16-bit I/Q pairs (SIQ recordings,
// R&S wvh/wvd pairs): the names, the data file and the read window that both formats share. The derived
// reader parses its own header. The data stream stays open between OpenDataFile and CloseDataFile, so a
// whole read continues from the stream's position: a second whole read on the same open stream finds the
// end of the file and fails. Files are opened by the UTF-8 form of their names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/CKDate.h"
#include "iqfiles/CKFileStream.h"
#include "iqfiles/CKInt16Block.h"

class CKCArrayTD;
class CKFileInfo;

class CKInt16PairFile {
public:
    // What tells the formats apart in names, texts and call stacks.
    struct Format {
        const char* className;           // "CKSIQFile"
        const char* headerMarker;        // ".SIQH"
        const char* dataMarker;          // ".SIQD"
        const wchar_t* headerExtension;  // L".siqh"
        const wchar_t* dataExtension;    // L".siqd"
        const char* dataFileText;        // "SIQ data file", as the messages name it
    };

    virtual ~CKInt16PairFile();
    CKInt16PairFile(const CKInt16PairFile&) = delete;
    CKInt16PairFile& operator=(const CKInt16PairFile&) = delete;

    // A null name raises "Null pointer to file name."; stores the name's base (without the extensions).
    void SetFileName(const wchar_t* name);
    // Stores a copy of the wall-clock time of the first sample; null does nothing.
    void SetTimeOrigin(const CKDateTime* time);

    // Describes the recording of the stored name.
    void GetFileInfo(CKFileInfo* info);
    // Stores the name's base, then parses the header and sizes the data file into info and this object.
    virtual void GetFileInfo(const wchar_t* name, CKFileInfo* info) = 0;

    // Opens the data file (closing the stream first if it is open).
    void OpenDataFile();
    void CloseDataFile() { dataStream.Close(); }
    bool IsDataFileOpen() const { return dataStream.IsOpen(); }

    // Reads the window (windowed, start, count) into the result array; opens the data file if needed.
    void ReadData();
    CKCArrayTD* GetResult() { return result.get(); }

    int64_t GetFileNumSamples() const { return fileNumSamples; }
    double GetSampleRate() const { return sampleRate; }
    double GetCenterFrequency() const { return centerFrequency; }
    const std::wstring& GetBaseName() const { return baseName; }

    // The read window, set by the caller before ReadData.
    bool windowed = false;
    int32_t count = 0;
    int64_t start = 0;

protected:
    explicit CKInt16PairFile(const Format& format);

    // True when the upper-cased last component of name holds the header or the data marker.
    static bool IsPairName(const wchar_t* name, const Format& format);
    // In place: cut at the last '.' when the last component holds the header marker (or else the data
    // marker); then the base followed by the header or data extension. Null raises "Null pointer to file
    // name.".
    static void MakeBaseName(std::wstring* name, const Format& format);
    static void MakeHeaderName(std::wstring* name, const Format& format);
    static void MakeDataName(std::wstring* name, const Format& format);

    // Checks the argument pair and stores the name's base, as every GetFileInfo(name, info) starts.
    void BeginFileInfo(const wchar_t* name, CKFileInfo* info);
    // The number of 16-bit pairs in the data file, refused above INT32_MAX.
    int64_t CountDataSamples();
    // Takes the header's values and reports them in info.
    void EndFileInfo(int64_t numSamples, float scale, double rate, double center, double spanHz,
                     const CKDateTime& time, CKFileInfo* info);

    const Format& format;
    std::wstring baseName;

private:
    std::string Method(const char* name) const;

    int64_t fileNumSamples = 0;
    float dataScale = 0.0f;
    double sampleRate = 0.0;
    double centerFrequency = 0.0;
    double span = 0.0;
    double timeOrigin = 0.0;  // always 0: the headers give the wall-clock time instead
    CKDateTime startTime;
    CKFileIdentity describedFile;  // the data file as the last description found it
    CKFileStream dataStream;
    CKInt16Block buffers;
    std::unique_ptr<CKCArrayTD> result;
};
