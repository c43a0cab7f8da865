// What the Agilent and ADI VSA text readers share: a header of "key value" lines ("XDelta", "InputCenter",
// "FreqValidMin", "FreqValidMax", "XStart") that ends at the first line holding two numbers, then one
// "I Q" line per sample. The ADI format also reads commas as blanks and takes values above 10 as 16-bit
// integers. The formats differ only in these rules and in their message texts.
#pragma once

#include <cstdint>
#include <memory>

#include "core/CKRegularFile.h"
#include "iqfiles/CKFileName.h"

class CKCArrayTD;
class CKFileInfo;

struct CKVSATxtTexts {
    const char* className;   // for the call-stack lines
    const char* openHeader;  // "Error opening ... txt file." of ReadHeader
    const char* openData;    // of ReadData
    const char* noXDelta;
    const char* badRate;
    const char* notDescribed;  // ReadData before ReadHeader
    const char* noData;
    const char* readError;  // a read failed, or the file changed between the two passes
    const char* tooMany;
    bool commasAreBlanks;
    bool integerScale;  // values above 10 are 16-bit integers
};

class CKVSATxtCore {
public:
    explicit CKVSATxtCore(const CKVSATxtTexts& texts);
    ~CKVSATxtCore();
    CKVSATxtCore(const CKVSATxtCore&) = delete;
    CKVSATxtCore& operator=(const CKVSATxtCore&) = delete;

    void SetFileName(const wchar_t* name);
    void ReadHeader(double multiplier);
    void GetFileInfo(const char* name, CKFileInfo* info, double multiplier);
    void ReadData();

    CKCArrayTD* GetResult() { return result.get(); }
    const char* GetNarrowName() const { return fileName.GetNarrowName(); }
    bool IsInfoValid() const { return infoValid; }
    int64_t GetFileNumSamples() const { return fileNumSamples; }
    double GetSampleRate() const { return sampleRate; }
    double GetSpan() const { return span; }
    double GetCenterFrequency() const { return centerFrequency; }
    double GetTimeOrigin() const { return timeOrigin; }

private:
    std::string Method(const char* name) const;
    bool SampleLine(std::string& line, float& i, float& q) const;

    const CKVSATxtTexts& texts;
    bool infoValid = false;
    int64_t fileNumSamples = 0;
    double sampleRate = 0.0;
    double span = 0.0;
    double centerFrequency = 0.0;
    double timeOrigin = 0.0;
    CKFileName fileName;
    CKFileIdentity describedFile;  // the file as the last description found it
    std::unique_ptr<CKCArrayTD> result;
};
