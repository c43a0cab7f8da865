// The Win32-style rectangle: right and bottom are exclusive.
#pragma once

#include <algorithm>

struct RECT {
    int left;
    int top;
    int right;
    int bottom;
};

inline int RectWidth(const RECT& r) {
    return r.right - r.left;
}
inline int RectHeight(const RECT& r) {
    return r.bottom - r.top;
}
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator!=(const RECT& a, const RECT& b) {
    return !(a == b);
}

namespace plat {

// A rectangle bounded by a window's limit: left and top raised to at least the limit's, width and
// height cut to at most the limit's. An empty limit bounds nothing. The display servers and any window
// that predicts where a move will land use this one rule, so that the prediction never disagrees with
// the server.
inline RECT LimitRect(const RECT& rect, const RECT& limit) {
    if (RectWidth(limit) <= 0 || RectHeight(limit) <= 0)
        return rect;
    const int width = std::min(RectWidth(rect), RectWidth(limit));
    const int height = std::min(RectHeight(rect), RectHeight(limit));
    const int left = std::max(rect.left, limit.left);
    const int top = std::max(rect.top, limit.top);
    return RECT{left, top, left + width, top + height};
}

}  // namespace plat
