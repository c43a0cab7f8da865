/*
 * Builds the layouts of the spectrum window's four dialogs as plat::DialogTemplate values. Each
 * public function starts from Base, appends items from top to bottom, and finishes with the
 * centred Accept and Cancel pair from Buttons. The row helpers place a label, an edit and an
 * optional units button at fixed offsets from the row's x. Rows that share a label width therefore
 * line their edits up in one column. Each call builds and returns a new template, and
 * PiBDialogTemplate works out its own height from its band loop.
 */
#include "plotting/CWSpectrumDlgTemplates.h"

#include <string>

#include "plotting/CWSpectrumDlgIds.h"

namespace cwspectrumdlg {

namespace {

using plat::DialogItem;
using plat::ItemKind;

// Every label and group box in this file shares the id -1, so none of them can be told apart by
// id; only the controls get distinct ids from CWSpectrumDlgIds.h.
constexpr int kStaticId = -1;

// Sets only the fields every dialog here shares: the 8-point font, the not-top-most flag, the
// name, the caption and the size. The item list starts empty. cy is only a starting value, because
// PiBDialogTemplate overwrites it once its layout is known.
plat::DialogTemplate Base(const char* name, const wchar_t* caption, int cx, int cy) {
    plat::DialogTemplate t;
    t.name = name;
    t.caption = caption;
    t.fontName = L"MS Shell Dlg";
    t.pointSize = 8;
    t.topMost = false;
    t.cx = cx;
    t.cy = cy;
    return t;
}

// A labelled edit at (x, y) with its units button right of it; the label takes labelWidth.
void FrequencyRow(plat::DialogTemplate& t, const wchar_t* label, int x, int y, int labelWidth, int edit,
                  int units) {
    // The label sits 2 units lower than the row top so its 9-high text is centred against the
    // 13-high edit.
    t.items.push_back({ItemKind::Static, kStaticId, label, x, y + 2, labelWidth, 9});
    // The edit starts 4 units past the label and is 56 wide. With x 15 and labelWidth 84, the
    // label spans 15 to 99 and the edit spans 103 to 159.
    t.items.push_back({ItemKind::Edit, edit, L"", x + labelWidth + 4, y, 56, 13, plat::kItemBorder});
    // labelWidth + 64 is the 4-unit gap, plus the 56-wide edit, plus another 4-unit gap. In the
    // example above, the button spans 163 to 193.
    t.items.push_back({ItemKind::UnitsButton, units, L"", x + labelWidth + 64, y, 30, 13});
}

// Lays out a FrequencyRow without the units button. Its edit therefore lands in the same column as
// the frequency edits of the same labelWidth.
void IntegerRow(plat::DialogTemplate& t, const wchar_t* label, int x, int y, int labelWidth, int edit) {
    t.items.push_back({ItemKind::Static, kStaticId, label, x, y + 2, labelWidth, 9});
    t.items.push_back({ItemKind::Edit, edit, L"", x + labelWidth + 4, y, 56, 13, plat::kItemBorder});
}

// Centres the pair on t.cx, so the width must already be set. Accept spans cx/2-60 to cx/2-10 and
// Cancel spans cx/2+10 to cx/2+60. With cx 250, they start at 65 and 135.
void Buttons(plat::DialogTemplate& t, int accept, int cancel, int y) {
    t.items.push_back({ItemKind::DefaultButton, accept, L"Accept", t.cx / 2 - 60, y, 50, 14});
    t.items.push_back({ItemKind::Button, cancel, L"Cancel", t.cx / 2 + 10, y, 50, 14});
}

}  // namespace

// Stacks three group boxes at tops 7, 106 and 159, each 5 units below the previous one's bottom.
// Each group's check box sits 12 units below the group top and its rows follow at 14 to 17 unit
// steps. The buttons at 224 end at 238, which leaves 8 units to the 246 height.
plat::DialogTemplate SpectrumDialogTemplate() {
    plat::DialogTemplate t = Base("SpectrumDialog", L"Spectrum Analyzer", 250, 246);
    t.items.push_back({ItemKind::GroupBox, kStaticId, L"Frequencies", 7, 7, 236, 94});
    t.items.push_back({ItemKind::CheckBox, kSADlgAutoFreqRange, L"Automatically choose the frequency range",
                       15, 19, 200, 10});
    FrequencyRow(t, L"Start", 15, 33, 84, kSADlgStart, kSADlgStartUnits);
    FrequencyRow(t, L"Stop", 15, 50, 84, kSADlgStop, kSADlgStopUnits);
    IntegerRow(t, L"Number of frequencies", 15, 67, 84, kSADlgNumFreqs);
    // At 220 wide this note stays inside the 236-wide group box that starts at 7.
    t.items.push_back({ItemKind::Static, kStaticId,
                       L"Note: Frequencies are relative to the center of the band.", 15, 85, 220, 9});
    t.items.push_back({ItemKind::GroupBox, kStaticId, L"Resolution Bandwidth", 7, 106, 236, 48});
    t.items.push_back({ItemKind::CheckBox, kSADlgAutoRBW, L"Automatically choose the RBW", 15, 118, 200, 10});
    FrequencyRow(t, L"RBW", 15, 133, 84, kSADlgRBW, kSADlgRBWUnits);
    t.items.push_back({ItemKind::GroupBox, kStaticId, L"Averaging", 7, 159, 236, 58});
    t.items.push_back({ItemKind::CheckBox, kSADlgAutoNumAverages,
                       L"Automatically choose the numer of averages", 15, 171, 200, 10});
    IntegerRow(t, L"Number of averages", 15, 186, 84, kSADlgNumAverages);
    Buttons(t, kSADlgAccept, kSADlgCancel, 224);
    return t;
}

// Uses a 110-unit label width, so the longer band labels fit and every edit lines up at x 129.
// Each optional band pair follows its own check box, and each check box adds 14 units before the
// next row. The Bands group runs from 21 to 225 and the averaging group from 230 to 274. The
// buttons at 280 end 6 units above the 300 height.
plat::DialogTemplate ACPRDialogTemplate() {
    plat::DialogTemplate t = Base("ACPRDialog", L"Adjacent Channel Power Ratio", 270, 300);
    t.items.push_back({ItemKind::CheckBox, kACPRDlgOn, L"ACPR measurement on", 10, 7, 150, 10});
    t.items.push_back({ItemKind::GroupBox, kStaticId, L"Bands", 7, 21, 256, 204});
    FrequencyRow(t, L"Center offset frequency", 15, 33, 110, kACPRDlgCenterOffset, kACPRDlgCenterOffsetUnits);
    FrequencyRow(t, L"Center bandwidth", 15, 50, 110, kACPRDlgCenterBW, kACPRDlgCenterBWUnits);
    t.items.push_back({ItemKind::CheckBox, kACPRDlgRelative,
                       L"Other offsets are relative to the center offset", 15, 67, 220, 10});
    FrequencyRow(t, L"Adjacent offset frequency", 15, 81, 110, kACPRDlgAdjOffset, kACPRDlgAdjOffsetUnits);
    FrequencyRow(t, L"Adjacent bandwidth", 15, 98, 110, kACPRDlgAdjBW, kACPRDlgAdjBWUnits);
    t.items.push_back({ItemKind::CheckBox, kACPRDlgAdj2On, L"Use adjacent 2 bands", 15, 116, 150, 10});
    FrequencyRow(t, L"Adjacent 2 offset frequency", 15, 130, 110, kACPRDlgAdj2Offset,
                 kACPRDlgAdj2OffsetUnits);
    FrequencyRow(t, L"Adjacent 2 bandwidth", 15, 147, 110, kACPRDlgAdj2BW, kACPRDlgAdj2BWUnits);
    t.items.push_back({ItemKind::CheckBox, kACPRDlgExtraOn, L"Use extra band", 15, 165, 150, 10});
    FrequencyRow(t, L"Extra offset frequency", 15, 179, 110, kACPRDlgExtraOffset, kACPRDlgExtraOffsetUnits);
    FrequencyRow(t, L"Extra bandwidth", 15, 196, 110, kACPRDlgExtraBW, kACPRDlgExtraBWUnits);
    t.items.push_back({ItemKind::GroupBox, kStaticId, L"Measurement Averaging", 7, 230, 256, 44});
    t.items.push_back({ItemKind::CheckBox, kACPRDlgAvgOn, L"Averaging on", 15, 242, 100, 10});
    IntegerRow(t, L"Number of averages", 15, 255, 110, kACPRDlgNumAverages);
    Buttons(t, kACPRDlgAccept, kACPRDlgCancel, 280);
    return t;
}

plat::DialogTemplate PiBDialogTemplate() {
    plat::DialogTemplate t = Base("PIBDialog", L"Power in A Band", 240, 236);
    t.items.push_back({ItemKind::CheckBox, kPiBDlgOn, L"Power in a band measurement on", 10, 7, 160, 10});
    // Each row of this local table names the ids for one band's check box, edits and units
    // buttons. The loop below then lays out every row in the same way.
    const struct {
        const wchar_t* group;
        int on, offset, offsetUnits, bw, bwUnits;
    } bands[] = {{L"Band 1", kPiBDlgBand1On, kPiBDlgBand1Offset, kPiBDlgBand1OffsetUnits, kPiBDlgBand1BW,
                  kPiBDlgBand1BWUnits},
                 {L"Band 2", kPiBDlgBand2On, kPiBDlgBand2Offset, kPiBDlgBand2OffsetUnits, kPiBDlgBand2BW,
                  kPiBDlgBand2BWUnits}};
    // top advances 67 per band: a 62-high group box plus a 5-unit gap. After the two bands, top is
    // 21 + 2 × 67 = 155.
    int top = 21;
    for (const auto& b : bands) {
        t.items.push_back({ItemKind::GroupBox, kStaticId, b.group, 7, top, 226, 62});
        t.items.push_back({ItemKind::CheckBox, b.on, L"Band on", 15, top + 12, 80, 10});
        FrequencyRow(t, L"Offset frequency", 15, top + 26, 70, b.offset, b.offsetUnits);
        FrequencyRow(t, L"Bandwidth", 15, top + 43, 70, b.bw, b.bwUnits);
        top += 67;
    }
    // The averaging group follows the last band wherever it ended. Adding a row to bands moves
    // this group, the buttons and the height down without further changes.
    t.items.push_back({ItemKind::GroupBox, kStaticId, L"Measurement Averaging", 7, top, 226, 44});
    t.items.push_back({ItemKind::CheckBox, kPiBDlgAvgOn, L"Averaging on", 15, top + 12, 100, 10});
    IntegerRow(t, L"Number of averages", 15, top + 25, 70, kPiBDlgNumAverages);
    Buttons(t, kPiBDlgAccept, kPiBDlgCancel, top + 52);
    // Replaces the 236 given to Base. With top 155, the buttons sit at 207 and end at 221, and the
    // height becomes 228, which leaves a 7-unit margin.
    t.cy = top + 73;
    return t;
}

// With cx 170, Buttons puts Accept at 25 and Cancel at 95. The buttons at 49 end at 63, 7 units
// above the 70 height.
plat::DialogTemplate TraceAvgDialogTemplate() {
    plat::DialogTemplate t = Base("TraceAvgDialog", L"Trace Averaging", 170, 70);
    t.items.push_back({ItemKind::CheckBox, kTraceAvgDlgOn, L"Trace averaging on", 10, 9, 120, 10});
    IntegerRow(t, L"Number of averages", 10, 26, 70, kTraceAvgDlgNumAverages);
    Buttons(t, kTraceAvgDlgAccept, kTraceAvgDlgCancel, 49);
    return t;
}

}  // namespace cwspectrumdlg
