/*
 * Describes an SIQ recording from its header and data pair. GetFileInfo takes the base name and
 * reads the .siqh header line by line into a CSIQHeader, which keeps the first value found for
 * each key. It then checks the designation, number format, byte order, rate and scale in that
 * order, sizes the data file and hands every value to EndFileInfo. The name helpers and the file
 * class share one format record, so matching a name and building one use the same markers and
 * extensions.
 */
#include "iqfiles/CKSIQFile.h"

#include <cstring>

#include "core/CKError.h"
#include "core/CKFileSystemName.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKFileType.h"
#include "iqfiles/CKIQTextScan.h"
#include "platform/Text.h"

namespace {

// Collects header fields across lines. Each has-flag turns true once and stays true, and a field
// keeps the first value found for its key, so a later line that repeats a key never overwrites it.
struct CSIQHeader {
    bool designation = false;
    bool numberFormat = false;
    bool bigEndian = false;
    bool hasSampleRate = false;
    bool hasDataScale = false;
    bool hasCenter = false;
    bool hasSpan = false;
    bool hasTime = false;
    double sampleRate = 0.0;
    double dataScale = 0.0;
    double centerFrequency = 0.0;
    double span = 0.0;
    CKDateTime time;

    // Reading stops as soon as these seven are seen, and lines after that point are not looked at.
    bool Complete() const {
        return designation && numberFormat && hasSampleRate && hasDataScale && hasCenter && hasSpan &&
               hasTime;
    }

    void Take(const std::string& line) {
        designation = designation || line.find("RSASIQHT:") != std::string::npos;
        numberFormat = numberFormat || line.find("NumberFormat:IQ-Int16") != std::string::npos;
        // The reader decodes little-endian only; a header that names the other order must not pass.
        const std::size_t endian = line.find("DataEndian");
        if (endian != std::string::npos && line.find("Big", endian) != std::string::npos)
            bigEndian = true;
        TakeValue(line, "SampleRate", hasSampleRate, sampleRate);
        TakeValue(line, "DataScale", hasDataScale, dataScale);
        TakeValue(line, "CenterFrequency", hasCenter, centerFrequency);
        TakeValue(line, "AcqBandwidth", hasSpan, span);
        if (!hasTime)
            hasTime = CKSIQFile::ParseTimeRefWallTime(line.c_str(), &time);
    }

    static void TakeValue(const std::string& line, const char* key, bool& found, double& value) {
        if (!found)
            found = ckiqio::ValueAfterKey(line, key, value);
    }
};

}  // namespace

namespace {
const CKInt16PairFile::Format kSIQFormat{"CKSIQFile", ".SIQH", ".SIQD", L".siqh", L".siqd", "SIQ data file"};
}  // namespace

CKSIQFile::CKSIQFile() : CKInt16PairFile(kSIQFormat) {}

CKSIQFile::~CKSIQFile() = default;

void CKSIQFile::GetFileInfo(const wchar_t* name, CKFileInfo* info) {
    try {
        BeginFileInfo(name, info);
        std::wstring headerName = baseName;
        MakeHeaderFileName(&headerName);
        CSIQHeader header;
        {
            CKFileStream stream;
            if (!stream.OpenForReading(FileSystemName(headerName).c_str()))
                throw new CKError("Error opening SIQ header file.");
            std::string line;
            // The loop also ends at end of file; a key that never appeared is reported by the
            // checks below rather than here.
            while (!header.Complete() &&
                   ckiqio::ReadLine(stream.Get(), line, "Error reading SIQ header file."))
                header.Take(line);
        }
        if (!header.designation)
            throw new CKError("The file designation \"RSASIQHT\" was not found in the SIQ file.");
        if (!header.numberFormat || header.bigEndian)
            throw new CKError("The number format was not found, or was not a known format, in the SIQ file.");
        if (!header.hasSampleRate)
            throw new CKError("The parameter \"SampleRate\" was not found in the SIQ file.");
        if (!header.hasDataScale)
            throw new CKError("The parameter \"DataScale\" was not found in the SIQ file.");
        if (!ckiqio::IsValidRate(header.sampleRate))
            throw new CKError("Invalid sample rate for an SIQ file.");
        const auto scale = static_cast<float>(header.dataScale);
        // A zero scale would map every sample to 0, and a scale that ScaleKeepsSamplesFinite
        // rejects could turn 16-bit values into infinities, so both are refused.
        if (scale == 0.0f || !CKInt16Block::ScaleKeepsSamplesFinite(scale))
            throw new CKError("Invalid data scale for an SIQ file.");
        const int64_t n = CountDataSamples();
        // OptionalValue decides what an absent centre frequency or span becomes, and a missing
        // time is passed as a default CKDateTime.
        EndFileInfo(n, scale, header.sampleRate,
                    ckiqio::OptionalValue(header.hasCenter, header.centerFrequency),
                    ckiqio::OptionalValue(header.hasSpan, header.span),
                    header.hasTime ? header.time : CKDateTime(), info);
    } catch (CKError* e) {
        e->AddToCallStack("CKSIQFile::GetFileInfo");
        throw;
    }
}

bool CKSIQFile::IsSIQFileName(const wchar_t* name) {
    return IsPairName(name, kSIQFormat);
}

void CKSIQFile::MakeBaseFileName(std::wstring* name) {
    MakeBaseName(name, kSIQFormat);
}

void CKSIQFile::MakeHeaderFileName(std::wstring* name) {
    MakeHeaderName(name, kSIQFormat);
}

bool CKSIQFile::ParseTimeRefWallTime(const char* line, CKDateTime* time) {
    if (!line || !time)
        return false;
    const char* key = std::strstr(line, "TimeRefWallTime");
    if (!key)
        return false;
    // Only the text after the key is parsed, with 'T' as the separator between the date and the
    // time.
    return ckiqio::ParseDateTimeText(std::string(key + std::strlen("TimeRefWallTime")), 'T', time);
}
