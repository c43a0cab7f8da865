// Readers of the baseband files: the AD9361 filter files and the ADRV9002 profile pairs. Each file is read
// whole into a zeroed buffer that it must not fill, so the text sent to the board always ends in a zero
// byte. Names come from the fixed tables only; a name that would not be a plain file of the baseband
// directory is refused.
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <string>

#include "core/CKError.h"
#include "core/CKFileSystemName.h"
#include "transceiver/CKInstrADI.h"
#include "transceiver/CKInstrIIOMultiXcvr.h"

namespace {

constexpr int kMaxFileName = 2048;

struct BasebandTexts {
    const char* open;  // with one %s for the name
    const char* tooLarge;
};

const BasebandTexts kRateTexts = {"Error opening baseband rate file \"%s\".",
                                  "The number of bytes in the baseband rate file exceeds the buffer size."};
const BasebandTexts kStreamTexts = {
    "Error opening the ADRV9002 stream file \"%s\".",
    "The number of bytes in the ADRV9002 stream file exceeds the buffer size."};
const BasebandTexts kJsonTexts = {"Error opening the ADRV9002 json file \"%s\".",
                                  "The number of bytes in the ADRV9002 json file exceeds the buffer size."};

[[noreturn]] void ThrowOpenError(const BasebandTexts& texts, const std::string& name) {
    std::string text(texts.open);
    text.replace(text.find("%s"), 2, name);
    throw new CKError(text.c_str());
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// The whole name is "<directory>/<leaf>" with a leaf that names a file in that directory, and was not cut.
bool StaysInDirectory(const wchar_t* directory, const wchar_t* name) {
    const size_t dirLength = std::wcslen(directory);
    const size_t length = std::wcslen(name);
    if (length + 1 >= static_cast<size_t>(kMaxFileName) || length <= dirLength + 1 ||
        std::wcsncmp(name, directory, dirLength) != 0 || name[dirLength] != L'/')
        return false;
    const std::wstring leaf(name + dirLength + 1);
    return leaf.find(L'/') == std::wstring::npos && leaf != L"." && leaf != L"..";
}

void ReadBasebandFile(const wchar_t* directory, const wchar_t* name, char* buffer, int size,
                      const BasebandTexts& texts) {
    const std::string narrow = FileSystemName(name);
    if (!StaysInDirectory(directory, name))
        ThrowOpenError(texts, narrow);
    std::unique_ptr<FILE, FileCloser> file(std::fopen(narrow.c_str(), "rb"));
    if (!file)
        ThrowOpenError(texts, narrow);
    const size_t count = std::fread(buffer, 1, static_cast<size_t>(size), file.get());
    // A directory opens but does not read: as unreadable as a missing file.
    if (std::ferror(file.get()))
        ThrowOpenError(texts, narrow);
    if (count >= static_cast<size_t>(size))
        throw new CKError(texts.tooLarge);
}

void CheckArguments(const wchar_t* directory, const char* buffer, int size) {
    if (!buffer || size <= 0)
        throw new CKError("Null pointer to rate data.");
    if (!directory)
        throw new CKError("Null pointer to baseband directory.");
}

}  // namespace

void CKInstrIIOMultiXcvr::ReadRateFile(CKInstrRateConfig id, const wchar_t* directory, char* buffer,
                                       int size) {
    try {
        CheckArguments(directory, buffer, size);
        std::memset(buffer, 0, static_cast<size_t>(size));
        wchar_t name[kMaxFileName];
        CKInstrADI::MakeRateFileName(id, directory, name, kMaxFileName);
        ReadBasebandFile(directory, name, buffer, size, kRateTexts);
    } catch (CKError* e) {
        e->AddToCallStack("CKInstrIIOMultiXcvr::ReadRateFile");
        throw;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKInstrIIOMultiXcvr::ReadRateFile");
    }
}

void CKInstrIIOMultiXcvr::ReadStreamFile(CKInstrRateConfig id, CKInstrModel model, const wchar_t* directory,
                                         char* buffer, int size) {
    try {
        CheckArguments(directory, buffer, size);
        std::memset(buffer, 0, static_cast<size_t>(size));
        wchar_t name[kMaxFileName];
        CKInstrADI::MakeStreamFileName(id, model, directory, name, kMaxFileName);
        ReadBasebandFile(directory, name, buffer, size, kStreamTexts);
    } catch (CKError* e) {
        e->AddToCallStack("CKInstrIIOMultiXcvr::ReadStreamFile");
        throw;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKInstrIIOMultiXcvr::ReadStreamFile");
    }
}

void CKInstrIIOMultiXcvr::ReadJsonFile(CKInstrRateConfig id, CKInstrModel model, const wchar_t* directory,
                                       char* buffer, int size) {
    try {
        CheckArguments(directory, buffer, size);
        std::memset(buffer, 0, static_cast<size_t>(size));
        wchar_t name[kMaxFileName];
        CKInstrADI::MakeJsonFileName(id, model, directory, name, kMaxFileName);
        ReadBasebandFile(directory, name, buffer, size, kJsonTexts);
    } catch (CKError* e) {
        e->AddToCallStack("CKInstrIIOMultiXcvr::ReadJsonFile");
        throw;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKInstrIIOMultiXcvr::ReadJsonFile");
    }
}
