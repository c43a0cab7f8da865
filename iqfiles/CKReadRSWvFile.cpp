#include "iqfiles/CKReadRSWvFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/CKArrayObject.h"
#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "core/CKFileSystemName.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKFileStream.h"
#include "iqfiles/CKIQTextScan.h"
#include "iqfiles/CKReadWindow.h"
#include "platform/Text.h"

namespace {

// The window of the file that one tag is looked for in: no header tag comes near this length.
constexpr int64_t kTagWindow = 65536;

struct CWvTags {
    bool hasClock = false;
    bool hasFrequency = false;
    bool hasDate = false;
    bool hasSamples = false;
    double clock = 0.0;
    double frequency = 0.0;
    CKDateTime date;
    int64_t samples = 0;
    bool samplesValid = true;
    int64_t dataOffset = 0;  // 0: no waveform tag
    int64_t waveformBytes = 0;
};

// A non-negative int64 at the start of text; false when there is none or it is out of range.
bool ParseCount(const std::string& text, int64_t& value) {
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(p, &end, 10);
    if (end == p || errno == ERANGE || v < 0)
        return false;
    value = v;
    return true;
}

bool ParseValue(const std::string& text, double& value) {
    const char* p = text.c_str();
    return ckiqio::ParseDouble(p, value);
}

// The file read forward in blocks of two windows, each tag seen through the window that starts at it:
// a header of many short tags then costs one pass over the file, not a window read per tag.
class TagReader {
public:
    TagReader(CKFileStream& s, int64_t size) : stream(s), fileSize(size) {}

    // Up to kTagWindow bytes from position on; empty when the file ends there. A read that fails raises
    // "Error reading from R&S wv file.": the tags after it are not missing, only unread.
    std::string_view At(int64_t position) {
        const int64_t bytes = std::min(kTagWindow, fileSize - position);
        if (bytes <= 0)
            return {};
        const int64_t end = blockStart + static_cast<int64_t>(block.size());
        if (position < blockStart || position + bytes > end)
            Fill(position);
        return std::string_view(block).substr(static_cast<std::size_t>(position - blockStart),
                                              static_cast<std::size_t>(bytes));
    }

private:
    void Fill(int64_t position) {
        block.resize(static_cast<std::size_t>(std::min(2 * kTagWindow, fileSize - position)));
        blockStart = position;
        if (!stream.Seek(position) || !stream.Read(block.data(), block.size())) {
            block.clear();
            throw new CKError("Error reading from R&S wv file.");
        }
    }

    CKFileStream& stream;
    int64_t fileSize;
    std::string block;
    int64_t blockStart = 0;
};

// Takes the tags in order until the waveform tag, the end of the file or the first text that is not a
// tag. Each value is the text up to its own '}'; the first of repeated tags counts.
void ScanTags(CKFileStream& stream, int64_t fileSize, CWvTags& tags) {
    TagReader reader(stream, fileSize);
    int64_t position = 0;
    while (position < fileSize) {
        const std::string_view chunk = reader.At(position);
        std::size_t i = chunk.find_first_not_of(" \t\r\n");
        if (i == std::string_view::npos || chunk[i] != '{')
            return;
        const std::size_t colon = chunk.find(':', i);
        const std::size_t brace = chunk.find_first_of("{}", i + 1);
        if (colon == std::string_view::npos || (brace != std::string_view::npos && brace < colon))
            return;
        const std::string key(chunk.substr(i + 1, colon - i - 1));
        const std::size_t valueStart = chunk.find_first_not_of(' ', colon + 1);
        const std::size_t dash = key.rfind('-');
        int64_t length = 0;
        if (dash != std::string::npos && valueStart != std::string_view::npos && chunk[valueStart] == '#' &&
            ParseCount(key.substr(dash + 1), length) && length >= 1) {
            // A binary tag: its length counts the '#' and the bytes after it.
            const int64_t hash = position + static_cast<int64_t>(valueStart);
            if (key.compare(0, dash, "WAVEFORM") == 0) {
                tags.dataOffset = hash + 1;
                tags.waveformBytes = length - 1;
                return;
            }
            if (length > fileSize - hash)
                return;
            position = hash + length + 1;  // past the closing '}'
            continue;
        }
        const std::size_t close = chunk.find('}', colon);
        if (close == std::string_view::npos)
            return;
        const std::string value(chunk.substr(colon + 1, close - colon - 1));
        if (key == "CLOCK" && !tags.hasClock)
            tags.hasClock = ParseValue(value, tags.clock);
        else if (key == "FREQUENCY" && !tags.hasFrequency)
            tags.hasFrequency = ParseValue(value, tags.frequency);
        else if (key == "DATE" && !tags.hasDate)
            tags.hasDate = CKReadRSWvFile::ParseDate(value.c_str(), &tags.date);
        else if (key == "SAMPLES" && !tags.hasSamples) {
            tags.hasSamples = true;
            tags.samplesValid = ParseCount(value, tags.samples);
        }
        position += static_cast<int64_t>(close) + 1;
    }
}

}  // namespace

