/*
 * These tests cover CWBackgroundBlock, the list that stores those blocks, and its static painter.
 * The default values of a block are checked. The list grows by exactly one slot per AddItem and
 * keeps its array when count is reset directly. GetItem and AddItem reject bad indexes and null
 * pointers. PaintBlock fills a pixel rectangle of a QImage with the block's colour and hatch, and
 * refuses unknown hatches, unknown colours or a null painter, drawing nothing.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "plotting/CWBackgroundBlockList.h"
#include "plotting/CWColors.h"
#include "tests/core/CKArrayTestSupport.h"

namespace {

// Builds a switched-on block with the given x range, colour index and hatch index, so each test
// sets only what it checks.
CWBackgroundBlock Block(double start, double end, int color, int hatch) {
    CWBackgroundBlock b;
    b.on = true;
    b.xStart = start;
    b.xEnd = end;
    b.color = color;
    b.hatch = hatch;
    return b;
}

}  // namespace

// A new block is off, spans 0 to 1, and uses navy with a diagonal cross hatch.
TEST(CWBackgroundBlockList, ItemDefaults) {
    CWBackgroundBlock b;
    EXPECT_FALSE(b.on);
    EXPECT_EQ(b.xStart, 0.0);
    EXPECT_EQ(b.xEnd, 1.0);
    EXPECT_EQ(b.color, kColorNavy);
    EXPECT_EQ(b.hatch, kHatchDiagCross);
}

// Capacity equals count after every add, so the array grows one item at a time.
TEST(CWBackgroundBlockList, GrowsOneItemAtATimeAndReusesTheArrayAfterEmptying) {
    CWBackgroundBlockList list;
    for (int i = 0; i < 3; i++) {
        CWBackgroundBlock b = Block(i, i + 0.5, 15, i);
        list.AddItem(&b);
        EXPECT_EQ(list.GetCount(), i + 1);
        EXPECT_EQ(list.GetCapacity(), i + 1);
    }
    EXPECT_EQ(list.GetItem(2)->xStart, 2.0);
    EXPECT_EQ(list.GetItem(1)->hatch, 1);
    CWBackgroundBlock* first = list.GetItem(0);
    // Setting count to zero empties the list without freeing its array. The next AddItem therefore
    // writes into the same storage, and the capacity stays 3.
    list.count = 0;
    CWBackgroundBlock b = Block(10, 20, 17, 3);
    list.AddItem(&b);
    EXPECT_EQ(list.GetItem(0), first);  // same array
    EXPECT_EQ(list.GetCapacity(), 3);
    EXPECT_EQ(list.GetItem(0)->xEnd, 20.0);
    // GetItem returns a pointer into the stored array, so a change through it alters the kept
    // item.
    list.GetItem(0)->on = false;  // the item in place
    EXPECT_FALSE(list.GetItem(0)->on);
    // DeleteItems frees the array as well, bringing both count and capacity to zero.
    list.DeleteItems();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCapacity(), 0);
}

// Valid indexes run from 0 to count - 1. An empty list rejects 0 and -1, and a list with one item
// still rejects 1.
TEST(CWBackgroundBlockList, Errors) {
    CWBackgroundBlockList list;
    for (int index : {0, -1}) {
        CaughtError caught = CatchError([&] { list.GetItem(index); });
        EXPECT_EQ(caught.message, L"Invalid item index.");
        EXPECT_EQ(caught.stack, "CWBackgroundBlockList::GetItem\n");
    }
    CaughtError caught = CatchError([&] { list.AddItem(nullptr); });
    EXPECT_EQ(caught.message, L"NULL pointer to item to add to list.");
    EXPECT_EQ(caught.stack, "CWBackgroundBlockList::AddItem\n");
    CWBackgroundBlock b;
    list.AddItem(&b);
    caught = CatchError([&] { list.GetItem(1); });
    EXPECT_EQ(caught.message, L"Invalid item index.");
}

// PaintBlock covers x from 10 to 20 inclusive and y from 5 up to, but not including, 25. The two x
// edges are solid lines in the block's colour. Between them, each of hatches 0 to 3 must colour
// more than 10 pixels and leave more than 10 showing the black background. Nothing outside the
// rectangle may change.
TEST(CWBackgroundBlockList, BlocksAreHatchedInsideTheirRangeWithEdgeLines) {
    const QRgb black = qRgb(0, 0, 0);
    for (int hatch = 0; hatch < 4; hatch++) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(black);
        CWBackgroundBlock b = Block(0, 1, kColorDarkGreen, hatch);
        {
            QPainter painter(&image);
            EXPECT_TRUE(CWBackgroundBlockList::PaintBlock(&painter, b, 10, 5, 20, 25));
        }
        const QRgb green = CWColors::GetQColor(kColorDarkGreen).rgb();
        int coloured = 0;
        int clear = 0;
        for (int y = 0; y < 30; y++) {
            for (int x = 0; x < 40; x++) {
                QRgb p = image.pixel(x, y);
                bool inside = x >= 10 && x <= 20 && y >= 5 && y < 25;
                if (!inside) {
                    ASSERT_EQ(p, black) << "hatch " << hatch << " at " << x << "," << y;
                } else if (x == 10 || x == 20) {
                    ASSERT_EQ(p, green) << "edge of hatch " << hatch << " at " << x << "," << y;
                } else {
                    // The hatch leaves the background between its lines.
                    ASSERT_TRUE(p == green || p == black);
                    (p == green ? coloured : clear)++;
                }
            }
        }
        EXPECT_GT(coloured, 10) << "hatch " << hatch;
        EXPECT_GT(clear, 10) << "hatch " << hatch;
    }
}

// Hatch 4 and hatch -1 are outside the accepted hatches, colour 18 is unknown, and a null painter
// is refused. Each of these returns false, and the image must stay entirely black.
TEST(CWBackgroundBlockList, UnknownHatchOrColourDrawsNothing) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 0));
    {
        QPainter painter(&image);
        EXPECT_FALSE(CWBackgroundBlockList::PaintBlock(&painter, Block(0, 1, 6, 4), 2, 2, 18, 18));
        EXPECT_FALSE(CWBackgroundBlockList::PaintBlock(&painter, Block(0, 1, 6, -1), 2, 2, 18, 18));
        EXPECT_FALSE(CWBackgroundBlockList::PaintBlock(&painter, Block(0, 1, 18, 0), 2, 2, 18, 18));
        EXPECT_FALSE(CWBackgroundBlockList::PaintBlock(nullptr, Block(0, 1, 6, 0), 2, 2, 18, 18));
    }
    for (int y = 0; y < 20; y++) {
        for (int x = 0; x < 20; x++) {
            ASSERT_EQ(image.pixel(x, y), qRgb(0, 0, 0));
        }
    }
}
