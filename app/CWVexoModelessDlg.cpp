#include "app/CWVexoModelessDlg.h"

#include <cstdarg>
#include <cstdio>

#include "core/CKError.h"
#include "platform/Display.h"
#include "platform/Text.h"

CWVexoModelessDlg::CWVexoModelessDlg(plat::DialogTemplate tmpl, int closeId)
    : plat::Dialog(std::move(tmpl)), m_closeId(closeId) {}

void CWVexoModelessDlg::Show() {
    if (!IsOpen())
        return;
    if (!IsWindowVisible())
        ShowWindow(true);
    if (plat::Display* display = plat::Display::Get())
        display->RaiseWindow(GetHwnd());
}

void CWVexoModelessDlg::CloseDialog() {
    if (plat::Display* display = plat::Display::Get(); display && plat::GetMainWindow())
        display->SetForegroundWindow(plat::GetMainWindow());
    ShowWindow(false);
}

void CWVexoModelessDlg::OnCommand(int id, int notifyCode) {
    if (id == m_closeId && notifyCode == plat::BN_CLICKED)
        CloseDialog();
    else if (id == plat::IDCANCEL)
        plat::Dialog::OnCommand(id, notifyCode);  // Escape
    else
        OnButton(id, notifyCode);
}

void CWVexoModelessDlg::Report(CKError* error, const char* handler) {
    error->AddToCallStack(handler);
    CKError::ShowError(error);
}

bool CWVexoModelessDlg::NumberText(int id, size_t maxChars, CKTextAfterNumber after,
                                   std::wstring* text) const {
    *text = GetItemText(id);
    if (text->size() <= maxChars)
        return true;
    // What lies past the characters read is text after the number too.
    text->resize(maxChars);
    return after == CKTextAfterNumber::kIgnored;
}

bool CWVexoModelessDlg::ReadInt(int id, int* value, size_t maxChars, CKTextAfterNumber after) const {
    std::wstring text;
    return NumberText(id, maxChars, after, &text) && ReadTypedInt(text, value, after);
}

bool CWVexoModelessDlg::ReadDouble(int id, double* value, size_t maxChars, CKTextAfterNumber after) const {
    std::wstring text;
    return NumberText(id, maxChars, after, &text) && ReadTypedNumber(text, value, after);
}

std::wstring CWVexoModelessDlg::Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return plat::ToWide(buffer);
}
