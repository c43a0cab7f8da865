// The demonstration's first screen fitted to a screen: the main window over the screen's whole available
// area, and every display window where "Arrange Windows" would put it in such a main window. The
// demonstration's startup settings are made for the virtual screen it draws on without a display (1600 x
// 1000, no window manager); on a user's display they are fitted with these before the application first
// reads them, since the application applies a stored rectangle as it is.
#pragma once

#include <string>
#include <vector>

#include "platform/Rect.h"

namespace demoscreen {

// What the window manager adds around a top-level window on each side (title bar and borders); all 0
// without one.
struct FrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A settings key and the rectangle it is to hold.
struct FittedRect {
    std::wstring key;
    RECT rect;
};

// "MainWindow:Rect" (screen coordinates, the window manager's frame included) first, then each display
// window's "Window rect" (the main window's client coordinates), every window shown.
std::vector<FittedRect> FitToScreen(const RECT& available, const FrameMargins& margins);

// Replaces the settings file by one in which each line of a key given holds its rectangle instead; a key
// that the file lacks is added at its end, and every other line stays as it is. The file is replaced whole
// or not at all; raises the settings file's errors.
void WriteFitted(const std::wstring& path, const std::vector<FittedRect>& rects);

}  // namespace demoscreen
