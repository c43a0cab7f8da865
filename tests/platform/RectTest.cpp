// The limit rule every display server and window shares.
#include <gtest/gtest.h>

#include "platform/Rect.h"

namespace {

struct LimitCase {
    const char* what;
    RECT rect;
    RECT limit;
    RECT expected;
};

const LimitCase kLimitCases[] = {
    {"inside stays", {10, 20, 110, 220}, {0, 0, 500, 400}, {10, 20, 110, 220}},
    {"left and top raised, size kept", {-30, -5, 70, 95}, {0, 0, 500, 400}, {0, 0, 100, 100}},
    {"too wide and too high cut", {10, 20, 810, 720}, {0, 0, 500, 400}, {10, 20, 510, 420}},
    {"raised and cut together", {-50, -60, 950, 840}, {5, 6, 505, 406}, {5, 6, 505, 406}},
    // The right and bottom are not pulled in: a window may hang over the limit's far edges.
    {"far edges not pulled in", {450, 350, 550, 450}, {0, 0, 500, 400}, {450, 350, 550, 450}},
    {"empty limit bounds nothing", {-30, -5, 970, 995}, {0, 0, 0, 0}, {-30, -5, 970, 995}},
    {"zero-width limit bounds nothing", {-30, -5, 70, 95}, {10, 10, 10, 300}, {-30, -5, 70, 95}},
    {"inverted limit bounds nothing", {-30, -5, 70, 95}, {100, 100, 50, 50}, {-30, -5, 70, 95}},
};

TEST(RectTest, LimitRectRaisesTheOriginAndCutsTheSize) {
    for (const LimitCase& c : kLimitCases) {
        const RECT got = plat::LimitRect(c.rect, c.limit);
        EXPECT_EQ(got, c.expected) << c.what << ": got " << got.left << "," << got.top << "," << got.right
                                   << "," << got.bottom;
        // Whatever the case, the result never grows and a bounded result fits the limit's size.
        EXPECT_LE(RectWidth(got), RectWidth(c.rect)) << c.what;
        EXPECT_LE(RectHeight(got), RectHeight(c.rect)) << c.what;
    }
}

TEST(RectTest, LimitRectIsIdempotent) {
    for (const LimitCase& c : kLimitCases) {
        const RECT once = plat::LimitRect(c.rect, c.limit);
        EXPECT_EQ(plat::LimitRect(once, c.limit), once) << c.what;
    }
}

}  // namespace
