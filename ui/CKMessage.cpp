/*
 * Holds a severity and a text and shows them in a top-most message box with an OK button. The icon
 * and the caption are chosen from the severity, and any severity other than warning or error shows
 * as information.
 */
#include "ui/CKMessage.h"

#include "platform/Display.h"
#include "platform/Text.h"
#include "platform/Window.h"

CKMessage::CKMessage(int severity, const char* text) : severity(severity) {
    if (text) {
        this->text = text;
        hasText = true;
    }
}

const wchar_t* CKMessage::CaptionForSeverity(int severity) {
    switch (severity) {
        case kSeverityWarning:
            return L"Warning";
        case kSeverityError:
            return L"Error";
        default:
            return L"Information";
    }
}

void CKMessage::Show(plat::HWND owner) const {
    // A message built by default or with a null text shows nothing.
    if (!hasText)
        return;
    plat::Display* display = plat::Display::Get();
    if (!display)
        return;
    uint32_t icon = severity == kSeverityWarning ? plat::MB_ICONWARNING
                    : severity == kSeverityError ? plat::MB_ICONERROR
                                                 : plat::MB_ICONINFORMATION;
    // The box is requested under a fresh id, and the wait below is on that same id, which ties the
    // reply to this box.
    uint64_t request = plat::NewRequestId();
    display->MessageBox(request, plat::MessageQueue::ForCurrentThread(), owner, plat::ToWide(text),
                        CaptionForSeverity(severity), plat::MB_OK | plat::MB_TOPMOST | icon);
    plat::WaitForModalReply(request);
}
