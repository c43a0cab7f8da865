#include "iqfiles/CKSIQFile.h"

#include <cmath>
#include <cstring>

#include "core/CKArrayObject.h"
#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKFileType.h"
#include "iqfiles/CKIQTextScan.h"
#include "iqfiles/CKReadWindow.h"
#include "iqfiles/CKRecordingName.h"
#include "platform/Text.h"

namespace {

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

CKSIQFile::CKSIQFile() = default;

CKSIQFile::~CKSIQFile() = default;

void CKSIQFile::SetFileName(const wchar_t* name) {
    try {
        baseName.clear();
        if (!name)
            throw new CKError("Null pointer to file name.");
        std::wstring base(name);
        CKFileUtils::CheckNameLength(base);
        MakeBaseFileName(&base);
        baseName = base;
    } catch (CKError* e) {
        e->AddToCallStack("CKSIQFile::SetFileName");
        throw;
    }
}

void CKSIQFile::SetTimeOrigin(const CKDateTime* time) {
    if (time)
        startTime = *time;
}

void CKSIQFile::GetFileInfo(CKFileInfo* info) {
    try {
        if (!info)
            throw new CKError("Null pointer to file info.");
        if (baseName.empty())
            throw new CKError("Programming error: file name must be set before calling GetFileInfo().");
        const std::wstring name = baseName;
        GetFileInfo(name.c_str(), info);
    } catch (CKError* e) {
        e->AddToCallStack("CKSIQFile::GetFileInfo");
        throw;
    }
}

void CKSIQFile::GetFileInfo(const wchar_t* name, CKFileInfo* info) {
    try {
        if (!info)
            throw new CKError("Null pointer to file info.");
        if (!name)
            throw new CKError("Null pointer to file name.");
        // Header and data always come from the same recording: the one named here.
        SetFileName(name);
        if (baseName.empty())
            throw new CKError("Programming error: file name must be set before calling GetFileInfo().");
        std::wstring headerName = baseName;
        MakeHeaderFileName(&headerName);
        CSIQHeader header;
        {
            CKFileStream stream;
            if (!stream.OpenForReading(plat::ToUtf8(headerName).c_str()))
                throw new CKError("Error opening SIQ header file.");
            std::string line;
            while (!header.Complete() && ckiqio::ReadLine(stream.Get(), line))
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
        if (!(header.sampleRate > 0.0) || !std::isfinite(header.sampleRate))
            throw new CKError("Invalid sample rate for an SIQ file.");
        const auto scale = static_cast<float>(header.dataScale);
        if (scale == 0.0f || !std::isfinite(scale))
            throw new CKError("Invalid data scale for an SIQ file.");

        std::wstring dataName = baseName;
        MakeDataFileName(&dataName);
        int64_t size = 0;
        {
            CKFileStream stream;
            if (!stream.OpenForReading(plat::ToUtf8(dataName).c_str()))
                throw new CKError("Error opening SIQ data file.");
            size = stream.GetSize();
        }
        const int64_t n = size / 4;
        if (n > INT32_MAX)
            throw new CKError("Too many samples in SIQ data file.");

        fileNumSamples = n;
        dataScale = scale;
        sampleRate = header.sampleRate;
        centerFrequency = header.centerFrequency;
        span = header.span;
        timeOrigin = 0.0;
        const CKDateTime time = header.hasTime ? header.time : CKDateTime();
        SetTimeOrigin(&time);

        info->complexData = true;
        info->floatSamples = false;
        info->numSamples = n;
        info->dataScale = scale;
        info->sampleRate = sampleRate;
        info->centerFrequency = centerFrequency;
        info->span = span;
        info->startTime = time;
        info->startTimeCopy = time;
    } catch (CKError* e) {
        e->AddToCallStack("CKSIQFile::GetFileInfo");
        throw;
    }
}

void CKSIQFile::OpenDataFile() {
    try {
        dataStream.Close();
        if (baseName.empty())
            throw new CKError("Programming error: file name must be set before calling OpenDataFile().");
        std::wstring dataName = baseName;
        MakeDataFileName(&dataName);
        if (!dataStream.OpenForReading(plat::ToUtf8(dataName).c_str())) {
            const std::wstring text = L"Error opening SIQ data file: " + dataName;
            throw new CKError(text.c_str());
        }
    } catch (CKError* e) {
        e->AddToCallStack("CKSIQFile::OpenDataFile");
        throw;
    }
}

void CKSIQFile::ReadData() {
    try {
        if (dataScale == 0.0f || sampleRate == 0.0)
            throw new CKError(
                "Programming error: ReadHeader() must be called before calling ReadData() for SIQ data "
                "files.");
        if (!dataStream.IsOpen())
            OpenDataFile();
        const CKReadWindow plan =
            CKReadWindow::Plan(windowed, start, count, fileNumSamples, sampleRate, timeOrigin);
        if (!result)
            result.reset(CKNewArray<CKCArrayTD>());
        if (plan.numRead > 0) {
            if (windowed && !dataStream.Seek(4 * plan.first))
                throw new CKError("Error reading data from SIQ data file.");
            buffers.Read(dataStream, static_cast<int>(plan.numRead), dataScale, result.get(), sampleRate,
                         plan.timeOrigin, "Error reading data from SIQ data file.");
        } else {
            result->FreeData();
            result->SetSampleRate(sampleRate);
            result->SetTimeOrigin(plan.timeOrigin);
        }
        result->startTime = startTime;
        plan.AddZeros(result.get(), centerFrequency);
    } catch (CKError* e) {
        e->AddToCallStack("CKSIQFile::ReadData");
        throw;
    }
}

bool CKSIQFile::IsSIQFileName(const wchar_t* name) {
    return CKFileType::NameHasMarker(name, ".SIQH") || CKFileType::NameHasMarker(name, ".SIQD");
}

void CKSIQFile::MakeBaseFileName(std::wstring* name) {
    try {
        ckiqio::CutAtLastPoint(name, ".SIQH", ".SIQD");
    } catch (CKError* e) {
        e->AddToCallStack("CKSIQFile::MakeBaseFileName");
        throw;
    }
}

void CKSIQFile::MakeHeaderFileName(std::wstring* name) {
    try {
        ckiqio::AppendExtension(name, L".siqh");
    } catch (CKError* e) {
        e->AddToCallStack("CKSIQFile::MakeHeaderFileName");
        throw;
    }
}

void CKSIQFile::MakeDataFileName(std::wstring* name) {
    try {
        ckiqio::AppendExtension(name, L".siqd");
    } catch (CKError* e) {
        e->AddToCallStack("CKSIQFile::MakeDataFileName");
        throw;
    }
}

bool CKSIQFile::ParseTimeRefWallTime(const char* line, CKDateTime* time) {
    if (!line || !time)
        return false;
    const char* key = std::strstr(line, "TimeRefWallTime");
    if (!key)
        return false;
    return ckiqio::ParseDateTimeText(std::string(key + std::strlen("TimeRefWallTime")), 'T', time);
}
