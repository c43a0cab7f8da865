/*
 * Runs the trace averaging dialog. Showing the window fills the number edit and the on box from
 * the public fields. Only Accept writes them back, after the shared refusal check, and then ends
 * with IDOK. Cancel ends with 0 and leaves both fields as they were.
 */
#include "plotting/CWPlotTraceAvgDlg.h"

#include "core/CKError.h"
#include "platform/Messages.h"
#include "plotting/CWSpectrumDlgFields.h"
#include "plotting/CWSpectrumDlgIds.h"
#include "plotting/CWSpectrumDlgTemplates.h"

using namespace cwspectrumdlg;

CWPlotTraceAvgDlg::CWPlotTraceAvgDlg() : plat::Dialog(TraceAvgDialogTemplate()) {}

void CWPlotTraceAvgDlg::OnShowWindow(bool show) {
    if (!show)
        return;
    try {
        ShowInteger(*this, kTraceAvgDlgNumAverages, numAverages);
        Check(*this, kTraceAvgDlgOn, traceAvgOn);
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotTraceAvgDlg::OnShowWindow");
        CKError::ShowError(e);
    }
}

void CWPlotTraceAvgDlg::OnCommand(int id, int notifyCode) {
    // Any edit of the number checks the box. The user can still clear it before Accept, which
    // reads the box as it then stands.
    if (notifyCode == plat::EN_CHANGE && id == kTraceAvgDlgNumAverages) {
        Check(*this, kTraceAvgDlgOn, true);
    } else if (notifyCode == plat::BN_CLICKED && id == kTraceAvgDlgAccept) {
        if (RefuseTextAfterNumber(*this, {{kTraceAvgDlgNumAverages, "number of averages"}}))
            return;
        traceAvgOn = GetCheck(kTraceAvgDlgOn) != 0;
        ReadInteger(*this, kTraceAvgDlgNumAverages, &numAverages);
        EndDialog(plat::IDOK);
    } else if (notifyCode == plat::BN_CLICKED && id == kTraceAvgDlgCancel) {
        EndDialog(0);
    } else {
        plat::Dialog::OnCommand(id, notifyCode);
    }
}
