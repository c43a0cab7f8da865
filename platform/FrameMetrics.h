// The fixed sizes of a frame's parts, shared by every display server so that an owner knows its client
// area from the window rectangle alone (before the first show, and without asking the GUI): a child
// frame has a sizing border on each side and a caption; a top-level frame's rectangle is its area
// inside the window manager's decorations, with the menu bar at the top. Toolbars are docked at the top
// of a top-level frame and at the left of a child; the status bar lies along the bottom.
#pragma once

#include "platform/Rect.h"

namespace plat {

struct FrameLayout {
    bool child = true;
    bool menu = false;  // top-level frames only
    bool toolbar = false;
    bool statusBar = false;
};

struct FrameMetrics {
    static constexpr int kBorder = 4;             // a child frame's sizing border, each side
    static constexpr int kCaption = 22;           // a child frame's caption
    static constexpr int kMenuBar = 22;           // a top-level frame's menu bar
    static constexpr int kToolbarButton = 24;     // buttons are square
    static constexpr int kToolbarThickness = 30;  // a docked toolbar across its buttons: 24 + margins
    static constexpr int kStatusBar = 22;

    // The client rectangle in client coordinates, (0, 0, width, height); never negative.
    static RECT ClientRect(const RECT& window, const FrameLayout& layout);
    // The client less the docked toolbar and the status bar, in client coordinates.
    static RECT FreeClientRect(const RECT& window, const FrameLayout& layout);
    // The width of a toolbar docked at the left edge (a child's), 0 when hidden or docked elsewhere.
    static int LeftToolbarWidth(const FrameLayout& layout);
};

}  // namespace plat
