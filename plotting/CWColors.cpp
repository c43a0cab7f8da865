/*
 * Maps a colour index to its fixed COLORREF or QColor. GetQColor goes through GetRGBColor, so both
 * refuse the same indices, and each adds its own name to the error's call stack before rethrowing.
 */
#include "plotting/CWColors.h"

#include "core/CKError.h"

namespace {

// Entries follow the order of CWColorIndex, so an index is its position here; the array is sized
// by kNumColors.
const COLORREF kColorTable[kNumColors] = {
    MakeColorRef(0, 0, 0),     MakeColorRef(255, 255, 255), MakeColorRef(128, 128, 128),
    MakeColorRef(255, 0, 0),   MakeColorRef(0, 160, 50),    MakeColorRef(0, 0, 255),
    MakeColorRef(48, 48, 128), MakeColorRef(70, 80, 255),   MakeColorRef(120, 140, 255),
    MakeColorRef(255, 255, 0), MakeColorRef(196, 196, 196), MakeColorRef(96, 96, 96),
    MakeColorRef(100, 100, 0), MakeColorRef(64, 64, 64),    MakeColorRef(48, 128, 48),
    MakeColorRef(36, 96, 36),  MakeColorRef(254, 100, 0),   MakeColorRef(127, 50, 0),
};

}  // namespace

COLORREF CWColors::GetRGBColor(int index) {
    try {
        if (!IsValidIndex(index)) {
            throw new CKError("Invalid color.");
        }
        return kColorTable[index];
    } catch (CKError* e) {
        e->AddToCallStack("CWColors::GetRGBColor");
        // Rethrows the same heap-allocated CKError, so an outer catch sees this name added to its
        // stack.
        throw;
    }
}

QColor CWColors::GetQColor(int index) {
    try {
        COLORREF c = GetRGBColor(index);
        return QColor(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c));
    } catch (CKError* e) {
        e->AddToCallStack("CWColors::GetQColor");
        throw;
    }
}
