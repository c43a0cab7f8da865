/*
 * Keeps a dialog's units button in step with its unit code. Attach hooks the control's
 * after-click, shows the caption and builds the family menu. A click shows the popup through the
 * display with a nested modal wait, and a chosen command found in the menu becomes the unit and is
 * echoed to the dialog as a click of the control. m_sendingClick stops that echoed click from
 * opening the menu again.
 */
#include "ui/CWUnitsButton.h"

#include "core/CKUnits.h"
#include "platform/Dialog.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"

CWUnitsButton::CWUnitsButton(int unitCode) : unitCode(unitCode) {
    const wchar_t* text = GetUnitCaption(unitCode);
    caption = text != nullptr ? text : L"";
}

CWUnitsButton::~CWUnitsButton() {
    if (m_dialog != nullptr) {
        // The after-click hook captures this, so it is cleared before the button goes.
        m_dialog->SetAfterClick(m_controlId, {});
    }
}

void CWUnitsButton::Attach(plat::Dialog* dialog, int controlId) {
    // Re-attaching first unhooks the previous control, so only one hook calls this button.
    if (m_dialog != nullptr) {
        m_dialog->SetAfterClick(m_controlId, {});
    }
    m_dialog = dialog;
    m_controlId = controlId;
    if (m_dialog == nullptr) {
        return;
    }
    m_dialog->SetAfterClick(m_controlId, [this] { OnClicked(); });
    UpdateUnitsText();
    BuildUnitsMenu();
}

void CWUnitsButton::SetAutoUnits(double value) {
    // A null caption marks a code outside the table, which auto-selection leaves unchanged.
    if (GetUnitCaption(unitCode) == nullptr) {
        return;
    }
    unitCode = GetAutoUnits(unitCode, value);
    UpdateUnitsText();
}

double CWUnitsButton::GetUnitsMultiplier() const {
    return GetUnitMultiplier(unitCode);
}

void CWUnitsButton::UpdateUnitsText() {
    const wchar_t* text = GetUnitCaption(unitCode);
    if (text == nullptr) {
        return;
    }
    caption = std::wstring(text).substr(0, kMaxUnitTextLength);
    if (m_dialog != nullptr) {
        m_dialog->SetItemText(m_controlId, caption);
    }
}

void CWUnitsButton::BuildUnitsMenu() {
    popupMenu.clear();
    int codes[kMaxUnitsInFamily];
    const int count = GetUnitFamilyMenu(unitCode, codes);
    for (int i = 0; i < count; i++) {
        popupMenu.push_back(plat::MenuItem{GetUnitCommand(codes[i]), GetUnitCaption(codes[i]), {}});
    }
}

void CWUnitsButton::OnClicked() {
    plat::Display* display = plat::Display::Get();
    // The echoed click comes back through the after-click hook; the flag ends it here.
    if (m_sendingClick || m_dialog == nullptr || display == nullptr || !m_dialog->IsOpen()) {
        return;
    }
    const int current = GetUnitCommand(unitCode);
    for (plat::MenuItem& item : popupMenu) {
        item.checked = item.id == current;
    }
    const uint64_t request = plat::NewRequestId();
    display->TrackItemPopupMenu(request, plat::MessageQueue::ForCurrentThread(), m_dialog->GetHwnd(),
                                m_controlId, popupMenu);
    // 0 when the menu was dismissed, IDCANCEL when the wait ended without an answer: neither is a unit.
    OnUnitCommand(plat::WaitForModalReply(request));
}

void CWUnitsButton::OnUnitCommand(int command) {
    // Only the units of the button's own menu: a command of another family would change the meaning
    // of the dialog's field.
    bool inMenu = false;
    for (const plat::MenuItem& item : popupMenu) {
        // A command is accepted only if some menu item has its id, so commands of other families
        // are ignored.
        inMenu = inMenu || item.id == command;
    }
    const int code = GetUnitFromCommand(command);
    if (!inMenu || code == 0) {
        return;
    }
    unitCode = code;
    UpdateUnitsText();
    if (m_dialog == nullptr || !m_dialog->IsOpen()) {
        return;
    }
    struct Sending {
        explicit Sending(bool& flag) : flag(flag) { flag = true; }
        ~Sending() { flag = false; }
        bool& flag;
    } sending(m_sendingClick);
    m_dialog->WindowProc(
        plat::Msg(m_dialog->GetHwnd(), plat::WM_COMMAND, plat::MakeWParam(m_controlId, plat::BN_CLICKED)));
}
