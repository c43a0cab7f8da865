// A plain notice shown in a top-most message box with an OK button.
#pragma once

#include <string>

#include "platform/Messages.h"

enum CKMessageSeverity { kSeverityInformation = 0, kSeverityWarning = 1, kSeverityError = 2 };

class CKMessage {
public:
    CKMessage() = default;
    CKMessage(int severity, const char* text);

    // Blocks the calling thread (dispatching its window messages) until the box is closed.
    void Show(plat::HWND owner) const;

    static const wchar_t* CaptionForSeverity(int severity);

    int severity = kSeverityInformation;
    std::string text;
    bool hasText = false;
};
