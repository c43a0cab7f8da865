/*
 * Builds the spectrogram settings dialog from a template made in code and fills its lists when it
 * opens. Each time it is shown, it writes the public fields into the controls, each value scaled
 * to the unit its units button picks. Edits by the user clear the "Auto" box of their group.
 * Accept checks the texts group by group and writes them back to the same public fields, which the
 * caller sets before DoModal and reads after IDOK.
 */
#include "plotting/CWPlotSpgmDlg.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

#include "core/CKError.h"
#include "core/CKScalar.h"
#include "core/CKUnits.h"
#include "platform/Messages.h"
#include "ui/CKMessage.h"

namespace {

using plat::DialogItem;
using plat::ItemKind;

// Id shared by labels and group boxes, which are never addressed.
constexpr int kStaticId = -1;
// List entry to DSP window shape, in the same order as the four DSP list texts filled in
// OnInitDialog.
constexpr int kShapes[4] = {1, 6, 7, 8};

// The "%.*" formats take the precision first, so the decimals come from
// GetNumSignificantDecimals(value); output is cut to the 64-character buffer.
std::wstring FormatSignificant(const wchar_t* format, double value) {
    wchar_t buffer[64];
    std::swprintf(buffer, 64, format, GetNumSignificantDecimals(value), value);
    return buffer;
}

}  // namespace

plat::DialogTemplate CWPlotSpgmDlg::MakeTemplate() {
    plat::DialogTemplate t;
    t.name = "SpgmDialog";
    t.caption = L"Spectrogram Settings";
    t.fontName = L"MS Shell Dlg";
    t.pointSize = 8;
    t.topMost = false;
    auto& i = t.items;
    i.push_back({ItemKind::GroupBox, kStaticId, L"Time Range", 7, 7, 200, 34});
    i.push_back({ItemKind::Static, kStaticId, L"Desired range", 14, 21, 50, 9});
    i.push_back({ItemKind::Edit, kSpgmDlgTimeRange, L"", 66, 19, 60, 13, plat::kItemBorder});
    i.push_back({ItemKind::UnitsButton, kSpgmDlgTimeUnits, L"", 128, 19, 30, 13});
    i.push_back({ItemKind::CheckBox, kSpgmDlgAutoTime, L"Auto", 164, 21, 36, 10});
    i.push_back({ItemKind::GroupBox, kStaticId, L"Frequencies", 7, 45, 200, 52});
    i.push_back({ItemKind::Static, kStaticId, L"Start", 14, 59, 50, 9});
    i.push_back({ItemKind::Edit, kSpgmDlgStart, L"", 66, 57, 60, 13, plat::kItemBorder});
    i.push_back({ItemKind::UnitsButton, kSpgmDlgStartUnits, L"", 128, 57, 30, 13});
    i.push_back({ItemKind::Static, kStaticId, L"Stop", 14, 77, 50, 9});
    i.push_back({ItemKind::Edit, kSpgmDlgStop, L"", 66, 75, 60, 13, plat::kItemBorder});
    i.push_back({ItemKind::UnitsButton, kSpgmDlgStopUnits, L"", 128, 75, 30, 13});
    i.push_back({ItemKind::CheckBox, kSpgmDlgAutoFreq, L"Auto", 164, 66, 36, 10});
    i.push_back({ItemKind::Static, kStaticId, L"RBW", 14, 105, 50, 9});
    // The RBW control is an editable combo box rather than a drop list, so Accept reads its text
    // and accepts typed values as well as list entries.
    i.push_back({ItemKind::ComboBox, kSpgmDlgRBW, L"", 66, 103, 60, 120, plat::kItemVScroll});
    i.push_back({ItemKind::UnitsButton, kSpgmDlgRBWUnits, L"", 128, 103, 30, 13});
    i.push_back({ItemKind::CheckBox, kSpgmDlgAutoRBW, L"Auto", 164, 105, 36, 10});
    i.push_back({ItemKind::Static, kStaticId, L"DSP window", 14, 123, 50, 9});
    i.push_back({ItemKind::DropList, kSpgmDlgDSPWindow, L"", 66, 121, 134, 80, plat::kItemVScroll});
    i.push_back({ItemKind::GroupBox, kStaticId, L"Power Scale", 7, 141, 200, 34});
    i.push_back({ItemKind::Static, kStaticId, L"Max", 14, 155, 18, 9});
    i.push_back({ItemKind::Edit, kSpgmDlgMax, L"", 34, 153, 40, 13, plat::kItemBorder});
    i.push_back({ItemKind::Static, kStaticId, L"Min", 84, 155, 18, 9});
    i.push_back({ItemKind::Edit, kSpgmDlgMin, L"", 104, 153, 40, 13, plat::kItemBorder});
    i.push_back({ItemKind::Static, kStaticId, L"dBm", 150, 155, 20, 9});
    i.push_back({ItemKind::Static, kStaticId, L"Colors", 14, 183, 50, 9});
    i.push_back({ItemKind::DropList, kSpgmDlgColors, L"", 66, 181, 80, 60, plat::kItemVScroll});
    i.push_back({ItemKind::DefaultButton, kSpgmDlgAccept, L"Accept", 40, 202, 50, 14});
    i.push_back({ItemKind::Button, kSpgmDlgCancel, L"Cancel", 124, 202, 50, 14});
    t.cx = 214;
    t.cy = 223;
    return t;
}

