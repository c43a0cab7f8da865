#include "app/CKWindowTiling.h"

namespace {

// The places that fill the grid's cells: every one but the scrolling range's, which has columns of its own.
bool InGrid(int window) {
    return window != CKWindowTiling::kScrlRadarRange;
}

}  // namespace

std::vector<CKWindowTiling::Placement> CKWindowTiling::Tile(const Visibility& visible, const RECT& area) {
    std::vector<Placement> placements;
    int n = 0;
    for (int w = 0; w < kWindowCount; ++w)
        n += InGrid(w) && visible[w] ? 1 : 0;
    if (n == 0)
        return placements;
    const int columns = n <= 2 ? 1 : n <= 4 ? 2 : n <= 6 ? 3 : 4;
    const int rows = (n + columns - 1) / columns;
    const bool scrolling = visible[kScrlRadarRange];
    const int k = scrolling ? columns + 2 : columns;
    const int w = (area.right - area.left) / k;
    const int h = (area.bottom - area.top) / rows;
    int next = 0;  // the first place not yet considered for a cell
    for (int j = 0; j < k; ++j) {
        const int left = area.left + j * w;
        if (scrolling && j == k - 2) {
            placements.push_back(
                {kScrlRadarRange, RECT{left + 1, area.top + 1, left + 2 * w - 1, area.bottom - 1}});
            continue;
        }
        if (scrolling && j == k - 1)
            continue;  // covered by "Scrolling Radar Range"
        for (int i = 0; i < rows; ++i) {
            while (next < kWindowCount && !(InGrid(next) && visible[next]))
                ++next;
            if (next >= kWindowCount)
                break;  // the remaining cells stay empty
            const int top = area.top + i * h;
            placements.push_back({next, RECT{left + 1, top + 1, left + w - 1, top + h - 1}});
            ++next;
        }
    }
    return placements;
}
