#include "app/CWVexoActivePlotsDlg.h"

#include "app/CWVexoGlobals.h"
#include "app/CWVexoMessageIds.h"
#include "core/CKError.h"
#include "resources/AppDialogs.h"
#include "ui/CWUIThread.h"

namespace {

struct WindowEntry {
    int checkId;
    CWUIThread** thread;
    int visibleParam;
    int showMessage;
};

// The windows in the order they are read and set.
const WindowEntry kWindows[] = {
    {res::kActiveXmtrWaveform, &g_pXmtrWaveformThread, kPlotParamVisible, kMsgPlotShow},
    {res::kActiveRcvrWaveform, &g_pRcvrWaveformThread, kPlotParamVisible, kMsgPlotShow},
    {res::kActiveRcvrSpectrum, &g_pRcvrSpectrumThread, kSpectrumParamVisible, kMsgPlotShow},
    {res::kActiveRcvrSpgm, &g_pRcvrSpgmThread, kPlotParamVisible, kMsgPlotShow},
    {res::kActiveXmtrCorr, &g_pXmtrCorrThread, kPlotParamVisible, kMsgPlotShow},
    {res::kActiveRcvrCorr, &g_pRcvrCorrThread, kPlotParamVisible, kMsgPlotShow},
    {res::kActiveRadarRange, &g_pRadarRangeThread, kPlotParamVisible, kMsgPlotShow},
    {res::kActiveScrlRadarRange, &g_pScrlRadarRangeThread, kScrlRangeParamVisible, kMsgPlotShow},
    {res::kActiveResults, &g_pResultsThread, kResultsParamVisible, kMsgResultsShow},
};

}  // namespace

CWVexoActivePlotsDlg::CWVexoActivePlotsDlg()
    : CWVexoModelessDlg(res::ActiveWindowsTemplate(), res::kActiveClose) {}

void CWVexoActivePlotsDlg::OnShowWindow(bool show) {
    if (!show)
        return;
    try {
        for (const WindowEntry& entry : kWindows) {
            if (!*entry.thread)
                continue;
            bool visible = false;
            (*entry.thread)->GetParam(&visible, entry.visibleParam);
            SetCheck(entry.checkId, visible ? 1 : 0);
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
        for (const WindowEntry& entry : kWindows) {
            CWUIThread* thread = *entry.thread;
            if (!thread)
                continue;
            if (GetCheck(entry.checkId)) {
                thread->SetParam(true, entry.visibleParam);
                thread->PutMessage(entry.showMessage, 1);
            } else {
                thread->SetParam(false, entry.visibleParam);
            }
        }
    } catch (CKError* e) {
        Report(e, "CWVexoActivePlotsDlg::OnApplyButton");
        return;
    }
    CloseDialog();
}
