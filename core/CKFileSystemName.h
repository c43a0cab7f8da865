// The program's wide file names as the file system takes them, through the platform's name conversion
// (plat::NameToBytes, plat::NameToWide) and never the locale's. Every name that goes to or comes from the
// file system passes here; a std::filesystem::path is built from bytes and read back as bytes.
#pragma once

#include <filesystem>
#include <string>

// The bytes of a name; a name that has none (a zero, or a character no name can hold) raises
// "The name cannot be a file name: <name>".
std::string FileSystemName(const std::wstring& name);
std::filesystem::path FileSystemPath(const std::wstring& name);

// The wide name of bytes or of a path the file system gave; never fails.
std::wstring WideFileName(const std::string& bytes);
std::wstring WideFileName(const std::filesystem::path& path);
