/*
 * Handles recordings stored as a header file and a data file of 16-bit I/Q pairs, with a Format
 * giving the class name, markers, extensions and texts. Describing a file goes in order:
 * BeginFileInfo sets the base name, CountDataSamples sizes the data file and records its identity,
 * and EndFileInfo stores the parameters. ReadData then opens or reuses dataStream, checks it
 * against that identity, plans the window and decodes through buffers. The fields filled by
 * EndFileInfo are the state that ReadData depends on.
 */
#include "iqfiles/CKInt16PairFile.h"

#include "core/CKArrayObject.h"
#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "core/CKFileSystemName.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKFileType.h"
#include "iqfiles/CKReadWindow.h"
#include "iqfiles/CKRecordingName.h"
#include "platform/Text.h"

CKInt16PairFile::CKInt16PairFile(const Format& format) : format(format) {}

CKInt16PairFile::~CKInt16PairFile() = default;

// Builds "Class::name" from the format, for error call stacks.
std::string CKInt16PairFile::Method(const char* name) const {
    return std::string(format.className) + "::" + name;
}

bool CKInt16PairFile::IsPairName(const wchar_t* name, const Format& format) {
    return CKFileType::NameHasMarker(name, format.headerMarker) ||
           CKFileType::NameHasMarker(name, format.dataMarker);
}

void CKInt16PairFile::MakeBaseName(std::wstring* name, const Format& format) {
    try {
        ckiqio::CutAtLastPoint(name, format.headerMarker, format.dataMarker);
    } catch (CKError* e) {
        e->AddToCallStack((std::string(format.className) + "::MakeBaseFileName").c_str());
        throw;
    }
}

void CKInt16PairFile::MakeHeaderName(std::wstring* name, const Format& format) {
    try {
        ckiqio::AppendExtension(name, format.headerExtension);
    } catch (CKError* e) {
        e->AddToCallStack((std::string(format.className) + "::MakeHeaderFileName").c_str());
        throw;
    }
}

void CKInt16PairFile::MakeDataName(std::wstring* name, const Format& format) {
    try {
        ckiqio::AppendExtension(name, format.dataExtension);
    } catch (CKError* e) {
        e->AddToCallStack((std::string(format.className) + "::MakeDataFileName").c_str());
        throw;
    }
}

void CKInt16PairFile::SetFileName(const wchar_t* name) {
    try {
        // The lambda captures this so that MakeBaseName strips the name with this object's format.
        ckiqio::TakeBaseName(name, &baseName, [this](std::wstring* base) { MakeBaseName(base, format); });
    } catch (CKError* e) {
        e->AddToCallStack(Method("SetFileName").c_str());
        throw;
    }
}

void CKInt16PairFile::SetTimeOrigin(const CKDateTime* time) {
    // A null time leaves startTime as it was.
    if (time)
        startTime = *time;
}

void CKInt16PairFile::GetFileInfo(CKFileInfo* info) {
    try {
        if (!info)
            throw new CKError("Null pointer to file info.");
        if (baseName.empty())
            throw new CKError("Programming error: file name must be set before calling GetFileInfo().");
        // A copy is passed, so the name handed down stays valid even if baseName is reassigned
        // while it is in use.
        const std::wstring name = baseName;
        GetFileInfo(name.c_str(), info);
    } catch (CKError* e) {
        e->AddToCallStack(Method("GetFileInfo").c_str());
        throw;
    }
}

void CKInt16PairFile::BeginFileInfo(const wchar_t* name, CKFileInfo* info) {
    if (!info)
        throw new CKError("Null pointer to file info.");
    if (!name)
        throw new CKError("Null pointer to file name.");
    // Header and data always come from the same recording: the one named here.
    SetFileName(name);
    if (baseName.empty())
        throw new CKError("Programming error: file name must be set before calling GetFileInfo().");
}

int64_t CKInt16PairFile::CountDataSamples() {
    std::wstring dataName = baseName;
    MakeDataName(&dataName, format);
    CKFileStream stream;
    if (!stream.OpenForReading(FileSystemName(dataName).c_str()))
        throw new CKError((std::string("Error opening ") + format.dataFileText + ".").c_str());
    // Leftover bytes are ignored: a 10-byte file holds 2 samples.
    const int64_t n = stream.GetSize() / 4;
    // Reads take an int count, so a count beyond INT32_MAX is refused here.
    if (n > INT32_MAX)
        throw new CKError((std::string("Too many samples in ") + format.dataFileText + ".").c_str());
    // The identity is kept so that ReadData can refuse a data file replaced after this
    // description.
    describedFile = stream.GetIdentity();
    return n;
}

void CKInt16PairFile::EndFileInfo(int64_t numSamples, float scale, double rate, double center, double spanHz,
                                  const CKDateTime& time, CKFileInfo* info) {
    fileNumSamples = numSamples;
    dataScale = scale;
    sampleRate = rate;
    centerFrequency = center;
    span = spanHz;
    // The time origin always starts at 0 here. The wall-clock start goes to startTime instead.
    timeOrigin = 0.0;
    SetTimeOrigin(&time);
    info->SetSamples(false, numSamples, scale, rate, center, spanHz);
    info->SetStartTime(time);
}

void CKInt16PairFile::OpenDataFile() {
    try {
        // Any stream left open from an earlier name is closed first.
        dataStream.Close();
        if (baseName.empty())
            throw new CKError("Programming error: file name must be set before calling OpenDataFile().");
        std::wstring dataName = baseName;
        MakeDataName(&dataName, format);
        if (!dataStream.OpenForReading(FileSystemName(dataName).c_str())) {
            const std::wstring text =
                L"Error opening " + plat::ToWide(format.dataFileText) + L": " + dataName;
            throw new CKError(text.c_str());
        }
    } catch (CKError* e) {
        e->AddToCallStack(Method("OpenDataFile").c_str());
        throw;
    }
}

void CKInt16PairFile::ReadData() {
    try {
        const std::string readError = std::string("Error reading data from ") + format.dataFileText + ".";
        // A zero scale or rate is taken to mean that the description step has not run.
        if (dataScale == 0.0f || sampleRate == 0.0)
            throw new CKError((std::string("Programming error: ReadHeader() must be called before calling "
                                           "ReadData() for ") +
                               format.dataFileText + "s.")
                                  .c_str());
        // The stream stays open between ReadData calls and is opened only when closed.
        if (!dataStream.IsOpen())
            OpenDataFile();
        // The stream reads the file it opened, which a later rename over the name does not change; it
        // must be the file that was described.
        ckiqio::CheckDescribedFile(dataStream, describedFile);
        const CKReadWindow plan =
            CKReadWindow::Plan(windowed, start, count, fileNumSamples, sampleRate, timeOrigin);
        if (!result)
            result.reset(CKNewArray<CKCArrayTD>());
        if (plan.numRead > 0) {
            // Each pair takes 4 bytes, so a window starting at sample 100 seeks to byte 400.
            if (windowed && !dataStream.Seek(4 * plan.first))
                throw new CKError(readError.c_str());
            buffers.Read(dataStream, static_cast<int>(plan.numRead), dataScale, result.get(), sampleRate,
                         plan.timeOrigin, readError.c_str());
        } else {
            plan.SetEmpty(result.get(), sampleRate);
        }
        // The start time is set on result in both the read branch and the empty branch.
        result->startTime = startTime;
        plan.AddZeros(result.get(), centerFrequency);
    } catch (CKError* e) {
        e->AddToCallStack(Method("ReadData").c_str());
        throw;
    }
}
