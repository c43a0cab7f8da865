// The pictures of the toolbar buttons and the application icon, drawn for this program as XPM data
// (readable without Qt). Toolbar pictures are 16 x 16 pixels, the application icon 32 x 32.
#pragma once

#include "platform/DialogTemplate.h"

namespace res {

extern const plat::Xpm kIconApplication;  // 102: a radar screen with its sweep and an echo

// Toolbar buttons.
extern const plat::Xpm kIconLocationTool;          // a cross-hair
extern const plat::Xpm kIconValueTool;             // the location tool's cross-hair
extern const plat::Xpm kIconVertZoomTool;          // a magnifier with a vertical double arrow
extern const plat::Xpm kIconHorzZoomTool;          // a magnifier with a horizontal double arrow
extern const plat::Xpm kIconBoxZoomTool;           // a magnifier with a box
extern const plat::Xpm kIconAxesLimits;            // axes with two limit lines
extern const plat::Xpm kIconLockVertScale;         // a lock beside a vertical double arrow
extern const plat::Xpm kIconLockHorzScale;         // a lock under a horizontal double arrow
extern const plat::Xpm kIconMarkerOnOff;           // a marker diamond on a peak
extern const plat::Xpm kIconPlaceMarker;           // an arrow setting a marker diamond on a peak
extern const plat::Xpm kIconAutoLimits;            // a box with arrows to the four corners
extern const plat::Xpm kIconStart;                 // a play triangle
extern const plat::Xpm kIconPause;                 // two bars
extern const plat::Xpm kIconStop;                  // a square
extern const plat::Xpm kIconArrangeWindows;        // three tiled windows
extern const plat::Xpm kIconSpectrumAnalyzerMode;  // a spectrum trace
extern const plat::Xpm kIconLFMMode;               // frequency ramps of a chirp

}  // namespace res
