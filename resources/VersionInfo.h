// The version block of the executable, compiled in: the system reads its own version the way it reads
// a module's version resource, by module file name and a "\StringFileInfo\<translation>\<key>" path.
#pragma once

#include <string>

namespace res {

// The size of the version block of the module, 0 when the module has none.
size_t GetFileVersionInfoSize(const std::wstring& moduleFileName);
// Looks a value up, e.g. "\StringFileInfo\040904e4\FileVersion"; false when the path does not exist.
bool QueryVersionValue(const std::wstring& moduleFileName, const std::wstring& path, std::wstring* value);

// Replaces the block's translation key and file version (tests of unreadable or odd versions); an empty
// translation removes the string table. ResetVersionInfo restores the built-in block.
void OverrideVersionInfo(const std::wstring& translation, const std::wstring& fileVersion);
void ResetVersionInfo();

}  // namespace res
