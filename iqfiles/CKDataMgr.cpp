/*
 * Selects the input file and routes every request to the reader for its format. A name is
 * classified into fileType using the text-file type and looked up in CKIQFormatTable. The matching
 * reader comes from the readers array, which holds one reader per kind made at construction, and
 * it is set up with the user's text-file rate and centre before each use. Results are copied into
 * CKFileInfo, CKModFileInfo or CKCaptureRecord; where a format gives no rate or centre, the user's
 * values stand in. SaveSettings and RecallSettings keep the name and the three text-file values
 * under fixed keys.
 */
#include "iqfiles/CKDataMgr.h"

#include <cmath>
#include <new>

#include "core/CKAppSettings.h"
#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "iqfiles/CKCaptureRecord.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKFileUtils.h"
#include "iqfiles/CKIQFormatTable.h"
#include "iqfiles/CKModFileInfo.h"

namespace {

constexpr const wchar_t* kKeyInputFile = L"DataManager:Input file";
constexpr const wchar_t* kKeyTxtFileType = L"DataManager:Txt file type";
constexpr const wchar_t* kKeyTxtFileSampleRate = L"DataManager:Txt file sample rate";
constexpr const wchar_t* kKeyTxtFileCenterFreq = L"DataManager:Txt file center freq";

// A name travels in a settings file as one quoted value on one line of at most 1023 characters: a quote,
// a line end, a character that no name's bytes hold or a longer name could not be read back as written.
bool CanStoreInSettings(const std::wstring& name) {
    return CKAppSettings::CanHoldString(kKeyInputFile, name.c_str());
}

}  // namespace

CKDataMgr::CKDataMgr() {
    try {
        // Construction failures are shown rather than thrown, so the manager exists with any
        // reader that could not be made left null. Reader raises an allocation error when such a
        // slot is used.
        for (int kind = 0; kind < kReaderCount; ++kind)
            readers[kind] = CKIQReader::Make(kind);
    } catch (CKError* e) {
        e->AddToCallStack("CKDataMgr::CKDataMgr");
        CKError::ShowError(e);
    } catch (const std::bad_alloc&) {
        CKError::ShowError(new CKError(kErrorAllocation, "CKDataMgr::CKDataMgr"));
    }
}

CKDataMgr::~CKDataMgr() = default;

void CKDataMgr::SetFileName(const wchar_t* name) {
    try {
        if (!name)
            throw new CKError("Attempt to set file name to a Null string.");
        std::wstring newName(name);
        // The length check runs before the current name is replaced.
        CKFileUtils::CheckNameLength(newName);
        // An empty name clears the selection without classifying it, so later reads raise "No
        // input file selected.".
        if (newName.empty()) {
            fileName.reset();
            return;
        }
        fileName = std::move(newName);
        HandleNewFile();
    } catch (CKError* e) {
        e->AddToCallStack("CKDataMgr::SetFileName");
        throw;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKDataMgr::SetFileName");
    }
}

void CKDataMgr::SetTxtFileType(int type) {
    // An invalid type is ignored without error. A valid type is used by the next classification;
    // the current name is not classified again here.
    if (CKFileType::IsValidTxtFileType(type))
        txtFileType = type;
}

CKIQReader& CKDataMgr::Reader(const CKIQFormat& format) {
    // A slot left null by a failed construction is reported as an allocation error.
    if (!readers[format.reader])
        throw new CKError(kErrorAllocation);
    return *readers[format.reader];
}

CKIQReader& CKDataMgr::SetUpReader(const CKIQFormat& format) {
    CKIQReader& reader = Reader(format);
    // The text-file rate and centre are passed on every setup, so changes made since the last call
    // reach the reader.
    reader.SetUp(format, txtFileSampleRate, txtFileCenterFreq);
    return reader;
}

