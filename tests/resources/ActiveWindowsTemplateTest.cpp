// The "Active Windows" template placed from its list of boxes: the layout as drawn for the display
// windows of today, and what holds for any list (every box in its group, nothing overlapping, the buttons
// under the groups and inside the dialog).
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "resources/AppDialogs.h"

namespace {

using Item = std::tuple<int, int, std::wstring, int, int, int, int>;  // kind, id, text, x, y, cx, cy

// Flattens an item into a tuple so a whole list compares with one EXPECT_EQ and a mismatch prints
// every field. The kind goes in as an int.
Item Of(const plat::DialogItem& item) {
    return {static_cast<int>(item.kind), item.id, item.text, item.x, item.y, item.cx, item.cy};
}

// The kinds as ints, to match the first field of the expected rows.
constexpr int kGroup = static_cast<int>(plat::ItemKind::GroupBox);
constexpr int kCheck = static_cast<int>(plat::ItemKind::CheckBox);

// Edges may touch. A check box at x 16 with cx 140 ends at 156, inside a group that runs from 7 to
// 163.
bool Inside(const plat::DialogItem& inner, const plat::DialogItem& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.cx <= outer.x + outer.cx &&
           inner.y + inner.cy <= outer.y + outer.cy;
}

// Strict comparisons, so boxes that only share an edge do not count. A check box at y 20 ends at
// 32, and the next one starts at 34.
bool Overlap(const plat::DialogItem& a, const plat::DialogItem& b) {
    return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

}  // namespace

TEST(ActiveWindowsTemplate, TheNineBoxesAsDrawn) {
    const plat::DialogTemplate& t = res::ActiveWindowsTemplate();
    EXPECT_EQ(t.name, "105");
    EXPECT_EQ(t.caption, L"Active Windows");
    EXPECT_EQ(t.cx, 170);
    EXPECT_EQ(t.cy, 206);
    std::vector<Item> items;
    for (const plat::DialogItem& item : t.items)
        items.push_back(Of(item));
    // Rows are kind, id, text, x, y, cx, cy in template order. The Plots check boxes step down by
    // 14, then comes the Results group, then the two buttons side by side.
    const std::vector<Item> expected = {
        {kGroup, -1, L"Plots", 7, 7, 156, 132},
        {kCheck, 1106, L"Transmitter Waveform", 16, 20, 140, 12},
        {kCheck, 1111, L"Receiver Waveform", 16, 34, 140, 12},
        {kCheck, 1107, L"Receiver Spectrum", 16, 48, 140, 12},
        {kCheck, 1113, L"Receiver Spectrogram", 16, 62, 140, 12},
        {kCheck, 1108, L"Transmitter Correlation", 16, 76, 140, 12},
        {kCheck, 1109, L"Receiver Correlation", 16, 90, 140, 12},
        {kCheck, 1112, L"Radar Range", 16, 104, 140, 12},
        {kCheck, 1114, L"Scrolling Radar Range", 16, 118, 140, 12},
        {kGroup, -2, L"Results", 7, 145, 156, 30},
        {kCheck, 1110, L"Measured Results", 16, 157, 140, 12},
        {static_cast<int>(plat::ItemKind::DefaultButton), 1103, L"Apply", 28, 184, 50, 14},
        {static_cast<int>(plat::ItemKind::Button), 1104, L"Close", 92, 184, 50, 14},
    };
    // Compares order as well as values, so a reordered template fails here even when every box is
    // unchanged.
    EXPECT_EQ(items, expected);
}

// Holds for any list of boxes: a box added to the list is placed without touching the template.
TEST(ActiveWindowsTemplate, EveryBoxOnceInsideItsGroupAndNothingOverlaps) {
    const plat::DialogTemplate& t = res::ActiveWindowsTemplate();
    // The groups have the ids -1 and -2. The ASSERTs stop the test before a null group is
    // dereferenced.
    const plat::DialogItem* plots = t.FindItem(-1);
    const plat::DialogItem* results = t.FindItem(-2);
    ASSERT_NE(plots, nullptr);
    ASSERT_NE(results, nullptr);
    for (const res::ActiveWindowsBox& box : res::kActiveWindowsBoxes) {
        SCOPED_TRACE(box.id);
        // Counting every item catches a duplicate id, which a single FindItem lookup would not
        // show.
        int count = 0;
        for (const plat::DialogItem& item : t.items)
            count += item.id == box.id ? 1 : 0;
        EXPECT_EQ(count, 1);
        const plat::DialogItem* item = t.FindItem(box.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->kind, plat::ItemKind::CheckBox);
        EXPECT_EQ(item->text, box.caption);
        // Only the Results box belongs in the Results group, and every other listed box must sit
        // in Plots.
        EXPECT_TRUE(Inside(*item, box.id == res::kActiveResults ? *results : *plots));
    }
    // Any item beyond the listed boxes, the two groups and the two buttons makes this fail.
    EXPECT_EQ(t.items.size(), std::size(res::kActiveWindowsBoxes) + 4);  // two groups, two buttons
    // An item the size of the dialog at 0, 0, so Inside checks every item against the dialog's
    // edges.
    const plat::DialogItem dialog{plat::ItemKind::Static, 0, L"", 0, 0, t.cx, t.cy};
    for (const plat::DialogItem& a : t.items) {
        EXPECT_TRUE(Inside(a, dialog)) << a.id;
        for (const plat::DialogItem& b : t.items) {
            // Group boxes are skipped because they contain their check boxes, and the two groups
            // are checked against each other below. Each pair is visited both ways, so one overlap
            // reports twice.
            if (&a == &b || a.kind == plat::ItemKind::GroupBox || b.kind == plat::ItemKind::GroupBox)
                continue;
            EXPECT_FALSE(Overlap(a, b)) << a.id << " and " << b.id;
        }
    }
    EXPECT_FALSE(Overlap(*plots, *results));
    for (int id : {res::kActiveApply, res::kActiveClose}) {
        const plat::DialogItem* button = t.FindItem(id);
        ASSERT_NE(button, nullptr);
        // Today the Results group ends at 145 + 30 = 175, the buttons start at 184, and they end
        // at 184 + 14 = 198, below the dialog's 206.
        EXPECT_GT(button->y, results->y + results->cy);
        EXPECT_LT(button->y + button->cy, t.cy);
    }
}
