/*
 * Holds the table of IQ formats as one constant array and answers lookups over it by file type, by
 * name marker and by the save ending a writer is found under. Each row names its reader kind. A
 * row for a format the system writes also holds a function that builds the matching writer class,
 * names it, sets it up and writes the array. Helpers build the text rows by filling in the shared
 * .txt or .csv marker and ending, so those rows state only their reader, their layout and what
 * their files lack.
 */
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
    // Serves the writers that need only a name and the array, which they write in one call.
    Writer file;
    file.SetFileName(path);
    file.WriteToFile(data);
}

// The pair is written so that the largest sample keeps its headroom below full scale.
void WriteRSWvdh(const wchar_t* path, const CKCArrayTD* data) {
    // The scale factor comes from the largest sample magnitude; index receives its position.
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

// Unlike the pair, this writer is given no scale factor and no close call here.
void WriteRSWv(const wchar_t* path, const CKCArrayTD* data) {
    CKWriteRSWvFile file;
    file.SetFileName(path);
    file.SetClock(data->GetSampleRate());
    file.SetFrequency(data->GetCenterFrequency());
    file.WriteHeader();
    file.WriteData(data);
}

// The text types: a .txt name is of the chosen text type when that is one of the .txt types (else of no
// type), and likewise a .csv name.
constexpr CKIQFormat TextType(const char* marker, const char* extension, CKIQFormat format) {
    // Fills only the first marker, the ending and the text flag. dataExtension stays null, so
    // SaveExtension gives ".txt" or ".csv".
    format.markers[0] = marker;
    format.byTextType = true;
    format.extension = extension;
    return format;
}

constexpr CKIQFormat Txt(const CKIQFormat& format) {
    return TextType(".TXT", ".txt", format);
}

constexpr CKIQFormat Csv(const CKIQFormat& format) {
    return TextType(".CSV", ".csv", format);
}

// The order matters to the classifier. A name holding .WVH also holds .WV, and names holding
// .IQTXT or .BIN.TXT also hold .TXT, so the more specific rows stand before the rows whose markers
// they contain. Fields left out keep the defaults of CKIQFormat.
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
    Txt({.type = kFileTypeAgilentVSATxt, .reader = kReaderAgilentVSATxt}),
    Txt({.type = kFileTypeADIVSATxt, .reader = kReaderADIVSATxt, .write = WriteWhole<CKADIVSATxtFile>}),
    Txt({.type = kFileTypeADIVSATxtUsec, .reader = kReaderADIVSATxt, .timeStepMultiplier = 1e6}),
    Txt({.type = kFileTypeGenericIQTxt,
         .reader = kReaderGenericTxt,
         .layout = CKGenericTxtIQInputFile::kLayoutIQ,
         .givesSampleRate = false,
         .givesCenterFrequency = false}),
    Txt({.type = kFileTypeGenericTimeIQTxt,
         .reader = kReaderGenericTxt,
         .layout = CKGenericTxtIQInputFile::kLayoutTimeIQ,
         .givesCenterFrequency = false}),
    Txt({.type = kFileTypeADIDpgTxtInterleaved,
         .reader = kReaderADIDpgTxt,
         .layout = CKADIDpgTxtFile::kLayoutInterleaved,
         .givesSampleRate = false,
         .givesCenterFrequency = false}),
    Txt({.type = kFileTypeADIDpgTxtBlocks,
         .reader = kReaderADIDpgTxt,
         .layout = CKADIDpgTxtFile::kLayoutBlocks,
         .givesSampleRate = false,
         .givesCenterFrequency = false}),
    Csv({.type = kFileTypeGenericIQCsv,
         .reader = kReaderGenericTxt,
         .layout = CKGenericTxtIQInputFile::kLayoutIQ,
         .givesSampleRate = false,
         .givesCenterFrequency = false}),
    Csv({.type = kFileTypeGenericTimeIQCsv,
         .reader = kReaderGenericTxt,
         .layout = CKGenericTxtIQInputFile::kLayoutTimeIQ,
         .givesCenterFrequency = false}),
};

}  // namespace

std::span<const CKIQFormat> CKIQFormatTable::Rows() {
    return kFormats;
}

// Returns the first row of the type; no row uses kFileTypeNone, so that code finds nothing.
const CKIQFormat* CKIQFormatTable::Find(int type) {
    for (const CKIQFormat& format : kFormats) {
        if (format.type == type)
            return &format;
    }
    return nullptr;
}

bool CKIQFormatTable::NameHasMarker(const wchar_t* name, const CKIQFormat& format) {
    // The second slot is null for rows with a single marker and is skipped.
    for (const char* marker : format.markers) {
        if (marker && CKFileType::NameHasMarker(name, marker))
            return true;
    }
    return false;
}

const char* CKIQFormatTable::SaveExtension(const CKIQFormat& format) {
    // For the pairs and the Agilent binary row this is the data file's ending (".wvd", ".bin");
    // for the others it is the single file's.
    return format.dataExtension ? format.dataExtension : format.extension;
}

const CKIQFormat* CKIQFormatTable::FindWriter(const wchar_t* extension) {
    if (!extension)
        return nullptr;
    // Rows without a writer are skipped, so ".bin" finds nothing and ".txt" finds only the ADI VSA
    // text row.
    for (const CKIQFormat& format : kFormats) {
        const char* ending = SaveExtension(format);
        if (!format.write || !ending)
            continue;
        size_t i = 0;
        // Compares exactly and case-sensitively, widening each byte through unsigned char. ".wvd"
        // finds the RSWvdh row, ".wv" finds the RSWv row, and ".WVD" finds none. The loop stops at
        // the first difference, and a match needs both strings to end at the same index.
        while (ending[i] && static_cast<wchar_t>(static_cast<unsigned char>(ending[i])) == extension[i])
            ++i;
        if (!ending[i] && !extension[i])
            return &format;
    }
    return nullptr;
}
