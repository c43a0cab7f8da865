// The spectrum window's dialog commands.
#include "core/CKError.h"
#include "plotting/CWPlotSAWndw.h"

void CWPlotSAWndw::OnPopupMenuSpectrumDialog() {}

void CWPlotSAWndw::OnPopupMenuACPRDialog() {
    if (pibOn) {
        CKError::ShowError(
            new CKError("You must turn off Power in a Band measurements before performing ACPR "
                        "measurements.",
                        "CWPlotSAWndw::OnPopupMenuACPRDialog"));
        return;
    }
}

void CWPlotSAWndw::OnPopupMenuPiBDialog() {
    if (acprOn) {
        CKError::ShowError(
            new CKError("You must turn off ACPR measurements before performing Power in a Band "
                        "measurements.",
                        "CWPlotSAWndw::OnPopupMenuPiBDialog"));
        return;
    }
}

void CWPlotSAWndw::OnPopupMenuTraceAvgDialog() {}
