/*
 * Fixes the application's identity at start-up. Initialize writes the product name and the
 * executable's name into fixed buffers, checks the executable's version resource, and keeps the
 * name and a shortened file version in two static strings for the getters. Only kAppTypeVexo is
 * known; any other type raises. Errors raised inside Initialize get its name added to their call
 * stack and go on to the caller.
 */
#include "app/CKAppType.h"

#include <cwchar>
#include <vector>

#include "core/CKError.h"
#include "resources/VersionInfo.h"

std::wstring CKAppType::s_productName;
std::wstring CKAppType::s_fileVersion;

namespace {
// Copies at most length - 1 characters and always ends the buffer with a terminator. For example,
// length 6 with "Ambrel Vexo" gives "Ambre". A null buffer or a length of zero or below writes
// nothing.
void CopyBounded(const wchar_t* text, wchar_t* buffer, int length) {
    if (!buffer || length <= 0)
        return;
    std::wcsncpy(buffer, text, static_cast<size_t>(length) - 1);
    buffer[length - 1] = L'\0';
}
}  // namespace

void CKAppType::MakeAppNameString(int appType, wchar_t* buffer, int length) {
    if (appType != kAppTypeVexo)
        throw new CKError("Unknown application type.", "CKAppType::MakeAppNameString");
    CopyBounded(L"Ambrel Vexo", buffer, length);
}

void CKAppType::MakeAppFileNameString(int appType, wchar_t* buffer, int length) {
    if (appType != kAppTypeVexo)
        throw new CKError("Unknown application type.", "CKAppType::MakeAppFileNameString");
    CopyBounded(L"Ambrel Vexo.exe", buffer, length);
}

std::wstring CKAppType::ShortenVersion(const std::wstring& version) {
    int stops = 0;
    for (size_t i = 0; i < version.size(); ++i)
        if (version[i] == L'.' && ++stops == 3)
            return version.substr(0, i);
    return version;
}

void CKAppType::Initialize() {
    try {
        wchar_t name[kNameLength];
        MakeAppNameString(kAppTypeVexo, name, kNameLength);
        s_productName = name;
        wchar_t fileName[kNameLength];
        MakeAppFileNameString(kAppTypeVexo, fileName, kNameLength);
        // A zero size means the executable has no version resource to query, so this raises before
        // the query is tried.
        if (res::GetFileVersionInfoSize(fileName) == 0)
            throw new CKError("Error getting size of version information.");
        std::wstring version;
        if (!res::QueryVersionValue(fileName, L"\\StringFileInfo\\040904e4\\FileVersion", &version))
            throw new CKError("Error querying file version.");
        // Cut to kNameLength - 1 = 63 characters, the same limit as the name buffers.
        s_fileVersion = ShortenVersion(version).substr(0, kNameLength - 1);
    } catch (CKError* e) {
        e->AddToCallStack("CKAppType::Initialize");
        // Rethrows the same pointer, so the caller sees the call stack with this method added.
        throw;
    }
}
