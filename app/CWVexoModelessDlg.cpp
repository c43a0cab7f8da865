/*
 * Implements what every modeless dialog shares: showing and raising, hiding with the main window
 * brought forward, routing commands, and reading numbers from controls. OnCommand sends a click of
 * the close button to CloseDialog and Cancel to the base dialog. Every other command goes to the
 * subclass's OnButton. ReadInt and ReadDouble both cut the control's text through NumberText
 * before the typed parsers see it.
 */
#include "app/CWVexoModelessDlg.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cwctype>

#include "core/CKError.h"
#include "platform/Display.h"
#include "platform/Text.h"

CWVexoModelessDlg::CWVexoModelessDlg(plat::DialogTemplate tmpl, int closeId)
    : plat::Dialog(std::move(tmpl)), m_closeId(closeId) {}

void CWVexoModelessDlg::Show() {
    // Nothing happens until the dialog is open.
    if (!IsOpen())
        return;
    if (!IsWindowVisible())
        ShowWindow(true);
    if (plat::Display* display = plat::Display::Get())
        display->RaiseWindow(GetHwnd());
}

void CWVexoModelessDlg::CloseDialog() {
    // The main window takes the foreground first, when there is a display and a main window; the
    // dialog is hidden either way.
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

bool CWVexoModelessDlg::NumberText(int id, size_t maxChars, std::wstring* text) const {
    *text = GetItemText(id);
    // Example with maxChars 128: a 10-character text is returned whole, while a 130-character text
    // passes only if its last 2 characters are blanks, and it is cut to 128.
    if (text->size() <= maxChars)
        return true;
    // What lies past the characters read is text after the number too.
    const bool blanksOnly = std::all_of(text->begin() + static_cast<std::ptrdiff_t>(maxChars), text->end(),
                                        [](wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; });
    text->resize(maxChars);
    return blanksOnly;
}

bool CWVexoModelessDlg::ReadInt(int id, int* value, size_t maxChars) const {
    std::wstring text;
    return NumberText(id, maxChars, &text) && ReadTypedInt(text, value);
}

bool CWVexoModelessDlg::ReadDouble(int id, double* value, size_t maxChars) const {
    std::wstring text;
    return NumberText(id, maxChars, &text) && ReadTypedNumber(text, value);
}

std::wstring CWVexoModelessDlg::Format(const char* format, ...) {
    // vsnprintf cuts longer output at 511 characters and always ends the buffer with a terminator.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return plat::ToWide(buffer);
}