CWPlotSpgmDlg::CWPlotSpgmDlg() : plat::Dialog(MakeTemplate()) {}

int CWPlotSpgmDlg::ShapeToEntry(int shape) {
    // Shapes 1, 6 and 8 map to entries 0, 1 and 3; shape 7 and every other shape map to entry 2.
    return shape == 1 ? 0 : (shape == 6 ? 1 : (shape == 8 ? 3 : 2));
}

int CWPlotSpgmDlg::EntryToShape(int entry, int current) {
    // An entry outside 0..3, such as -1 for no selection, keeps the current shape.
    return entry >= 0 && entry < 4 ? kShapes[entry] : current;
}

bool CWPlotSpgmDlg::ReadNumber(const std::wstring& text, double* value) {
    // Texts longer than 32 characters are refused before any parsing.
    if (text.size() > 32)
        return false;
    double read = 0.0;
    // Infinities and NaN are refused, so Accept never stores a non-finite value.
    if (!ReadTypedNumber(text, &read) || !std::isfinite(read))
        return false;
    *value = read;
    return true;
}

void CWPlotSpgmDlg::OnInitDialog() {
    // Binding each units button to its control lets GetUnitsMultiplier reflect the unit the user
    // picks.
    timeUnits.Attach(this, kSpgmDlgTimeUnits);
    startUnits.Attach(this, kSpgmDlgStartUnits);
    stopUnits.Attach(this, kSpgmDlgStopUnits);
    rbwUnits.Attach(this, kSpgmDlgRBWUnits);
    // These RBW numbers are in the RBW button's unit; Accept multiplies the text by that unit's
    // multiplier.
    SetListItems(kSpgmDlgRBW,
                 {L"0.01", L"0.02", L"0.04", L"0.05", L"0.08", L"0.1",  L"0.2",  L"0.4",  L"0.5",  L"0.8",
                  L"1",    L"2",    L"4",    L"5",    L"8",    L"10",   L"20",   L"40",   L"50",   L"80",
                  L"100",  L"200",  L"400",  L"500",  L"800",  L"1000", L"2000", L"4000", L"5000", L"8000"});
    SetListItems(kSpgmDlgDSPWindow, {L"Rectangular", L"Gaussian -50 dB sidelobes",
                                     L"Gaussian -70 dB sidelobes", L"Gaussian -100 dB sidelobes"});
    SetListItems(kSpgmDlgColors, {L"Rainbow", L"Grayscale"});
}

void CWPlotSpgmDlg::ShowValue(int edit, CWUnitsButton& units, double value) {
    // The button first picks a unit for the value and the text shows the value in that unit; for
    // example, with a multiplier of 1000, 25000 is shown as 25. A zero multiplier shows the raw
    // value.
    units.SetAutoUnits(value);
    const double multiplier = units.GetUnitsMultiplier();
    SetItemText(edit, FormatSignificant(L"%.*lf", multiplier != 0.0 ? value / multiplier : value));
}

void CWPlotSpgmDlg::OnShowWindow(bool show) {
    if (!show)
        return;
    // OnEdited returns at once while this is set, so the values written below do not count as user
    // edits.
    showing = true;
    try {
        // Texts before their boxes: writing a text counts as an edit, which clears the box.
        ShowValue(kSpgmDlgTimeRange, timeUnits, timeRange);
        SetCheck(kSpgmDlgAutoTime, autoTimeRange ? 1 : 0);
        ShowValue(kSpgmDlgStart, startUnits, startFreq);
        ShowValue(kSpgmDlgStop, stopUnits, stopFreq);
        SetCheck(kSpgmDlgAutoFreq, autoFreq ? 1 : 0);
        ShowValue(kSpgmDlgRBW, rbwUnits, rbw);
        SetCheck(kSpgmDlgAutoRBW, autoRBW ? 1 : 0);
        SetCurSel(kSpgmDlgDSPWindow, ShapeToEntry(dspWindow));
        SetItemText(kSpgmDlgMin, FormatSignificant(L"%.*f", powerScaleMin));
        SetItemText(kSpgmDlgMax, FormatSignificant(L"%.*f", powerScaleMax));
        // Only type 1 selects the second colour entry; any other type selects the first.
        SetCurSel(kSpgmDlgColors, colorMapType == 1 ? 1 : 0);
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotSpgmDlg::OnShowWindow");
        // The error is shown here and not rethrown, so showing is still reset below.
        CKError::ShowError(e);
    }
    showing = false;
}