CKReadRSWvFile::CKReadRSWvFile() = default;

CKReadRSWvFile::~CKReadRSWvFile() = default;

void CKReadRSWvFile::SetFileName(const wchar_t* name) {
    try {
        if (!name)
            throw new CKError("Null pointer to file name.");
        fileName.Set(name);
    } catch (CKError* e) {
        e->AddToCallStack("CKReadRSWvFile::SetFileName");
        throw;
    }
}

void CKReadRSWvFile::GetFileInfo(CKFileInfo* info) {
    try {
        if (!info)
            throw new CKError("Null pointer to file info.");
        if (!fileName.IsSet())
            throw new CKError("Programming error: file name must be set before calling GetFileInfo().");
        const std::wstring name = fileName.GetWideName();
        GetFileInfo(name.c_str(), info);
    } catch (CKError* e) {
        e->AddToCallStack("CKReadRSWvFile::GetFileInfo");
        throw;
    }
}

void CKReadRSWvFile::GetFileInfo(const wchar_t* name, CKFileInfo* info) {
    try {
        if (!info)
            throw new CKError("Null pointer to file info.");
        if (!name)
            throw new CKError("Null pointer to file name.");
        CWvTags tags;
        int64_t size = 0;
        CKFileIdentity identity;
        {
            CKFileStream stream;
            if (!stream.OpenForReading(FileSystemName(name).c_str()))
                throw new CKError("Error opening R&S wv file.");
            size = stream.GetSize();
            if (size <= 0)
                throw new CKError("Error reading from R&S wv file.");
            ScanTags(stream, size, tags);
            identity = stream.GetIdentity();
        }
        if (!tags.hasClock)
            throw new CKError("The parameter \"CLOCK\" was not found in the R&S wv file.");
        if (!ckiqio::IsValidRate(tags.clock))
            throw new CKError("Invalid sample rate for an R&S wv file.");
        if (tags.dataOffset == 0)
            throw new CKError("The waveform tag was not found in the R&S wv file.");
        // The count must fit the bytes that the file and its waveform tag really hold.
        const int64_t inFile = (size - tags.dataOffset) / 4;
        const int64_t inTag = tags.waveformBytes / 4;
        const int64_t n = tags.hasSamples ? tags.samples : inTag;
        if (!tags.samplesValid || n > inFile || n > inTag)
            throw new CKError("Error reading data from R&S wv file.");
        if (n > INT32_MAX)
            throw new CKError("Too many samples in R&S wv file.");

        describedName = name;
        describedFile = identity;
        dataOffset = tags.dataOffset;
        fileNumSamples = n;
        sampleRate = tags.clock;
        centerFrequency = ckiqio::OptionalValue(tags.hasFrequency, tags.frequency);
        span = 0.8 * sampleRate;
        timeOrigin = 0.0;
        startTime = tags.hasDate ? tags.date : CKDateTime();

        info->SetSamples(false, n, 1.0f, sampleRate, centerFrequency, span);
        info->timeOrigin = 0.0;
        info->SetStartTime(startTime);
    } catch (CKError* e) {
        e->AddToCallStack("CKReadRSWvFile::GetFileInfo");
        throw;
    }
}

void CKReadRSWvFile::ReadData() {
    try {
        if (sampleRate == 0.0 || dataOffset == 0)
            throw new CKError(
                "Programming error: ReadHeader() must be called before calling ReadData() for R&S wv files.");
        const CKReadWindow plan =
            CKReadWindow::Plan(windowed, start, count, fileNumSamples, sampleRate, timeOrigin);
        if (!result)
            result.reset(CKNewArray<CKCArrayTD>());
        if (plan.numRead > 0) {
            CKFileStream stream;
            if (!stream.OpenForReading(FileSystemName(describedName).c_str()))
                throw new CKError("Error opening R&S wv file.");
            ckiqio::CheckDescribedFile(stream, describedFile);
            if (!stream.Seek(dataOffset + 4 * plan.first))
                throw new CKError("Error reading data from R&S wv file.");
            buffers.Read(stream, static_cast<int>(plan.numRead), 1.0f / 32767.0f, result.get(), sampleRate,
                         plan.timeOrigin, "Error reading data from R&S wv file.");
        } else {
            plan.SetEmpty(result.get(), sampleRate);
        }
        result->startTime = startTime;
        plan.AddZeros(result.get(), centerFrequency);
    } catch (CKError* e) {
        e->AddToCallStack("CKReadRSWvFile::ReadData");
        throw;
    }
}

bool CKReadRSWvFile::ParseDate(const char* text, CKDateTime* time) {
    if (!text)
        return false;
    return ckiqio::ParseDateTimeText(text, ';', time);
}
