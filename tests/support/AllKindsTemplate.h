// A dialog with a control of every kind the template format knows, for the tests of both display
// servers and of the owner's mirror.
#pragma once

#include "platform/DialogTemplate.h"

namespace test {

// Control ids of the template, one per kind (two groups of radio buttons).
enum AllKindsId {
    kAllLabel = 100,
    kAllCentred = 101,
    kAllEdit = 102,
    kAllButton = 103,
    kAllCheck = 104,
    kAllRadioA1 = 105,  // first group
    kAllRadioA2 = 106,
    kAllRadioB1 = 107,  // second group
    kAllRadioB2 = 108,
    kAllList = 109,
    kAllCombo = 110,  // editable
    kAllDropList = 111,
    kAllGroupBox = 112,
    kAllAddress = 113,
    kAllUnits = 114,
    kAllIcon = 115,
    kAllReadOnlyEdit = 116,
    kAllUnitsValue = 117,  // the number beside the units button
};

// "AllKindsDialog": OK (the default button, IDOK) and Cancel (IDCANCEL) besides the ids above.
const plat::DialogTemplate& AllKindsTemplate();

// The 32 x 32 picture of the icon control: a black square frame around a red disc on white.
plat::Xpm AllKindsIcon();

}  // namespace test
