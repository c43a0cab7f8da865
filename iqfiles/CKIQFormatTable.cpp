#include "iqfiles/CKIQFormatTable.h"

#include "core/CKArrayMath.h"
#include "core/CKCArrayTD.h"
#include "iqfiles/CKADIDpgTxtFile.h"
#include "iqfiles/CKADIVSATxtFile.h"
#include "iqfiles/CKGenericTxtIQInputFile.h"
#include "iqfiles/CKIQBinFile.h"
#include "iqfiles/CKIQReader.h"
#include "iqfiles/CKIQTxtFile.h"
#include "iqfiles/CKReadRSWvdhFile.h"
#include "iqfiles/CKWriteRSWvFile.h"
#include "iqfiles/CKWriteRSWvdhFile.h"

namespace {

// The formats whose writer takes the array whole.
template <typename Writer>
void WriteWhole(const wchar_t* path, const CKCArrayTD* data) {
    Writer file;
    file.SetFileName(path);
    file.WriteToFile(data);
}

// The pair is written so that the largest sample keeps its headroom below full scale.
void WriteRSWvdh(const wchar_t* path, const CKCArrayTD* data) {
    int index = 0;
    float peak = CKArrayMath::FindMaxMag(data->GetData(), data->GetNumPoints(), &index);
    CKWriteRSWvdhFile file;
    file.SetFileName(path);
    file.SetClock(data->GetSampleRate());
    file.SetFrequency(data->GetCenterFrequency());
    file.SetScaleFactor(CKReadRSWvdhFile::CalcScaleFactor(peak));
    file.WriteHeader();
    file.WriteData(data);
    file.CloseDataFile();
}

void WriteRSWv(const wchar_t* path, const CKCArrayTD* data) {
    CKWriteRSWvFile file;
    file.SetFileName(path);
    file.SetClock(data->GetSampleRate());
    file.SetFrequency(data->GetCenterFrequency());
    file.WriteHeader();
    file.WriteData(data);
}

const CKIQFormat kFormats[] = {
    {.type = kFileTypeSIQ,
     .markers = {".SIQH", ".SIQD"},
     .extension = ".siqh",
     .dataExtension = ".siqd",
     .reader = kReaderSIQ,
     .givesStartTime = true,
     .streamed = true},
    {.type = kFileTypeRSWvdh,
     .markers = {".WVH", ".WVD"},
     .extension = ".wvh",
     .dataExtension = ".wvd",
     .reader = kReaderRSWvdh,
     .givesStartTime = true,
     .streamed = true,
     .write = WriteRSWvdh},
    {.type = kFileTypeRSWv,
     .markers = {".WV"},
     .extension = ".wv",
     .reader = kReaderRSWv,
     .givesStartTime = true,
     .write = WriteRSWv},
    {.type = kFileTypeAgilentBin,
     .markers = {".BIN"},
     .extension = ".bin.txt",
     .dataExtension = ".bin",
     .reader = kReaderAgilentBin},
    {.type = kFileTypeIQTxt,
     .markers = {".IQTXT"},
     .extension = ".iqtxt",
     .reader = kReaderIQTxt,
     .write = WriteWhole<CKIQTxtFile>},
    {.type = kFileTypeIQBin,
     .markers = {".IQBIN"},
     .extension = ".iqbin",
     .reader = kReaderIQBin,
     .givesModRecord = true,
     .write = WriteWhole<CKIQBinFile>},
    // The text types: a .txt name is of the chosen text type when that is a .txt type (else of none), and
    // likewise a .csv name.
    {.type = kFileTypeAgilentVSATxt,
     .markers = {".TXT"},
     .byTextType = true,
     .extension = ".txt",
     .reader = kReaderAgilentVSATxt},
    {.type = kFileTypeADIVSATxt,
     .markers = {".TXT"},
     .byTextType = true,
     .extension = ".txt",
     .reader = kReaderADIVSATxt,
     .write = WriteWhole<CKADIVSATxtFile>},
    {.type = kFileTypeADIVSATxtUsec,
     .markers = {".TXT"},
     .byTextType = true,
     .extension = ".txt",
     .reader = kReaderADIVSATxt,
     .timeStepMultiplier = 1e6},
    {.type = kFileTypeGenericIQTxt,
     .markers = {".TXT"},
     .byTextType = true,
     .extension = ".txt",
     .reader = kReaderGenericTxt,
     .layout = CKGenericTxtIQInputFile::kLayoutIQ,
     .givesSampleRate = false,
     .givesCenterFrequency = false},
    {.type = kFileTypeGenericTimeIQTxt,
     .markers = {".TXT"},
     .byTextType = true,
     .extension = ".txt",
     .reader = kReaderGenericTxt,
     .layout = CKGenericTxtIQInputFile::kLayoutTimeIQ,
     .givesCenterFrequency = false},
    {.type = kFileTypeADIDpgTxtInterleaved,
     .markers = {".TXT"},
     .byTextType = true,
     .extension = ".txt",
     .reader = kReaderADIDpgTxt,
     .layout = CKADIDpgTxtFile::kLayoutInterleaved,
     .givesSampleRate = false,
     .givesCenterFrequency = false},
    {.type = kFileTypeADIDpgTxtBlocks,
     .markers = {".TXT"},
     .byTextType = true,
     .extension = ".txt",
     .reader = kReaderADIDpgTxt,
     .layout = CKADIDpgTxtFile::kLayoutBlocks,
     .givesSampleRate = false,
     .givesCenterFrequency = false},
    {.type = kFileTypeGenericIQCsv,
     .markers = {".CSV"},
     .byTextType = true,
     .extension = ".csv",
     .reader = kReaderGenericTxt,
     .layout = CKGenericTxtIQInputFile::kLayoutIQ,
     .givesSampleRate = false,
     .givesCenterFrequency = false},
    {.type = kFileTypeGenericTimeIQCsv,
     .markers = {".CSV"},
     .byTextType = true,
     .extension = ".csv",
     .reader = kReaderGenericTxt,
     .layout = CKGenericTxtIQInputFile::kLayoutTimeIQ,
     .givesCenterFrequency = false},
};
}  // namespace

std::span<const CKIQFormat> CKIQFormatTable::Rows() {
    return kFormats;
}

const CKIQFormat* CKIQFormatTable::Find(int type) {
    for (const CKIQFormat& format : kFormats) {
        if (format.type == type)
            return &format;
    }
    return nullptr;
}

bool CKIQFormatTable::NameHasMarker(const wchar_t* name, const CKIQFormat& format) {
    for (const char* marker : format.markers) {
        if (marker && CKFileType::NameHasMarker(name, marker))
            return true;
    }
    return false;
}
