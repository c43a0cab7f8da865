// The application's access to the one global settings object.
#pragma once

#include <string>

#include "core/CKAppSettings.h"

class CWAppSettings {
public:
    static void Initialize();
    static void SetFileName(const wchar_t* fileName);
    // The user directory followed by "Ambrel Vexo Startup Settings.config".
    static std::wstring GetStartupSettingsFileName();
    static CKAppSettings& Get();

private:
    static int s_appType;
};
