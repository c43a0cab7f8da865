#include "core/CKAppSettings.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <new>
#include <optional>
#include <string_view>

#include "core/CKCNumericLocale.h"
#include "core/CKError.h"
#include "core/CKFileSystemName.h"
#include "core/CKPartFileName.h"
#include "core/CKRegularFile.h"
#include "platform/Text.h"

namespace {

// A longer line is read as several chunks, each counting as a line of its own.
constexpr size_t kMaxChunk = 1023;

// The first line of every settings file the system writes.
constexpr const wchar_t* kHeaderLine = L"Settings File v1";

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// Runs the body of a method that can fail: names the method in the call stack of any error passing
// through, and turns a failed allocation into the system's error code 1.
template <typename Body>
auto Guarded(const char* method, Body&& body) {
    try {
        return body();
    } catch (CKError* e) {
        e->AddToCallStack(method);
        throw;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, method);
    }
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FileHolder = std::unique_ptr<FILE, FileCloser>;

// Reads a UTF-8 file as wide chunks of at most kMaxChunk characters, each keeping its line feed: a line
// is cut into chunks from its start, the last one holding the line feed. Only a chunk and a block of the
// file's bytes are held, whatever the length of a line. A read that fails (EIO from a bad sector, a
// network file system that drops) raises "Error reading settings file.": taken for the end of the file,
// it would make every key after it read as missing, and a recall would take their defaults in silence.
class ChunkReader {
public:
    explicit ChunkReader(FILE* file) : m_file(file) {}

    // False at the end of the file.
    bool Next(std::wstring* chunk) {
        if (m_offset == m_text.size() && m_lineEnded)
            m_lineEnded = false;  // the next line begins
        while (m_text.size() - m_offset < kMaxChunk && !m_lineEnded)
            DecodeMore();
        if (m_offset == m_text.size())
            return false;
        const size_t n = std::min(kMaxChunk, m_text.size() - m_offset);
        chunk->assign(m_text, m_offset, n);
        m_offset += n;
        return true;
    }

private:
    // Enough bytes for a chunk of characters of up to four bytes each.
    static constexpr size_t kBlock = 4 * kMaxChunk + 8;

    static bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

    // Where a character starts among the last four bytes, so that the bytes before it widen as they would
    // with the rest of the line. The bytes begin with a character. Every byte that is not a continuation
    // byte starts one, and so does a byte after three continuation bytes: a character begins with one
    // byte and takes at most three continuation bytes after it.
    static size_t CharacterStart(const std::string& bytes) {
        size_t k = bytes.size() - 1;
        while (IsContinuation(bytes[k]) &&
               !std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(k - 3),
                            bytes.begin() + static_cast<std::ptrdiff_t>(k), IsContinuation))
            --k;
        return k;
    }

    // Widens the next block of the line's bytes, or the rest of the line.
    void DecodeMore() {
        m_text.erase(0, m_offset);
        m_offset = 0;
        int c = 0;
        // Unlocked: the stream is this reader's own, and a lock a byte would cost more than the byte.
        while (m_bytes.size() < kBlock && (c = getc_unlocked(m_file)) != EOF) {
            // A zero would end a line early in the section buffer, where lines are zero-terminated.
            if (c == 0)
                continue;
            m_bytes += static_cast<char>(c);
            if (c == '\n')
                break;
        }
        if (c == EOF && std::ferror(m_file))
            throw new CKError("Error reading settings file.");
        size_t n = m_bytes.size();
        if (c == '\n' || c == EOF)
            m_lineEnded = true;
        else
            n = CharacterStart(m_bytes);
        // Names are the file system's bytes: a byte that is no UTF-8 (a Latin-1 name) is carried as it is.
        m_text += plat::NameToWide(m_bytes.substr(0, n));
        m_bytes.erase(0, n);
    }

