// The fields of the spectrum dialogs: a frequency as a number in its units button's unit, and integers;
// the refusal of a unit typed after a number, which the axis limits dialogs share.
#pragma once

#include <vector>

class CWUnitsButton;
namespace plat {
class Dialog;
}

namespace cwspectrumdlg {

// The button picks the unit that suits the value; the edit shows "%.3lf" of the value in that unit.
void ShowFrequency(plat::Dialog& dialog, int editId, CWUnitsButton& units, double hz);
// The edit's number (ReadTypedNumber) times the button's multiplier; false, with the value unchanged, for a
// text that holds no number or anything but blanks after it: a unit typed after the number ("2.45 GHz" with
// the button on MHz) would otherwise be read in the button's unit.
bool ReadFrequency(const plat::Dialog& dialog, int editId, const CWUnitsButton& units, double* hz);
void ShowInteger(plat::Dialog& dialog, int editId, int value);
// The text's number as an int (ReadTypedInt: toward zero, saturating beyond the int's range); false, with
// the value unchanged, for a text that holds no number or anything but blanks after it.
bool ReadInteger(const plat::Dialog& dialog, int editId, int* value);
// A field that Accept reads, with the name its refusal gives it (its label, in lower case).
struct Field {
    int editId;
    const char* name;
};
// A number with other text after it ("2.45 GHz" with the button on MHz, "801 points") is a unit typed by
// mistake: read as the number alone it would be taken in the button's unit, and taken for no number it
// would quietly keep the old value. So the first such field among those Accept reads refuses the whole
// Accept with a message owned by the dialog, and true tells the caller to apply nothing and stay open. A
// field that holds no number at all is not refused here: it keeps its value, as the dialogs always did.
bool RefuseTextAfterNumber(plat::Dialog& dialog, const std::vector<Field>& fields);
// Checks or clears a check box.
void Check(plat::Dialog& dialog, int id, bool checked);

}  // namespace cwspectrumdlg
