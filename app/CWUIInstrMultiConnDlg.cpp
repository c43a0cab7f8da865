#include "app/CWUIInstrMultiConnDlg.h"

#include <algorithm>
#include <cstdio>

#include "core/CKError.h"
#include "platform/Text.h"
#include "resources/InstrDialogs.h"
#include "transceiver/CKInstrIPAddress.h"
#include "transceiver/CWInstrMessageIds.h"
#include "ui/CWUIThread.h"

namespace {

constexpr int kModelNameLength = 32;

void CheckThread(const CWUIThread* thread) {
    if (!thread)
        throw new CKError("Programming error: instrument thread pointer is Null.");
}

}  // namespace

CWUIInstrMultiConnDlg::CWUIInstrMultiConnDlg(int numXmtrs, int numRcvrs, const CKInstrModelList* models)
    : CWVexoModelessDlg(res::InstrMultiConnTemplate(), res::kConnClose),
      m_numXmtrs(numXmtrs),
      m_numRcvrs(numRcvrs) {
    if (models && models->GetSize() > 0)
        m_models.SetList(models);
    else
        BuildModelList();
    SetCenterOnShow(true);
}

void CWUIInstrMultiConnDlg::BuildModelList() {
    try {
        for (CKInstrModel model :
             {kInstrModelFMCOMMS3, kInstrModelADRV9361, kInstrModelPluto2Rx2Tx, kInstrModelAD9371,
              kInstrModelADRV9002MIMO, kInstrModelADRV9009, kInstrModelADRV9026, kInstrModelADRV9040,
              kInstrModelAD9081, kInstrModelAD9082, kInstrModelFMCDAQ2, kInstrModelZynqSDR})
            m_models.AddItem(model);
    } catch (CKError* e) {
        Report(e, "CWUIInstrMultiConnDlg::BuildModelList");
    }
}

std::unique_ptr<CKInstrIIOMultiXcvrSettings> CWUIInstrMultiConnDlg::RequestSettings(
    CWUIThread* instrMgrThread) {
    CheckThread(instrMgrThread);
    void* pointer = nullptr;
    instrMgrThread->GetParam(&pointer, kInstrParamSettings);
    if (!pointer)
        return nullptr;
    return std::make_unique<CKInstrIIOMultiXcvrSettings>(
        *static_cast<const CKInstrIIOMultiXcvrSettings*>(pointer));
}

void CWUIInstrMultiConnDlg::OnInitDialog() {
    std::vector<std::wstring> names;
    for (int i = 0; i < m_models.GetSize(); ++i) {
        wchar_t name[kModelNameLength];
        CKInstrModelList::GetModelName(m_models.GetItem(i), name, kModelNameLength);
        names.push_back(name);
    }
    SetListItems(res::kConnModel, names);
    SetCurSel(res::kConnModel, 0);
    SetListItems(res::kConnType, {L"IIO over LAN", L"IIO over USB (Auto)"});
    SetCurSel(res::kConnType, 0);
}

void CWUIInstrMultiConnDlg::OnShowWindow(bool show) {
    if (!show)
        return;
    try {
        std::unique_ptr<CKInstrIIOMultiXcvrSettings> settings = RequestSettings(m_instrMgrThread);
        if (!settings)
            return;
        int connType = settings->connType;
        if (CKInstrModelList::IsNetworkOnly(settings->model))
            connType = kConnTypeLAN;
        else if (settings->model == kInstrModelPluto2Rx2Tx)
            connType = connType == kConnTypeLAN ? kConnTypeLAN : kConnTypeUSBAuto;
        for (int i = 0; i < m_models.GetSize(); ++i)
            if (m_models.GetItem(i) == settings->model) {
                SetCurSel(res::kConnModel, i);
                break;
            }
        SetCurSel(res::kConnType, connType == kConnTypeUSBAuto ? 1 : 0);
        if (const wchar_t* address = settings->GetIPAddress()) {
            unsigned fields[4] = {0, 0, 0, 0};
            std::sscanf(plat::ToUtf8(address).c_str(), "%u.%u.%u.%u", &fields[0], &fields[1], &fields[2],
                        &fields[3]);
            // The control holds 0 to 255 a field; a larger one from a settings file shows clamped.
            uint32_t packed = 0;
            for (unsigned field : fields)
                packed = (packed << 8) | std::min(field, 255u);
            SetAddress(res::kConnIPAddress, packed);
            m_shownAddress = packed;
            m_shownPort = GetInstrIPAddressPort(address);
        } else {
            m_shownPort.clear();
        }
    } catch (CKError* e) {
        Report(e, "CWUIInstrMultiConnDlg::OnShowWindow");
    }
}

void CWUIInstrMultiConnDlg::OnButton(int id, int notifyCode) {
    if (id == res::kConnApply && notifyCode == plat::BN_CLICKED)
        OnApplyButton();
}

void CWUIInstrMultiConnDlg::OnApplyButton() {
    try {
        const int selection = GetCurSel(res::kConnModel);
        CKInstrModel model = kInstrModelFMCOMMS3;
        if (selection >= 0 && selection < m_models.GetSize())
            model = m_models.GetItem(selection);
        uint32_t address = 0;
        GetAddress(res::kConnIPAddress, &address);
        char text[32];
        std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(address >> 24),
                      static_cast<int>((address >> 16) & 0xFF), static_cast<int>((address >> 8) & 0xFF),
                      static_cast<int>(address & 0xFF));
        // A board on a port of its own stays reachable; an address the user typed anew goes to the
        // default port.
        std::wstring sentAddress = plat::ToWide(text);
        if (address == m_shownAddress)
            sentAddress += m_shownPort;
        CKInstrIIOMultiXcvrSettings settings(m_numXmtrs, m_numRcvrs);
        settings.model = model;
        settings.connType = GetCurSel(res::kConnType) == 1 ? kConnTypeUSBAuto : kConnTypeLAN;
        settings.SetIPAddress(sentAddress.c_str());
        settings.SetAllChanged(false);
        settings.modelChanged = true;
        settings.connChanged = true;
        CheckThread(m_instrMgrThread);
        m_instrMgrThread->SetParam(static_cast<void*>(&settings), kInstrParamSettings);
    } catch (CKError* e) {
        Report(e, "CWUIInstrMultiConnDlg::OnApplyButton");
        return;
    }
    CloseDialog();
}
