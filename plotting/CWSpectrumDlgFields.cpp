/*
 * Moves values between spectrum dialog edits and numbers. Frequencies pass through a units
 * button's multiplier, and integers pass as decimal text. A check refuses a number followed by
 * other text before any field is read. The read helpers write their output only on success.
 */
#include "plotting/CWSpectrumDlgFields.h"

#include <cmath>
#include <cwchar>
#include <string>

#include "core/CKScalar.h"
#include "platform/Dialog.h"
#include "ui/CKMessage.h"
#include "ui/CWUnitsButton.h"

namespace cwspectrumdlg {

void ShowFrequency(plat::Dialog& dialog, int editId, CWUnitsButton& units, double hz) {
    units.SetAutoUnits(hz);
    wchar_t buffer[64];
    // If the button settles on a multiplier of 1e6, 2450000 Hz shows as "2.450".
    std::swprintf(buffer, 64, L"%.3lf", hz / units.GetUnitsMultiplier());
    dialog.SetItemText(editId, buffer);
}

bool ReadFrequency(const plat::Dialog& dialog, int editId, const CWUnitsButton& units, double* hz) {
    double value = 0.0;
    if (!ReadTypedNumber(dialog.GetItemText(editId), &value) || !std::isfinite(value))
        return false;
    *hz = value * units.GetUnitsMultiplier();
    return true;
}

void ShowInteger(plat::Dialog& dialog, int editId, int value) {
    dialog.SetItemText(editId, std::to_wstring(value));
}

bool ReadInteger(const plat::Dialog& dialog, int editId, int* value) {
    int read = 0;
    if (!ReadTypedInt(dialog.GetItemText(editId), &read))
        return false;
    *value = read;
    return true;
}

bool RefuseTextAfterNumber(plat::Dialog& dialog, const std::vector<Field>& fields) {
    for (const Field& field : fields) {
        double value = 0.0;
        bool textAfter = false;
        // The parse result itself is ignored: only textAfter matters, so an empty or non-numeric
        // field passes this check.
        ReadTypedNumber(dialog.GetItemText(field.editId), &value, &textAfter);
        if (!textAfter)
            continue;
        const std::string text =
            "Invalid " + std::string(field.name) + " value.\nPlease enter a valid value, or press Cancel.";
        CKMessage(kSeverityInformation, text.c_str()).Show(dialog.GetHwnd());
        return true;
    }
    return false;
}

void Check(plat::Dialog& dialog, int id, bool checked) {
    dialog.SetCheck(id, checked ? 1 : 0);
}

}  // namespace cwspectrumdlg
