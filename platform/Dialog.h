// The owner's side of a dialog: it asks the display server to show the dialog built from its template,
// keeps a mirror of the controls' state (reading a control reads the mirror) and receives the controls'
// notifications as window messages.
//
// Notifications follow the framework's rules: a change the user makes reaches the mirror first and then
// the handlers as the notification of the control's kind (EN_CHANGE, CBN_EDITCHANGE, BN_CLICKED,
// LBN_SELCHANGE, CBN_SELCHANGE, IPN_FIELDCHANGED); a change the owner makes updates the mirror at once
// and raises only what the framework raises synchronously: an edit's EN_CHANGE when its text is set,
// nothing for a check, a selection or a combo box's text. The display server never echoes a change.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/DialogTemplate.h"
#include "platform/Window.h"

namespace plat {

class Dialog : public Window {
public:
    explicit Dialog(DialogTemplate tmpl);
    ~Dialog() override;

    // Shows the dialog and runs the modal wait until EndDialog; returns the value given to EndDialog.
    int DoModal(HWND parent = 0);
    // Creates the dialog without waiting, hidden until ShowWindow.
    void Create(HWND parent = 0);
    // Runs OnShowWindow first, so the dialog never appears with stale values; centres it over its
    // parent first when SetCenterOnShow asked for it.
    void ShowWindow(bool show);
    void SetCenterOnShow(bool centre) { m_centerOnShow = centre; }
    // Whether a modeless dialog is shown, as the owner last made it or the display server last reported.
    bool IsWindowVisible() const { return m_visible; }
    void DestroyWindow();
    void EndDialog(int result);
    bool IsOpen() const { return GetHwnd() != 0; }

    void SetItemText(int id, const std::wstring& text);
    std::wstring GetItemText(int id) const;
    // Replaces a list's or combo box's lines; the selection becomes none.
    void SetListItems(int id, std::vector<std::wstring> lines);
    void SetListHorizontalExtent(int id, int pixels);
    void SetCheck(int id, int check);
    int GetCheck(int id) const;
    // -1: none. Selecting in a combo box also sets its text to the line.
    void SetCurSel(int id, int index);
    int GetCurSel(int id) const;
    // The four fields a.b.c.d in bits 31..0; mask bit 3 marks field a as not blank, bit 0 field d.
    void SetAddress(int id, uint32_t address, int mask = 0xF);
    // Returns the number of fields that are not blank, as the framework's control does.
    int GetAddress(int id, uint32_t* address) const;
    int GetAddressMask(int id) const;
    void EnableItem(int id, bool enable);
    bool IsItemEnabled(int id) const;
    void ShowItem(int id, bool show);
    bool IsItemVisible(int id) const;

    // Runs after the dialog's own handling of a click on the control (the units buttons' popup).
    void SetAfterClick(int id, std::function<void()> hook) { m_afterClick[id] = std::move(hook); }

    LRESULT WindowProc(const Msg& msg) override;

protected:
    virtual void OnInitDialog() {}
    // Runs in the owner before the display server shows (or hides) the dialog.
    virtual void OnShowWindow(bool show) {}
    // Buttons and other commands; by default OK and Cancel end a modal dialog, and Cancel (Escape)
    // closes a modeless one as its window's close does (OnClose).
    virtual void OnCommand(int id, int notifyCode);
    virtual void OnClose() { EndDialog(IDCANCEL); }

private:
    struct Mirror {
        ItemKind kind = ItemKind::Static;
        std::wstring text;
        std::vector<std::wstring> lines;
        int check = 0;
        int selection = -1;
        uint32_t address = 0;
        int addressMask = 0;
        bool enabled = true;
        bool visible = true;
    };
    const Mirror* FindMirror(int id) const;
    void Notify(int id, int code);
    void OnUserText(int id, const std::wstring& text);
    void OnUserValue(const Msg& msg);

    DialogTemplate m_template;
    std::map<int, Mirror> m_items;
    std::map<int, std::function<void()>> m_afterClick;
    bool m_modal = false;
    bool m_ended = false;
    bool m_visible = false;
    bool m_centerOnShow = false;
    HWND m_parent = 0;
    int m_result = IDCANCEL;
};

}  // namespace plat
