// The owner of every modeless dialog of the application. It lives in the UI manager thread, creates the
// dialogs hidden once when the thread starts, shows them on request and destroys them at the end. It
// also runs the two file dialogs that choose a settings file; the chosen path travels to the main window
// in the begin message, so this thread never touches the settings object.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CWUIInstrMultiConnDlg;
class CWVexoModelessDlg;

class CWVexoUIMgr {
public:
    CWVexoUIMgr(int maxXmtrs, int maxRcvrs);
    ~CWVexoUIMgr();
    CWVexoUIMgr(const CWVexoUIMgr&) = delete;
    CWVexoUIMgr& operator=(const CWVexoUIMgr&) = delete;

    // The dialogs in their fixed order, each owned by the main window and hidden.
    void CreateDialogs();
    // Destroys and deletes every dialog that exists, in the same order. Safe after the thread has ended
    // (the display server has then removed the windows already).
    void DestroyDialogs();

    // A CWVexoDialogType: 1 to 4, a transceiver control dialog's type (CWVexoXcvrDialogs) and 11 show a
    // dialog, 5 and 6 run a settings file dialog; any other raises "Unknown dialog type.".
    void ShowDialog(int type);
    // A control dialog's type: the dialog, when visible, reads its values again; a hidden one is left alone.
    void RefreshDialog(int type);

    void DoSaveSettingsDialog();
    void DoRecallSettingsDialog();

    // The save dialog's rule: ".config" is appended unless the name ends with exactly that (case counts).
    static std::wstring WithConfigExtension(const std::wstring& path);

    // The dialog of a type that ShowDialog shows, or null when it does not exist (for tests).
    CWVexoModelessDlg* GetDialog(int type) const;

private:
    // The dialogs in the order of their creation: these four, then one a control dialog in the order of
    // CWVexoXcvrDialogs, then the connection dialog.
    enum Slot { kSlotActiveWindows, kSlotInputFile, kSlotRepeat, kSlotLFMControl, kSlotFirstXcvr };
    static int SlotOfType(int type);

    int m_maxXmtrs;
    int m_maxRcvrs;
    std::vector<std::unique_ptr<CWVexoModelessDlg>> m_dialogs;
    CWUIInstrMultiConnDlg* m_connection = nullptr;  // in its slot
};
