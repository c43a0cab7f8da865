// I/Q samples from a column text or CSV file without a known header: two columns I and Q (the caller
// supplies sample rate and centre frequency) or three columns time, I and Q (the rate follows from the
// first and last times, assuming even spacing). Commas, blanks and tabs all separate columns; a line that
// does not yield all its numbers, or whose numbers are not finite, is skipped wherever it stands. The
// object is itself the result array of its reads. Opened by the UTF-8 form of the name.
#pragma once

#include <cstdint>

#include "core/CKCArrayTD.h"
#include "core/CKRegularFile.h"
#include "iqfiles/CKFileName.h"

class CKFileInfo;

class CKGenericTxtIQInputFile : public CKCArrayTD {
public:
    static constexpr int kLayoutNone = 0;
    static constexpr int kLayoutIQ = 1;
    static constexpr int kLayoutTimeIQ = 2;

    CKGenericTxtIQInputFile() = default;

    // A null name raises "Null pointer to file name."; clears the described state.
    void SetFileName(const wchar_t* name);
    // kLayoutIQ or kLayoutTimeIQ; a change clears the described state.
    void SetLayout(int value);
    // The rate of the I Q layout (the time I Q layout takes its own from the file) and the centre frequency.
    void SetFileSampleRate(double hz) { fileSampleRate = hz; }
    void SetFileCenterFrequency(double hz) { fileCenterFrequency = hz; }

    // Counts the sample lines (and, with times, derives the rate).
    void ReadFileParams();
    // ReadFileParams when the file is not described yet, then fills info.
    void GetFileInfo(CKFileInfo* info);
    // Reads the window (windowed, start, count) into this array; the time column does not set the origin.
    void ReadData();

    int64_t GetFileNumSamples() const { return fileNumSamples; }
    double GetFileSampleRate() const { return fileSampleRate; }

    // The read window, set by the caller before ReadData.
    bool windowed = false;
    int64_t start = 0;
    int32_t count = 0;

private:
    bool SampleLine(std::string& line, float& i, float& q, double& t) const;

    bool infoValid = false;
    int64_t fileNumSamples = 0;
    double fileSampleRate = 0.0;
    double fileCenterFrequency = 0.0;
    double span = 0.0;
    double firstTime = 0.0;
    int layout = kLayoutNone;
    CKFileName fileName;
    CKFileIdentity describedFile;  // the file as the last description found it
};
