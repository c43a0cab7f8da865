/*
 * Builds the shared test dialog as one function-local static template with a control of each kind
 * the template format has, plus the XPM picture for its icon control. The template is built on the
 * first call to AllKindsTemplate, and every later call returns the same object, so callers may
 * keep the reference. The icon control carries the same kIcon array that AllKindsIcon returns, so
 * the picture a test reads back can be compared with AllKindsIcon() by pointer.
 */
#include "tests/support/AllKindsTemplate.h"

#include "platform/Messages.h"

namespace test {

namespace {
// XPM data in the usual layout. The header gives 32 x 32 pixels, 3 colours and one character per
// pixel, then come the three colour lines, then 32 rows of 32 characters. The array has static
// storage, so the pointer handed out below and the one in the template stay valid for the whole
// program.
const char* const kIcon[] = {
    "32 32 3 1",
    "# c #000000",
    "r c #FF0000",
    ". c #FFFFFF",
    "################################",
    "#..............................#",
    "#..............................#",
    "#..............................#",
    "#..............................#",
    "#..............................#",
    "#............rrrrrr............#",
    "#..........rrrrrrrrrr..........#",
    "#........rrrrrrrrrrrrrr........#",
    "#.......rrrrrrrrrrrrrrrr.......#",
    "#.......rrrrrrrrrrrrrrrr.......#",
    "#......rrrrrrrrrrrrrrrrrr......#",
    "#......rrrrrrrrrrrrrrrrrr......#",
    "#.....rrrrrrrrrrrrrrrrrrrr.....#",
    "#.....rrrrrrrrrrrrrrrrrrrr.....#",
    "#.....rrrrrrrrrrrrrrrrrrrr.....#",
    "#.....rrrrrrrrrrrrrrrrrrrr.....#",
    "#.....rrrrrrrrrrrrrrrrrrrr.....#",
    "#.....rrrrrrrrrrrrrrrrrrrr.....#",
    "#......rrrrrrrrrrrrrrrrrr......#",
    "#......rrrrrrrrrrrrrrrrrr......#",
    "#.......rrrrrrrrrrrrrrrr.......#",
    "#.......rrrrrrrrrrrrrrrr.......#",
    "#........rrrrrrrrrrrrrr........#",
    "#..........rrrrrrrrrr..........#",
    "#............rrrrrr............#",
    "#..............................#",
    "#..............................#",
    "#..............................#",
    "#..............................#",
    "#..............................#",
    "################################",
};
}  // namespace

// Returns the array itself, the same pointer the icon control in the template carries.
plat::Xpm AllKindsIcon() {
    return kIcon;
}

const plat::DialogTemplate& AllKindsTemplate() {
    using plat::ItemKind;
    // The fields are name, caption, width 260, height 200, font face and size, then a flag and the
    // items. Each item is kind, id, text, x, y, cx, cy, with optional style bits and, for the
    // icon, its picture. kItemGroup on A1 and on B1 starts each of the two radio groups the header
    // names, and A2 and B2 follow their group in item order. The units value edit ends at x 130,
    // just left of the units button at 135.
    static const plat::DialogTemplate kTemplate{
        "AllKindsDialog",
        L"All Kinds",
        260,
        200,
        L"MS Shell Dlg",
        8,
        false,
        {
            {ItemKind::Static, kAllLabel, L"Name:", 7, 7, 40, 8},
            {ItemKind::Edit, kAllEdit, L"first", 50, 5, 100, 12, plat::kItemBorder},
            {ItemKind::Edit, kAllReadOnlyEdit, L"fixed", 155, 5, 50, 12,
             plat::kItemBorder | plat::kItemReadOnly},
            {ItemKind::Static, kAllCentred, L"Centred & Co", 7, 22, 140, 8, plat::kItemCenter},
            {ItemKind::CheckBox, kAllCheck, L"Loud", 7, 34, 60, 10},
            {ItemKind::GroupBox, kAllGroupBox, L"Groups", 5, 46, 140, 48},
            {ItemKind::RadioButton, kAllRadioA1, L"A1", 10, 56, 40, 10, plat::kItemGroup},
            {ItemKind::RadioButton, kAllRadioA2, L"A2", 10, 68, 40, 10},
            {ItemKind::RadioButton, kAllRadioB1, L"B1", 70, 56, 40, 10, plat::kItemGroup},
            {ItemKind::RadioButton, kAllRadioB2, L"B2", 70, 68, 40, 10},
            {ItemKind::ListBox, kAllList, L"", 5, 98, 80, 40, plat::kItemBorder | plat::kItemVScroll},
            {ItemKind::ComboBox, kAllCombo, L"", 90, 98, 70, 60, plat::kItemVScroll},
            {ItemKind::DropList, kAllDropList, L"", 165, 98, 70, 60, plat::kItemVScroll},
            {ItemKind::IPAddress, kAllAddress, L"", 90, 116, 100, 12},
            {ItemKind::Edit, kAllUnitsValue, L"1.5", 90, 134, 40, 12, plat::kItemBorder},
            {ItemKind::UnitsButton, kAllUnits, L"", 135, 134, 30, 12},
            {ItemKind::Icon, kAllIcon, L"", 210, 30, 21, 20, 0, kIcon},
            {ItemKind::Button, kAllButton, L"Apply", 150, 180, 50, 14},
            {ItemKind::DefaultButton, plat::IDOK, L"OK", 205, 160, 50, 14},
            {ItemKind::Button, plat::IDCANCEL, L"Cancel", 205, 180, 50, 14},
        }};
    return kTemplate;
}

}  // namespace test
