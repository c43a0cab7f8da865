/*
 * A modal dialog for the spectrum settings. The caller fills the public fields, OnShowWindow
 * writes them into the controls, editing a value unchecks its group's automatic box, and Accept
 * reads the controls back into the fields before ending with IDOK. The three units buttons are
 * built with their starting units and bound to their controls in OnInitDialog, before OnShowWindow
 * writes through them. Cancel ends with 0 and leaves the fields as the caller set them.
 */
#include "plotting/CWPlotSADlg.h"

#include "core/CKError.h"
#include "core/CKUnits.h"
#include "platform/Messages.h"
#include "plotting/CWSpectrumDlgFields.h"
#include "plotting/CWSpectrumDlgIds.h"
#include "plotting/CWSpectrumDlgTemplates.h"

using namespace cwspectrumdlg;

CWPlotSADlg::CWPlotSADlg()
    : plat::Dialog(SpectrumDialogTemplate()), startUnits(kUnitMHz), stopUnits(kUnitMHz), rbwUnits(kUnitKHz) {}

void CWPlotSADlg::OnInitDialog() {
    startUnits.Attach(this, kSADlgStartUnits);
    stopUnits.Attach(this, kSADlgStopUnits);
    rbwUnits.Attach(this, kSADlgRBWUnits);
}

void CWPlotSADlg::OnShowWindow(bool show) {
    if (!show)
        return;
    // A CKError raised here is shown to the user and not rethrown, so the dialog stays open with
    // whatever controls were filled so far.
    try {
        // Texts first: writing them clears the boxes, which are then set as the fields say.
        ShowFrequency(*this, kSADlgStart, startUnits, startFreq);
        ShowFrequency(*this, kSADlgStop, stopUnits, stopFreq);
        ShowInteger(*this, kSADlgNumFreqs, numFreqs);
        Check(*this, kSADlgAutoFreqRange, autoFreqRange);
        ShowFrequency(*this, kSADlgRBW, rbwUnits, rbw);
        Check(*this, kSADlgAutoRBW, autoRBW);
        ShowInteger(*this, kSADlgNumAverages, numAverages);
        Check(*this, kSADlgAutoNumAverages, autoNumAverages);
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotSADlg::OnShowWindow");
        CKError::ShowError(e);
    }
}

void CWPlotSADlg::OnCommand(int id, int notifyCode) {
    // Only edit changes and button clicks are handled here. Every other notification, and any
    // unlisted control, goes to the base dialog.
    const bool edited = notifyCode == plat::EN_CHANGE;
    const bool clicked = notifyCode == plat::BN_CLICKED;
    // Start and stop, together with their units buttons, share one automatic box. RBW and its
    // units button share another.
    if ((edited && (id == kSADlgStart || id == kSADlgStop)) ||
        (clicked && (id == kSADlgStartUnits || id == kSADlgStopUnits)))
        Check(*this, kSADlgAutoFreqRange, false);
    else if ((edited && id == kSADlgRBW) || (clicked && id == kSADlgRBWUnits))
        Check(*this, kSADlgAutoRBW, false);
    else if (edited && id == kSADlgNumAverages)
        Check(*this, kSADlgAutoNumAverages, false);
    else if (clicked && id == kSADlgAccept)
        Accept();
    else if (clicked && id == kSADlgCancel)
        EndDialog(0);
    else
        plat::Dialog::OnCommand(id, notifyCode);
}

void CWPlotSADlg::Accept() {
    // If any field has text after its number, the accept stops here with the dialog still open.
    if (RefuseTextAfterNumber(*this, {{kSADlgStart, "start frequency"},
                                      {kSADlgStop, "stop frequency"},
                                      {kSADlgNumFreqs, "number of frequencies"},
                                      {kSADlgRBW, "RBW"},
                                      {kSADlgNumAverages, "number of averages"}}))
        return;
    // Fields are written only after every text has passed the check, so a refused accept changes
    // none of them.
    autoFreqRange = GetCheck(kSADlgAutoFreqRange) != 0;
    ReadFrequency(*this, kSADlgStart, startUnits, &startFreq);
    ReadFrequency(*this, kSADlgStop, stopUnits, &stopFreq);
    ReadInteger(*this, kSADlgNumFreqs, &numFreqs);
    autoRBW = GetCheck(kSADlgAutoRBW) != 0;
    ReadFrequency(*this, kSADlgRBW, rbwUnits, &rbw);
    autoNumAverages = GetCheck(kSADlgAutoNumAverages) != 0;
    ReadInteger(*this, kSADlgNumAverages, &numAverages);
    // The caller applies the fields only when it sees IDOK.
    EndDialog(plat::IDOK);
}