void CKDataMgr::GiveNameToReader() {
    // When the type has no table entry, no reader is given the name.
    if (const CKIQFormat* format = CKIQFormatTable::Find(fileType))
        Reader(*format).SetFileName(GetFileName());
}

void CKDataMgr::HandleNewFile() {
    try {
        fileType = CKFileType::Classify(GetFileName(), txtFileType);
        GiveNameToReader();
    } catch (CKError* e) {
        e->AddToCallStack("CKDataMgr::HandleNewFile");
        throw;
    }
}

const CKIQFormat& CKDataMgr::CurrentFormat(const char* unsupportedText) {
    // Only a name still without a type is classified again; a known type is kept even if the
    // text-file type has changed since.
    if (fileType == kFileTypeNone) {
        fileType = CKFileType::Classify(GetFileName(), txtFileType);
        // The reader was told nothing while the name had no type.
        GiveNameToReader();
    }
    const CKIQFormat* format = CKIQFormatTable::Find(fileType);
    if (!format)
        throw new CKError(unsupportedText);
    return *format;
}

CKFileInfo* CKDataMgr::GetFileInfo() {
    CKFileInfo* info = nullptr;
    try {
        if (!fileName)
            throw new CKError("No input file selected.");
        info = new CKFileInfo();
        const CKIQFormat& format = CurrentFormat("Unsupported input file type.");
        SetUpReader(format).GetFileInfo(info);
        // Formats whose files hold no rate or centre report the values the user entered for text
        // files.
        if (!format.givesSampleRate)
            info->sampleRate = txtFileSampleRate;
        if (!format.givesCenterFrequency)
            info->centerFrequency = txtFileCenterFreq;
        return info;
    } catch (CKError* e) {
        // The caller owns info only once it is returned, so every failure path frees it here.
        delete info;
        e->AddToCallStack("CKDataMgr::GetFileInfo");
        throw;
    } catch (const std::bad_alloc&) {
        delete info;
        throw new CKError(kErrorAllocation, "CKDataMgr::GetFileInfo");
    }
}

CKModFileInfo* CKDataMgr::GetModFileInfo() {
    CKModFileInfo* record = nullptr;
    try {
        if (!fileName)
            throw new CKError("No input file selected.");
        record = new CKModFileInfo();
        const CKIQFormat& format = CurrentFormat("Unsupported input file type.");
        // The reader hands out its record only while its description of the current file holds.
        if (format.givesModRecord)
            record->Set(Reader(format).GetModFileInfo());
        // For a format that gives no mod record, the record is returned as it was constructed.
        return record;
    } catch (CKError* e) {
        delete record;
        e->AddToCallStack("CKDataMgr::GetModFileInfo");
        throw;
    } catch (const std::bad_alloc&) {
        delete record;
        throw new CKError(kErrorAllocation, "CKDataMgr::GetModFileInfo");
    }
}

void CKDataMgr::ReadFileData(CKCaptureRecord* record) {
    try {
        if (!record)
            throw new CKError("Null pointer to input data.");
        // A windowed request for fewer than one sample empties the record and returns without
        // touching any file, so it works even with no file selected. For example, a count of 0
        // gives zero samples, zero rate and zero centre.
        if (record->windowed && record->count < 1) {
            record->windowed = true;
            record->start = 0;
            record->count = 0;
            record->fileNumSamples = 0;
            record->centerFrequency = 0.0;
            record->sampleRate = 0.0;
            if (record->data)
                record->data->FreeData();
            if (record->intData)
                record->intData->FreeData();
            return;
        }
        // The arrays are checked for null only after the empty case, which tolerates null arrays.
        if (!record->data || !record->intData)
            throw new CKError("Null pointer to input data.");
        if (!fileName)
            throw new CKError("No input file selected.");
        // A name that had no type is classified again, so a read never answers with stale data.
        ReadWithReader(CurrentFormat("Unsupported input file type."), record);
        // The integer array is emptied after each read, because the reader is given only data to
        // fill.
        record->intData->FreeData();
    } catch (CKError* e) {
        e->AddToCallStack("CKDataMgr::ReadFileData");
        throw;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKDataMgr::ReadFileData");
    }
}

