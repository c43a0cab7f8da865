/*
 * Derives client rectangles from a window rectangle and the fixed part sizes alone. FreeClientRect
 * starts from ClientRect and trims the toolbar and the status bar, clamping so that no edge
 * crosses its opposite.
 */
#include "platform/FrameMetrics.h"

#include <algorithm>

namespace plat {

RECT FrameMetrics::ClientRect(const RECT& window, const FrameLayout& layout) {
    int width = RectWidth(window);
    int height = RectHeight(window);
    // A child window of 200 x 150 gives a client of 192 x 120 (4-pixel borders, 22-pixel caption);
    // a top-level window with a menu loses only 22 pixels of height.
    if (layout.child) {
        width -= 2 * kBorder;
        height -= kCaption + 2 * kBorder;
    } else if (layout.menu) {
        height -= kMenuBar;
    }
    return RECT{0, 0, std::max(width, 0), std::max(height, 0)};
}

RECT FrameMetrics::FreeClientRect(const RECT& window, const FrameLayout& layout) {
    RECT free = ClientRect(window, layout);
    if (layout.toolbar) {
        if (layout.child)
            free.left = std::min(free.left + kToolbarThickness, free.right);
        else
            free.top = std::min(free.top + kToolbarThickness, free.bottom);
    }
    if (layout.statusBar)
        free.bottom = std::max(free.bottom - kStatusBar, free.top);
    return free;
}

int FrameMetrics::LeftToolbarWidth(const FrameLayout& layout) {
    return layout.child && layout.toolbar ? kToolbarThickness : 0;
}

}  // namespace plat
