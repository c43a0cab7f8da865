/*
 * Shows the transceiver model, the connection type and the board's IP address and port, filling
 * them from the instrument manager thread's settings each time the dialog is shown and sending a
 * new settings object on Apply. The model box holds the offered models from m_models, plus at most
 * one extra entry for a stored model outside that list. m_extraModel records that entry, and
 * ModelAt maps a box index back to a model id. ShowConnTypeFor keeps the connection box on LAN,
 * and locked, for network-only models. SetInstrMgrThread must come before a show or an Apply,
 * because both paths reject a null thread with a thrown CKError.
 */
#include "app/CWUIInstrMultiConnDlg.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/CKError.h"
#include "platform/Text.h"
#include "resources/InstrDialogs.h"
#include "transceiver/CKInstrIPAddress.h"
#include "transceiver/CWInstrMessageIds.h"
#include "ui/CWUIThread.h"

namespace {

// Size, in wide characters, of the buffer that receives each model name, passed to GetModelName
// together with the buffer.
constexpr int kModelNameLength = 32;

// Throws a heap-allocated CKError, which the catch (CKError*) handlers of the callers report, so a
// missing thread is never dereferenced.
void CheckThread(const CWUIThread* thread) {
    if (!thread)
        throw new CKError("Programming error: instrument thread pointer is Null.");
}

}  // namespace

CWUIInstrMultiConnDlg::CWUIInstrMultiConnDlg(int numXmtrs, int numRcvrs, const CKInstrModelList* models)
    : CWVexoModelessDlg(res::InstrMultiConnTemplate(), res::kConnClose),
      m_numXmtrs(numXmtrs),
      m_numRcvrs(numRcvrs) {
    // A caller's non-empty list becomes the offered models. A null or empty list falls back to the
    // built-in list.
    if (models && models->GetSize() > 0)
        m_models.SetList(models);
    else
        BuildModelList();
    SetCenterOnShow(true);
}

void CWUIInstrMultiConnDlg::BuildModelList() {
    try {
        // The box order of the built-in models. If AddItem throws, the loop stops at that model
        // and the models added before it stay offered.
        for (CKInstrModel model :
             {kInstrModelFMCOMMS3, kInstrModelADRV9361, kInstrModelPluto2Rx2Tx, kInstrModelAD9371,
              kInstrModelADRV9002MIMO, kInstrModelADRV9009, kInstrModelADRV9026, kInstrModelADRV9040,
              kInstrModelAD9081, kInstrModelAD9082, kInstrModelFMCDAQ2, kInstrModelZynqSDR})
            m_models.AddItem(model);
    } catch (CKError* e) {
        // Reported here so that construction finishes with whatever models were added.
        Report(e, "CWUIInstrMultiConnDlg::BuildModelList");
    }
}

std::unique_ptr<CKInstrIIOMultiXcvrSettings> CWUIInstrMultiConnDlg::RequestSettings(
    CWUIThread* instrMgrThread) {
    CheckThread(instrMgrThread);
    void* pointer = nullptr;
    // GetParam stores the address of the thread's settings in pointer, or leaves it null when it
    // hands out none.
    instrMgrThread->GetParam(&pointer, kInstrParamSettings);
    // No settings means OnShowWindow returns and leaves every control as it was.
    if (!pointer)
        return nullptr;
    return std::make_unique<CKInstrIIOMultiXcvrSettings>(
        *static_cast<const CKInstrIIOMultiXcvrSettings*>(pointer));
}

void CWUIInstrMultiConnDlg::OnInitDialog() {
    // At first only the offered models are listed and the first is selected. OnShowWindow later
    // moves the selection to the stored model.
    FillModelBox(kInstrModelNone);
    SetCurSel(res::kConnModel, 0);
    // Index 0 is LAN and index 1 is USB. OnShowWindow and OnApplyButton translate kConnTypeLAN and
    // kConnTypeUSBAuto to and from these indices.
    SetListItems(res::kConnType, {L"IIO over LAN", L"IIO over USB (Auto)"});
    SetCurSel(res::kConnType, 0);
    ShowConnTypeFor(ModelAt(0));
}

