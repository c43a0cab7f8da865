#include "iqfiles/CKReadRSWvdhFile.h"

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

CKReadRSWvdhFile::CKReadRSWvdhFile() = default;

CKReadRSWvdhFile::~CKReadRSWvdhFile() = default;

void CKReadRSWvdhFile::SetFileName(const wchar_t* name) {
    try {
        baseName.clear();
        if (!name)
            throw new CKError("Null pointer to file name.");
        std::wstring base(name);
        CKFileUtils::CheckNameLength(base);
        MakeBaseFileName(&base);
        baseName = base;
    } catch (CKError* e) {
        e->AddToCallStack("CKReadRSWvdhFile::SetFileName");
        throw;
    }
}

void CKReadRSWvdhFile::SetTimeOrigin(const CKDateTime* time) {
    if (time)
        startTime = *time;
}

void CKReadRSWvdhFile::GetFileInfo(CKFileInfo* info) {
    try {
        if (!info)
            throw new CKError("Null pointer to file info.");
        if (baseName.empty())
            throw new CKError("Programming error: file name must be set before calling GetFileInfo().");
        const std::wstring name = baseName;
        GetFileInfo(name.c_str(), info);
    } catch (CKError* e) {
        e->AddToCallStack("CKReadRSWvdhFile::GetFileInfo");
        throw;
    }
}

void CKReadRSWvdhFile::GetFileInfo(const wchar_t* name, CKFileInfo* info) {
    try {
        if (!info)
            throw new CKError("Null pointer to file info.");
        if (!name)
            throw new CKError("Null pointer to file name.");
        // Header and data always come from the same pair: the one named here.
        SetFileName(name);
        if (baseName.empty())
            throw new CKError("Programming error: file name must be set before calling GetFileInfo().");
        std::wstring headerName = baseName;
        MakeHeaderFileName(&headerName);
        CWvhHeader header;
        {
            CKFileStream stream;
            if (!stream.OpenForReading(plat::ToUtf8(headerName).c_str()))
                throw new CKError("Error opening R&S wvh header file.");
            std::string line;
            while (!header.Complete() && ckiqio::ReadLine(stream.Get(), line))
                header.Take(line);
        }
        if (!header.type)
            throw new CKError(
                "The data type descriptor \"{TYPE:RAW16LE}\" was not found in the R&S wvh header file.");
        if (!header.hasClock)
            throw new CKError("The parameter \"CLOCK\" was not found in the R&S wvh header file.");
        if (!(header.clock > 0.0) || !std::isfinite(header.clock))
            throw new CKError("Invalid sample rate for an R&S wvh header file.");
        const float scale =
            header.hasLevel ? ScaleFromLevel(static_cast<float>(header.level)) : 1.0f / 32767.0f;
        if (!(scale > 0.0f) || !std::isfinite(scale))
            throw new CKError("Invalid reference level for an R&S wvh header file.");

        std::wstring dataName = baseName;
        MakeDataFileName(&dataName);
        int64_t size = 0;
        {
            CKFileStream stream;
            if (!stream.OpenForReading(plat::ToUtf8(dataName).c_str()))
                throw new CKError("Error opening R&S wvd data file.");
            size = stream.GetSize();
        }
        const int64_t n = size / 4;
        if (n > INT32_MAX)
            throw new CKError("Too many samples in R&S wvd data file.");

        fileNumSamples = n;
        dataScale = scale;
        sampleRate = header.clock;
        centerFrequency = header.hasFrequency ? header.frequency : 0.0;
        span = 0.8 * sampleRate;
        timeOrigin = 0.0;
        const CKDateTime time = header.hasDate ? header.date : CKDateTime();
        SetTimeOrigin(&time);

        info->complexData = true;
        info->floatSamples = false;
        info->numSamples = n;
        info->dataScale = scale;
        info->sampleRate = sampleRate;
        info->centerFrequency = centerFrequency;
        info->span = span;
        info->timeOrigin = 0.0;
        info->startTime = time;
        info->startTimeCopy = time;
    } catch (CKError* e) {
        e->AddToCallStack("CKReadRSWvdhFile::GetFileInfo");
        throw;
    }
}

