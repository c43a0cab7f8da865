// The input-file manager: the IQ recording whose samples a run transmits. It recognises the file's format
// by its name (CKFileType) and serves it by the format's row of CKIQFormatTable, reports the file's
// parameters and modulation record, reads its samples into the engine's CKCaptureRecord, opens and closes the
// streamed formats' data files, and saves and recalls the "DataManager:" settings keys. Only the data manager
// thread uses it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "iqfiles/CKFileType.h"
#include "iqfiles/CKIQReader.h"

class CKAppSettings;
class CKCaptureRecord;
class CKFileInfo;
class CKModFileInfo;
struct CKIQFormat;

class CKDataMgr {
public:
    // A failure while building the readers is shown with the error dialog (call-stack line
    // "CKDataMgr::CKDataMgr"); the manager then serves with the readers it has.
    CKDataMgr();
    ~CKDataMgr();
    CKDataMgr(const CKDataMgr&) = delete;
    CKDataMgr& operator=(const CKDataMgr&) = delete;

    // A null name raises "Attempt to set file name to a Null string."; an empty name leaves no input file
    // (the file type stays); otherwise the name is kept and classified (HandleNewFile). A name longer than
    // the system allows is refused ("File name is too long.") and the current name stays.
    void SetFileName(const wchar_t* name);
    // Null when there is no input file.
    const wchar_t* GetFileName() const { return fileName ? fileName->c_str() : nullptr; }
    bool HasFileName() const { return fileName.has_value(); }

    // Classifies the name with the current text type and gives it to that type's reader.
    void HandleNewFile();

    // New records that the caller deletes.
    CKFileInfo* GetFileInfo();
    CKModFileInfo* GetModFileInfo();

    // Fills the caller's record: exactly the samples of its window, or the whole file.
    void ReadFileData(CKCaptureRecord* record);

    void OpenDataFile();
    void CloseDataFile();

    // The "DataManager:" keys. A null settings object does nothing. Both lock the settings object's mutex.
    static constexpr const wchar_t* kSettingsPrefix = L"DataManager:";
    void SaveSettings(CKAppSettings* settings);
    void RecallSettings(CKAppSettings* settings);

    int GetFileType() const { return fileType; }
    int GetTxtFileType() const { return txtFileType; }
    double GetTxtFileSampleRate() const { return txtFileSampleRate; }
    double GetTxtFileCenterFreq() const { return txtFileCenterFreq; }
    // Takes 10 to 19 but 16; any other value is ignored. The file type is not classified again.
    void SetTxtFileType(int type);
    void SetTxtFileSampleRate(double hz) { txtFileSampleRate = hz; }
    void SetTxtFileCenterFreq(double hz) { txtFileCenterFreq = hz; }

private:
    // The reader of a format; a reader that could not be built raises "Error allocating memory.".
    CKIQReader& Reader(const CKIQFormat& format);
    // The reader, given what its format takes from the text-file settings.
    CKIQReader& SetUpReader(const CKIQFormat& format);
    // Gives the current name to the reader of the current file type.
    void GiveNameToReader();
    // The format of the current name, classified again when the file type is 0; raises unsupportedText
    // for 0.
    const CKIQFormat& CurrentFormat(const char* unsupportedText);
    void ReadWithReader(const CKIQFormat& format, CKCaptureRecord* record);

    double txtFileSampleRate = 0.0;
    double txtFileCenterFreq = 0.0;
    int fileType = kFileTypeNone;
    int txtFileType = kFileTypeADIVSATxt;
    std::optional<std::wstring> fileName;
    std::unique_ptr<CKIQReader> readers[kReaderCount];  // by CKIQReaderKind
};
