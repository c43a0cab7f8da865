// The base of the modeless dialogs of the UI manager thread: created hidden once, shown on request,
// hidden (never destroyed) by Close, Cancel, Escape and a successful Apply. Every handler runs in the UI
// manager thread, and an error in one is shown in that thread's error dialog.
#pragma once

#include <string>

#include "core/CKScalar.h"
#include "platform/Dialog.h"

class CKError;

class CWVexoModelessDlg : public plat::Dialog {
public:
    // closeId: the button that closes the dialog as its window's close does.
    CWVexoModelessDlg(plat::DialogTemplate tmpl, int closeId);

    // A hidden dialog reads its values as it becomes visible; a visible one is only raised.
    void Show();

    // The handler shared by every modeless dialog: the main window to the foreground, then hide.
    void CloseDialog();
    // Reads the values again while visible (the transceiver dialogs); the default does nothing.
    virtual void RefreshSettings() {}

    // A control's text as a number (ReadTypedNumber, ReadTypedInt: a number beyond the int's range
    // saturates); false when it holds no number or anything but blanks follows the number. Only the first
    // maxChars characters are read: beyond them only blanks may follow.
    bool ReadInt(int id, int* value, size_t maxChars = 128) const;
    bool ReadDouble(int id, double* value, size_t maxChars = 128) const;
    // printf into a wide text (numbers in the C locale's form).
    static std::wstring Format(const char* format, ...);

protected:
    void OnCommand(int id, int notifyCode) override;
    void OnClose() override { CloseDialog(); }
    // A click of a button other than the close button; the default does nothing.
    virtual void OnButton(int id, int notifyCode) {}
    // Adds the handler's name to the error and shows it in this thread's error dialog.
    static void Report(CKError* error, const char* handler);

private:
    // The first maxChars characters of a control's text; false when anything but blanks lies beyond them.
    bool NumberText(int id, size_t maxChars, std::wstring* text) const;

    int m_closeId;
};
