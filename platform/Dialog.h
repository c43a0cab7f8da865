// The owner's side of a dialog: it asks the display server to show the dialog built from its template,
// keeps a mirror of the controls' state (reading a control reads the mirror) and receives the controls'
// notifications as window messages.
#pragma once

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
    // Shows the dialog without waiting (hidden until ShowWindow).
    void Create(HWND parent = 0);
    void ShowWindow(bool show);
    void DestroyWindow();
    void EndDialog(int result);
    bool IsOpen() const { return GetHwnd() != 0; }

    void SetItemText(int id, const std::wstring& text);
    std::wstring GetItemText(int id) const;
    void SetListItems(int id, std::vector<std::wstring> lines);
    const std::vector<std::wstring>& GetListItems(int id) const;
    void SetListHorizontalExtent(int id, int pixels);
    void EnableItem(int id, bool enable);

    // Runs after the dialog's own handling of a click on the control (the units buttons' popup).
    void SetAfterClick(int id, std::function<void()> hook) { m_afterClick[id] = std::move(hook); }

    const DialogTemplate& GetTemplate() const { return m_template; }
    LRESULT WindowProc(const Msg& msg) override;

protected:
    virtual void OnInitDialog() {}
    // Buttons and other commands; by default OK and Cancel end a modal dialog.
    virtual void OnCommand(int id, int notifyCode);
    virtual void OnClose() { EndDialog(IDCANCEL); }

private:
    struct Mirror {
        std::wstring text;
        std::vector<std::wstring> lines;
    };
    DialogTemplate m_template;
    std::map<int, Mirror> m_items;
    std::map<int, std::function<void()>> m_afterClick;
    bool m_modal = false;
    bool m_ended = false;
    int m_result = IDCANCEL;
};

}  // namespace plat
