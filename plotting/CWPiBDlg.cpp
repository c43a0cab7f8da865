/*
 * Edits the two bands and the averaging held in bands and pibOn. The fields are filled whenever
 * the dialog is shown, and the checkboxes are switched on as the user edits the fields they
 * govern. Accept checks only the fields that are in use, then writes two fresh bands back and ends
 * with IDOK. Cancel ends with 0 and leaves bands and pibOn untouched.
 */
#include "plotting/CWPiBDlg.h"

#include <algorithm>
#include <vector>

#include "core/CKError.h"
#include "dsp/CKPiBMeasBand.h"
#include "platform/Messages.h"
#include "plotting/CWSpectrumDlgFields.h"
#include "plotting/CWSpectrumDlgIds.h"
#include "plotting/CWSpectrumDlgTemplates.h"

using namespace cwspectrumdlg;

namespace {

// A linear search over the short list of control ids.
bool In(int id, std::initializer_list<int> ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// bands starts sized for the two bands that OnShowWindow and Accept expect.
CWPiBDlg::CWPiBDlg() : plat::Dialog(PiBDialogTemplate()), bands(std::make_unique<CKPiBMeasBandList>(2)) {}

CWPiBDlg::~CWPiBDlg() = default;

// The unit buttons are bound to their controls once the dialog exists, before OnShowWindow reads
// them.
void CWPiBDlg::OnInitDialog() {
    band1OffsetUnits.Attach(this, kPiBDlgBand1OffsetUnits);
    band1BWUnits.Attach(this, kPiBDlgBand1BWUnits);
    band2OffsetUnits.Attach(this, kPiBDlgBand2OffsetUnits);
    band2BWUnits.Attach(this, kPiBDlgBand2BWUnits);
}

void CWPiBDlg::OnShowWindow(bool show) {
    // Fields are filled only on showing and only when there are exactly two bands; otherwise the
    // template's contents stay.
    if (!show || bands->GetSize() != 2)
        return;
    try {
        const CKPiBMeasBand* b1 = bands->GetItem(0);
        const CKPiBMeasBand* b2 = bands->GetItem(1);
        ShowFrequency(*this, kPiBDlgBand1Offset, band1OffsetUnits, b1->offset);
        ShowFrequency(*this, kPiBDlgBand1BW, band1BWUnits, b1->bandwidth);
        ShowFrequency(*this, kPiBDlgBand2Offset, band2OffsetUnits, b2->offset);
        ShowFrequency(*this, kPiBDlgBand2BW, band2BWUnits, b2->bandwidth);
        // The number of averages and the averaging flag are read from band 1; Accept writes the
        // same values to both bands.
        ShowInteger(*this, kPiBDlgNumAverages, b1->numAverages);
        Check(*this, kPiBDlgBand1On, b1->on);
        Check(*this, kPiBDlgBand2On, b2->on);
        Check(*this, kPiBDlgAvgOn, b1->averagingOn != 0);
        Check(*this, kPiBDlgOn, pibOn);
    } catch (CKError* e) {
        e->AddToCallStack("CWPiBDlg::OnShowWindow");
        // The error is shown and not rethrown, so the dialog still opens.
        CKError::ShowError(e);
    }
}

// Typing into a band's offset or bandwidth, or clicking one of its unit buttons, turns on that
// band and the measurement. For example, an edit in band 2's bandwidth checks Band2On and PiBOn.
// Editing the number of averages turns on averaging.
void CWPiBDlg::OnCommand(int id, int notifyCode) {
    const bool edited = notifyCode == plat::EN_CHANGE;
    const bool clicked = notifyCode == plat::BN_CLICKED;
    if ((edited && In(id, {kPiBDlgBand1Offset, kPiBDlgBand1BW})) ||
        (clicked && In(id, {kPiBDlgBand1OffsetUnits, kPiBDlgBand1BWUnits}))) {
        Check(*this, kPiBDlgOn, true);
        Check(*this, kPiBDlgBand1On, true);
    } else if ((edited && In(id, {kPiBDlgBand2Offset, kPiBDlgBand2BW})) ||
               (clicked && In(id, {kPiBDlgBand2OffsetUnits, kPiBDlgBand2BWUnits}))) {
        Check(*this, kPiBDlgOn, true);
        Check(*this, kPiBDlgBand2On, true);
    } else if (clicked && In(id, {kPiBDlgBand1On, kPiBDlgBand2On})) {
        Check(*this, kPiBDlgOn, true);
    } else if (edited && id == kPiBDlgNumAverages) {
        Check(*this, kPiBDlgAvgOn, true);
        Check(*this, kPiBDlgOn, true);
    } else if (clicked && id == kPiBDlgAccept) {
        Accept();
    } else if (clicked && id == kPiBDlgCancel) {
        EndDialog(0);
    } else {
        // Everything else goes to the base dialog.
        plat::Dialog::OnCommand(id, notifyCode);
    }
}

void CWPiBDlg::Accept() {
    // The fields this Accept reads: a band's only while it is on, the number of averages while averaging is.
    std::vector<Field> read;
    // A band that is off has its fields skipped, so leftover text in them cannot block Accept.
    if (GetCheck(kPiBDlgBand1On))
        read.insert(read.end(),
                    {{kPiBDlgBand1Offset, "band 1 offset frequency"}, {kPiBDlgBand1BW, "band 1 bandwidth"}});
    if (GetCheck(kPiBDlgBand2On))
        read.insert(read.end(),
                    {{kPiBDlgBand2Offset, "band 2 offset frequency"}, {kPiBDlgBand2BW, "band 2 bandwidth"}});
    if (GetCheck(kPiBDlgAvgOn))
        read.push_back({kPiBDlgNumAverages, "number of averages"});
    // The dialog stays open when a read field holds text after its number.
    if (RefuseTextAfterNumber(*this, read))
        return;
    pibOn = GetCheck(kPiBDlgOn) != 0;
    // The bands are default-constructed, so a band left off is stored with CKPiBMeasBand's
    // defaults.
    CKPiBMeasBand band[2];
    if (GetCheck(kPiBDlgBand1On)) {
        band[0].on = true;
        ReadFrequency(*this, kPiBDlgBand1Offset, band1OffsetUnits, &band[0].offset);
        ReadFrequency(*this, kPiBDlgBand1BW, band1BWUnits, &band[0].bandwidth);
    }
    if (GetCheck(kPiBDlgBand2On)) {
        band[1].on = true;
        ReadFrequency(*this, kPiBDlgBand2Offset, band2OffsetUnits, &band[1].offset);
        ReadFrequency(*this, kPiBDlgBand2BW, band2BWUnits, &band[1].bandwidth);
    }
    int n = 0;
    // averagingOn is set only when the number reads; the count is kept at least 1, so 0 becomes 1,
    // and both bands get it.
    if (GetCheck(kPiBDlgAvgOn) && ReadInteger(*this, kPiBDlgNumAverages, &n))
        for (CKPiBMeasBand& b : band) {
            b.averagingOn = 1;
            b.numAverages = std::max(n, 1);
        }
    // The list is resized only when its size differs from 2, so the two SetItem calls have slots
    // to fill.
    if (bands->GetSize() != 2)
        bands->SetSize(2);
    bands->SetItem(0, &band[0]);
    bands->SetItem(1, &band[1]);
    EndDialog(plat::IDOK);
}
