/*
 * Converts names both ways through the platform. Only the wide-to-bytes direction can fail, and it
 * raises a CKError that quotes the name.
 */
#include "core/CKFileSystemName.h"

#include <optional>

#include "core/CKError.h"
#include "platform/Text.h"

std::string FileSystemName(const std::wstring& name) {
    std::optional<std::string> bytes = plat::NameToBytes(name);
    if (!bytes)
        throw new CKError((L"The name cannot be a file name: " + name).c_str());
    return std::move(*bytes);
}

std::filesystem::path FileSystemPath(const std::wstring& name) {
    return std::filesystem::path(FileSystemName(name));
}

std::wstring WideFileName(const std::string& bytes) {
    return plat::NameToWide(bytes);
}

std::wstring WideFileName(const std::filesystem::path& path) {
    // The path's native bytes go through the same conversion as a plain byte name.
    return plat::NameToWide(path.native());
}