void CKDataMgr::ReadWithReader(const CKIQFormat& format, CKCaptureRecord* record) {
    CKIQReader& reader = SetUpReader(format);
    reader.Read(record->windowed, record->start, record->count, record->data);
    // Only formats that give a start time copy the reader's start time into the data.
    if (format.givesStartTime)
        record->data->startTime = reader.GetResult()->startTime;
    record->fileNumSamples = reader.GetFileNumSamples();
    // Same substitution as in GetFileInfo: the user's text-file values stand in for formats that
    // give none.
    record->sampleRate = format.givesSampleRate ? reader.GetSampleRate() : txtFileSampleRate;
    record->centerFrequency = format.givesCenterFrequency ? reader.GetCenterFrequency() : txtFileCenterFreq;
}

void CKDataMgr::OpenDataFile() {
    try {
        const CKIQFormat& format = CurrentFormat("Unsupported file type.");
        // Only streamed formats keep a file open. The name is handed over again before opening, so
        // the reader opens the current file.
        if (format.streamed) {
            CKIQReader& reader = Reader(format);
            reader.SetFileName(GetFileName());
            reader.OpenDataFile();
        }
    } catch (CKError* e) {
        e->AddToCallStack("CKDataMgr::OpenDataFile");
        throw;
    }
}

void CKDataMgr::CloseDataFile() {
    // Every reader is closed, whatever the current format.
    for (const std::unique_ptr<CKIQReader>& reader : readers) {
        if (reader)
            reader->CloseDataFile();
    }
}

void CKDataMgr::SaveSettings(CKAppSettings* settings) {
    if (!settings)
        return;
    try {
        SettingsLock lock(settings);
        // A missing name counts as storable. An unstorable name is skipped while the other three
        // values are still written, and only then is the error raised.
        bool nameStorable = !fileName || CanStoreInSettings(*fileName);
        if (fileName && nameStorable)
            settings->SetValue(kKeyInputFile, fileName->c_str());
        settings->SetValue(kKeyTxtFileType, txtFileType);
        settings->SetValue(kKeyTxtFileSampleRate, txtFileSampleRate);
        settings->SetValue(kKeyTxtFileCenterFreq, txtFileCenterFreq);
        if (!nameStorable)
            throw new CKError("The input file name cannot be stored in a settings file.");
    } catch (CKError* e) {
        e->AddToCallStack("CKDataMgr::SaveSettings");
        throw;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKDataMgr::SaveSettings");
    }
}

void CKDataMgr::RecallSettings(CKAppSettings* settings) {
    if (!settings)
        return;
    try {
        SettingsLock lock(settings);
        // Values are read through the extracted section; the section flag is cleared after a
        // CKError as well as after success.
        settings->ExtractSection(kSettingsPrefix);
        settings->SetUseSection(true);
        try {
            // The text type comes first, so that a recalled name is classified with the recalled type.
            int type = 0;
            if (settings->GetValue(kKeyTxtFileType, &type))
                SetTxtFileType(type);
            double value = 0.0;
            if (settings->GetValue(kKeyTxtFileSampleRate, &value))
                txtFileSampleRate = value;
            if (settings->GetValue(kKeyTxtFileCenterFreq, &value))
                txtFileCenterFreq = value;
            std::wstring name;
            // An empty stored name is not applied, so the current selection stays.
            if (settings->GetValue(kKeyInputFile, &name) && !name.empty())
                SetFileName(name.c_str());
        } catch (CKError*) {
            settings->SetUseSection(false);
            throw;
        }
        settings->SetUseSection(false);
    } catch (CKError* e) {
        e->AddToCallStack("CKDataMgr::RecallSettings");
        throw;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKDataMgr::RecallSettings");
    }
}
