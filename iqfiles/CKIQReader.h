// One face over every IQ file reader, the way the data manager and the fuzz harnesses drive them: name the
// file, hand over what a text format needs from its settings, describe, read a window, and open or close
// the data file of a streamed recording. Each reader keeps its own messages and call-stack lines.
#pragma once

#include <cstdint>
#include <memory>

struct CKIQFormat;
class CKCArrayTD;
class CKFileInfo;
class CKModFileInfo;

// The readers, in the order the data manager builds them.
enum CKIQReaderKind {
    kReaderSIQ,
    kReaderRSWvdh,
    kReaderRSWv,
    kReaderAgilentBin,
    kReaderIQBin,
    kReaderIQTxt,
    kReaderAgilentVSATxt,
    kReaderADIVSATxt,
    kReaderADIDpgTxt,
    kReaderGenericTxt,
    kReaderCount,
};

class CKIQReader {
public:
    // A new reader of the kind (null for a kind that is none); bad_alloc passes.
    static std::unique_ptr<CKIQReader> Make(int kind);
    // The reader's class name without its "CK" prefix ("SIQFile"); null for a kind that is none.
    static const char* Name(int kind);

    virtual ~CKIQReader() = default;

    virtual void SetFileName(const wchar_t* name) = 0;
    // What a text format takes from the text-file settings rather than from its file (layout, time step,
    // sample rate, centre frequency); the other formats take nothing.
    virtual void SetUp(const CKIQFormat& format, double sampleRate, double centerFrequency) = 0;
    // Describes the file of the stored name.
    virtual void GetFileInfo(CKFileInfo* info) = 0;
    // Reads exactly the window into out (the whole file unless windowed). A reader that only reads whole
    // files reads the file and out takes the window of it.
    virtual void Read(bool windowed, int64_t start, int32_t count, CKCArrayTD* out) = 0;
    // The samples of the last read, as the reader holds them.
    virtual const CKCArrayTD* GetResult() = 0;

    virtual int64_t GetFileNumSamples() const = 0;
    virtual double GetSampleRate() const = 0;
    virtual double GetCenterFrequency() const = 0;
    // Null for the readers of formats without a modulation record.
    virtual const CKModFileInfo* GetModFileInfo() const = 0;

    // Nothing for the readers that open their file anew for every operation.
    virtual void OpenDataFile() = 0;
    virtual void CloseDataFile() = 0;
};