void CKReadRSWvdhFile::OpenDataFile() {
    try {
        dataStream.Close();
        if (baseName.empty())
            throw new CKError("Programming error: file name must be set before calling OpenDataFile().");
        std::wstring dataName = baseName;
        MakeDataFileName(&dataName);
        if (!dataStream.OpenForReading(plat::ToUtf8(dataName).c_str())) {
            const std::wstring text = L"Error opening R&S wvd data file: " + dataName;
            throw new CKError(text.c_str());
        }
    } catch (CKError* e) {
        e->AddToCallStack("CKReadRSWvdhFile::OpenDataFile");
        throw;
    }
}

void CKReadRSWvdhFile::ReadData() {
    try {
        if (dataScale == 0.0f || sampleRate == 0.0)
            throw new CKError(
                "Programming error: ReadHeader() must be called before calling ReadData() for R&S "
                "wvd data files.");
        if (!dataStream.IsOpen())
            OpenDataFile();
        const CKReadWindow plan =
            CKReadWindow::Plan(windowed, start, count, fileNumSamples, sampleRate, timeOrigin);
        if (!result)
            result.reset(CKNewArray<CKCArrayTD>());
        if (plan.numRead > 0) {
            if (windowed && !dataStream.Seek(4 * plan.first))
                throw new CKError("Error reading data from R&S wvd data file.");
            buffers.Read(dataStream, static_cast<int>(plan.numRead), dataScale, result.get(), sampleRate,
                         plan.timeOrigin, "Error reading data from R&S wvd data file.");
        } else {
            result->FreeData();
            result->SetSampleRate(sampleRate);
            result->SetTimeOrigin(plan.timeOrigin);
        }
        result->startTime = startTime;
        plan.AddZeros(result.get(), centerFrequency);
    } catch (CKError* e) {
        e->AddToCallStack("CKReadRSWvdhFile::ReadData");
        throw;
    }
}

bool CKReadRSWvdhFile::IsRSWvdhFileName(const wchar_t* name) {
    return CKFileType::NameHasMarker(name, ".WVH") || CKFileType::NameHasMarker(name, ".WVD");
}

void CKReadRSWvdhFile::MakeBaseFileName(std::wstring* name) {
    try {
        ckiqio::CutAtLastPoint(name, ".WVH", ".WVD");
    } catch (CKError* e) {
        e->AddToCallStack("CKReadRSWvdhFile::MakeBaseFileName");
        throw;
    }
}

void CKReadRSWvdhFile::MakeHeaderFileName(std::wstring* name) {
    try {
        ckiqio::AppendExtension(name, L".wvh");
    } catch (CKError* e) {
        e->AddToCallStack("CKReadRSWvdhFile::MakeHeaderFileName");
        throw;
    }
}

void CKReadRSWvdhFile::MakeDataFileName(std::wstring* name) {
    try {
        ckiqio::AppendExtension(name, L".wvd");
    } catch (CKError* e) {
        e->AddToCallStack("CKReadRSWvdhFile::MakeDataFileName");
        throw;
    }
}

float CKReadRSWvdhFile::ScaleFromLevel(float dBm) {
    // The level is the power of full scale, power in watts being |x|^2 / 100.
    return std::sqrt(std::pow(10.0f, (dBm - 30.0f) / 10.0f) * 100.0f) / 32767.0f;
}

float CKReadRSWvdhFile::LevelFromScale(float scale) {
    const float fullScale = scale * 32767.0f;
    const float watts = fullScale * fullScale / 100.0f;
    return watts > 0.0f ? 10.0f * std::log10(watts) + 30.0f : -200.0f;
}

float CKReadRSWvdhFile::CalcScaleFactor(float peak) {
    const float amplitude = 1.4142135f * peak;
    const float watts = amplitude * amplitude / 100.0f;
    const float level = watts > 0.0f ? 10.0f * std::log10(watts) + 30.0f : -200.0f;
    return ScaleFromLevel(level);
}

bool CKReadRSWvdhFile::ParseDate(const char* line, CKDateTime* time) {
    if (!line || !time)
        return false;
    const char* key = std::strstr(line, "DATE");
    if (!key)
        return false;
    return ckiqio::ParseDateTimeText(std::string(key + 4), ';', time);
}
