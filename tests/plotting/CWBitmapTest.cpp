/*
 * CWBitmap keeps width × rows 32-bit pixels that are filled one row or one column at a time. Each
 * float is scaled between a maximum and a minimum into an index of 0 to 255, and the pixel takes
 * that index's colour from a CWColorMap. The tests also check the order of argument checks,
 * resizing, scrolling left, and conversion to a QImage. In that image row 0 becomes the bottom
 * line, and Draw stretches it into a destination rectangle. The fixture's grayscale map makes the
 * low byte of a pixel equal to the index.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "plotting/CWBitmap.h"
#include "plotting/CWColorMap.h"
#include "tests/core/CKArrayTestSupport.h"

namespace {

// With the grayscale map the blue byte of a pixel is the looked-up index.
class CWBitmapTest : public testing::Test {
protected:
    // Every test starts from a 7 × 3 bitmap whose untouched pixels read 0.
    void SetUp() override {
        gray.SetType(kColorMapGrayscale);
        bitmap.SetSize(7, 3);
    }
    // Reads the looked-up index back from a pixel. This holds only for pixels set through the
    // grayscale map.
    int Index(int column, int row) const { return static_cast<int>(bitmap.GetPixel(column, row) & 0xFF); }

    CWColorMap gray;
    CWBitmap bitmap;
};

// NaN data must map to index 0, as the first test expects.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TEST_F(CWBitmapTest, RowValuesAreClampedScaledAndRounded) {
    // min 0, max 10: round(255 v / 10), below min 0, above max 255, NaN 0.
    const float values[7] = {-5.0f, 0.0f, 2.0f, 5.0f, 10.0f, 20.0f, kNaN};
    // Traced values: 2 gives 255 × 2 / 10 = 51. 5 gives 127.5, which rounds to 128. -5 clamps to
    // 0, 20 clamps to 255, and NaN gives 0.
    const int expected[7] = {0, 0, 51, 128, 255, 255, 0};
    // The range arguments come as maximum then minimum: 10 and then 0.
    bitmap.SetRow(1, values, 7, 10.0f, 0.0f, &gray);
    for (int c = 0; c < 7; c++) {
        EXPECT_EQ(Index(c, 1), expected[c]) << "column " << c;
        EXPECT_EQ(bitmap.GetPixel(c, 0), 0u);
        EXPECT_EQ(bitmap.GetPixel(c, 2), 0u);
    }
    // The pixel is the map's colour itself.
    CWColorMap rainbow;
    rainbow.SetType(kColorMapRainbow);
    bitmap.SetRow(2, values, 7, 10.0f, 0.0f, &rainbow);
    // Pixels hold the map's colour values directly, so a non-gray map yields exactly
    // GetColors()[index].
    EXPECT_EQ(bitmap.GetPixel(2, 2), rainbow.GetColors()[51]);
    EXPECT_EQ(bitmap.GetPixel(5, 2), rainbow.GetColors()[255]);
}

// Point 0 of a column lands in row 0. For -40 between -50 and 0 the index is 255 × (−40 + 50) / 50
// = 51.
TEST_F(CWBitmapTest, ColumnPointZeroIsTheBottomRow) {
    const float values[3] = {-40.0f, -25.0f, -10.0f};  // min -50, max 0
    bitmap.SetColumn(4, values, 3, 0.0f, -50.0f, &gray);
    EXPECT_EQ(Index(4, 0), 51);   // 255 x 10/50
    EXPECT_EQ(Index(4, 1), 128);  // 127.5 rounds up
    EXPECT_EQ(Index(4, 2), 204);
    EXPECT_EQ(bitmap.GetPixel(3, 0), 0u);
    EXPECT_EQ(bitmap.GetPixel(5, 2), 0u);
    // Displayed, row 0 is the bottom line of the image.
    QImage image = bitmap.MakeImage();
    ASSERT_EQ(image.height(), 3);
    EXPECT_EQ(qBlue(image.pixel(4, 2)), 51);
    EXPECT_EQ(qBlue(image.pixel(4, 0)), 204);
}

// An empty range (2 to 2) or a reversed one (maximum 1 below minimum 3) maps every value to index
// 0.
TEST_F(CWBitmapTest, EmptyOrReversedRangeGivesColourZero) {
    const float values[3] = {1.0f, 2.0f, 3.0f};
    for (auto range : {std::pair{2.0f, 2.0f}, std::pair{1.0f, 3.0f}}) {
        // ResetContent clears the column between the two ranges, so a zero left from the first
        // range cannot hide a failure in the second.
        bitmap.ResetContent();
        bitmap.SetColumn(0, values, 3, range.first, range.second, &gray);
        for (int r = 0; r < 3; r++) {
            EXPECT_EQ(Index(0, r), 0);
        }
    }
}

TEST_F(CWBitmapTest, ArgumentChecksInOrderLeaveTheImageUnchanged) {
    const float values[7] = {1, 1, 1, 1, 1, 1, 1};
    // Row 0 becomes 255 everywhere; the failed calls that follow must not change it.
    bitmap.SetRow(0, values, 7, 1.0f, 0.0f, &gray);
    // A map that has not yet built colours is rejected with the same message as a null map.
    CWColorMap empty;  // no colours made yet
    struct Case {
        int index;
        const float* data;
        int count;
        const CWColorMap* map;
        const wchar_t* message;
    };
    // The order of checks matters. Row -1 with null data and no map reports the index first. Then
    // come the data pointer, then a count that must equal the width of 7, and then the map.
    const Case rows[] = {{-1, nullptr, 0, nullptr, L"Invalid row index."},
                         {3, values, 7, &gray, L"Invalid row index."},
                         {0, nullptr, 7, &gray, L"Null pointer to row data."},
                         {0, values, 6, &gray, L"Invalid number of points."},
                         {0, values, 7, nullptr, L"Null pointer to color map."},
                         {0, values, 7, &empty, L"Null pointer to color map."}};
    for (const Case& c : rows) {
        CaughtError caught = CatchError([&] { bitmap.SetRow(c.index, c.data, c.count, 0.5f, 0.0f, c.map); });
        EXPECT_EQ(caught.message, c.message);
        EXPECT_EQ(caught.stack, "CWBitmap::SetRow\n");
    }
    // For columns, the index must be below the width of 7, and the count must equal the height of
    // 3.
    const Case columns[] = {{7, values, 3, &gray, L"Invalid column index."},
                            {0, nullptr, 3, &gray, L"Null pointer to column data."},
                            {0, values, 7, &gray, L"Invalid number of points."},
                            {0, values, 3, nullptr, L"Null pointer to color map."}};
    for (const Case& c : columns) {
        CaughtError caught =
            CatchError([&] { bitmap.SetColumn(c.index, c.data, c.count, 0.5f, 0.0f, c.map); });
        EXPECT_EQ(caught.message, c.message);
        EXPECT_EQ(caught.stack, "CWBitmap::SetColumn\n");
    }
    for (int c = 0; c < 7; c++) {
        EXPECT_EQ(Index(c, 0), 255);
        EXPECT_EQ(Index(c, 1), 0);
    }
}

TEST_F(CWBitmapTest, SetSizeKeepsTheSameSizeAndClearsANewOne) {
    // A width of zero fails, and a negative row count fails.
    CaughtError caught = CatchError([&] { bitmap.SetSize(0, 3); });
    EXPECT_EQ(caught.message, L"Invalid width.");
    EXPECT_EQ(caught.stack, "CWBitmap::SetSize\n");
    caught = CatchError([&] { bitmap.SetSize(3, -2); });
    EXPECT_EQ(caught.message, L"Invalid number of rows.");
    const float values[3] = {9, 9, 9};
    bitmap.SetColumn(6, values, 3, 1.0f, 0.0f, &gray);
    // Resizing to the same 7 × 3 keeps the pixels, so column 6, clamped to 255, survives.
    bitmap.SetSize(7, 3);
    EXPECT_EQ(Index(6, 2), 255);
    // A new size gives a cleared array of width × height = 20 pixels.
    bitmap.SetSize(4, 5);
    EXPECT_EQ(bitmap.GetWidth(), 4);
    EXPECT_EQ(bitmap.GetHeight(), 5);
    for (int i = 0; i < 20; i++) {
        EXPECT_EQ(bitmap.GetPixels()[i], 0u);
    }
    // A bitmap that was never sized has width 0 and no pixel array. ResetContent is allowed on it,
    // and MakeImage returns a null image.
    CWBitmap fresh;
    EXPECT_EQ(fresh.GetWidth(), 0);
    EXPECT_EQ(fresh.GetPixels(), nullptr);
    fresh.ResetContent();
    EXPECT_TRUE(fresh.MakeImage().isNull());
}

TEST_F(CWBitmapTest, ScrollLeftMovesEveryColumnAndKeepsTheLast) {
    for (int c = 0; c < 7; c++) {
        const float column[3] = {static_cast<float>(c), static_cast<float>(c), static_cast<float>(c)};
        // Column c holds value c between 0 and 6, so its index is round(255 c / 6).
        bitmap.SetColumn(c, column, 3, 6.0f, 0.0f, &gray);
    }
    // Each column takes the content of the one to its right. The last column keeps its old
    // content, 255, rather than being cleared.
    bitmap.ScrollLeft();
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 6; c++) {
            EXPECT_EQ(Index(c, r), static_cast<int>(std::lround(255.0 * (c + 1) / 6.0)));
        }
        EXPECT_EQ(Index(6, r), 255);
    }
    CWBitmap narrow;
    narrow.SetSize(1, 4);
    // Scrolling needs at least two columns. A one-column bitmap and an unsized one both fail with
    // the column-index message.
    CaughtError caught = CatchError([&] { narrow.ScrollLeft(); });
    EXPECT_EQ(caught.message, L"Invalid column index.");
    EXPECT_EQ(caught.stack, "CWBitmap::ScrollLeft\n");
    CWBitmap empty;
    caught = CatchError([&] { empty.ScrollLeft(); });
    EXPECT_EQ(caught.message, L"Invalid column index.");
}

TEST_F(CWBitmapTest, DrawStretchesTheImageUprightIntoTheDestination) {
    CWBitmap small;
    small.SetSize(2, 2);
    // Row 0 (the bottom) is black then white, and row 1 (the top) is white then black, so each
    // quadrant shows where a pixel went.
    const float bottom[2] = {0.0f, 1.0f};
    const float top[2] = {1.0f, 0.0f};
    small.SetRow(0, bottom, 2, 1.0f, 0.0f, &gray);
    small.SetRow(1, top, 2, 1.0f, 0.0f, &gray);
    QImage target(20, 20, QImage::Format_RGB32);
    target.fill(QColor(0, 0, 255));
    {
        QPainter painter(&target);
        // The arguments are width 10, height 8, x 5 and y 6. The call with a null painter and the
        // call with zero width and height must leave the target unchanged.
        small.Draw(&painter, 10, 8, 5, 6);
        small.Draw(nullptr, 10, 8, 5, 6);
        small.Draw(&painter, 0, 8, 0, 0);  // nothing: no width
    }
    // Destination x 5..14, y 6..13: top-left quadrant is bitmap row 1 column 0 (white).
    EXPECT_EQ(target.pixel(6, 7), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(13, 7), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(6, 12), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(13, 12), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(4, 7), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(15, 12), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(6, 14), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 255));
}
