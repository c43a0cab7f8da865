#include "app/CWVexoLFMRcvrDlg.h"

#include <memory>

#include "app/CKLFMRcvrMgrSettings.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMessageIds.h"
#include "core/CKError.h"
#include "core/CWThreadMessages.h"
#include "core/CWUIThread.h"
#include "resources/AppDialogs.h"

namespace {
const int kOversampleRates[] = {1, 2, 4, 5, 8, 10};
}  // namespace

CWVexoLFMRcvrDlg::CWVexoLFMRcvrDlg() : CWVexoModelessDlg(res::LFMControlTemplate(), res::kLFMClose) {}

void CWVexoLFMRcvrDlg::OnInitDialog() {
    SetListItems(res::kLFMOversample, {L"1", L"2", L"4", L"5", L"8", L"10"});
    SetCurSel(res::kLFMOversample, 0);
    SetListItems(res::kLFMEquipment, {L"Antennas", L"Splitter and cables"});
    SetCurSel(res::kLFMEquipment, 0);
    SetItemText(res::kLFMMaxRange, L"100");
}

void CWVexoLFMRcvrDlg::OnShowWindow(bool show) {
    if (!show || !g_pEngineThread)
        return;
    try {
        void* pointer = nullptr;
        g_pEngineThread->GetParam(&pointer, kEngineParamLFMRcvrSettings);
        std::unique_ptr<CKLFMRcvrMgrSettings> settings(static_cast<CKLFMRcvrMgrSettings*>(pointer));
        if (!settings)
            return;
        int entry = 0;
        for (int i = 1; i < 6; ++i)
            if (settings->oversampleRate == kOversampleRates[i])
                entry = i;
        SetCurSel(res::kLFMOversample, entry);
        SetItemText(res::kLFMMaxRange, Format("%.2f", settings->rangeMax));
        SetCurSel(res::kLFMEquipment, settings->equipmentType == kLFMEquipmentSplitter ? 1 : 0);
        // Setting the calibration text ticks the box, so the flag comes last.
        SetItemText(res::kLFMRangeCal, Format("%.2f", settings->rangeCal));
        SetCheck(res::kLFMUseRangeCal, settings->useRangeCal ? 1 : 0);
    } catch (CKError* e) {
        Report(e, "CWVexoLFMRcvrDlg::OnShowWindow");
    }
}

void CWVexoLFMRcvrDlg::OnButton(int id, int notifyCode) {
    if (id == res::kLFMRangeCal && notifyCode == plat::EN_CHANGE)
        SetCheck(res::kLFMUseRangeCal, 1);
    else if (id == res::kLFMApply && notifyCode == plat::BN_CLICKED)
        OnApplyButton();
}

void CWVexoLFMRcvrDlg::OnApplyButton() {
    try {
        CKLFMRcvrMgrSettings settings;
        settings.oversampleRate = 4;
        settings.rangeMin = 0.0f;
        settings.rangeMax = 200.0f;
        settings.useRangeCal = false;
        settings.rangeCal = 0.0f;
        settings.equipmentType = kLFMEquipmentAntennas;

        const int entry = GetCurSel(res::kLFMOversample);
        settings.oversampleRate = entry >= 0 && entry < 6 ? kOversampleRates[entry] : 1;
        double value = 0.0;
        if (!ReadDouble(res::kLFMMaxRange, &value, 64))
            throw new CKError("Invalid maximum range value.");
        settings.rangeMax = static_cast<float>(value);
        settings.equipmentType =
            GetCurSel(res::kLFMEquipment) == 1 ? kLFMEquipmentSplitter : kLFMEquipmentAntennas;
        if (GetCheck(res::kLFMUseRangeCal)) {
            if (!ReadDouble(res::kLFMRangeCal, &value, 64))
                throw new CKError("Invalid range cal factor.");
            settings.useRangeCal = true;
            settings.rangeCal = static_cast<float>(value);
        }
        if (g_pEngineThread)
            g_pEngineThread->SetParam(static_cast<void*>(&settings), kEngineParamLFMRcvrSettings);
        plat::PostMessage(plat::GetMainWindow(), kWmSetRcvrType, kRcvrTypeLFM, 0);
    } catch (CKError* e) {
        Report(e, "CWVexoLFMRcvrDlg::OnApplyButton");
        return;
    }
    CloseDialog();
}
