/*
 * Edits the LFM receiver settings. OnInitDialog fills the controls with defaults. Each time the
 * dialog is shown, OnShowWindow replaces them with the record the engine thread returns.
 * OnApplyButton reads every control into a whole CKLFMRcvrMgrSettings record, sends it to the
 * engine, tells the main window to switch to LFM, and closes. m_extraRate is shared by the list
 * builder, the show handler and Apply, so that list position 6 can be mapped back to a rate.
 */
#include "app/CWVexoLFMRcvrDlg.h"

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/CWVexoGlobals.h"
#include "app/CWVexoMessageIds.h"
#include "core/CKError.h"
#include "dsp/CKCInterpolate.h"
#include "dsp/CKLFMRcvrMgrSettings.h"
#include "resources/AppDialogs.h"
#include "ui/CWThreadMessages.h"
#include "ui/CWUIThread.h"

namespace {
// A rate's index here equals its position in the oversample list, because SetOversampleList adds
// the rates in this order. An extra entry, when there is one, sits at position kNumOffered (6).
const int kOversampleRates[] = {1, 2, 4, 5, 8, 10};
constexpr int kNumOffered = static_cast<int>(std::size(kOversampleRates));
}  // namespace

CWVexoLFMRcvrDlg::CWVexoLFMRcvrDlg() : CWVexoModelessDlg(res::LFMControlTemplate(), res::kLFMClose) {}

// Replaces all the list items. For example, extraRate 3 gives "1", "2", "4", "5", "8", "10", "3",
// and m_extraRate becomes 3.
void CWVexoLFMRcvrDlg::SetOversampleList(int extraRate) {
    std::vector<std::wstring> lines;
    for (int rate : kOversampleRates)
        lines.push_back(std::to_wstring(rate));
    if (extraRate > 0)
        lines.push_back(std::to_wstring(extraRate));
    SetListItems(res::kLFMOversample, lines);
    m_extraRate = extraRate;
}

// These defaults remain only when no engine thread exists or it returns no settings.
void CWVexoLFMRcvrDlg::OnInitDialog() {
    SetOversampleList(0);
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
        // The record that GetParam hands back is owned here and is deleted when the block ends,
        // including when an exception is thrown. A null record leaves the controls as they are.
        std::unique_ptr<CKLFMRcvrMgrSettings> settings(static_cast<CKLFMRcvrMgrSettings*>(pointer));
        if (!settings)
            return;
        const int rate = settings->oversampleRate;
        // The search starts at 1 because position 0 is the fallback. For example, rate 8 gives
        // entry 4, while rates 1, 3 or 7 stay at entry 0.
        int entry = 0;
        for (int i = 1; i < kNumOffered; ++i)
            if (rate == kOversampleRates[i])
                entry = i;
        // A rate the processing refuses shows as "1", so that Apply repairs it.
        const bool extra = entry == 0 && rate > 1 && CKCInterpolate::IsValidInterpolationRate(rate);
        // The list is rebuilt only to add an extra entry or to drop an old one. For example, after
        // an extra "3" was shown, a later rate of 4 rebuilds the list without it.
        if (extra || m_extraRate != 0)
            SetOversampleList(extra ? rate : 0);
        SetCurSel(res::kLFMOversample, extra ? kNumOffered : entry);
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
    // This reacts to any text change, including the one OnShowWindow makes itself.
    if (id == res::kLFMRangeCal && notifyCode == plat::EN_CHANGE)
        SetCheck(res::kLFMUseRangeCal, 1);
    else if (id == res::kLFMApply && notifyCode == plat::BN_CLICKED)
        OnApplyButton();
}

// The defaults are filled first and then overwritten from the controls. An unreadable number
// throws before anything is sent, so the error is reported and the dialog stays open.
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
        // Positions 0 to 5 map to the offered rates. Position 6 maps to the extra rate when one is
        // present. Anything else, such as -1 when nothing is selected, gives 1.
        if (entry >= 0 && entry < kNumOffered)
            settings.oversampleRate = kOversampleRates[entry];
        else
            settings.oversampleRate = entry == kNumOffered && m_extraRate > 0 ? m_extraRate : 1;
        double value = 0.0;
        if (!ReadDouble(res::kLFMMaxRange, &value, 64))
            throw new CKError("Invalid maximum range value.");
        settings.rangeMax = static_cast<float>(value);
        settings.equipmentType =
            GetCurSel(res::kLFMEquipment) == 1 ? kLFMEquipmentSplitter : kLFMEquipmentAntennas;
        // With the box unticked, useRangeCal stays false and rangeCal stays 0, whatever the text
        // holds.
        if (GetCheck(res::kLFMUseRangeCal)) {
            if (!ReadDouble(res::kLFMRangeCal, &value, 64))
                throw new CKError("Invalid range cal factor.");
            settings.useRangeCal = true;
            settings.rangeCal = static_cast<float>(value);
        }
        if (g_pEngineThread)
            g_pEngineThread->SetParam(static_cast<void*>(&settings), kEngineParamLFMRcvrSettings);
        // The mode switch is posted even when there is no engine thread.
        plat::PostMessage(plat::GetMainWindow(), kWmSetRcvrType, kRcvrTypeLFM, 0);
    } catch (CKError* e) {
        Report(e, "CWVexoLFMRcvrDlg::OnApplyButton");
        return;
    }
    // Only reached on success; a failure returned early.
    CloseDialog();
}
