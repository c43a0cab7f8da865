// The grid of "Arrange Windows" as a table of visibilities and areas.
#include "app/CKWindowTiling.h"

#include <gtest/gtest.h>

namespace {

using T = CKWindowTiling;

// One row of the table: a name printed when the row fails, the indices of the visible windows, the
// area to tile, and the placements Tile must return. The whole vector is compared, so both their
// order and their rectangles count.
struct Case {
    const char* name;
    std::vector<int> visible;
    RECT area;
    std::vector<T::Placement> expected;
};

}  // namespace

// How a failed comparison names a placement.
void PrintTo(const CKWindowTiling::Placement& p, std::ostream* os) {
    *os << p.window << ":" << p.rect.left << "," << p.rect.top << "," << p.rect.right << "," << p.rect.bottom;
}

// Every expected cell is inset by one pixel on each side. Take one window in 800 by 600: it gets
// {1, 1, 799, 599}. Two windows share one column of two 300-pixel rows: {1, 1, 799, 299} and {1,
// 301, 799, 599}.
TEST(CKWindowTiling, GridTable) {
    const RECT a800{0, 0, 800, 600};
    const Case cases[] = {
        {"nothing visible", {}, a800, {}},
        {"only the scrolling range does nothing", {T::kScrlRadarRange}, a800, {}},
        {"one window fills the area", {T::kResults}, a800, {{T::kResults, {1, 1, 799, 599}}}},
        {"two share one column",
         {T::kRcvrWaveform, T::kRadarRange},
         a800,
         {{T::kRcvrWaveform, {1, 1, 799, 299}}, {T::kRadarRange, {1, 301, 799, 599}}}},
        // Three windows fill the first column and the top of the second; the scrolling range spans the
        // third and fourth at full height.
        {"three and the scrolling range: 4 columns of 2 rows",
         {T::kXmtrWaveform, T::kRcvrSpectrum, T::kXmtrCorr, T::kScrlRadarRange},
         a800,
         {{T::kXmtrWaveform, {1, 1, 199, 299}},
          {T::kRcvrSpectrum, {1, 301, 199, 599}},
          {T::kXmtrCorr, {201, 1, 399, 299}},
          {T::kScrlRadarRange, {401, 1, 799, 599}}}},
        {"five: 3 by 2 with the last cell empty",
         {T::kXmtrWaveform, T::kRcvrWaveform, T::kRcvrSpectrum, T::kRcvrSpgm, T::kResults},
         RECT{0, 0, 900, 600},
         {{T::kXmtrWaveform, {1, 1, 299, 299}},
          {T::kRcvrWaveform, {1, 301, 299, 599}},
          {T::kRcvrSpectrum, {301, 1, 599, 299}},
          {T::kRcvrSpgm, {301, 301, 599, 599}},
          {T::kResults, {601, 1, 899, 299}}}},
        // 801 by 601 in cells of 400 by 300: the last column and row of pixels stay uncovered.
        {"801 by 601 with four",
         {T::kXmtrWaveform, T::kRcvrWaveform, T::kXmtrCorr, T::kRcvrCorr},
         RECT{0, 0, 801, 601},
         {{T::kXmtrWaveform, {1, 1, 399, 299}},
          {T::kRcvrWaveform, {1, 301, 399, 599}},
          {T::kXmtrCorr, {401, 1, 799, 299}},
          {T::kRcvrCorr, {401, 301, 799, 599}}}},
        {"an area below the toolbar keeps its offset",
         {T::kRadarRange},
         RECT{0, 30, 400, 330},
         {{T::kRadarRange, {1, 31, 399, 329}}}},
        {"all nine: 4 by 2 and the scrolling range in columns 5 and 6",
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         RECT{0, 0, 1200, 600},
         {{0, {1, 1, 199, 299}},
          {1, {1, 301, 199, 599}},
          {2, {201, 1, 399, 299}},
          {3, {201, 301, 399, 599}},
          {4, {401, 1, 599, 299}},
          {5, {401, 301, 599, 599}},
          {6, {601, 1, 799, 299}},
          {7, {601, 301, 799, 599}},
          {8, {801, 1, 1199, 599}}}},
    };
    // Each row sets only its listed windows in the visibility table and compares Tile's whole
    // result, in order, with the expected placements.
    for (const Case& c : cases) {
        // Value-initialised, so every window a row does not list is hidden.
        T::Visibility visible{};
        for (int w : c.visible)
            visible[w] = true;
        EXPECT_EQ(T::Tile(visible, c.area), c.expected) << c.name;
    }
}

// Whatever the places, every visible one gets exactly one rectangle inside the area, and no two overlap.
TEST(CKWindowTiling, EveryVisiblePlaceIsPlacedOnce) {
    // Wide enough for the nine-window layout of the table above: eight ordinary cells of 200 by
    // 300 and the scrolling range's 400 by 600.
    const RECT area{0, 0, 1200, 600};
    // A hidden value of -1 tiles all windows; each value from 0 hides that one window. That makes
    // kWindowCount + 1 layouts, one with each single window missing.
    for (int hidden = -1; hidden < T::kWindowCount; ++hidden) {
        T::Visibility visible{};
        visible.fill(true);
        if (hidden >= 0)
            visible[hidden] = false;
        const std::vector<T::Placement> placements = T::Tile(visible, area);
        std::vector<int> count(T::kWindowCount, 0);
        for (const T::Placement& p : placements) {
            // The index is checked before it indexes count. An out-of-range window ends the test
            // here rather than writing past the vector.
            ASSERT_GE(p.window, 0);
            ASSERT_LT(p.window, T::kWindowCount);
            ++count[p.window];
            // Strictly inside, as the one-pixel inset of every cell allows; a rectangle touching
            // the area's edge fails.
            EXPECT_TRUE(p.rect.left > area.left && p.rect.right < area.right && p.rect.top > area.top &&
                        p.rect.bottom < area.bottom)
                << p.window;
            // Every pair is checked both ways; a placement is skipped only against itself, by
            // address.
            for (const T::Placement& q : placements) {
                if (&q == &p)
                    continue;
                // Open-interval overlap: rectangles that only share an edge, such as one ending at
                // 299 and the next starting at 301, never count as overlapping.
                EXPECT_FALSE(p.rect.left < q.rect.right && q.rect.left < p.rect.right &&
                             p.rect.top < q.rect.bottom && q.rect.top < p.rect.bottom)
                    << p.window << " overlaps " << q.window;
            }
        }
        // A visible window must be placed exactly once, a hidden one never; a duplicate or a
        // dropped window fails here.
        for (int w = 0; w < T::kWindowCount; ++w)
            EXPECT_EQ(count[w], visible[w] ? 1 : 0) << "place " << w << " with place " << hidden << " hidden";
    }
}
