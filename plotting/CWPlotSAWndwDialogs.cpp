// The spectrum window's dialog commands. Each dialog runs modally in the window's thread, so no queue
// message is served while it is open.
#include "core/CKError.h"
#include "core/CKFArrayFD.h"
#include "dsp/CKACPRMeasBands.h"
#include "dsp/CKAvgSpectrum.h"
#include "dsp/CKPiBMeasBand.h"
#include "platform/Messages.h"
#include "plotting/CWACPRDlg.h"
#include "plotting/CWPiBDlg.h"
#include "plotting/CWPlotSADlg.h"
#include "plotting/CWPlotSAWndw.h"
#include "plotting/CWPlotTraceAvgDlg.h"

void CWPlotSAWndw::OnPopupMenuSpectrumDialog() {
    Guarded("CWPlotSAWndw::OnPopupMenuSpectrumDialog", [&] {
        CWPlotSADlg dlg;
        // The dialog's automatic frequency range stands for the engine's full-span setting.
        dlg.autoFreqRange = spectrum->GetFullSpan();
        dlg.autoRBW = spectrum->GetAutoRBW();
        dlg.autoNumAverages = spectrum->GetAutoNumAverages();
        dlg.numFreqs = spectrum->GetNumFreqs();
        dlg.numAverages = spectrum->GetNumAverages();
        dlg.startFreq = spectrum->GetStartFreq();
        dlg.stopFreq = spectrum->GetStopFreq();
        dlg.rbw = spectrum->GetRBW();
        if (dlg.DoModal(GetHwnd()) != plat::IDOK)
            return;
        spectrum->SetFullSpan(dlg.autoFreqRange);
        // The limits, RBW and counts are stored even when their automatic box is checked.
        spectrum->SetFreqLimits(dlg.startFreq, dlg.stopFreq);
        spectrum->SetNumFreqs(dlg.numFreqs);
        spectrum->SetAutoRBW(dlg.autoRBW);
        spectrum->SetRBW(dlg.rbw);
        spectrum->SetAutoNumAverages(dlg.autoNumAverages);
        spectrum->SetNumAverages(dlg.numAverages);
        // The spectrum is recomputed from the capture kept by SetData, so the new settings show
        // without waiting for a new capture.
        ComputeSpectrum();
        // When the span is not full, xMin and xMax are set to the computed spectrum's limits and x
        // auto-scale is cleared.
        if (!spectrum->GetFullSpan() && displaySpectrum) {
            xAutoScale = false;
            xMin = displaySpectrum->GetStartFreq();
            xMax = displaySpectrum->GetStopFreq();
        }
        DrawPlot();
    });
}

void CWPlotSAWndw::OnPopupMenuACPRDialog() {
    // This check runs before the dialog opens. SetACPROn refuses the same case again for callers
    // that skip this method.
    if (pibOn) {
        CKError::ShowError(
            new CKError("You must turn off Power in a Band measurements before performing ACPR "
                        "measurements.",
                        "CWPlotSAWndw::OnPopupMenuACPRDialog"));
        return;
    }
    Guarded("CWPlotSAWndw::OnPopupMenuACPRDialog", [&] {
        CWACPRDlg dlg;
        dlg.acprOn = acprOn;
        // The dialog starts from the window's bands. Only an IDOK result passes its bands to
        // ApplyACPR.
        dlg.bands->Set(acprBands.get());
        if (dlg.DoModal(GetHwnd()) == plat::IDOK)
            ApplyACPR(dlg.acprOn, dlg.bands.get());
    });
}

void CWPlotSAWndw::OnPopupMenuPiBDialog() {
    if (acprOn) {
        CKError::ShowError(
            new CKError("You must turn off ACPR measurements before performing Power in a Band "
                        "measurements.",
                        "CWPlotSAWndw::OnPopupMenuPiBDialog"));
        return;
    }
    Guarded("CWPlotSAWndw::OnPopupMenuPiBDialog", [&] {
        CWPiBDlg dlg;
        dlg.pibOn = pibOn;
        dlg.bands->Set(pibBands.get());
        if (dlg.DoModal(GetHwnd()) == plat::IDOK)
            ApplyPiB(dlg.pibOn, dlg.bands.get());
    });
}

void CWPlotSAWndw::OnPopupMenuTraceAvgDialog() {
    Guarded("CWPlotSAWndw::OnPopupMenuTraceAvgDialog", [&] {
        CWPlotTraceAvgDlg dlg;
        dlg.traceAvgOn = traceAvgOn;
        dlg.numAverages = numTraceAvgs;
        if (dlg.DoModal(GetHwnd()) != plat::IDOK)
            return;
        // Only the settings change here and nothing is recomputed. The running count is kept and
        // capped by the new number at the next capture.
        traceAvgOn = dlg.traceAvgOn;
        numTraceAvgs = dlg.numAverages;
    });
}