// The whole list is rebuilt, so the extra entry always sits at index m_models.GetSize(), where
// ModelAt and OnShowWindow expect it.
void CWUIInstrMultiConnDlg::FillModelBox(CKInstrModel extra) {
    std::vector<std::wstring> names;
    for (int i = 0; i < m_models.GetSize(); ++i) {
        wchar_t name[kModelNameLength];
        CKInstrModelList::GetModelName(m_models.GetItem(i), name, kModelNameLength);
        names.push_back(name);
    }
    if (extra != kInstrModelNone) {
        wchar_t name[kModelNameLength];
        CKInstrModelList::GetModelName(extra, name, kModelNameLength);
        names.push_back(name);
    }
    SetListItems(res::kConnModel, names);
    // Recorded after the box is filled, so ModelAt answers for exactly the entries now shown.
    m_extraModel = extra;
}

// With 12 offered models, indexes 0 to 11 give the list and 12 gives the extra model when there is
// one. Any other index, negative or further out, yields FMCOMMS3.
CKInstrModel CWUIInstrMultiConnDlg::ModelAt(int index) const {
    if (index >= 0 && index < m_models.GetSize())
        return m_models.GetItem(index);
    if (index == m_models.GetSize() && m_extraModel != kInstrModelNone)
        return m_extraModel;
    return kInstrModelFMCOMMS3;
}

void CWUIInstrMultiConnDlg::ShowConnTypeFor(CKInstrModel model) {
    const bool networkOnly = CKInstrModelList::IsNetworkOnly(model);
    // LAN is selected before the box is locked, so the locked box shows what OnApplyButton sends
    // for such a model.
    if (networkOnly)
        SetCurSel(res::kConnType, 0);
    EnableItem(res::kConnType, !networkOnly);
}

void CWUIInstrMultiConnDlg::OnShowWindow(bool show) {
    // Hiding needs no work. The controls are refreshed only when the dialog appears.
    if (!show)
        return;
    try {
        // A null thread throws here. The throw is reported at the catch, and the controls keep
        // their previous contents.
        std::unique_ptr<CKInstrIIOMultiXcvrSettings> settings = RequestSettings(m_instrMgrThread);
        if (!settings)
            return;
        const CKInstrModel stored = settings->model;
        int index = -1;
        // The loop stops at the first offered entry that matches the stored model.
        for (int i = 0; i < m_models.GetSize() && index < 0; ++i)
            if (m_models.GetItem(i) == stored)
                index = i;
        if (index < 0 && *CKInstrModelList::GetModelName(stored)) {
            // The box is rebuilt only when the extra entry must change, so repeated shows with the
            // same stored model leave it untouched.
            if (m_extraModel != stored)
                FillModelBox(stored);
            index = m_models.GetSize();
        } else if (m_extraModel != kInstrModelNone) {
            // The extra entry stood for a model that is no longer the stored one. A stored id without a
            // name (none chosen yet) has no entry to show: the first entry is the one sent.
            FillModelBox(kInstrModelNone);
            // A model found in the list keeps its index. Otherwise the first entry is selected,
            // since the old selection may have pointed at the extra entry just removed.
            if (index < 0)
                index = 0;
        }
        // A stored id without a name leaves the selection where it is.
        if (index >= 0)
            SetCurSel(res::kConnModel, index);
        // The connection type follows the entry actually selected, not the stored id, so it
        // matches what Apply would send.
        const CKInstrModel shown = ModelAt(GetCurSel(res::kConnModel));
        int connType = settings->connType;
        // For Pluto2Rx2Tx, any stored type other than LAN shows as USB auto.
        if (shown == kInstrModelPluto2Rx2Tx)
            connType = connType == kConnTypeLAN ? kConnTypeLAN : kConnTypeUSBAuto;
        // Every type other than kConnTypeUSBAuto selects LAN at index 0.
        SetCurSel(res::kConnType, connType == kConnTypeUSBAuto ? 1 : 0);
        // Runs after the stored type is selected, so a network-only model overrides it with LAN.
        ShowConnTypeFor(shown);
        if (const wchar_t* address = settings->GetIPAddress()) {
            unsigned fields[4] = {0, 0, 0, 0};
            std::sscanf(plat::ToUtf8(address).c_str(), "%u.%u.%u.%u", &fields[0], &fields[1], &fields[2],
                        &fields[3]);
            // The control holds 0 to 255 a field; a larger one from a settings file shows clamped.
            uint32_t packed = 0;
            for (unsigned field : fields)
                packed = (packed << 8) | std::min(field, 255u);
            SetAddress(res::kConnIPAddress, packed);
            const std::wstring port = GetInstrIPAddressPort(address);
            // The first character of the returned port text is dropped. An address without a port
            // leaves the field empty, which AddressToSend reads as the default port.
            SetItemText(res::kConnPort, port.empty() ? port : port.substr(1));
        }
    } catch (CKError* e) {
        Report(e, "CWUIInstrMultiConnDlg::OnShowWindow");
    }
}

