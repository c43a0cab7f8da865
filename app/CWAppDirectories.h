// The user directory: "Ambrel Systems/Ambrel Vexo/" inside the user's roaming application-data folder
// ($XDG_CONFIG_HOME, else ~/.config). Both levels are created at start-up.
#pragma once

#include <filesystem>
#include <string>

class CWAppDirectories {
public:
    static void Initialize();
    // The directory with a trailing separator; raises a programming error before Initialize.
    static const std::wstring& GetUserDirectory();

    // Tests put the roaming folder elsewhere; an empty path restores the system's.
    static void SetRoamingRootForTesting(const std::filesystem::path& root);

private:
    static std::filesystem::path RoamingFolder();

    static std::wstring s_userDirectory;
    static std::filesystem::path s_testRoot;
};
