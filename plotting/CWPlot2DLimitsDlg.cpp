/*
 * Builds and runs the axes limits dialog. MakeTemplate lays out the y part, then the x part when
 * wanted, then the buttons. OnInitDialog fills the fields from the public members. Edits and radio
 * clicks arrive through OnCommand and WindowProc and set xManualChecked and yManualChecked. Accept
 * checks the typed numbers, writes them back to the public members and ends the dialog, so the
 * caller sets the members before running it and reads them afterwards.
 */
#include "plotting/CWPlot2DLimitsDlg.h"

#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

#include "core/CKScalar.h"
#include "platform/Display.h"
#include "platform/Messages.h"
#include "plotting/CWPlotCommandIds.h"
#include "plotting/CWSpectrumDlgFields.h"

namespace {

using plat::DialogItem;
using plat::ItemKind;

// Labels that the code never addresses again share this id.
constexpr int kStaticId = -1;

// Each part has a title row at top, a value row at top + 12 and its radio row at top + 30, all in
// dialog units. The first radio is marked with kItemGroup.
void AddAxisPart(std::vector<DialogItem>& items, int top, bool xAxis) {
    if (xAxis) {
        items.push_back({ItemKind::Static, kLimitsXTitle, L"", 7, top, 186, 9});
        items.push_back({ItemKind::Static, kStaticId, L"Min", 7, top + 14, 24, 9});
        items.push_back({ItemKind::Edit, kLimitsXMin, L"", 32, top + 12, 60, 13, plat::kItemBorder});
        items.push_back({ItemKind::Static, kStaticId, L"Max", 100, top + 14, 24, 9});
        items.push_back({ItemKind::Edit, kLimitsXMax, L"", 126, top + 12, 60, 13, plat::kItemBorder});
        items.push_back(
            {ItemKind::RadioButton, kLimitsXAuto, L"Auto Scale", 32, top + 30, 60, 10, plat::kItemGroup});
        items.push_back({ItemKind::RadioButton, kLimitsXManual, L"Manual Scale", 100, top + 30, 70, 10});
        return;
    }
    // The y part puts Max on the left and its lower value on the right, where Min and /Div
    // overlap.
    items.push_back({ItemKind::Static, kLimitsYTitle, L"", 7, top, 186, 9});
    items.push_back({ItemKind::Static, kStaticId, L"Max", 7, top + 14, 24, 9});
    items.push_back({ItemKind::Edit, kLimitsYMax, L"", 32, top + 12, 60, 13, plat::kItemBorder});
    // "Min" and "/Div" share their place: the dialog shows one of the two.
    items.push_back({ItemKind::Static, kLimitsMinLabel, L"Min", 100, top + 14, 24, 9});
    items.push_back({ItemKind::Edit, kLimitsYMin, L"", 126, top + 12, 60, 13, plat::kItemBorder});
    items.push_back({ItemKind::Static, kLimitsPerDivLabel, L"/Div", 100, top + 14, 24, 9});
    items.push_back({ItemKind::Edit, kLimitsYPerDiv, L"", 126, top + 12, 60, 13, plat::kItemBorder});
    items.push_back(
        {ItemKind::RadioButton, kLimitsYAuto, L"Auto Scale", 32, top + 30, 60, 10, plat::kItemGroup});
    items.push_back({ItemKind::RadioButton, kLimitsYManual, L"Manual Scale", 100, top + 30, 70, 10});
}

std::wstring FormatValue(double value) {
    wchar_t buffer[64];
    // Six decimals, so 0.5 shows as "0.500000" and values below 5e-7 in size show as zero.
    std::swprintf(buffer, 64, L"%.6lf", value);
    return buffer;
}

}  // namespace

plat::DialogTemplate CWPlot2DLimitsDlg::MakeTemplate(bool withX) {
    plat::DialogTemplate t;
    t.name = withX ? "AxesLimitsDialog" : "AxesVertLimitsDialog";
    t.caption = withX ? L"Axes Limits" : L"Y Axis Limits";
    t.fontName = L"MS Shell Dlg";
    t.pointSize = 8;
    t.topMost = false;
    // Each axis part takes 48 units, and the buttons sit at the final top. With x: 7, 55, then
    // buttons at 103 and cy 124. Without x: 7, then buttons at 55 and cy 76.
    int top = 7;
    AddAxisPart(t.items, top, false);
    if (withX) {
        top += 48;
        AddAxisPart(t.items, top, true);
    }
    top += 48;
    t.items.push_back({ItemKind::DefaultButton, kLimitsAccept, L"Accept", 40, top, 50, 14});
    t.items.push_back({ItemKind::Button, kLimitsCancel, L"Cancel", 110, top, 50, 14});
    t.cx = 200;
    t.cy = top + 21;
    return t;
}

CWPlot2DLimitsDlg::CWPlot2DLimitsDlg() : CWPlot2DLimitsDlg(true) {}

CWPlot2DLimitsDlg::CWPlot2DLimitsDlg(bool withX) : plat::Dialog(MakeTemplate(withX)), withX(withX) {}

bool CWPlot2DLimitsDlg::ReadNumber(const std::wstring& text, double* value) {
    double read = 0.0;
    // Infinities and not-a-number are refused like text, and *value is written only on success.
    if (!ReadTypedNumber(text, &read) || !std::isfinite(read))
        return false;
    *value = read;
    return true;
}

void CWPlot2DLimitsDlg::CheckRadio(int id, bool checked) {
    // When no display exists or the window is not open, nothing is checked, but SelectScale has
    // still recorded the flag.
    if (plat::Display* display = plat::Display::Get(); display && IsOpen())
        display->SetItemCheck(GetHwnd(), id, checked ? 1 : 0);
}

