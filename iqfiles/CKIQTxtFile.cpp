#include "iqfiles/CKIQTxtFile.h"
#include "iqfiles/CKIQTextScan.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "core/CKCArrayTD.h"
#include "core/CKCNumericLocale.h"
#include "core/CKError.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKFileStream.h"
#include "iqfiles/CKFileType.h"
#include "iqfiles/CKReadWindow.h"
#include "iqfiles/CKWriterInput.h"

namespace {

const char kReadError[] = "Error reading data from IQTxt file.";

struct Header {
    int64_t numSamples = 0;
    double sampleRate = 0.0;
    double centerFrequency = 0.0;
};

// The text after key in line, as a terminated string; false when the line does not hold the key.
bool TextAfterKey(std::string_view line, std::string_view key, std::string* text) {
    size_t at = line.find(key);
    if (at == std::string_view::npos)
        return false;
    *text = std::string(line.substr(at + key.size()));
    return true;
}

// The key's line: its absence, a missing key and an unreadable value each have their own text.
std::string HeaderValue(FILE* file, std::string_view key, const char* missingKeyText) {
    std::string line;
    if (!ckiqio::ReadLine(file, line, "Error reading from IQTxt file. (Error reading header.)"))
        throw new CKError("Error reading from IQTxt file. (Error reading header.)");
    std::string text;
    if (!TextAfterKey(line, key, &text))
        throw new CKError(missingKeyText);
    return text;
}

// Opens the file and reads its four header lines; the stream is left at the first sample line.
Header ReadHeader(CKFileStream* file, const char* name) {
    if (!file->OpenForReading(name))
        throw new CKError("Error opening IQTxt input file.");
    std::string line;
    if (!ckiqio::ReadLine(file->Get(), line, "Error reading from IQTxt file. (Error reading first line.)"))
        throw new CKError("Error reading from IQTxt file. (Error reading first line.)");
    if (line.find("IQTxt v1") == std::string_view::npos)
        throw new CKError(
            "File is not a correctly formatted IQTxt file. (First line should be \"IQTxt v1\".)");

    Header header;
    std::string text =
        HeaderValue(file->Get(), "NumSamples", "Error reading from IQTxt file. (Error reading NumSamples.)");
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
        throw new CKError("Error reading from IQTxt file. (Error parsing NumSamples.)");
    header.numSamples = n;

    text =
        HeaderValue(file->Get(), "SampleRate", "Error reading from IQTxt file. (Error reading SampleRate.)");
    const char* p = text.c_str();
    // A rate that is not finite is refused with the other invalid rates, after the header is read.
    if (!ckiqio::ParseDouble(p, header.sampleRate))
        throw new CKError("Error reading from IQTxt file. (Error parsing SampleRate.)");

    text =
        HeaderValue(file->Get(), "CenterFreq", "Error reading from IQTxt file. (Error reading CenterFreq.)");
    p = text.c_str();
    if (!ckiqio::ParseDouble(p, header.centerFrequency) || !std::isfinite(header.centerFrequency))
        throw new CKError("Error reading from IQTxt file. (Error parsing CenterFreq.)");
    return header;
}

// I and Q of one sample line: a line that yields one finite number is I + 0j (a comma does not separate:
// "1.0,2.0" gives 1 + 0j); a line without a number, or with a number that is not finite in the place of
// I or of Q, is the sample 0 + 0j.
CKComplex ParseSample(const std::string& line) {
    const char* p = line.c_str();
    float i = 0.0f;
    if (!ckiqio::ParseFloat(p, i))
        return CKComplex(0.0f, 0.0f);
    double q = 0.0;
    if (!ckiqio::ParseDouble(p, q))
        return CKComplex(i, 0.0f);
    const auto qf = static_cast<float>(q);
    return std::isfinite(qf) ? CKComplex(i, qf) : CKComplex(0.0f, 0.0f);
}

}  // namespace

CKIQTxtFile::CKIQTxtFile() = default;
CKIQTxtFile::~CKIQTxtFile() = default;

void CKIQTxtFile::SetFileName(const wchar_t* name) {
    try {
        infoValid = false;
        fileName.Set(name);
    } catch (CKError* e) {
        e->AddToCallStack("CKIQTxtFile::SetFileName");
        throw;
    }
}

void CKIQTxtFile::ReadFileParams(const char* name) {
    CKFileStream file;
    try {
        infoValid = false;
        if (!name)
            throw new CKError("Null pointer to file name.");
        CKCNumericLocale cLocale;
        Header header = ReadHeader(&file, name);
        const CKFileIdentity identity = file.GetIdentity();
        file.Close();
        if (header.numSamples < 0)
            throw new CKError("Invalid number of samples for an IQTxt file.");
        if (!ckiqio::IsValidRate(header.sampleRate))
            throw new CKError("Invalid sample rate for an IQTxt file.");
        fileNumSamples = header.numSamples;
        sampleRate = header.sampleRate;
        centerFrequency = header.centerFrequency;
        timeOrigin = 0.0;
        describedFile = identity;
        infoValid = true;
    } catch (CKError* e) {
        e->AddToCallStack("CKIQTxtFile::ReadFileParams");
        throw;
    }
}

