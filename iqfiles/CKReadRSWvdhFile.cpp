/*
 * Reads R&S wvh/wvd recordings. GetFileInfo scans the wvh text header line by line into a
 * CWvhHeader and checks it. It then turns REFLEVEL into the per-count scale and leaves sizing the
 * wvd file and storing the values to the shared base. The static name helpers pass kWvdhFormat to
 * the base's name functions. The level helpers convert between a dBm level and that scale through
 * the power |x|^2 / 100.
 */
#include "iqfiles/CKReadRSWvdhFile.h"

#include <cmath>
#include <cstring>

#include "core/CKError.h"
#include "core/CKFileSystemName.h"
#include "core/CKScalar.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKFileType.h"
#include "iqfiles/CKIQTextScan.h"
#include "platform/Text.h"

namespace {

struct CWvhHeader {
    bool type = false;
    bool components = false;
    bool hasClock = false;
    bool hasFrequency = false;
    bool hasLevel = false;
    bool hasDate = false;
    double clock = 0.0;
    double frequency = 0.0;
    double level = 0.0;
    CKDateTime date;

    bool Complete() const { return type && components && hasClock && hasFrequency && hasLevel && hasDate; }

    // A line may supply several items. type and components stay true once seen, and for each
    // valued item the first line that yields it wins.
    void Take(const std::string& line) {
        type = type || line.find("TYPE:RAW16LE") != std::string::npos;
        components = components || line.find("COMPONENTS:IQ") != std::string::npos;
        if (!hasClock)
            hasClock = ckiqio::ValueAfterKeyInTag(line, "CLOCK", clock);
        if (!hasFrequency)
            hasFrequency = ckiqio::ValueAfterKeyInTag(line, "FREQUENCY", frequency);
        if (!hasLevel)
            hasLevel = ckiqio::ValueAfterKeyInTag(line, "REFLEVEL", level);
        if (!hasDate)
            hasDate = CKReadRSWvdhFile::ParseDate(line.c_str(), &date);
    }
};

}  // namespace

namespace {
// IsPairName compares names, upper-cased, against the upper-case markers; MakeHeaderName and
// MakeDataName append the lower-case extensions.
const CKInt16PairFile::Format kWvdhFormat{"CKReadRSWvdhFile", ".WVH", ".WVD", L".wvh", L".wvd",
                                          "R&S wvd data file"};
}  // namespace

CKReadRSWvdhFile::CKReadRSWvdhFile() : CKInt16PairFile(kWvdhFormat) {}

CKReadRSWvdhFile::~CKReadRSWvdhFile() = default;

void CKReadRSWvdhFile::GetFileInfo(const wchar_t* name, CKFileInfo* info) {
    try {
        BeginFileInfo(name, info);
        // Copied because MakeHeaderFileName rewrites its argument in place.
        std::wstring headerName = baseName;
        MakeHeaderFileName(&headerName);
        CWvhHeader header;
        {
            CKFileStream stream;
            if (!stream.OpenForReading(FileSystemName(headerName).c_str()))
                throw new CKError("Error opening R&S wvh header file.");
            std::string line;
            // The loop stops once every item is found. ReadLine returns false at the end of the
            // file and raises the given message on a read error.
            while (!header.Complete() &&
                   ckiqio::ReadLine(stream.Get(), line, "Error reading R&S wvh header file."))
                header.Take(line);
        }
        if (!header.type)
            throw new CKError(
                "The data type descriptor \"{TYPE:RAW16LE}\" was not found in the R&S wvh header file.");
        if (!header.hasClock)
            throw new CKError("The parameter \"CLOCK\" was not found in the R&S wvh header file.");
        if (!ckiqio::IsValidRate(header.clock))
            throw new CKError("Invalid sample rate for an R&S wvh header file.");
        // Without REFLEVEL, a count of 32767 reads as 1.0.
        const float scale =
            header.hasLevel ? ScaleFromLevel(static_cast<float>(header.level)) : 1.0f / 32767.0f;
        // The negated comparison also rejects a NaN scale.
        if (!(scale > 0.0f) || !CKInt16Block::ScaleKeepsSamplesFinite(scale))
            throw new CKError("Invalid reference level for an R&S wvh header file.");

        // The header stream is closed by now; the count comes from the wvd file's size.
        const int64_t n = CountDataSamples();
        EndFileInfo(n, scale, header.clock, ckiqio::OptionalValue(header.hasFrequency, header.frequency),
                    0.8 * header.clock, header.hasDate ? header.date : CKDateTime(), info);
    } catch (CKError* e) {
        e->AddToCallStack("CKReadRSWvdhFile::GetFileInfo");
        throw;
    }
}

bool CKReadRSWvdhFile::IsRSWvdhFileName(const wchar_t* name) {
    return IsPairName(name, kWvdhFormat);
}

void CKReadRSWvdhFile::MakeBaseFileName(std::wstring* name) {
    MakeBaseName(name, kWvdhFormat);
}

void CKReadRSWvdhFile::MakeHeaderFileName(std::wstring* name) {
    MakeHeaderName(name, kWvdhFormat);
}

void CKReadRSWvdhFile::MakeDataFileName(std::wstring* name) {
    MakeDataName(name, kWvdhFormat);
}

// Example: 10 dBm gives 0.01 W, times 100 is 1, square root 1, so the scale is 1/32767, the same
// as the default; 30 dBm gives a full scale of 10.
float CKReadRSWvdhFile::ScaleFromLevel(float dBm) {
    // The level is the power of full scale, power in watts being |x|^2 / 100.
    return std::sqrt(std::pow(10.0f, (dBm - 30.0f) / 10.0f) * 100.0f) / 32767.0f;
}

float CKReadRSWvdhFile::LevelFromScale(float scale) {
    const float fullScale = scale * 32767.0f;
    return WattsTodBm(fullScale * fullScale / 100.0f);
}

float CKReadRSWvdhFile::CalcScaleFactor(float peak) {
    const float amplitude = 1.4142135f * peak;
    return ScaleFromLevel(WattsTodBm(amplitude * amplitude / 100.0f));
}

bool CKReadRSWvdhFile::ParseDate(const char* line, CKDateTime* time) {
    if (!line || !time)
        return false;
    // The first "DATE" anywhere in the line is taken, and parsing starts right after its four
    // letters.
    const char* key = std::strstr(line, "DATE");
    if (!key)
        return false;
    return ckiqio::ParseDateTimeText(std::string(key + 4), ';', time);
}