void CWPlotSpgmDlg::OnEdited(int id) {
    if (showing)
        return;
    // Changing a units button counts as an edit of its group, the same as typing in the text.
    if (id == kSpgmDlgTimeRange || id == kSpgmDlgTimeUnits)
        SetCheck(kSpgmDlgAutoTime, 0);
    else if (id == kSpgmDlgStart || id == kSpgmDlgStop || id == kSpgmDlgStartUnits || id == kSpgmDlgStopUnits)
        SetCheck(kSpgmDlgAutoFreq, 0);
    else if (id == kSpgmDlgRBW || id == kSpgmDlgRBWUnits)
        SetCheck(kSpgmDlgAutoRBW, 0);
}

plat::LRESULT CWPlotSpgmDlg::WindowProc(const plat::Msg& msg) {
    // The base class handles the message first; for text or value changes, wParam carries the
    // control id.
    plat::LRESULT result = plat::Dialog::WindowProc(msg);
    if (msg.message == plat::kWmControlText || msg.message == plat::kWmControlValue)
        OnEdited(static_cast<int>(msg.wParam));
    return result;
}

void CWPlotSpgmDlg::OnCommand(int id, int notifyCode) {
    switch (id) {
        case kSpgmDlgAccept:
            Accept();
            break;
        case kSpgmDlgCancel:
            EndDialog(0);
            break;
        // Units buttons also clear their group's "Auto" box before the base class handles the
        // click.
        case kSpgmDlgTimeUnits:
        case kSpgmDlgStartUnits:
        case kSpgmDlgStopUnits:
        case kSpgmDlgRBWUnits:
            OnEdited(id);
            plat::Dialog::OnCommand(id, notifyCode);
            break;
        default:
            plat::Dialog::OnCommand(id, notifyCode);
            break;
    }
}

void CWPlotSpgmDlg::Refuse(const char* text) {
    CKMessage(kSeverityInformation, text).Show(GetHwnd());
}

void CWPlotSpgmDlg::Accept() {
    double value = 0.0;
    // Groups are read in order and stored as soon as they pass, so a refusal further down leaves
    // the earlier fields already updated while the dialog stays open.
    autoTimeRange = GetCheck(kSpgmDlgAutoTime) == 1;
    if (!autoTimeRange) {
        if (!ReadNumber(GetItemText(kSpgmDlgTimeRange), &value))
            return Refuse("Invalid time range.\nPlease enter a valid value, or press Cancel.");
        // For example, 100 with a multiplier of 1e-6 gives 1e-4 seconds.
        timeRange = value * timeUnits.GetUnitsMultiplier();
    }
    autoFreq = GetCheck(kSpgmDlgAutoFreq) == 1;
    if (!autoFreq) {
        if (!ReadNumber(GetItemText(kSpgmDlgStart), &value))
            return Refuse("Invalid start frequency.\nPlease enter a valid value, or press Cancel.");
        startFreq = value * startUnits.GetUnitsMultiplier();
        if (!ReadNumber(GetItemText(kSpgmDlgStop), &value))
            return Refuse("Invalid stop frequency.\nPlease enter a valid value, or press Cancel.");
        stopFreq = value * stopUnits.GetUnitsMultiplier();
        // Equal start and stop frequencies pass this check.
        if (stopFreq < startFreq)
            return Refuse(
                "Stop frequency is less than start frequency.\nPlease re-enter the values, or press Cancel.");
    }
    autoRBW = GetCheck(kSpgmDlgAutoRBW) == 1;
    if (!autoRBW) {
        if (!ReadNumber(GetItemText(kSpgmDlgRBW), &value))
            return Refuse("Invalid resolution bandwidth.\nPlease enter a valid value, or press Cancel.");
        rbw = value * rbwUnits.GetUnitsMultiplier();
    }
    // With no selection in the list, the current shape is kept.
    dspWindow = EntryToShape(GetCurSel(kSpgmDlgDSPWindow), dspWindow);
    double low = 0.0, high = 0.0;
    if (!ReadNumber(GetItemText(kSpgmDlgMin), &low))
        return Refuse("Invalid minimum power value.\nPlease enter a valid value, or press Cancel.");
    if (!ReadNumber(GetItemText(kSpgmDlgMax), &high))
        return Refuse("Invalid maximum power value.\nPlease enter a valid value, or press Cancel.");
    // The negated test also refuses equal values.
    if (!(low < high))
        return Refuse(
            "The minimum power value must be below the maximum.\nPlease enter a valid value, or press "
            "Cancel.");
    powerScaleMin = static_cast<float>(low);
    powerScaleMax = static_cast<float>(high);
    colorMapType = GetCurSel(kSpgmDlgColors) == 1 ? 1 : 0;
    // The only path that ends the dialog with IDOK.
    EndDialog(plat::IDOK);
}
