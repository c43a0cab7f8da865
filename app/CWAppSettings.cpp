/*
 * Holds the process's one settings object, created on the first Get. Initialize must run after
 * CWAppDirectories::Initialize, because it builds the settings file name from the user directory.
 * It also records the application type that GetStartupSettingsFileName checks.
 */
#include "app/CWAppSettings.h"

#include "app/CKAppType.h"
#include "app/CWAppDirectories.h"
#include "core/CKError.h"

// Stays 0 until Initialize, so GetStartupSettingsFileName raises "Invalid app type." if it is
// called earlier.
int CWAppSettings::s_appType = 0;

CKAppSettings& CWAppSettings::Get() {
    // A function-local static is built once, on the first call, and its construction is
    // thread-safe.
    static CKAppSettings settings;
    return settings;
}

void CWAppSettings::Initialize() {
    try {
        s_appType = kAppTypeVexo;
        std::wstring name = CWAppDirectories::GetUserDirectory() + L"Ambrel Vexo Settings.config";
        SetFileName(name.c_str());
    } catch (CKError* e) {
        e->AddToCallStack("CWAppSettings::Initialize");
        throw;
    }
}

void CWAppSettings::SetFileName(const wchar_t* fileName) {
    try {
        Get().SetFileName(fileName);
    } catch (CKError* e) {
        e->AddToCallStack("CWAppSettings::SetFileName");
        throw;
    }
}

std::wstring CWAppSettings::GetStartupSettingsFileName() {
    try {
        if (s_appType != kAppTypeVexo)
            throw new CKError("Invalid app type.");
        return CWAppDirectories::GetUserDirectory() + L"Ambrel Vexo Startup Settings.config";
    } catch (CKError* e) {
        e->AddToCallStack("CWAppSettings::GetStartupSettingsFileName");
        throw;
    }
}
