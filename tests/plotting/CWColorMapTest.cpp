/*
 * Checks CWColorMap's lookup tables against a reference built from each map's control points. The
 * tables are packed 0x00RRGGBB and filled by linear interpolation between those points. Further
 * tests check chosen entries and the grayscale map, and the error message and call stack for each
 * invalid type or size. The last two cover the 8-bit indexed image whose colour table is the map,
 * and the vertical colour scale bitmap. Each test makes its own CWColorMap and selects a map with
 * SetType before reading GetColors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "plotting/CWColorMap.h"
#include "tests/core/CKArrayTestSupport.h"

namespace {

// One control point: the map value and the channel values, 0 to 255, expected there.
struct Point {
    int value;
    int red;
    int green;
    int blue;
};

// A map type paired with its control points, which must be in ascending value order for Exact's
// segment search.
struct MapCase {
    int type;
    std::vector<Point> points;  // control points as the map defines them (value may be 256)
};

// The control points of every map with linear interpolation between them; the maps of types 4 and 5 show
// value 0 as black.
const MapCase kMaps[] = {
    {kColorMapRainbow,
     {{0, 0, 0, 0},
      {32, 85, 0, 170},
      {64, 0, 0, 255},
      {96, 0, 220, 220},
      {128, 0, 255, 0},
      {160, 255, 255, 0},
      {192, 255, 180, 0},
      {224, 255, 0, 0},
      {256, 255, 255, 255}}},
    {kColorMapHot,
     {{0, 0, 0, 0},
      {51, 127, 0, 0},
      {102, 255, 0, 0},
      {153, 255, 127, 0},
      {204, 255, 255, 0},
      {255, 255, 255, 255}}},
    {kColorMapCool,
     {{0, 0, 0, 0}, {64, 64, 0, 128}, {128, 0, 0, 255}, {192, 0, 255, 255}, {256, 255, 255, 255}}},
    {kColorMapJetWhite,
     {{0, 0, 0, 255},
      {42, 0, 220, 220},
      {84, 0, 255, 0},
      {126, 255, 255, 0},
      {168, 255, 180, 0},
      {210, 255, 0, 0},
      {252, 255, 255, 255}}},
    {kColorMapJet,
     {{0, 0, 0, 255},
      {51, 0, 220, 220},
      {102, 0, 255, 0},
      {153, 255, 255, 0},
      {204, 255, 180, 0},
      {255, 255, 0, 0}}},
};

// Colours are packed 0x00RRGGBB, so red is bits 16 to 23; for example 0x005500AA gives 0x55 = 85.
int Red(std::uint32_t c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
int Green(std::uint32_t c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
// Blue is the low byte; for 0x005500AA that is 0xAA = 170.
int Blue(std::uint32_t c) {
    return static_cast<int>(c & 0xFF);
}

// The exact (real-valued) colour channel of a map at value v.
double Exact(const std::vector<Point>& points, int v, int channel) {
    // Channel 0 picks red, 1 green, and any other number blue.
    auto pick = [channel](const Point& p) { return channel == 0 ? p.red : channel == 1 ? p.green : p.blue; };
    // Finds the half-open segment [points[k].value, points[k+1].value) holding v; rainbow at v =
    // 48 lies in 32..64, so f = 0.5 and red = 85 + 0.5 * (0 - 85) = 42.5.
    for (size_t k = 0; k + 1 < points.size(); k++) {
        if (v >= points[k].value && v < points[k + 1].value) {
            double f = static_cast<double>(v - points[k].value) / (points[k + 1].value - points[k].value);
            return pick(points[k]) + f * (pick(points[k + 1]) - pick(points[k]));
        }
    }
    // Only values at or past the last point's value reach here, such as 255 for the hot map whose
    // last point is 255; rainbow's last point is 256, so its 255 is still interpolated.
    return pick(points.back());
}

}  // namespace

TEST(CWColorMap, EveryMapPassesThroughItsControlPointsAndInterpolatesLinearly) {
    for (const MapCase& map : kMaps) {
        CWColorMap colorMap;
        colorMap.SetType(map.type);
        const std::uint32_t* colors = colorMap.GetColors();
        ASSERT_NE(colors, nullptr);
        // These two maps store 0 at value 0 in place of their first control point's pure blue.
        bool blackZero = map.type == kColorMapJetWhite || map.type == kColorMapJet;
        for (int v = 0; v < kColorMapSize; v++) {
            std::uint32_t c = colors[v];
            // The top byte must be zero in every entry, so only the three colour channels are set.
            EXPECT_EQ(c >> 24, 0u) << "type " << map.type << " value " << v;
            if (v == 0 && blackZero) {
                EXPECT_EQ(c, 0u);
                continue;
            }
            int got[3] = {Red(c), Green(c), Blue(c)};
            for (int ch = 0; ch < 3; ch++) {
                double exact = Exact(map.points, v, ch);
                // Integer arithmetic truncates toward zero: never more than one step from the exact line,
                // and exact at the control points.
                EXPECT_LT(std::fabs(got[ch] - exact), 1.0) << "type " << map.type << " value " << v;
                // Integral exact values also fall between control points, such as cool red 32 at
                // value 32, and must match there too.
                if (std::trunc(exact) == exact) {
                    EXPECT_EQ(got[ch], static_cast<int>(exact)) << "type " << map.type << " value " << v;
                }
            }
        }
    }
}

TEST(CWColorMap, NotedEntriesAndTheRGBQuadLayout) {
    CWColorMap map;
    map.SetType(kColorMapRainbow);
    EXPECT_EQ(map.GetColors()[0], 0u);
    // Rainbow at 255 is one step short of white at 256: green = 255 * 31 / 32 = 247.03, which
    // truncates to 247.
    EXPECT_EQ(map.GetColors()[32], 0x005500AAu);  // 85, 0, 170 with blue in the low byte
    EXPECT_EQ(map.GetColors()[255], MakeRGBQuad(255, 247, 247));
    map.SetType(kColorMapCool);
    // Cool at 255 is 63/64 of the way from (0, 255, 255) to white, and red 251.02 truncates to
    // 251.
    EXPECT_EQ(map.GetColors()[255], MakeRGBQuad(251, 255, 255));
    map.SetType(kColorMapJetWhite);
    // JetWhite's last control point is 252, so every value from there on is plain white.
    for (int v = 252; v < 256; v++) {
        EXPECT_EQ(map.GetColors()[v], MakeRGBQuad(255, 255, 255));
    }
    map.SetType(kColorMapJet);
    // Value 1 is Jet's first interpolated step: green 220 / 51 = 4.31 truncates to 4, while blue
    // is still 255.
    EXPECT_EQ(map.GetColors()[1], MakeRGBQuad(0, 4, 255));
    EXPECT_EQ(map.GetColors()[255], MakeRGBQuad(255, 0, 0));
    map.SetType(kColorMapGrayscale);
    for (int v = 0; v < kColorMapSize; v++) {
        EXPECT_EQ(map.GetColors()[v], MakeRGBQuad(v, v, v));
    }
    // GetType reports the type last set.
    EXPECT_EQ(map.GetType(), kColorMapGrayscale);
}

TEST(CWColorMap, InvalidTypesFail) {
    CWColorMap map;
    for (int type : {6, -1}) {
        CaughtError caught = CatchError([&] { map.SetType(type); });
        EXPECT_EQ(caught.message, L"Invalid type of color map.");
        EXPECT_EQ(caught.stack, "CWColorMap::SetType\n");
    }
    // No SetType call on this map succeeded, so it still reports its initial type 0.
    EXPECT_EQ(map.GetType(), 0);
    // The static image maker checks the type itself and words its message differently from
    // SetType.
    CaughtError caught = CatchError([] { CWColorMap::MakeIndexedImage(4, 4, 6); });
    EXPECT_EQ(caught.message, L"Invalid color map type.");
    EXPECT_EQ(caught.stack, "CWColorMap::MakeIndexedImage\n");
    // Each pair has one dimension zero or negative, and both functions reject either.
    for (auto size : {std::pair{0, 4}, std::pair{4, -1}}) {
        caught = CatchError([&] { CWColorMap::MakeIndexedImage(size.first, size.second, 0); });
        EXPECT_EQ(caught.message, L"Invalid image size.");
        caught = CatchError([&] { map.MakeColorScale(size.first, size.second); });
        EXPECT_EQ(caught.message, L"Invalid bitmap size.");
        EXPECT_EQ(caught.stack, "CWColorMap::MakeColorScale\n");
    }
}

TEST(CWColorMap, IndexedImageCarriesTheMapAsItsColourTable) {
    CWColorMap map;
    map.SetType(kColorMapHot);
    // The arguments are rows then columns, so 3, 7 gives an image 7 wide and 3 high.
    QImage image = CWColorMap::MakeIndexedImage(3, 7, kColorMapHot);
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.width(), 7);
    EXPECT_EQ(image.height(), 3);
    ASSERT_EQ(image.colorCount(), kColorMapSize);
    for (int v = 0; v < kColorMapSize; v++) {
        // Qt colour-table entries carry an alpha byte, which is masked off before comparing with
        // the map's 0x00RRGGBB.
        EXPECT_EQ(image.color(v) & 0xFFFFFFu, map.GetColors()[v]);
    }
    // The bottom-right pixel, the last in the image data, reads index 0.
    EXPECT_EQ(image.pixelIndex(6, 2), 0);
}

TEST(CWColorMap, ColourBarRunsFromValueZeroAtTheBottomTo255AtTheTop) {
    CWColorMap map;
    map.SetType(kColorMapRainbow);
    // Height 256: bar row i shows value i exactly.
    QImage bar = map.MakeColorScale(5, 256);
    ASSERT_EQ(bar.width(), 5);
    ASSERT_EQ(bar.height(), 256);
    for (int i = 0; i < 256; i++) {
        for (int x : {0, 4}) {
            // Rows count down from the top, so value i sits in row 255 - i and value 0 lands in
            // the bottom row.
            EXPECT_EQ(bar.pixel(x, 255 - i) & 0xFFFFFFu, map.GetColors()[i]) << "row " << i;
        }
    }
    // Height 3: values 0, round(127.5) = 128 and 255.
    bar = map.MakeColorScale(2, 3);
    EXPECT_EQ(bar.pixel(0, 2) & 0xFFFFFFu, map.GetColors()[0]);
    EXPECT_EQ(bar.pixel(0, 1) & 0xFFFFFFu, map.GetColors()[128]);
    EXPECT_EQ(bar.pixel(0, 0) & 0xFFFFFFu, map.GetColors()[255]);
    // A bar one row high shows only value 0, the bottom end of the scale.
    bar = map.MakeColorScale(2, 1);
    EXPECT_EQ(bar.pixel(1, 0) & 0xFFFFFFu, map.GetColors()[0]);
}
