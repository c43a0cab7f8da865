/*
 * Keeps the Active Windows checkboxes in step with the window threads listed in CWVexoWindowTable:
 * on show each thread's visibility is read into its checkbox, and Apply writes the checkboxes back
 * and closes the dialog. A slot with no thread is skipped both ways.
 */
#include "app/CWVexoActivePlotsDlg.h"

#include "app/CWVexoWindowTable.h"
#include "core/CKError.h"
#include "resources/AppDialogs.h"
#include "ui/CWUIThread.h"

CWVexoActivePlotsDlg::CWVexoActivePlotsDlg()
    : CWVexoModelessDlg(res::ActiveWindowsTemplate(), res::kActiveClose) {}

void CWVexoActivePlotsDlg::OnShowWindow(bool show) {
    if (!show)
        return;
    try {
        for (const CWVexoWindow& window : CWVexoWindowTable::Windows()) {
            if (!*window.thread)
                continue;
            bool visible = false;
            (*window.thread)->GetParam(&visible, window.visibleParam);
            SetCheck(window.activeCheckId, visible ? 1 : 0);
        }
    } catch (CKError* e) {
        Report(e, "CWVexoActivePlotsDlg::OnShowWindow");
    }
}

void CWVexoActivePlotsDlg::OnButton(int id, int notifyCode) {
    if (id == res::kActiveApply && notifyCode == plat::BN_CLICKED)
        OnApplyButton();
}

void CWVexoActivePlotsDlg::OnApplyButton() {
    try {
        for (const CWVexoWindow& window : CWVexoWindowTable::Windows()) {
            CWUIThread* thread = *window.thread;
            if (!thread)
                continue;
            if (GetCheck(window.activeCheckId)) {
                thread->SetParam(true, window.visibleParam);
                // A checked window is also sent its show message with 1, so it is shown as well as
                // marked visible.
                thread->PutMessage(window.showMessage, 1);
            } else {
                thread->SetParam(false, window.visibleParam);
            }
        }
    } catch (CKError* e) {
        // After an error the dialog stays open, and the windows handled before it keep their new
        // settings.
        Report(e, "CWVexoActivePlotsDlg::OnApplyButton");
        return;
    }
    CloseDialog();
}
