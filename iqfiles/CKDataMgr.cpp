#include "iqfiles/CKDataMgr.h"

#include <cmath>
#include <new>

#include "core/CKAppSettings.h"
#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "iqfiles/CKADIDpgTxtFile.h"
#include "iqfiles/CKADIVSATxtFile.h"
#include "iqfiles/CKAgilentBinFile.h"
#include "iqfiles/CKAgilentVSATxtFile.h"
#include "iqfiles/CKCaptureRecord.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKFileUtils.h"
#include "iqfiles/CKGenericTxtIQInputFile.h"
#include "iqfiles/CKIQBinFile.h"
#include "iqfiles/CKIQTxtFile.h"
#include "iqfiles/CKModFileInfo.h"
#include "iqfiles/CKReadRSWvFile.h"
#include "iqfiles/CKReadRSWvdhFile.h"
#include "iqfiles/CKReadWindow.h"
#include "iqfiles/CKSIQFile.h"

namespace {

constexpr const wchar_t* kKeyInputFile = L"DataManager:Input file";
constexpr const wchar_t* kKeyTxtFileType = L"DataManager:Txt file type";
constexpr const wchar_t* kKeyTxtFileSampleRate = L"DataManager:Txt file sample rate";
constexpr const wchar_t* kKeyTxtFileCenterFreq = L"DataManager:Txt file center freq";

// A name travels in a settings file as one quoted value on one line of at most 1023 characters: a quote,
// a line end, a character that UTF-8 cannot hold or a longer name could not be read back as written.
bool CanStoreInSettings(const std::wstring& name) {
    return CKAppSettings::CanHoldString(kKeyInputFile, name.c_str());
}

// The samples of a window of an array that holds a whole file, by the read-window rule.
void CopyWindow(const CKCArrayTD* whole, int64_t start, int32_t count, CKCArrayTD* out) {
    CKReadWindow plan = CKReadWindow::Plan(true, start, count, whole->GetNumPoints(), whole->GetSampleRate(),
                                           whole->GetTimeOrigin());
    out->Set(whole);
    if (plan.numRead > 0)
        out->Set(whole->GetData() + plan.first, static_cast<int>(plan.numRead), whole->GetSampleRate(),
                 plan.timeOrigin);
    else {
        out->FreeData();
        out->SetTimeOrigin(plan.timeOrigin);
    }
    plan.AddZeros(out, whole->GetCenterFrequency());
}

}  // namespace

