/*
 * Builds and runs the colour scale dialog of the scrolling range image. MakeTemplate lays out two
 * edits with their labels and two buttons, and OnShowWindow fills the edits from colorScaleMin and
 * colorScaleMax with two decimals. Accept passes both texts through CheckValues, which reads each
 * with ReadValue. Only a pair that passes is copied into the public fields before the dialog ends
 * with IDOK; otherwise the refusal text is shown and nothing changes.
 */
#include "plotting/CWScrlRadarRangeDlg.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

#include "core/CKError.h"
#include "core/CKScalar.h"
#include "platform/Messages.h"
#include "ui/CKMessage.h"

namespace {

using plat::DialogItem;
using plat::ItemKind;

// The labels and the group box are never addressed by id in this dialog, so they all share this
// one.
constexpr int kStaticId = -1;

std::wstring FormatValue(float value) {
    wchar_t buffer[64];
    // Two decimals: -70 shows as "-70.00", and a value with more digits is shown rounded, so an
    // untouched edit gives back the rounded value on Accept.
    std::swprintf(buffer, 64, L"%.2f", static_cast<double>(value));
    return buffer;
}

}  // namespace

plat::DialogTemplate CWScrlRadarRangeDlg::MakeTemplate() {
    plat::DialogTemplate t;
    t.name = "RadarRangeDialog";
    t.caption = L"Radar Range Settings";
    t.fontName = L"MS Shell Dlg";
    t.pointSize = 8;
    t.topMost = false;
    t.items.push_back({ItemKind::GroupBox, kStaticId, L"Power Scale", 7, 7, 130, 50});
    t.items.push_back({ItemKind::Static, kStaticId, L"Max", 15, 21, 20, 9});
    t.items.push_back({ItemKind::Edit, kScrlRangeDlgMax, L"", 38, 19, 60, 13, plat::kItemBorder});
    t.items.push_back({ItemKind::Static, kStaticId, L"dB", 104, 21, 20, 9});
    t.items.push_back({ItemKind::Static, kStaticId, L"Min", 15, 39, 20, 9});
    t.items.push_back({ItemKind::Edit, kScrlRangeDlgMin, L"", 38, 37, 60, 13, plat::kItemBorder});
    t.items.push_back({ItemKind::Static, kStaticId, L"dB", 104, 39, 20, 9});
    t.items.push_back({ItemKind::DefaultButton, kScrlRangeDlgAccept, L"Accept", 15, 64, 50, 14});
    t.items.push_back({ItemKind::Button, kScrlRangeDlgCancel, L"Cancel", 80, 64, 50, 14});
    t.cx = 144;
    t.cy = 85;
    return t;
}

CWScrlRadarRangeDlg::CWScrlRadarRangeDlg() : plat::Dialog(MakeTemplate()) {}

bool CWScrlRadarRangeDlg::ReadValue(const std::wstring& text, float* value) {
    if (text.size() > 32)
        return false;
    double read = 0.0;
    if (!ReadTypedNumber(text, &read))
        return false;
    // Beyond the float's range the value becomes infinite, which "%f" refused too.
    const float narrowed = static_cast<float>(read);
    if (!std::isfinite(narrowed))
        return false;
    *value = narrowed;
    return true;
}

std::string CWScrlRadarRangeDlg::CheckValues(const std::wstring& minText, const std::wstring& maxText,
                                             float* min, float* max) {
    if (!ReadValue(minText, min))
        return "Invalid minimum colorscale value.\nPlease enter a valid value, or press Cancel.";
    if (!ReadValue(maxText, max))
        return "Invalid maximum solorscale value.\nPlease enter a valid value, or press Cancel.";
    // Equal limits, such as -10 and -10, are refused as well as a reversed pair.
    if (!(*min < *max))
        return "The minimum colorscale value must be below the maximum.\nPlease enter a valid value, or "
               "press "
               "Cancel.";
    return {};
}

void CWScrlRadarRangeDlg::OnShowWindow(bool show) {
    if (!show)
        return;
    try {
        SetItemText(kScrlRangeDlgMin, FormatValue(colorScaleMin));
        SetItemText(kScrlRangeDlgMax, FormatValue(colorScaleMax));
    } catch (CKError* e) {
        e->AddToCallStack("CWScrlRadarRangeDlg::OnShowWindow");
        CKError::ShowError(e);
    }
}

void CWScrlRadarRangeDlg::OnCommand(int id, int notifyCode) {
    // Only the control id is matched, so any notification from Accept or Cancel acts; every other
    // id goes to the base dialog.
    switch (id) {
        case kScrlRangeDlgAccept:
            Accept();
            break;
        case kScrlRangeDlgCancel:
            EndDialog(0);
            break;
        default:
            plat::Dialog::OnCommand(id, notifyCode);
            break;
    }
}

void CWScrlRadarRangeDlg::Accept() {
    // Locals receive the parsed values so a refused pair leaves the public fields untouched, even
    // when CheckValues has already written min before refusing max.
    float min = 0.0f, max = 0.0f;
    std::string refusal =
        CheckValues(GetItemText(kScrlRangeDlgMin), GetItemText(kScrlRangeDlgMax), &min, &max);
    if (!refusal.empty()) {
        // The dialog stays open after the message, so the user can correct the text or press
        // Cancel.
        CKMessage(kSeverityInformation, refusal.c_str()).Show(GetHwnd());
        return;
    }
    colorScaleMin = min;
    colorScaleMax = max;
    EndDialog(plat::IDOK);
}