void CWUIInstrMultiConnDlg::OnButton(int id, int notifyCode) {
    // Only Apply clicks and model selection changes are acted on. Every other notification is
    // ignored.
    if (id == res::kConnApply && notifyCode == plat::BN_CLICKED)
        OnApplyButton();
    else if (id == res::kConnModel && notifyCode == plat::CBN_SELCHANGE)
        ShowConnTypeFor(ModelAt(GetCurSel(res::kConnModel)));
}

std::wstring CWUIInstrMultiConnDlg::AddressToSend() const {
    uint32_t address = 0;
    GetAddress(res::kConnIPAddress, &address);
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(address >> 24),
                  static_cast<int>((address >> 16) & 0xFF), static_cast<int>((address >> 8) & 0xFF),
                  static_cast<int>(address & 0xFF));
    std::wstring sent = plat::ToWide(text);
    const std::wstring port = GetItemText(res::kConnPort);
    if (port.find_first_not_of(L" \t") == std::wstring::npos)
        return sent;  // the IIO default port
    int number = 0;
    if (!ReadInstrIPPort(port, &number))
        throw new CKError(
            "Invalid port value.\nEnter a port from 1 to 65535, or none for the IIO default port (30431).");
    return sent + L":" + std::to_wstring(number);
}

void CWUIInstrMultiConnDlg::OnApplyButton() {
    try {
        const CKInstrModel model = ModelAt(GetCurSel(res::kConnModel));
        // The address is read before any settings are built, so an invalid port aborts Apply
        // without sending anything.
        const std::wstring address = AddressToSend();
        CKInstrIIOMultiXcvrSettings settings(m_numXmtrs, m_numRcvrs);
        settings.model = model;
        // A network-only model always sends LAN, whatever the locked box shows.
        settings.connType = !CKInstrModelList::IsNetworkOnly(model) && GetCurSel(res::kConnType) == 1
                                ? kConnTypeUSBAuto
                                : kConnTypeLAN;
        settings.SetIPAddress(address.c_str());
        // Every change flag is cleared and then only the model and connection flags are set, so
        // only these two groups are marked changed.
        settings.SetAllChanged(false);
        settings.modelChanged = true;
        settings.connChanged = true;
        CheckThread(m_instrMgrThread);
        // The settings object lives in this stack frame only until the method returns.
        m_instrMgrThread->SetParam(static_cast<void*>(&settings), kInstrParamSettings);
    } catch (CKError* e) {
        Report(e, "CWUIInstrMultiConnDlg::OnApplyButton");
        // On error the dialog stays open so the input can be corrected.
        return;
    }
    // Reached only after the settings were sent without error.
    CloseDialog();
}