    FILE* m_file;
    std::string m_bytes;  // of the line, not widened yet
    std::wstring m_text;  // of the line, widened; the characters before m_offset have been given
    size_t m_offset = 0;
    bool m_lineEnded = true;
};

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...) {
    char text[64];
    CKCNumericLocale scope;
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// As "%d" scans: blanks, an optional sign and digits; a value outside int counts as unreadable.
bool ScanInt(const char** p, int* value) {
    CKCNumericLocale scope;
    char* end;
    errno = 0;
    long v = std::strtol(*p, &end, 10);
    if (end == *p || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    *value = static_cast<int>(v);
    *p = end;
    return true;
}

bool ScanInt(const char* text, int* value) {
    return ScanInt(&text, value);
}

// As "%f" and "%lf" scan. An infinity or a NaN, written as such or a number beyond the type's range,
// counts as no number, which is also all that a non-finite value would have been written as.
bool ScanReal(const char* text, float* value) {
    CKCNumericLocale scope;
    char* end;
    float v = std::strtof(text, &end);
    if (end == text || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool ScanReal(const char* text, double* value) {
    CKCNumericLocale scope;
    char* end;
    double v = std::strtod(text, &end);
    if (end == text || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

// The header line, written to a file opened afresh; the file is closed also on an error.
void WriteHeader(FILE* f) {
    bool failed = std::fprintf(f, "Settings File v1\n") <= 0;
    // A full disk shows up only when the buffered line is flushed at the close.
    if (std::fclose(f) != 0)
        failed = true;
    if (failed)
        throw new CKError("Error writing to settings file.");
}

// Creates a part file beside the file, with a name no other save uses at the same time: the process id
// and a count, and the next count while a name exists already (left by a save that crashed). A target name
// near the file system's limit gives a shorter part name, so that any name the file system takes can be
// saved; a longer one is refused before anything is written. The file gets the permissions of the file it
// will replace, or those of a file created afresh (mkstemp would make it private to its owner).
FILE* CreatePartFile(const std::wstring& fileName, std::wstring* partName) {
    static std::atomic<unsigned> count{0};
    const std::string target = FileSystemName(fileName);
    if (!NameFitsItsFolder(target))
        throw new CKError("File name is too long.");
    struct stat status;
    const bool exists = ::stat(target.c_str(), &status) == 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string name =
            PartFileName(target, "." + std::to_string(::getpid()) + "-" + std::to_string(count++) + ".part");
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            break;
        if (exists)
            ::fchmod(fd, status.st_mode & 07777);
        FILE* f = ::fdopen(fd, "w");
        if (!f) {
            ::close(fd);
            ::unlink(name.c_str());
            break;
        }
        *partName = WideFileName(name);
        return f;
    }
    throw new CKError("Error opening settings file.");
}

// Puts the data of a closed file on the disk; false when the system reports that it could not.
bool SyncFile(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = ::fsync(fd) == 0;
    if (::close(fd) != 0)
        synced = false;
    return synced;
}

// Makes a rename in the folder durable. The file is in place already, whatever this reports (some file
// systems cannot sync a folder), so its result is not a failure of the save.
void SyncFolderOf(const std::string& name) {
    std::string folder = std::filesystem::path(name).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

CKAppSettings::CKAppSettings() = default;

CKAppSettings::~CKAppSettings() = default;

void CKAppSettings::SetFileName(const wchar_t* fileName) {
    Guarded("CKAppSettings::SetFileName", [&] {
        if (fileName) {
            m_fileName = std::wstring(fileName);
            m_writeFailed = false;
        }
    });
}

void CKAppSettings::CheckFileName() const {
    if (!m_fileName)
        throw new CKError("Null pointer to input file name.");
}

void CKAppSettings::ResetContents() {
    Guarded("CKAppSettings::ResetContents", [&] {
        CheckFileName();
        // Text and binary mode are the same here: lines end in a bare line feed.
        m_writeFailed = false;
        try {
            FILE* f = std::fopen(FileSystemName(*m_fileName).c_str(), "w");
            if (!f)
                throw new CKError("Error opening settings file.");
            WriteHeader(f);
        } catch (...) {
            m_writeFailed = true;
            throw;
        }
    });
}

void CKAppSettings::StartReplacement(const wchar_t* fileName) {
    Guarded("CKAppSettings::StartReplacement", [&] {
        if (!fileName)
            throw new CKError("Null pointer to input file name.");
        DropReplacement();
        const std::wstring target(fileName);
        std::wstring part;
        FILE* f = CreatePartFile(target, &part);
        try {
            WriteHeader(f);
        } catch (CKError*) {
            ::unlink(FileSystemName(part).c_str());
            throw;
        }
        m_fileName = part;
        m_replacedName = target;
        m_writeFailed = false;
    });
}

bool CKAppSettings::FinishReplacement() {
    return Guarded("CKAppSettings::FinishReplacement", [&] {
        if (!m_replacedName)
            return false;
        const std::string part = FileSystemName(*m_fileName);
        const std::string target = FileSystemName(*m_replacedName);
        const bool failed = m_writeFailed;
        m_fileName = std::move(m_replacedName);
        m_replacedName.reset();
        m_writeFailed = false;
        if (failed) {
            ::unlink(part.c_str());
            return false;
        }
        // Every value was closed, and so flushed, by its own write; the sync puts the data on the disk
        // before the rename makes it the file.
        if (!SyncFile(part)) {
            ::unlink(part.c_str());
            throw new CKError("Error writing to settings file.");
        }
        if (std::rename(part.c_str(), target.c_str()) != 0) {
            ::unlink(part.c_str());
            throw new CKError("Error opening settings file.");
        }
        SyncFolderOf(target);
        return true;
    });
}

void CKAppSettings::DropReplacement() {
    if (!m_replacedName)
        return;
    // Never raises: the part file was created by this name.
    if (const std::optional<std::string> part = plat::NameToBytes(*m_fileName))
        ::unlink(part->c_str());
    m_fileName = std::move(m_replacedName);
    m_replacedName.reset();
    m_writeFailed = false;
}

bool CKAppSettings::CanHoldString(const wchar_t* key, const wchar_t* value) {
    if (!key || !value)
        return false;
    const size_t length = std::wcslen(value);
    // key, " = ", the quotes and the line feed in one chunk of the reader
    if (std::wcslen(key) + length + 6 > kMaxChunk)
        return false;
    if (std::any_of(value, value + length, [](wchar_t c) { return c == L'"' || c == L'\r' || c == L'\n'; }))
        return false;
    // Written as a name's bytes (a byte of a Latin-1 name goes as that byte) and read back as a name.
    const std::wstring text(value, length);
    const std::optional<std::string> bytes = plat::NameToBytes(text);
    return bytes && plat::NameToWide(*bytes) == text;
}

FILE* CKAppSettings::OpenFileForReading() {
    return Guarded("CKAppSettings::OpenFileForReading", [&] {
        CheckFileName();
        // Never waits on the file, and reads only a file that ends.
        FILE* f = OpenRegularFileForReading(FileSystemName(*m_fileName).c_str());
        if (!f)
            throw new CKError("Error opening settings file.");
        return f;
    });
}

FILE* CKAppSettings::OpenFileForAppending() {
    return Guarded("CKAppSettings::OpenFileForAppending", [&] {
        CheckFileName();
        FILE* f = std::fopen(FileSystemName(*m_fileName).c_str(), "a");
        if (!f)
            throw new CKError("Error opening settings file.");
        return f;
    });
}

void CKAppSettings::CheckKey(const wchar_t* key) const {
    if (!key)
        throw new CKError("Null pointer to input string.");
    CheckFileName();
}

// Every value costs one open, one append and one close, so the file is complete after each call. A value
// that did not reach the file leaves it incomplete for good: the error is raised for that value only.
void CKAppSettings::AppendValue(const wchar_t* key, const std::string& valueText) {
    CheckKey(key);
    if (m_writeFailed)
        return;
    try {
        std::string line = plat::ToUtf8(key) + " = " + valueText + "\n";
        FILE* f = OpenFileForAppending();
        bool failed = std::fprintf(f, "%s", line.c_str()) <= 0;
        if (std::fclose(f) != 0)
            failed = true;
        if (failed)
            throw new CKError("Error writing to settings file.");
    } catch (...) {
        m_writeFailed = true;
        throw;
    }
}

void CKAppSettings::SetValue(const wchar_t* key, bool value) {
    Guarded("CKAppSettings::SetValue", [&] { AppendValue(key, Format("%d", value ? 1 : 0)); });
}

void CKAppSettings::SetValue(const wchar_t* key, int value) {
    Guarded("CKAppSettings::SetValue", [&] { AppendValue(key, Format("%d", value)); });
}

// An infinity or a NaN would be written as "inf" or "nan", which reads as no number: the key is left out,
// which a look-up treats the same way.
void CKAppSettings::SetValue(const wchar_t* key, float value) {
    Guarded("CKAppSettings::SetValue", [&] {
        if (std::isfinite(value))
            AppendValue(key, Format("%e", static_cast<double>(value)));
        else
            CheckKey(key);
    });
}

void CKAppSettings::SetValue(const wchar_t* key, double value) {
    Guarded("CKAppSettings::SetValue", [&] {
        if (std::isfinite(value))
            AppendValue(key, Format("%le", value));
        else
            CheckKey(key);
    });
}

void CKAppSettings::SetValue(const wchar_t* key, const RECT& value) {
    Guarded("CKAppSettings::SetValue", [&] {
        AppendValue(key, Format("%d %d %d %d", value.top, value.left, value.bottom, value.right));
    });
}

void CKAppSettings::SetValue(const wchar_t* key, const wchar_t* value) {
    Guarded("CKAppSettings::SetValue", [&] {
        CheckKey(key);
        if (!value)
            return;
        if (!CanHoldString(key, value))
            throw new CKError("The value cannot be stored in a settings file.");
        // Built by appending: GCC 12 warns falsely about overlapping copies in "\"" + text at -O3.
        std::string quoted(1, '"');
        quoted += *plat::NameToBytes(value);
        quoted += '"';
        AppendValue(key, quoted);
    });
}

void CKAppSettings::ExtractSection(const wchar_t* prefix) {
    Guarded("CKAppSettings::ExtractSection", [&] {
        if (!m_sectionBuffer) {
            m_sectionBuffer.reset(new wchar_t[kSectionCapacity]);
            m_sectionCapacity = kSectionCapacity;
        }
        m_sectionLineCount = 0;
        m_sectionLength = 0;
        m_sectionBuffer[0] = L'\0';
        if (!prefix || !*prefix)
            return;
        CheckFileName();
        FileHolder file(OpenFileForReading());
        ChunkReader reader(file.get());
        std::wstring chunk;
        // A section cut short by a failed read is no section: what was read of it is dropped.
        try {
            while (reader.Next(&chunk)) {
                if (chunk.find(prefix) == std::wstring::npos)
                    continue;
                size_t length = chunk.size();
                if (m_sectionLength + length + 1 >= static_cast<size_t>(m_sectionCapacity))
                    throw new CKError("Error creating section string.");
                std::copy(chunk.begin(), chunk.end(), m_sectionBuffer.get() + m_sectionLength);
                m_sectionBuffer[m_sectionLength + length] = L'\0';
                m_sectionLength += static_cast<int>(length + 1);
                ++m_sectionLineCount;
            }
        } catch (CKError*) {
            m_sectionLineCount = 0;
            m_sectionLength = 0;
            m_sectionBuffer[0] = L'\0';
            throw;
        }
    });
}

bool CKAppSettings::IsSettingsFile(const std::vector<std::wstring>& sectionPrefixes) {
    return Guarded("CKAppSettings::IsSettingsFile", [&] {
        CheckFileName();
        FileHolder file(OpenFileForReading());
        ChunkReader reader(file.get());
        std::wstring chunk;
        for (bool first = true; reader.Next(&chunk); first = false) {
            if (first) {
                const size_t start = !chunk.empty() && chunk[0] == L'\uFEFF' ? 1 : 0;
                if (chunk.compare(start, std::wcslen(kHeaderLine), kHeaderLine) == 0)
                    return true;
            }
            for (const std::wstring& prefix : sectionPrefixes) {
                if (prefix.empty())
                    continue;
                for (size_t at = chunk.find(prefix); at != std::wstring::npos;
                     at = chunk.find(prefix, at + 1)) {
                    const size_t next = at + prefix.size();
                    if (next < chunk.size() && !IsBlank(chunk[next]))
                        return true;
                }
            }
        }
        return false;
    });
}

bool CKAppSettings::FindValueText(const wchar_t* key, std::wstring* valueText) {
    CheckFileName();
    size_t keyLength = std::wcslen(key);
    if (m_useSection) {
        const wchar_t* line = m_sectionBuffer.get();
        for (int i = 0; i < m_sectionLineCount; ++i) {
            std::wstring_view view(line);
            size_t at = view.find(key);
            if (at != std::wstring_view::npos) {
                valueText->assign(view.substr(at + keyLength));
                return true;
            }
            line += view.size() + 1;
        }
        return false;
    }
    FileHolder file(OpenFileForReading());
    ChunkReader reader(file.get());
    std::wstring chunk;
    while (reader.Next(&chunk)) {
        size_t at = chunk.find(key);
        if (at != std::wstring::npos) {
            valueText->assign(chunk, at + keyLength);
            return true;
        }
    }
    return false;
}

bool CKAppSettings::FindValueString(const wchar_t* key, std::wstring* valueString) {
    return Guarded("CKAppSettings::FindValueString", [&] {
        if (!key || !*key)
            return false;
        if (!valueString)
            throw new CKError("Null pointer to input string.");
        return FindValueText(key, valueString);
    });
}

bool CKAppSettings::FindValueString(const wchar_t* key, wchar_t* valueString) {
    return Guarded("CKAppSettings::FindValueString", [&] {
        if (!key || !*key)
            return false;
        if (!valueString)
            throw new CKError("Null pointer to input string.");
        std::wstring text;
        if (!FindValueText(key, &text))
            return false;
        // A chunk holds at most kMaxChunk characters, so the text always fits; the cut is a safeguard.
        size_t n = std::min(text.size(), static_cast<size_t>(kValueStringSize - 1));
        std::copy_n(text.begin(), n, valueString);
        valueString[n] = L'\0';
        return true;
    });
}

bool CKAppSettings::FindNumberText(const wchar_t* key, const void* value, std::string* numberText) {
    if (!key)
        throw new CKError("Null pointer to input string.");
    if (!value)
        throw new CKError(kErrorNullInput);
    CheckFileName();
    std::wstring text;
    if (!FindValueString(key, &text))
        return false;
    size_t start = text.find_first_of(L"0123456789+-.");
    if (start == std::wstring::npos)
        return false;
    *numberText = plat::ToUtf8(text.substr(start));
    return true;
}

bool CKAppSettings::FindQuotedText(const wchar_t* key, std::wstring* text) {
    CheckFileName();
    std::wstring valueText;
    if (!FindValueString(key, &valueText) || valueText.empty())
        return false;
    valueText.resize(std::min(valueText.size(), kMaxChunk));
    size_t open = valueText.find(L'"');
    if (open == std::wstring::npos)
        return false;
    size_t close = valueText.find(L'"', open + 1);
    // An empty string counts as missing.
    if (close == std::wstring::npos || close == open + 1)
        return false;
    text->assign(valueText, open + 1, close - open - 1);
    return true;
}

bool CKAppSettings::GetValue(const wchar_t* key, bool* value) {
    return Guarded("CKAppSettings::GetValue", [&] {
        std::string text;
        int v;
        if (!FindNumberText(key, value, &text) || !ScanInt(text.c_str(), &v))
            return false;
        *value = v != 0;
        return true;
    });
}

bool CKAppSettings::GetValue(const wchar_t* key, int* value) {
    return Guarded("CKAppSettings::GetValue", [&] {
        std::string text;
        return FindNumberText(key, value, &text) && ScanInt(text.c_str(), value);
    });
}

bool CKAppSettings::GetValue(const wchar_t* key, float* value) {
    return Guarded("CKAppSettings::GetValue", [&] {
        std::string text;
        return FindNumberText(key, value, &text) && ScanReal(text.c_str(), value);
    });
}

bool CKAppSettings::GetValue(const wchar_t* key, double* value) {
    return Guarded("CKAppSettings::GetValue", [&] {
        std::string text;
        return FindNumberText(key, value, &text) && ScanReal(text.c_str(), value);
    });
}

bool CKAppSettings::GetValue(const wchar_t* key, RECT* value) {
    return Guarded("CKAppSettings::GetValue", [&] {
        std::string text;
        if (!FindNumberText(key, value, &text))
            return false;
        const char* p = text.c_str();
        RECT r;
        if (!ScanInt(&p, &r.top) || !ScanInt(&p, &r.left) || !ScanInt(&p, &r.bottom) ||
            !ScanInt(&p, &r.right))
            return false;
        *value = r;
        return true;
    });
}

bool CKAppSettings::GetValue(const wchar_t* key, wchar_t* value, int size) {
    return Guarded("CKAppSettings::GetValue", [&] {
        if (value && size > 0)
            std::fill_n(value, size, L'\0');
        if (!key || !value)
            throw new CKError("Null pointer to input string.");
        std::wstring text;
        if (!FindQuotedText(key, &text) || size < 1)
            return false;
        // A value longer than the buffer is cut to its first size-1 characters and still counts as found.
        std::copy_n(text.begin(), std::min(text.size(), static_cast<size_t>(size - 1)), value);
        return true;
    });
}

bool CKAppSettings::GetValue(const wchar_t* key, std::wstring* value) {
    return Guarded("CKAppSettings::GetValue", [&] {
        if (!key || !value)
            throw new CKError("Null pointer to input string.");
        std::wstring text;
        if (!FindQuotedText(key, &text))
            return false;
        *value = std::move(text);
        return true;
    });
}
