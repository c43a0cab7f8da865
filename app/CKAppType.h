// The application's identity: its type id, product name and file version.
#pragma once

#include <string>

enum CKAppTypeId { kAppTypeVexo = 156 };

class CKAppType {
public:
    static constexpr int kNameLength = 64;

    static void Initialize();
    // Write "Ambrel Vexo" / "Ambrel Vexo.exe" for kAppTypeVexo into the buffer (at most length characters,
    // terminator included); any other type raises "Unknown application type.".
    static void MakeAppNameString(int appType, wchar_t* buffer, int length);
    static void MakeAppFileNameString(int appType, wchar_t* buffer, int length);

    static const std::wstring& GetProductName() { return s_productName; }
    static const std::wstring& GetFileVersion() { return s_fileVersion; }

    // "6.8.0.0" gives "6.8.0": the text is cut at its third full stop.
    static std::wstring ShortenVersion(const std::wstring& version);

private:
    static std::wstring s_productName;
    static std::wstring s_fileVersion;
};
