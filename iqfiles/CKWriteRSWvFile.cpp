/*
 * Writes an R&S .wv file in two steps, each of which opens the file by name. WriteHeader creates
 * the file and writes the leading tags, and WriteData appends a samples block. WriteHeader must
 * therefore run first, and each further WriteData call adds another block. CAppendFile wraps the
 * appending handle, so it is closed on every exit path and write errors are reported when it
 * closes.
 */
#include "iqfiles/CKWriteRSWvFile.h"

#include <cmath>
#include <cstdio>

#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "iqfiles/CKFileStream.h"
#include "iqfiles/CKFileType.h"
#include "iqfiles/CKIQTextScan.h"
#include "iqfiles/CKRSDateTag.h"

namespace {

// The file opened for appending, closed on every path; Close reports lost data.
class CAppendFile {
public:
    explicit CAppendFile(const char* name) : file(std::fopen(name, "ab")) {}
    ~CAppendFile() {
        if (file)
            std::fclose(file);
    }
    CAppendFile(const CAppendFile&) = delete;
    CAppendFile& operator=(const CAppendFile&) = delete;

    bool IsOpen() const { return file != nullptr; }
    bool Write(const void* bytes, std::size_t n) { return std::fwrite(bytes, 1, n, file) == n; }
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    // Every step runs even after an earlier one fails, because ok sits on the right of each &&.
    // Clearing file stops the destructor from closing it a second time.
    bool Close() {
        bool ok = std::fflush(file) == 0;
        ok = !std::ferror(file) && ok;
        ok = std::fclose(file) == 0 && ok;
        file = nullptr;
        return ok;
    }

private:
    FILE* file;
};

}  // namespace

void CKWriteRSWvFile::SetFileName(const wchar_t* name) {
    try {
        if (!name)
            throw new CKError("Null pointer to file name.");
        fileName.Set(name);
    } catch (CKError* e) {
        e->AddToCallStack("CKWriteRSWvFile::SetFileName");
        throw;
    }
}

void CKWriteRSWvFile::SetDate(const CKDateTime* value) {
    if (value)
        date = *value;
    else
        date.reset();
}

void CKWriteRSWvFile::WriteHeader() {
    try {
        if (!fileName.IsSet())
            throw new CKError("Programming error: file name must be set before calling WriteHeader().");
        // A clock that a reader refuses would make a file that cannot be read back.
        if (!(clock > 0.0) || !std::isfinite(clock))
            throw new CKError("Invalid sample rate.");
        CKFileStream stream;
        if (!stream.Create(fileName.GetNarrowName()))
            throw new CKError("Error creating R&S wv file.");
        std::string header = "{TYPE: SMU-WV,0}";
        header += ckiqio::RSDateTag(date ? &*date : nullptr);
        header += ckiqio::FormatC("{CLOCK:%.6lf}", clock);
        header += "{LEVEL OFFS:0.0, 0.0}";
        header += ckiqio::FormatC("{FREQUENCY:%.6lf}", frequency);
        // Close is checked because buffered bytes can fail only when they are flushed.
        if (!stream.Write(header.data(), header.size()) || !stream.Close())
            throw new CKError(CKError::FileWrite, "Error writing to R&S wv file.");
    } catch (CKError* e) {
        e->AddToCallStack("CKWriteRSWvFile::WriteHeader");
        throw;
    }
}

void CKWriteRSWvFile::WriteData(const CKCArrayTD* data) {
    try {
        if (!data)
            throw new CKError("Null pointer to input data.");
        const int n = data->GetNumPoints();
        if (n < 1 || !data->GetData())
            return;
        float largest = 0.0f;
        if (!CKInt16Block::FiniteMaximum(data->GetData(), n, &largest))
            throw new CKError("Invalid input data.");
        // All zeros stay zeros instead of being divided by a zero peak.
        const float normalise = largest > 0.0f ? 1.0f / largest : 0.0f;
        buffers.Encode(data->GetData(), n, normalise, 32767.0f);
        CAppendFile file(fileName.GetNarrowName() ? fileName.GetNarrowName() : "");
        // An unset name is reported here with the same message as a failed open.
        if (!fileName.IsSet() || !file.IsOpen())
            throw new CKError("Error opening R&S wv file to write data.");
        // The WAVEFORM length counts the '#' plus 4 bytes per I/Q pair, so 1000 points give 4001.
        // The 4LL keeps the product in 64 bits for a large n.
        const std::string tags = ckiqio::FormatC("{SAMPLES:%d}{WAVEFORM-%lld:#", n, 4LL * n + 1);
        if (!file.Write(tags))
            throw new CKError(CKError::FileWrite, "Error writing to R&S wv file.");
        // The byte count is computed in size_t for the same reason.
        if (!file.Write(buffers.Bytes(), 4 * static_cast<std::size_t>(n)))
            throw new CKError(CKError::FileWrite, "Error writing data to R&S wv file.");
        if (!file.Write(std::string("}")) || !file.Close())
            throw new CKError(CKError::FileWrite, "Error writing to R&S wv file.");
    } catch (CKError* e) {
        e->AddToCallStack("CKWriteRSWvFile::WriteData");
        throw;
    }
}

bool CKWriteRSWvFile::IsRSWvFileName(const wchar_t* name) {
    // ".WV" is contained in ".WVD" and ".WVH", so those two are ruled out explicitly to keep the
    // pair files from matching.
    return CKFileType::NameHasMarker(name, ".WV") && !CKFileType::NameHasMarker(name, ".WVD") &&
           !CKFileType::NameHasMarker(name, ".WVH");
}
