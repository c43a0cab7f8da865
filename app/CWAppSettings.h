// The application's access to the one global settings object.
#pragma once

#include "core/CKAppSettings.h"

class CWAppSettings {
public:
    static void Initialize();
    static void SetFileName(const wchar_t* fileName);
    static void SetFileNameToStartupSettings();
    static void ResetContents();
    static CKAppSettings& Get();

private:
    static int s_appType;
};
