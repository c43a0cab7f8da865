// The input-file manager: the IQ recording whose samples a run transmits. It recognises the file's format
// by its name (CKFileType), reports the file's parameters and modulation record, reads its samples into
// the engine's CKCaptureRecord, opens and closes the streamed formats' data files, and saves and recalls
// the "DataManager:" settings keys. Only the data manager thread uses it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/CKError.h"
#include "iqfiles/CKFileType.h"

class CKAppSettings;
class CKCaptureRecord;
class CKFileInfo;
class CKModFileInfo;
class CKSIQFile;
class CKReadRSWvdhFile;
class CKReadRSWvFile;
class CKAgilentBinFile;
class CKIQBinFile;
class CKIQTxtFile;
class CKAgilentVSATxtFile;
class CKADIVSATxtFile;
class CKADIDpgTxtFile;
class CKGenericTxtIQInputFile;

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

    // A null settings object does nothing. Both lock the settings object's mutex.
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
    // The reader of a type; a reader that could not be built raises "Error allocating memory.".
    template <typename ReaderPtr>
    static auto& Reader(const ReaderPtr& reader) {
        if (!reader)
            throw new CKError(kErrorAllocation);
        return *reader;
    }
    // Gives the current name to the reader of the current file type.
    void GiveNameToReader();
    // The file type of the current name, classified again when it is 0; raises unsupportedText for 0.
    int CurrentFileType(const char* unsupportedText);
    void DescribeFile(int type, CKFileInfo* info);
    void ReadWithReader(int type, CKCaptureRecord* record);
    // Hands the text-file settings and the layout of the type to the DPG and generic readers.
    void SetUpTextReader(int type);

    double txtFileSampleRate = 0.0;
    double txtFileCenterFreq = 0.0;
    int fileType = kFileTypeNone;
    int txtFileType = kFileTypeADIVSATxt;
    std::optional<std::wstring> fileName;
    std::unique_ptr<CKSIQFile> siqFile;
    std::unique_ptr<CKReadRSWvdhFile> rsWvdhFile;
    std::unique_ptr<CKReadRSWvFile> rsWvFile;
    std::unique_ptr<CKAgilentBinFile> agilentBinFile;
    std::unique_ptr<CKIQBinFile> iqBinFile;
    std::unique_ptr<CKIQTxtFile> iqTxtFile;
    std::unique_ptr<CKAgilentVSATxtFile> agilentVSATxtFile;
    std::unique_ptr<CKADIVSATxtFile> adiVSATxtFile;
    std::unique_ptr<CKADIDpgTxtFile> adiDpgTxtFile;
    std::unique_ptr<CKGenericTxtIQInputFile> genericTxtFile;
};
