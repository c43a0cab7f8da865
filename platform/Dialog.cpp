#include "platform/Dialog.h"

#include "platform/Display.h"
#include "platform/MessageQueue.h"

namespace plat {

Dialog::Dialog(DialogTemplate tmpl) : m_template(std::move(tmpl)) {
    for (const DialogItem& item : m_template.items)
        m_items[item.id].text = item.text;
}

Dialog::~Dialog() {
    DestroyWindow();
}

void Dialog::Create(HWND parent) {
    DestroyWindow();
    Attach();
    if (Display* display = Display::Get())
        display->CreateDialog(GetHwnd(), MessageQueue::ForCurrentThread(), m_template, parent, m_modal);
    OnInitDialog();
}

int Dialog::DoModal(HWND parent) {
    m_modal = true;
    m_ended = false;
    m_result = IDCANCEL;
    Create(parent);
    if (Display::Get())
        RunModalLoop([this] { return m_ended; });
    DestroyWindow();
    m_modal = false;
    return m_result;
}

void Dialog::ShowWindow(bool show) {
    if (Display* display = Display::Get(); display && IsOpen())
        display->ShowWindow(GetHwnd(), show);
}

void Dialog::DestroyWindow() {
    if (!IsOpen())
        return;
    if (Display* display = Display::Get())
        display->DestroyWindow(GetHwnd());
    Detach();
}

void Dialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
}

void Dialog::SetItemText(int id, const std::wstring& text) {
    m_items[id].text = text;
    if (Display* display = Display::Get(); display && IsOpen())
        display->SetItemText(GetHwnd(), id, text);
}

std::wstring Dialog::GetItemText(int id) const {
    auto it = m_items.find(id);
    return it == m_items.end() ? std::wstring() : it->second.text;
}

void Dialog::SetListItems(int id, std::vector<std::wstring> lines) {
    m_items[id].lines = std::move(lines);
    if (Display* display = Display::Get(); display && IsOpen())
        display->SetListItems(GetHwnd(), id, m_items[id].lines);
}

const std::vector<std::wstring>& Dialog::GetListItems(int id) const {
    static const std::vector<std::wstring> kNone;
    auto it = m_items.find(id);
    return it == m_items.end() ? kNone : it->second.lines;
}

void Dialog::SetListHorizontalExtent(int id, int pixels) {
    if (Display* display = Display::Get(); display && IsOpen())
        display->SetListHorizontalExtent(GetHwnd(), id, pixels);
}

void Dialog::EnableItem(int id, bool enable) {
    if (Display* display = Display::Get(); display && IsOpen())
        display->EnableItem(GetHwnd(), id, enable);
}

void Dialog::OnCommand(int id, int) {
    if (m_modal && (id == IDOK || id == IDCANCEL))
        EndDialog(id);
}

LRESULT Dialog::WindowProc(const Msg& msg) {
    switch (msg.message) {
        case WM_COMMAND: {
            int id = LowWord(msg.wParam);
            int code = HighWord(msg.wParam);
            OnCommand(id, code);
            if (code == BN_CLICKED)
                if (auto it = m_afterClick.find(id); it != m_afterClick.end() && it->second)
                    it->second();
            return 0;
        }
        case WM_CLOSE:
            OnClose();
            return 0;
        case kWmControlText:
            m_items[static_cast<int>(msg.wParam)].text = msg.text;
            return 0;
        default:
            return 0;
    }
}

}  // namespace plat
