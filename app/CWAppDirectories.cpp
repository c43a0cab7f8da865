/*
 * Finds the user's roaming folder: the test root first, then XDG_CONFIG_HOME, then HOME/.config.
 * Initialize creates "Ambrel Systems/Ambrel Vexo" inside it and keeps that path as a wide string
 * with a trailing separator. GetUserDirectory hands the string out and raises until Initialize has
 * succeeded.
 */
#include "app/CWAppDirectories.h"

#include <cstdlib>
#include <system_error>

#include "core/CKError.h"
#include "core/CKFileSystemName.h"

std::wstring CWAppDirectories::s_userDirectory;
std::filesystem::path CWAppDirectories::s_testRoot;

void CWAppDirectories::SetRoamingRootForTesting(const std::filesystem::path& root) {
    s_testRoot = root;
}

std::filesystem::path CWAppDirectories::RoamingFolder() {
    if (!s_testRoot.empty())
        return s_testRoot;
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return config;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config";
    throw new CKError("Error getting the roaming application data folder.");
}

void CWAppDirectories::Initialize() {
    try {
        // Cleared first, so a failed Initialize leaves GetUserDirectory raising instead of
        // returning an earlier directory.
        s_userDirectory.clear();
        std::filesystem::path dir = RoamingFolder() / "Ambrel Systems" / "Ambrel Vexo";
        std::error_code ignored;  // an existing folder is fine; a real failure shows when the files are used
        std::filesystem::create_directories(dir, ignored);
        // Appending an empty path adds the trailing separator that callers concatenate file names
        // onto.
        s_userDirectory = WideFileName(dir / "");
    } catch (CKError* e) {
        e->AddToCallStack("CWAppDirectories::Initialize");
        throw;
    }
}

const std::wstring& CWAppDirectories::GetUserDirectory() {
    // An empty string stands for "not initialized".
    if (s_userDirectory.empty())
        throw new CKError(
            "Programming error: CWAppDirectories::Initialize() must be called during application start up.",
            "CWAppDirectories::GetUserDirectory");
    return s_userDirectory;
}