void CKIQTxtFile::GetFileInfo(const char* name, CKFileInfo* info) {
    try {
        if (!info)
            throw new CKError("Null pointer to file info.");
        ReadFileParams(name);
        info->SetSamples(true, fileNumSamples, 1.0f, sampleRate, centerFrequency, sampleRate);
        info->timeOrigin = 0.0;
        info->SetStartTime(CKDateTime());
    } catch (CKError* e) {
        e->AddToCallStack("CKIQTxtFile::GetFileInfo");
        throw;
    }
}

void CKIQTxtFile::ReadFromFile() {
    CKFileStream file;
    try {
        if (!fileName.IsSet())
            throw new CKError("Null pointer to file name.");
        if (!infoValid)
            throw new CKError("Programming error: ReadFileParams() must be called prior to ReadFromFile().");
        if (!result)
            result.reset(new CKCArrayTD());
        if (!windowed && fileNumSamples < 1)
            throw new CKError("Invalid number of samples for an IQTxt file.");
        CKReadWindow plan = CKReadWindow::Plan(windowed, start, count, fileNumSamples, sampleRate, 0.0);
        if (plan.numRead > 0) {
            CKCNumericLocale cLocale;
            ReadHeader(&file, fileName.GetNarrowName());
            ckiqio::CheckDescribedFile(file, describedFile);
            // Every sample line takes at least one byte: a count beyond the bytes left is a lie of the
            // header, refused before anything is sized by it.
            int64_t position = ftello(file.Get());
            if (position < 0 || plan.first + plan.numRead > file.GetSize() - position)
                throw new CKError("Error reading data from IQTxt file.");
            std::string line;
            for (int64_t i = 0; i < plan.first; ++i) {
                if (!ckiqio::ReadLine(file.Get(), line, kReadError))
                    throw new CKError(kReadError);
            }
            // The samples go straight into the result: a buffer of their own beside it would double the
            // memory that a large file takes. A read that fails part way leaves the result empty.
            const int n = static_cast<int>(plan.numRead);
            result->SetSize(n);
            CKComplex* samples = result->GetData();
            try {
                for (int i = 0; i < n; ++i) {
                    if (!ckiqio::ReadLine(file.Get(), line, kReadError))
                        throw new CKError(kReadError);
                    samples[i] = ParseSample(line);
                }
                ckiqio::CheckUnchangedWhileRead(file);
            } catch (CKError*) {
                result->FreeData();
                throw;
            }
            file.Close();
            result->SetComplexFlag(true);
            result->SetSampleRate(sampleRate);
            result->SetTimeOrigin(plan.timeOrigin);
        } else {
            plan.SetEmpty(result.get(), sampleRate);
        }
        plan.AddZeros(result.get(), centerFrequency);
    } catch (CKError* e) {
        e->AddToCallStack("CKIQTxtFile::ReadFromFile");
        throw;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKIQTxtFile::ReadFromFile");
    }
}

void CKIQTxtFile::WriteToFile(const CKCArrayTD* data) {
    CKFileStream file;
    try {
        ckiqio::CheckWriterInput(data, fileName.IsSet());
        if (!file.Create(fileName.GetNarrowName()))
            throw new CKError("Error creating the output IQTxt file.");
        CKCNumericLocale cLocale;
        FILE* f = file.Get();
        bool ok = std::fprintf(f, "IQTxt v1\n") >= 0 &&
                  std::fprintf(f, "NumSamples %12d\n", data->GetNumPoints()) >= 0 &&
                  std::fprintf(f, "SampleRate %.3lf\n", data->GetSampleRate()) >= 0 &&
                  std::fprintf(f, "CenterFreq %.3lf\n", data->GetCenterFrequency()) >= 0;
        const CKComplex* samples = data->GetData();
        for (int i = 0; ok && i < data->GetNumPoints(); ++i)
            ok = std::fprintf(f, "%.6e %.6e\n", samples[i].re, samples[i].im) >= 0;
        if (!file.Close() || !ok)
            throw new CKError("Error writing to the output IQTxt file.");
    } catch (CKError* e) {
        e->AddToCallStack("CKIQTxtFile::WriteToFile");
        throw;
    }
}

bool CKIQTxtFile::IsIQTxtFileName(const wchar_t* name) {
    return CKFileType::NameHasMarker(name, ".IQTXT");
}