CKDataMgr::CKDataMgr() {
    try {
        siqFile.reset(new CKSIQFile());
        rsWvdhFile.reset(new CKReadRSWvdhFile());
        rsWvFile.reset(new CKReadRSWvFile());
        agilentBinFile.reset(new CKAgilentBinFile());
        iqBinFile.reset(new CKIQBinFile());
        iqTxtFile.reset(new CKIQTxtFile());
        agilentVSATxtFile.reset(new CKAgilentVSATxtFile());
        adiVSATxtFile.reset(new CKADIVSATxtFile());
        adiDpgTxtFile.reset(new CKADIDpgTxtFile());
        genericTxtFile.reset(new CKGenericTxtIQInputFile());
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
        CKFileUtils::CheckNameLength(newName);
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
    if (CKFileType::IsValidTxtFileType(type))
        txtFileType = type;
}

void CKDataMgr::GiveNameToReader() {
    const wchar_t* name = GetFileName();
    switch (fileType) {
        case kFileTypeSIQ:
            Reader(siqFile).SetFileName(name);
            break;
        case kFileTypeRSWvdh:
            Reader(rsWvdhFile).SetFileName(name);
            break;
        case kFileTypeIQTxt:
            Reader(iqTxtFile).SetFileName(name);
            break;
        case kFileTypeIQBin:
            Reader(iqBinFile).SetFileName(name);
            break;
        case kFileTypeAgilentBin:
            Reader(agilentBinFile).SetFileName(name);
            break;
        case kFileTypeAgilentVSATxt:
            Reader(agilentVSATxtFile).SetFileName(name);
            break;
        case kFileTypeADIVSATxt:
        case kFileTypeADIVSATxtUsec:
            Reader(adiVSATxtFile).SetFileName(name);
            break;
        case kFileTypeGenericIQTxt:
        case kFileTypeGenericIQCsv:
        case kFileTypeGenericTimeIQTxt:
        case kFileTypeGenericTimeIQCsv:
            Reader(genericTxtFile).SetFileName(name);
            break;
        case kFileTypeRSWv:
            Reader(rsWvFile).SetFileName(name);
            break;
        case kFileTypeADIDpgTxtInterleaved:
        case kFileTypeADIDpgTxtBlocks:
            Reader(adiDpgTxtFile).SetFileName(name);
            break;
        default:
            break;
    }
}

void CKDataMgr::SetUpTextReader(int type) {
    switch (type) {
        case kFileTypeGenericIQTxt:
        case kFileTypeGenericIQCsv: {
            CKGenericTxtIQInputFile& reader = Reader(genericTxtFile);
            reader.SetLayout(CKGenericTxtIQInputFile::kLayoutIQ);
            reader.SetFileSampleRate(txtFileSampleRate);
            reader.SetFileCenterFrequency(txtFileCenterFreq);
            break;
        }
        case kFileTypeGenericTimeIQTxt:
        case kFileTypeGenericTimeIQCsv: {
            CKGenericTxtIQInputFile& reader = Reader(genericTxtFile);
            reader.SetLayout(CKGenericTxtIQInputFile::kLayoutTimeIQ);
            reader.SetFileCenterFrequency(txtFileCenterFreq);
            break;
        }
        case kFileTypeADIDpgTxtInterleaved:
        case kFileTypeADIDpgTxtBlocks: {
            CKADIDpgTxtFile& reader = Reader(adiDpgTxtFile);
            reader.SetFileSampleRate(txtFileSampleRate);
            reader.SetFileCenterFrequency(txtFileCenterFreq);
            reader.SetLayout(type == kFileTypeADIDpgTxtInterleaved ? CKADIDpgTxtFile::kLayoutInterleaved
                                                                   : CKADIDpgTxtFile::kLayoutBlocks);
            reader.SetScale(1.0f);
            break;
        }
        case kFileTypeADIVSATxt:
        case kFileTypeADIVSATxtUsec:
            Reader(adiVSATxtFile).SetTimeStepMultiplier(type == kFileTypeADIVSATxt ? 1.0 : 1e6);
            break;
        default:
            break;
    }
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

int CKDataMgr::CurrentFileType(const char* unsupportedText) {
    if (fileType == kFileTypeNone) {
        fileType = CKFileType::Classify(GetFileName(), txtFileType);
        // The reader was told nothing while the name had no type.
        GiveNameToReader();
    }
    if (fileType == kFileTypeNone)
        throw new CKError(unsupportedText);
    return fileType;
}

CKFileInfo* CKDataMgr::GetFileInfo() {
    CKFileInfo* info = nullptr;
    try {
        if (!fileName)
            throw new CKError("No input file selected.");
        info = new CKFileInfo();
        int type = CurrentFileType("Unsupported input file type.");
        DescribeFile(type, info);
        switch (type) {
            case kFileTypeGenericIQTxt:
            case kFileTypeGenericIQCsv:
            case kFileTypeADIDpgTxtInterleaved:
            case kFileTypeADIDpgTxtBlocks:
                info->sampleRate = txtFileSampleRate;
                info->centerFrequency = txtFileCenterFreq;
                break;
            case kFileTypeGenericTimeIQTxt:
            case kFileTypeGenericTimeIQCsv:
                info->centerFrequency = txtFileCenterFreq;
                break;
            default:
                break;
        }
        return info;
    } catch (CKError* e) {
        delete info;
        e->AddToCallStack("CKDataMgr::GetFileInfo");
        throw;
    } catch (const std::bad_alloc&) {
        delete info;
        throw new CKError(kErrorAllocation, "CKDataMgr::GetFileInfo");
    }
}

void CKDataMgr::DescribeFile(int type, CKFileInfo* info) {
    SetUpTextReader(type);
    switch (type) {
        case kFileTypeSIQ:
            Reader(siqFile).GetFileInfo(info);
            break;
        case kFileTypeRSWvdh:
            Reader(rsWvdhFile).GetFileInfo(info);
            break;
        case kFileTypeIQTxt:
            Reader(iqTxtFile).GetFileInfo(iqTxtFile->GetNarrowName(), info);
            break;
        case kFileTypeIQBin:
            Reader(iqBinFile).GetFileInfo(iqBinFile->GetNarrowName(), info);
            break;
        case kFileTypeAgilentBin:
            Reader(agilentBinFile).GetFileInfo(info);
            break;
        case kFileTypeAgilentVSATxt:
            Reader(agilentVSATxtFile).GetFileInfo(agilentVSATxtFile->GetNarrowName(), info);
            break;
        case kFileTypeADIVSATxt:
        case kFileTypeADIVSATxtUsec:
            Reader(adiVSATxtFile).GetFileInfo(adiVSATxtFile->GetNarrowName(), info);
            break;
        case kFileTypeGenericIQTxt:
        case kFileTypeGenericIQCsv:
        case kFileTypeGenericTimeIQTxt:
        case kFileTypeGenericTimeIQCsv:
            Reader(genericTxtFile).GetFileInfo(info);
            break;
        case kFileTypeRSWv:
            Reader(rsWvFile).GetFileInfo(info);
            break;
        case kFileTypeADIDpgTxtInterleaved:
        case kFileTypeADIDpgTxtBlocks:
            Reader(adiDpgTxtFile).GetFileInfo(info);
            break;
        default:
            throw new CKError("Unsupported input file type.");
    }
}

CKModFileInfo* CKDataMgr::GetModFileInfo() {
    CKModFileInfo* record = nullptr;
    try {
        if (!fileName)
            throw new CKError("No input file selected.");
        record = new CKModFileInfo();
        int type = CurrentFileType("Unsupported input file type.");
        // The reader hands out its record only while its description of the current file holds.
        if (type == kFileTypeIQBin)
            record->Set(&Reader(iqBinFile).GetModFileInfo());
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
        if (!record->data || !record->intData)
            throw new CKError("Null pointer to input data.");
        if (!fileName)
            throw new CKError("No input file selected.");
        // A name that had no type is classified again, so a read never answers with stale data.
        int type = CurrentFileType("Unsupported input file type.");
        ReadWithReader(type, record);
        record->intData->FreeData();
    } catch (CKError* e) {
        e->AddToCallStack("CKDataMgr::ReadFileData");
        throw;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKDataMgr::ReadFileData");
    }
}

namespace {

// Sets the window of a reader that honours it.
template <typename ReaderT>
void SetWindow(ReaderT* reader, const CKCaptureRecord* record) {
    reader->windowed = record->windowed;
    reader->start = record->start;
    reader->count = record->count;
}

// The whole-file readers return every sample: a windowed request still gets exactly its window.
void CopyResult(const CKCArrayTD* whole, const CKCaptureRecord* record, CKCArrayTD* data) {
    if (record->windowed)
        CopyWindow(whole, record->start, record->count, data);
    else
        data->Set(whole);
}

// The results that a reader reports about its file.
template <typename ReaderT>
void TakeResults(ReaderT& reader, CKCaptureRecord* record) {
    record->fileNumSamples = reader.GetFileNumSamples();
    record->sampleRate = reader.GetSampleRate();
    record->centerFrequency = reader.GetCenterFrequency();
}

// A windowed reader with a wall-clock time: read, copy the samples and the time of the first sample.
template <typename ReaderT>
void ReadTimed(ReaderT& reader, CKCaptureRecord* record) {
    SetWindow(&reader, record);
    reader.ReadData();
    record->data->Set(reader.GetResult());
    record->data->startTime = reader.GetResult()->startTime;
    TakeResults(reader, record);
}

}  // namespace

void CKDataMgr::ReadWithReader(int type, CKCaptureRecord* record) {
    CKCArrayTD* data = record->data;
    SetUpTextReader(type);
    switch (type) {
        case kFileTypeSIQ:
            ReadTimed(Reader(siqFile), record);
            break;
        case kFileTypeRSWvdh:
            ReadTimed(Reader(rsWvdhFile), record);
            break;
        case kFileTypeRSWv:
            ReadTimed(Reader(rsWvFile), record);
            break;
        case kFileTypeIQTxt: {
            CKIQTxtFile& reader = Reader(iqTxtFile);
            SetWindow(&reader, record);
            reader.ReadFromFile();
            data->Set(reader.GetResult());
            TakeResults(reader, record);
            break;
        }
        case kFileTypeIQBin: {
            CKIQBinFile& reader = Reader(iqBinFile);
            SetWindow(&reader, record);
            reader.ReadFromFile();
            data->Set(reader.GetResult());
            TakeResults(reader, record);
            break;
        }
        case kFileTypeAgilentBin: {
            CKAgilentBinFile& reader = Reader(agilentBinFile);
            SetWindow(&reader, record);
            reader.ReadData();
            data->Set(reader.GetResult());
            TakeResults(reader, record);
            break;
        }
        case kFileTypeAgilentVSATxt: {
            CKAgilentVSATxtFile& reader = Reader(agilentVSATxtFile);
            reader.ReadData();
            CopyResult(reader.GetResult(), record, data);
            TakeResults(reader, record);
            break;
        }
        case kFileTypeADIVSATxt:
        case kFileTypeADIVSATxtUsec: {
            CKADIVSATxtFile& reader = Reader(adiVSATxtFile);
            reader.ReadData();
            CopyResult(reader.GetResult(), record, data);
            TakeResults(reader, record);
            break;
        }
        case kFileTypeGenericIQTxt:
        case kFileTypeGenericIQCsv:
        case kFileTypeGenericTimeIQTxt:
        case kFileTypeGenericTimeIQCsv: {
            CKGenericTxtIQInputFile& reader = Reader(genericTxtFile);
            SetWindow(&reader, record);
            reader.ReadData();
            data->Set(&reader);
            record->fileNumSamples = reader.GetFileNumSamples();
            bool timeColumn = type == kFileTypeGenericTimeIQTxt || type == kFileTypeGenericTimeIQCsv;
            record->sampleRate = timeColumn ? reader.GetFileSampleRate() : txtFileSampleRate;
            record->centerFrequency = txtFileCenterFreq;
            break;
        }
        case kFileTypeADIDpgTxtInterleaved:
        case kFileTypeADIDpgTxtBlocks: {
            CKADIDpgTxtFile& reader = Reader(adiDpgTxtFile);
            reader.ReadData();
            CopyResult(reader.GetResult(), record, data);
            record->fileNumSamples = reader.GetFileNumSamples();
            record->sampleRate = txtFileSampleRate;
            record->centerFrequency = txtFileCenterFreq;
            break;
        }
        default:
            throw new CKError("Unsupported input file type.");
    }
}

void CKDataMgr::OpenDataFile() {
    try {
        int type = CurrentFileType("Unsupported file type.");
        if (type == kFileTypeSIQ) {
            CKSIQFile& reader = Reader(siqFile);
            reader.SetFileName(GetFileName());
            reader.OpenDataFile();
        } else if (type == kFileTypeRSWvdh) {
            CKReadRSWvdhFile& reader = Reader(rsWvdhFile);
            reader.SetFileName(GetFileName());
            reader.OpenDataFile();
        }
    } catch (CKError* e) {
        e->AddToCallStack("CKDataMgr::OpenDataFile");
        throw;
    }
}

void CKDataMgr::CloseDataFile() {
    if (siqFile)
        siqFile->CloseDataFile();
    if (rsWvdhFile)
        rsWvdhFile->CloseDataFile();
}

void CKDataMgr::SaveSettings(CKAppSettings* settings) {
    if (!settings)
        return;
    try {
        SettingsLock lock(settings);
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
        settings->ExtractSection(L"DataManager:");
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
