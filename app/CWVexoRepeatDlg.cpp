/*
 * Fills the repeat-type list, loads the engine's repeat values each time the dialog becomes
 * visible, and on Apply builds a record from the chosen type and sends it to the engine thread.
 * The list index is always the repeat type minus one, and both OnShowWindow and OnApplyButton rely
 * on that.
 */
#include "app/CWVexoRepeatDlg.h"

#include <memory>

#include "app/CWVexoEngineSettings.h"
#include "app/CWVexoGlobals.h"
#include "core/CKError.h"
#include "resources/AppDialogs.h"
#include "ui/CWUIThread.h"

CWVexoRepeatDlg::CWVexoRepeatDlg() : CWVexoModelessDlg(res::RepeatTemplate(), res::kRepeatClose) {}

void CWVexoRepeatDlg::OnInitDialog() {
    // The entries stand for the repeat types 1 to 5 in order.
    SetListItems(res::kRepeatType,
                 {L"Single", L"Fixed Number", L"Timed Fixed Number", L"Continuous", L"Continuous Paced"});
    SetCurSel(res::kRepeatType, 0);
}

void CWVexoRepeatDlg::OnShowWindow(bool show) {
    if (!show || !g_pEngineThread)
        return;
    try {
        void* pointer = nullptr;
        // GetParam hands over a new record that this dialog owns; the unique_ptr deletes it on
        // each path out of the block, an early return and a thrown error included.
        g_pEngineThread->GetParam(&pointer, kEngineParamSettings);
        std::unique_ptr<CWVexoEngineSettings> settings(static_cast<CWVexoEngineSettings*>(pointer));
        if (!settings || !settings->repeatValid)
            return;
        const int type = settings->repeatType;
        // Type 1 (Single) and any type out of range select index 0; for example, type 4
        // (Continuous) selects index 3.
        SetCurSel(res::kRepeatType,
                  type >= kRepeatTypeFixedNumber && type <= kRepeatTypeContinuousPaced ? type - 1 : 0);
        // Number and pace are shown whatever the type, the pace with three decimals.
        SetItemText(res::kRepeatNumber, Format("%d", settings->repeatNumber));
        SetItemText(res::kRepeatPace, Format("%.3f", settings->repeatPace));
    } catch (CKError* e) {
        Report(e, "CWVexoRepeatDlg::OnShowWindow");
    }
}

void CWVexoRepeatDlg::OnButton(int id, int notifyCode) {
    if (id == res::kRepeatApply && notifyCode == plat::BN_CLICKED)
        OnApplyButton();
}

void CWVexoRepeatDlg::OnApplyButton() {
    if (!g_pEngineThread)
        return;
    try {
        // The field the chosen type reads must hold a number: "500 ms" in the pace in seconds, or no number
        // at all, refuses the Apply rather than sending a value the user did not type.
        CWVexoEngineSettings settings;
        // Fields that the chosen type does not read keep these fixed values, and indicesValid
        // false keeps the index group out of the record.
        settings.repeatNumber = 1;
        settings.repeatPace = 1.0f;
        settings.indicesValid = false;
        settings.xmtrIndex = 0;
        settings.rcvr1Index = 0;
        settings.rcvr2Index = 1;
        int number = 1;
        double pace = 1.0;
        // List index 1 to 4 becomes type 2 to 5; any other index falls to Single.
        switch (GetCurSel(res::kRepeatType)) {
            case 1:
                settings.repeatType = kRepeatTypeFixedNumber;
                if (!ReadInt(res::kRepeatNumber, &number))
                    throw new CKError("Invalid number of repeats value.");
                settings.repeatNumber = number;
                break;
            case 2:
                settings.repeatType = kRepeatTypeTimedFixedNumber;
                if (!ReadInt(res::kRepeatNumber, &number))
                    throw new CKError("Invalid number of repeats value.");
                settings.repeatNumber = number;
                break;
            case 3:
                settings.repeatType = kRepeatTypeContinuous;
                break;
            case 4:
                settings.repeatType = kRepeatTypeContinuousPaced;
                if (!ReadDouble(res::kRepeatPace, &pace))
                    throw new CKError("Invalid pace value.");
                // The double that was read is narrowed to the record's float field.
                settings.repeatPace = static_cast<float>(pace);
                break;
            default:
                settings.repeatType = kRepeatTypeSingle;
                break;
        }
        settings.repeatValid = true;
        // The engine receives the address of this local record.
        g_pEngineThread->SetParam(static_cast<void*>(&settings), kEngineParamSettings);
    } catch (CKError* e) {
        // On an error the dialog stays visible so the user can correct the field.
        Report(e, "CWVexoRepeatDlg::OnApplyButton");
        return;
    }
    // Only an Apply that sent its record hides the dialog.
    CloseDialog();
}
