/*
 * Edits a CKACPRMeasBands it owns through the ACPR dialog. OnInitDialog binds the eight units
 * buttons, and OnShowWindow writes the bands and the on flag into the controls each time the
 * dialog is shown. OnCommand turns edits into checked boxes and routes Accept and Cancel, and
 * Accept checks the controls and reads them back. The bands and acprOn change only when Accept's
 * check passes; Cancel ends the dialog without writing them.
 */
#include "plotting/CWACPRDlg.h"

#include <algorithm>
#include <vector>

#include "core/CKError.h"
#include "dsp/CKACPRMeasBands.h"
#include "platform/Messages.h"
#include "plotting/CWSpectrumDlgFields.h"
#include "plotting/CWSpectrumDlgIds.h"
#include "plotting/CWSpectrumDlgTemplates.h"

using namespace cwspectrumdlg;

namespace {

// True when id equals any of the listed control ids.
bool In(int id, std::initializer_list<int> ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// The bands start as a fresh CKACPRMeasBands, so OnShowWindow can dereference them before any
// Accept.
CWACPRDlg::CWACPRDlg() : plat::Dialog(ACPRDialogTemplate()), bands(std::make_unique<CKACPRMeasBands>()) {}

CWACPRDlg::~CWACPRDlg() = default;

void CWACPRDlg::OnInitDialog() {
    // Each units button is bound to its control here and later passed with its field to
    // ShowFrequency and ReadFrequency.
    centerOffsetUnits.Attach(this, kACPRDlgCenterOffsetUnits);
    centerBWUnits.Attach(this, kACPRDlgCenterBWUnits);
    adjOffsetUnits.Attach(this, kACPRDlgAdjOffsetUnits);
    adjBWUnits.Attach(this, kACPRDlgAdjBWUnits);
    adj2OffsetUnits.Attach(this, kACPRDlgAdj2OffsetUnits);
    adj2BWUnits.Attach(this, kACPRDlgAdj2BWUnits);
    extraOffsetUnits.Attach(this, kACPRDlgExtraOffsetUnits);
    extraBWUnits.Attach(this, kACPRDlgExtraBWUnits);
}

void CWACPRDlg::OnShowWindow(bool show) {
    // Hiding needs no work; each showing rewrites every control from the stored values.
    if (!show)
        return;
    try {
        const CKACPRMeasBands& b = *bands;
        // Texts first: writing them checks boxes, which are then set as the fields say.
        ShowFrequency(*this, kACPRDlgCenterOffset, centerOffsetUnits, b.centerOffset);
        ShowFrequency(*this, kACPRDlgCenterBW, centerBWUnits, b.centerBandwidth);
        ShowFrequency(*this, kACPRDlgAdjOffset, adjOffsetUnits, b.adjacentOffset);
        ShowFrequency(*this, kACPRDlgAdjBW, adjBWUnits, b.adjacentBandwidth);
        ShowFrequency(*this, kACPRDlgAdj2Offset, adj2OffsetUnits, b.adjacent2Offset);
        ShowFrequency(*this, kACPRDlgAdj2BW, adj2BWUnits, b.adjacent2Bandwidth);
        ShowFrequency(*this, kACPRDlgExtraOffset, extraOffsetUnits, b.extraOffset);
        ShowFrequency(*this, kACPRDlgExtraBW, extraBWUnits, b.extraBandwidth);
        ShowInteger(*this, kACPRDlgNumAverages, b.numAverages);
        Check(*this, kACPRDlgRelative, b.relative);
        Check(*this, kACPRDlgAdj2On, b.adjacent2On);
        Check(*this, kACPRDlgExtraOn, b.extraOn);
        Check(*this, kACPRDlgAvgOn, b.averagingOn);
        // The measurement's box comes last, after the writes above have checked it through
        // OnCommand, so it ends as acprOn says.
        Check(*this, kACPRDlgOn, acprOn);
    } catch (CKError* e) {
        e->AddToCallStack("CWACPRDlg::OnShowWindow");
        // Errors are shown here and not passed on; controls written before the failure keep their
        // new contents.
        CKError::ShowError(e);
    }
}

void CWACPRDlg::OnCommand(int id, int notifyCode) {
    const bool edited = notifyCode == plat::EN_CHANGE;
    const bool clicked = notifyCode == plat::BN_CLICKED;
    // A field counts as changed on a text edit or a units button click; for example, typing in
    // Adj2BW checks both the measurement box and Adj2On.
    const bool changed =
        (edited &&
         In(id, {kACPRDlgCenterOffset, kACPRDlgCenterBW, kACPRDlgAdjOffset, kACPRDlgAdjBW, kACPRDlgAdj2Offset,
                 kACPRDlgAdj2BW, kACPRDlgExtraOffset, kACPRDlgExtraBW, kACPRDlgNumAverages})) ||
        (clicked && In(id, {kACPRDlgCenterOffsetUnits, kACPRDlgCenterBWUnits, kACPRDlgAdjOffsetUnits,
                            kACPRDlgAdjBWUnits, kACPRDlgAdj2OffsetUnits, kACPRDlgAdj2BWUnits,
                            kACPRDlgExtraOffsetUnits, kACPRDlgExtraBWUnits}));
    if (changed) {
        Check(*this, kACPRDlgOn, true);
        if (In(id, {kACPRDlgAdj2Offset, kACPRDlgAdj2BW, kACPRDlgAdj2OffsetUnits, kACPRDlgAdj2BWUnits}))
            Check(*this, kACPRDlgAdj2On, true);
        else if (In(id,
                    {kACPRDlgExtraOffset, kACPRDlgExtraBW, kACPRDlgExtraOffsetUnits, kACPRDlgExtraBWUnits}))
            Check(*this, kACPRDlgExtraOn, true);
        else if (id == kACPRDlgNumAverages)
            Check(*this, kACPRDlgAvgOn, true);
    } else if (clicked && id == kACPRDlgAccept) {
        Accept();
    } else if (clicked && id == kACPRDlgCancel) {
        EndDialog(0);
    } else {
        // Every other command goes to the base dialog unchanged.
        plat::Dialog::OnCommand(id, notifyCode);
    }
}

void CWACPRDlg::Accept() {
    // The fields this Accept reads: the optional bands' and the number of averages only while they are on.
    std::vector<Field> read = {{kACPRDlgCenterOffset, "center offset frequency"},
                               {kACPRDlgCenterBW, "center bandwidth"},
                               {kACPRDlgAdjOffset, "adjacent offset frequency"},
                               {kACPRDlgAdjBW, "adjacent bandwidth"}};
    if (GetCheck(kACPRDlgAdj2On))
        read.insert(read.end(), {{kACPRDlgAdj2Offset, "adjacent 2 offset frequency"},
                                 {kACPRDlgAdj2BW, "adjacent 2 bandwidth"}});
    if (GetCheck(kACPRDlgExtraOn))
        read.insert(read.end(),
                    {{kACPRDlgExtraOffset, "extra offset frequency"}, {kACPRDlgExtraBW, "extra bandwidth"}});
    if (GetCheck(kACPRDlgAvgOn))
        read.push_back({kACPRDlgNumAverages, "number of averages"});
    // On refusal nothing is stored and the dialog stays open.
    if (RefuseTextAfterNumber(*this, read))
        return;
    CKACPRMeasBands& b = *bands;
    // acprOn follows its box alone; the bands are stored even when that box is unchecked.
    acprOn = GetCheck(kACPRDlgOn) != 0;
    ReadFrequency(*this, kACPRDlgCenterOffset, centerOffsetUnits, &b.centerOffset);
    ReadFrequency(*this, kACPRDlgCenterBW, centerBWUnits, &b.centerBandwidth);
    ReadFrequency(*this, kACPRDlgAdjOffset, adjOffsetUnits, &b.adjacentOffset);
    ReadFrequency(*this, kACPRDlgAdjBW, adjBWUnits, &b.adjacentBandwidth);
    b.adjacent2On = GetCheck(kACPRDlgAdj2On) != 0;
    if (b.adjacent2On) {
        ReadFrequency(*this, kACPRDlgAdj2Offset, adj2OffsetUnits, &b.adjacent2Offset);
        ReadFrequency(*this, kACPRDlgAdj2BW, adj2BWUnits, &b.adjacent2Bandwidth);
    }
    b.extraOn = GetCheck(kACPRDlgExtraOn) != 0;
    if (b.extraOn) {
        ReadFrequency(*this, kACPRDlgExtraOffset, extraOffsetUnits, &b.extraOffset);
        ReadFrequency(*this, kACPRDlgExtraBW, extraBWUnits, &b.extraBandwidth);
    }
    b.relative = GetCheck(kACPRDlgRelative) != 0;
    int n = 0;
    // Averaging stays on only when its box is checked and ReadInteger succeeds, and a count of 0
    // or below is stored as 1. Otherwise averaging turns off with a count of 1.
    if (GetCheck(kACPRDlgAvgOn) && ReadInteger(*this, kACPRDlgNumAverages, &n)) {
        b.averagingOn = true;
        b.numAverages = std::max(n, 1);
    } else {
        b.averagingOn = false;
        b.numAverages = 1;
    }
    EndDialog(plat::IDOK);
}