void CWPlot2DLimitsDlg::SelectScale(bool xAxis, bool manual) {
    (xAxis ? xManualChecked : yManualChecked) = manual;
    CheckRadio(xAxis ? kLimitsXAuto : kLimitsYAuto, !manual);
    CheckRadio(xAxis ? kLimitsXManual : kLimitsYManual, manual);
}

void CWPlot2DLimitsDlg::OnInitDialog() {
    initialising = true;
    // Texts before checks: writing a field counts as an edit, which would select its manual scale.
    SetItemText(kLimitsYMax, FormatValue(yMax));
    // Type 0 fills the minimum field and any other type fills the per-division field. The unused
    // field and its label are hidden below.
    SetItemText(type == 0 ? kLimitsYMin : kLimitsYPerDiv, FormatValue(yLow));
    SetItemText(kLimitsYTitle, yLabel);
    if (withX) {
        SetItemText(kLimitsXMin, FormatValue(xMin));
        SetItemText(kLimitsXMax, FormatValue(xMax));
        SetItemText(kLimitsXTitle, xLabel);
        SelectScale(true, !xAuto);
    }
    SelectScale(false, !yAuto);
    if (plat::Display* display = plat::Display::Get(); display && IsOpen()) {
        display->ShowItem(GetHwnd(), type == 0 ? kLimitsYPerDiv : kLimitsYMin, false);
        display->ShowItem(GetHwnd(), type == 0 ? kLimitsPerDivLabel : kLimitsMinLabel, false);
    }
    initialising = false;
}

void CWPlot2DLimitsDlg::OnFieldEdited(int id) {
    if (initialising)
        return;
    if (id == kLimitsYMax || id == kLimitsYMin || id == kLimitsYPerDiv)
        SelectScale(false, true);
    else if (withX && (id == kLimitsXMax || id == kLimitsXMin))
        SelectScale(true, true);
}

void CWPlot2DLimitsDlg::OnCommand(int id, int notifyCode) {
    // A text change in any edit field picks that field's manual scale.
    if (notifyCode == plat::EN_CHANGE) {
        OnFieldEdited(id);
        return;
    }
    switch (id) {
        case kLimitsAccept:
            Accept();
            break;
        case kLimitsCancel:
            EndDialog(0);
            break;
        case kLimitsYAuto:
        case kLimitsYManual:
            // A click records which radio of the pair is now chosen.
            yManualChecked = id == kLimitsYManual;
            break;
        case kLimitsXAuto:
        case kLimitsXManual:
            xManualChecked = id == kLimitsXManual;
            break;
        default:
            plat::Dialog::OnCommand(id, notifyCode);
            break;
    }
}

plat::LRESULT CWPlot2DLimitsDlg::WindowProc(const plat::Msg& msg) {
    // The base handles the message first, and the flags are updated after it.
    plat::LRESULT result = plat::Dialog::WindowProc(msg);
    // The user's own changes: a typed text and a radio button's check.
    if (msg.message == plat::kWmControlText) {
        OnFieldEdited(static_cast<int>(msg.wParam));
    } else if (msg.message == plat::kWmControlValue && msg.lParam == 1) {
        int id = static_cast<int>(msg.wParam);
        if (id == kLimitsYAuto || id == kLimitsYManual)
            yManualChecked = id == kLimitsYManual;
        else if (id == kLimitsXAuto || id == kLimitsXManual)
            xManualChecked = id == kLimitsXManual;
    }
    return result;
}

bool CWPlot2DLimitsDlg::RefuseTextAfterNumber() {
    std::vector<cwspectrumdlg::Field> fields;
    if (withX)
        fields = {{kLimitsXMin, "x axis minimum"}, {kLimitsXMax, "x axis maximum"}};
    fields.push_back({kLimitsYMax, "y axis maximum"});
    fields.push_back(type == 0 ? cwspectrumdlg::Field{kLimitsYMin, "y axis minimum"}
                               : cwspectrumdlg::Field{kLimitsYPerDiv, "y axis per division"});
    return cwspectrumdlg::RefuseTextAfterNumber(*this, fields);
}

void CWPlot2DLimitsDlg::Accept() {
    if (RefuseTextAfterNumber())
        return;
    if (withX) {
        // Both values start at the current limits, so an unreadable field keeps its old value. The
        // pair is taken only as a whole: min 10 and max 5 keep both old limits.
        double newMin = xMin, newMax = xMax;
        ReadNumber(GetItemText(kLimitsXMin), &newMin);
        ReadNumber(GetItemText(kLimitsXMax), &newMax);
        if (newMax > newMin) {
            xMin = newMin;
            xMax = newMax;
        }
        // The auto or manual choice is applied even when the typed limits were refused.
        xAuto = !xManualChecked;
    }
    // The y pair is refused as the x pair is: a maximum at or below the minimum, or a negative step,
    // would invert or collapse the axis.
    double newMax = yMax, newLow = yLow;
    ReadNumber(GetItemText(kLimitsYMax), &newMax);
    ReadNumber(GetItemText(type == 0 ? kLimitsYMin : kLimitsYPerDiv), &newLow);
    // Type 0 needs max above min. Other types check only that the step is not negative, so max is
    // taken as typed; a step of -5 keeps both old values.
    if (type == 0 ? newMax > newLow : newLow >= 0.0) {
        yMax = newMax;
        yLow = newLow;
    }
    yAuto = !yManualChecked;
    EndDialog(plat::IDOK);
}
