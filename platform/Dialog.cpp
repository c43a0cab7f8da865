/*
 * Implements the owner's side of a dialog on top of an optional display server. Every setter
 * writes the item's mirror first and forwards the change to the display only when one is installed
 * and the window exists, while every getter reads only the mirror. User changes arrive as window
 * messages, update the mirror, then pass through Notify to OnCommand and any after-click hook.
 * Create builds the window and runs OnInitDialog, and DoModal wraps Create in a wait on m_ended,
 * which EndDialog sets. Without a display server, calls still update the mirror and run the
 * handlers.
 */
#include "platform/Dialog.h"

#include <bit>

#include "platform/Display.h"
#include "platform/MessageQueue.h"

namespace plat {

namespace {
bool IsCombo(ItemKind kind) {
    return kind == ItemKind::ComboBox || kind == ItemKind::DropList;
}
}  // namespace

Dialog::Dialog(DialogTemplate tmpl) : m_template(std::move(tmpl)) {
    for (const DialogItem& item : m_template.items) {
        // operator[] creates the mirror. If an id is repeated in the template, the last such
        // item's kind and text win.
        Mirror& mirror = m_items[item.id];
        mirror.kind = item.kind;
        mirror.text = item.text;
        // Items are enabled unless the template marks them disabled, and visibility keeps its
        // default of true.
        mirror.enabled = !(item.style & kItemDisabled);
    }
}

Dialog::~Dialog() {
    DestroyWindow();
}

void Dialog::Create(HWND parent) {
    // Destroying first makes a second Create replace any existing window.
    DestroyWindow();
    Attach();
    m_parent = parent;
    // A modal dialog counts as visible from creation, while a modeless one stays hidden until
    // ShowWindow.
    m_visible = m_modal;
    if (Display* display = Display::Get())
        display->CreateDialog(GetHwnd(), MessageQueue::ForCurrentThread(), m_template, parent, m_modal);
    // OnInitDialog runs whether or not a display server exists, after the display has been asked
    // to build the window.
    OnInitDialog();
    if (m_modal)
        OnShowWindow(true);
}

int Dialog::DoModal(HWND parent) {
    m_modal = true;
    m_ended = false;
    // Without a display server no loop runs, so DoModal returns IDCANCEL unless OnInitDialog or
    // OnShowWindow already called EndDialog.
    m_result = IDCANCEL;
    Create(parent);
    if (Display::Get())
        RunModalLoop([this] { return m_ended; });
    DestroyWindow();
    m_modal = false;
    return m_result;
}

void Dialog::ShowWindow(bool show) {
    if (!IsOpen())
        return;
    OnShowWindow(show);
    // m_visible changes only after OnShowWindow, so the handler still sees the previous state.
    m_visible = show;
    if (Display* display = Display::Get()) {
        if (show && m_centerOnShow)
            display->CenterWindow(GetHwnd(), m_parent);
        display->ShowWindow(GetHwnd(), show);
    }
}

void Dialog::DestroyWindow() {
    if (!IsOpen())
        return;
    if (Display* display = Display::Get())
        display->DestroyWindow(GetHwnd());
    Detach();
    // Detach clears the handle, so IsOpen is false afterwards and a second call returns at once.
    m_visible = false;
}

void Dialog::EndDialog(int result) {
    m_result = result;
    // Only records the result. The modal loop notices m_ended and DoModal destroys the window, but
    // nothing here closes a modeless dialog.
    m_ended = true;
}

const Dialog::Mirror* Dialog::FindMirror(int id) const {
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : &it->second;
}

void Dialog::SetItemText(int id, const std::wstring& text) {
    Mirror& mirror = m_items[id];
    mirror.text = text;
    // Before the window exists, only the mirror changes.
    if (Display* display = Display::Get(); display && IsOpen())
        display->SetItemText(GetHwnd(), id, text);
    // The framework sends an edit's change notification before setting the text returns.
    if (mirror.kind == ItemKind::Edit && IsOpen())
        Notify(id, EN_CHANGE);
}

std::wstring Dialog::GetItemText(int id) const {
    const Mirror* mirror = FindMirror(id);
    return mirror ? mirror->text : std::wstring();
}

void Dialog::SetListItems(int id, std::vector<std::wstring> lines) {
    Mirror& mirror = m_items[id];
    mirror.lines = std::move(lines);
    // An old selection index could point past the new lines, so it is reset to none. A combo box's
    // text is left as it was.
    mirror.selection = -1;
    if (Display* display = Display::Get(); display && IsOpen())
        display->SetListItems(GetHwnd(), id, mirror.lines);
}

void Dialog::SetListHorizontalExtent(int id, int pixels) {
    if (Display* display = Display::Get(); display && IsOpen())
        display->SetListHorizontalExtent(GetHwnd(), id, pixels);
}

void Dialog::SetCheck(int id, int check) {
    m_items[id].check = check;
    if (Display* display = Display::Get(); display && IsOpen())
        display->SetItemCheck(GetHwnd(), id, check);
}

int Dialog::GetCheck(int id) const {
    const Mirror* mirror = FindMirror(id);
    return mirror ? mirror->check : 0;
}

void Dialog::SetCurSel(int id, int index) {
    Mirror& mirror = m_items[id];
    // An index outside the lines, such as 5 with three lines, becomes -1, and the combo text is
    // then left unchanged.
    if (index < 0 || static_cast<size_t>(index) >= mirror.lines.size())
        index = -1;
    mirror.selection = index;
    if (IsCombo(mirror.kind) && index >= 0)
        mirror.text = mirror.lines[index];
    if (Display* display = Display::Get(); display && IsOpen())
        display->SetItemSelection(GetHwnd(), id, index);
}

int Dialog::GetCurSel(int id) const {
    const Mirror* mirror = FindMirror(id);
    return mirror ? mirror->selection : -1;
}

void Dialog::SetAddress(int id, uint32_t address, int mask) {
    Mirror& mirror = m_items[id];
    mirror.address = address;
    // Only the low four bits are kept, one per field.
    mirror.addressMask = mask & 0xF;
    if (Display* display = Display::Get(); display && IsOpen())
        display->SetItemAddress(GetHwnd(), id, address, mirror.addressMask);
}

int Dialog::GetAddress(int id, uint32_t* address) const {
    const Mirror* mirror = FindMirror(id);
    if (address)
        *address = mirror ? mirror->address : 0;
    // The popcount of the mask counts the non-blank fields: mask 0xB (binary 1011) gives 3. An
    // unknown id yields address 0 and count 0.
    return mirror ? std::popcount(static_cast<unsigned>(mirror->addressMask)) : 0;
}

int Dialog::GetAddressMask(int id) const {
    const Mirror* mirror = FindMirror(id);
    return mirror ? mirror->addressMask : 0;
}

void Dialog::EnableItem(int id, bool enable) {
    m_items[id].enabled = enable;
    if (Display* display = Display::Get(); display && IsOpen())
        display->EnableItem(GetHwnd(), id, enable);
}

bool Dialog::IsItemEnabled(int id) const {
    const Mirror* mirror = FindMirror(id);
    return mirror && mirror->enabled;
}

void Dialog::ShowItem(int id, bool show) {
    m_items[id].visible = show;
    if (Display* display = Display::Get(); display && IsOpen())
        display->ShowItem(GetHwnd(), id, show);
}

bool Dialog::IsItemVisible(int id) const {
    const Mirror* mirror = FindMirror(id);
    return mirror && mirror->visible;
}

void Dialog::OnCommand(int id, int) {
    // In a modal dialog, OK and Cancel both end the wait with their own id as the result.
    if (m_modal && (id == IDOK || id == IDCANCEL))
        EndDialog(id);
    else if (!m_modal && id == IDCANCEL)
        OnClose();  // Escape: a modeless dialog does what closing its window does
}

void Dialog::Notify(int id, int code) {
    OnCommand(id, code);
    // The hook runs only for BN_CLICKED and only after OnCommand, so the dialog's own handling
    // sees the click first. An empty function is skipped.
    if (code == BN_CLICKED)
        if (auto it = m_afterClick.find(id); it != m_afterClick.end() && it->second)
            it->second();
}

void Dialog::OnUserText(int id, const std::wstring& text) {
    Mirror& mirror = m_items[id];
    mirror.text = text;
    // Only an editable combo box reports CBN_EDITCHANGE. Every other kind, a drop list included,
    // gets EN_CHANGE.
    if (mirror.kind == ItemKind::ComboBox) {
        mirror.selection = -1;  // typed text is no line of the list
        Notify(id, CBN_EDITCHANGE);
    } else {
        Notify(id, EN_CHANGE);
    }
}

void Dialog::OnUserValue(const Msg& msg) {
    // wParam carries the control id and lParam the new value.
    int id = static_cast<int>(msg.wParam);
    Mirror& mirror = m_items[id];
    switch (mirror.kind) {
        case ItemKind::CheckBox:
            mirror.check = static_cast<int>(msg.lParam);
            Notify(id, BN_CLICKED);
            break;
        case ItemKind::RadioButton:
            // Every member of the group reports its new state; only the one checked was clicked.
            mirror.check = static_cast<int>(msg.lParam);
            if (mirror.check)
                Notify(id, BN_CLICKED);
            break;
        case ItemKind::ListBox:
            mirror.selection = static_cast<int>(msg.lParam);
            Notify(id, LBN_SELCHANGE);
            break;
        case ItemKind::ComboBox:
        case ItemKind::DropList: {
            int index = static_cast<int>(msg.lParam);
            mirror.selection = index;
            // An out-of-range index is still stored as the selection, but the text is replaced
            // only for a valid line.
            if (index >= 0 && static_cast<size_t>(index) < mirror.lines.size())
                mirror.text = mirror.lines[index];
            Notify(id, CBN_SELCHANGE);
            break;
        }
        case ItemKind::IPAddress:
            mirror.address = static_cast<uint32_t>(msg.lParam);
            // aux carries the mask of non-blank fields, cut to four bits as in SetAddress.
            mirror.addressMask = static_cast<int>(msg.aux & 0xF);
            Notify(id, IPN_FIELDCHANGED);
            break;
        default:
            // Other kinds take no value message and raise no notification.
            break;
    }
}

LRESULT Dialog::WindowProc(const Msg& msg) {
    switch (msg.message) {
        case WM_COMMAND:
            // The id is the low word and the notification code the high word of wParam, as in the
            // framework's WM_COMMAND.
            Notify(LowWord(msg.wParam), HighWord(msg.wParam));
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_SHOWWINDOW:
            // Records what the display server reports, so IsWindowVisible follows it. OnShowWindow
            // does not run for this message.
            m_visible = msg.wParam != 0;
            return 0;
        case kWmControlText:
            OnUserText(static_cast<int>(msg.wParam), msg.text);
            return 0;
        case kWmControlValue:
            OnUserValue(msg);
            return 0;
        default:
            // Every message returns 0, and unknown ones are dropped.
            return 0;
    }
}

}  // namespace plat
