// ADI DPG text files: one number per line (lines that do not start with a number are skipped), I and Q
// either alternating (layout 1, I first) or as all N I values followed by all N Q values (layout 2).
// Sample rate and centre frequency are not in the file: the caller supplies them. Always read whole, by
// the UTF-8 name. The span is 0.8 x the sample rate in force when the file was first described; it stays
// until the name is set again.
#pragma once

#include <cstdint>
#include <memory>

#include "core/CKRegularFile.h"
#include "iqfiles/CKFileName.h"

class CKCArrayTD;
class CKFileInfo;

class CKADIDpgTxtFile {
public:
    static constexpr int kLayoutInterleaved = 1;
    static constexpr int kLayoutBlocks = 2;

    CKADIDpgTxtFile();
    ~CKADIDpgTxtFile();
    CKADIDpgTxtFile(const CKADIDpgTxtFile&) = delete;
    CKADIDpgTxtFile& operator=(const CKADIDpgTxtFile&) = delete;

    // A null name raises "Null pointer to file name."; clears the described state.
    void SetFileName(const wchar_t* name);
    // A rate of 0 or below (or not finite) raises "Sample rate being set to an invalid value.".
    void SetFileSampleRate(double hz);
    void SetFileCenterFrequency(double hz) { centerFrequency = hz; }
    // kLayoutInterleaved or kLayoutBlocks; another value raises "Invalid data layout.".
    void SetLayout(int value);
    void SetScale(float value) { scale = value; }

    // Counts the numbers of the file: at least two are needed.
    void ReadFileParams();
    // ReadFileParams when the file is not described yet, then fills info.
    void GetFileInfo(CKFileInfo* info);
    // Reads the whole file into the result array.
    void ReadData();
    CKCArrayTD* GetResult() { return result.get(); }

    int64_t GetFileNumSamples() const { return fileNumSamples; }
    double GetSampleRate() const { return sampleRate; }
    double GetCenterFrequency() const { return centerFrequency; }

private:
    bool infoValid = false;
    int64_t fileNumSamples = 0;
    float largest = 0.0f;
    float scale = 1.0f;
    double sampleRate = 0.0;
    double centerFrequency = 0.0;
    double span = 0.0;
    int layout = kLayoutInterleaved;
    CKFileName fileName;
    CKFileIdentity describedFile;  // the file as the last description found it
    std::unique_ptr<CKCArrayTD> result;
};
