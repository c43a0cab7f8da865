// Layout, automatic and nice limits, and the mapping between data values and pixels of the plot engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "plotting/CWPlot2D.h"
#include "tests/core/CKArrayTestSupport.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A plot with a 300 x 250 pixel plot area at (67, 10) and fixed limits x 0..10, y 0..250: one pixel per
// y unit and 30 pixels per x unit, so the expected pixels can be worked out by hand.
void MakeFixedPlot(CWPlot2D& plot) {
    plot.drawRect = {0, 0, 397, 300};
    plot.xAutoScale = false;
    plot.yAutoScale = false;
    plot.xMin = 0.0;
    plot.xMax = 10.0;
    plot.yMin = 0.0;
    plot.yMax = 250.0;
    plot.CalcPlotLayout();
}

void ExpectClose(double actual, double expected) {
    EXPECT_NEAR(actual, expected, 1e-9 * std::fmax(1.0, std::fabs(expected)));
}

}  // namespace

TEST(CWPlot2DLayout, MarginsAndPlotArea) {
    CWPlot2D plot;
    plot.drawRect = {0, 0, 400, 300};
    plot.CalcPlotLayout();
    EXPECT_EQ(plot.plotLeft, 67);
    EXPECT_EQ(plot.plotTop, 10);
    EXPECT_EQ(plot.plotRight, 370);  // 400 is the first pixel outside, less the right margin of 30
    EXPECT_EQ(plot.plotBottom, 260);
    EXPECT_EQ(plot.leftMargin, 67);
    EXPECT_EQ(plot.topMargin, 10);
    EXPECT_EQ(plot.rightMargin, 30);
    EXPECT_EQ(plot.bottomMargin, 40);

    plot.drawRect = {10, 20, 410, 320};
    plot.bottomMargin = 60;
    plot.CalcPlotLayout();
    EXPECT_EQ(plot.plotLeft, 77);
    EXPECT_EQ(plot.plotTop, 30);
    EXPECT_EQ(plot.plotRight, 380);
    EXPECT_EQ(plot.plotBottom, 260);
}

TEST(CWPlot2DLayout, NiceLimits) {
    struct Case {
        double min, max, step;
        double lo, hi;
    };
    const Case cases[] =
        {
            {0.013, 0.087, -1.0, 0.008, 0.088},  // steps up to 0.006 are too small for the span
            {-0.9, 0.8, -1.0, -1.2, 0.8},
            {-73.0, -12.0, 10.0, -100.0, 0.0},  // -110..-10 moved up once to centre the data
            {-42.0, -12.0, -1.0, -42.0, -12.0},
            {0.5, 0.5, -1.0, 0.499995, 0.500005},
            {1.2, 3.4, 0.5, -0.5, 4.5},
            {0.0, 3600.0, -1.0, -400.0, 3600.0},
            {-500.0, 0.0, 10.0, -100.0, 0.0},  // a span wider than ten steps is cut at the bottom
        };
    for (const Case& c : cases) {
        double lo = c.min;
        double hi = c.max;
        CWPlot2D::CalcNiceLimits(&lo, &hi, c.step);
        ExpectClose(lo, c.lo);
        ExpectClose(hi, c.hi);
    }
}

TEST(CWPlot2DLayout, NiceLimitsAlwaysEndWithAUsableRange) {
    struct Case {
        double min, max, step;
    };
    // Values that the smallest steps cannot resolve, non-finite values and a zero step.
    const Case cases[] = {{1e12 + 0.3, 1e12 + 0.3, -1.0},
                          {5e15, 5e15, -1.0},
                          {1e300, 1e300, -1.0},
                          {-1e-300, -1e-300, -1.0},
                          {1e12 + 0.3, 1e12 + 0.3, 1e-6},
                          {7.0, 7.0, 0.0},
                          {kNaN, 1.0, -1.0},
                          {-kInf, kInf, -1.0},
                          {kNaN, kNaN, 10.0},
                          {1e39, -1e39, -1.0}};
    for (const Case& c : cases) {
        double lo = c.min;
        double hi = c.max;
        CWPlot2D::CalcNiceLimits(&lo, &hi, c.step);
        EXPECT_TRUE(std::isfinite(lo) && std::isfinite(hi)) << c.min;
        EXPECT_LT(lo, hi) << c.min;
        if (std::isfinite(c.min) && c.min == c.max) {
            EXPECT_LE(lo, c.min);
            EXPECT_GE(hi, c.max);
        }
    }
}

TEST(CWPlot2DLayout, PhaseLimits) {
    struct Case {
        double min, max, lo, hi;
    };
    const Case cases[] = {
        {-179.0, 179.0, -180.0, 180.0},
        {0.0, 3600.0, -400.0, 3600.0},
        {10.0, 50.0, 5.0, 55.0},       // within half a turn: nice limits on the data themselves
        {170.0, 190.0, 170.0, 190.0},  // both limits would round to 180
    };
    for (const Case& c : cases) {
        double lo = c.min;
        double hi = c.max;
        CWPlot2D::CalcPhaseLimits(&lo, &hi);
        ExpectClose(lo, c.lo);
        ExpectClose(hi, c.hi);
    }
}

TEST(CWPlot2DLayout, AutoScaleByAxisType) {
    struct Case {
        int type;
        std::vector<double> x;
        double lo, hi;
    };
    const Case cases[] = {
        {7, {0.05, 0.013, 0.087}, 0.008, 0.088},
        {7, {-0.9, 0.8}, -1.2, 0.8},
        {7, {0.5, 0.5, 0.5}, 0.25, 0.75},  // constant: half its value either side, in nice steps
        {13, {-73.0, -12.0}, -100.0, 0.0},
        {13, {-42.0, -12.0}, -42.0, -12.0},
        {15, {-179.0, 0.0, 179.0}, -180.0, 180.0},
        {0, {1e-7, 2e-6}, 1e-7, 2e-6},  // time keeps the data's own limits
        {17, {5.0, 20.0}, 0.0, 20.0},
        {0, {2.0}, 1.0, 3.0},         // one point: widened by half its value either side
        {12, {0.0, 0.0}, -1.0, 1.0},  // constant zero: widened by one
    };
    for (const Case& c : cases) {
        CWPlot2D plot;
        plot.drawRect = {0, 0, 400, 300};
        plot.xAxisType = c.type;
        const std::vector<float> y(c.x.size(), 1.0f);
        plot.SetDatasetData(c.x.data(), y.data(), static_cast<int>(c.x.size()), 1);
        plot.CalcPlotLayout();
        ExpectClose(plot.xMin, c.lo);
        ExpectClose(plot.xMax, c.hi);
        EXPECT_TRUE(std::isfinite(plot.xScale));
        EXPECT_GT(plot.xScale, 0.0);
    }
}

TEST(CWPlot2DLayout, AutoScaleTakesEverySetInUseAndOnlyThose) {
    CWPlot2D plot;
    plot.drawRect = {0, 0, 400, 300};
    plot.xAxisType = 0;
    plot.yAxisType = 12;
    plot.SetNumDatasets(3);
    const float x1[] = {0.0f, 1.0f};
    const float y1[] = {2.0f, 3.0f};
    const double x2[] = {-4.0, 0.5};
    const float y2[] = {-1.0f, 2.5f};
    plot.SetDatasetData(x1, y1, 2, 1);
    plot.SetDatasetData(x2, y2, 2, 2);
    const float x3[] = {100.0f};
    const float y3[] = {100.0f};
    plot.SetDatasetData(x3, y3, 1, 3);
    plot.SetNumDatasets(2);
    plot.SetMemoryDatasetData(x3, y3, 1, 1);  // memories take no part
    plot.SetMemoryOn(1, true);
    plot.CalcPlotLayout();
    EXPECT_EQ(plot.xMin, -4.0);
    EXPECT_EQ(plot.xMax, 1.0);
    EXPECT_EQ(plot.yMin, -1.0);
    EXPECT_EQ(plot.yMax, 3.0);
}

TEST(CWPlot2DLayout, EVMAxisStartsAtZero) {
    CWPlot2D plot;
    plot.drawRect = {0, 0, 400, 300};
    plot.yAxisType = 18;
    const float x[] = {0.0f, 1.0f};
    const float y[] = {1.2f, 3.4f};
    plot.SetDatasetData(x, y, 2, 1);
    plot.CalcPlotLayout();
    ExpectClose(plot.yMin, 0.0);
    ExpectClose(plot.yMax, 5.0);
    EXPECT_EQ(plot.yAxisLabel, L"EVM (%)");
}

TEST(CWPlot2DLayout, LogAxes) {
    CWPlot2D plot;
    plot.drawRect = {0, 0, 400, 300};
    plot.xLog = true;
    plot.xAxisType = 2;
    const double x[] = {3.0, 1e4, 2.5e8};
    const float y[] = {1.0f, 2.0f, 3.0f};
    plot.SetDatasetData(x, y, 3, 1);
    plot.CalcPlotLayout();
    ExpectClose(plot.xMax, 1e8);  // values above are drawn on the right edge
    ExpectClose(plot.xMin, 100.0);
    ExpectClose(plot.xScale, 303.0 / 6.0);
    EXPECT_EQ(plot.xAxisLabel, L"Frequency (Hz)");  // made for 1.0 and 1.0 on a log axis
    EXPECT_EQ(plot.xDivisor, 1.0);

    // Values that a log axis cannot show are left out, and never leave it without a range.
    const double bad[] = {-1.0, 0.0, 5.0, 50.0};
    const float y4[] = {1.0f, 2.0f, 3.0f, 4.0f};
    plot.SetDatasetData(bad, y4, 4, 1);
    plot.CalcPlotLayout();
    ExpectClose(plot.xMin, 1.0);
    ExpectClose(plot.xMax, 100.0);
    plot.SetDatasetData(bad, y4, 2, 1);
    plot.CalcPlotLayout();
    EXPECT_GT(plot.xMin, 0.0);
    EXPECT_LT(plot.xMin, plot.xMax);
    plot.xAutoScale = false;
    plot.xMin = -5.0;
    plot.xMax = 0.0;
    plot.CalcPlotLayout();
    EXPECT_GT(plot.xMin, 0.0);
    EXPECT_LT(plot.xMin, plot.xMax);
    EXPECT_TRUE(std::isfinite(plot.xScale));
}

TEST(CWPlot2DLayout, FixedLimitsAreKeptAndEqualOnesWidened) {
    CWPlot2D plot;
    plot.drawRect = {0, 0, 400, 300};
    plot.xAutoScale = false;
    plot.xMin = -3.0;
    plot.xMax = 7.0;
    const float x[] = {0.0f, 100.0f};
    const float y[] = {0.0f, 1.0f};
    plot.SetDatasetData(x, y, 2, 1);
    plot.CalcPlotLayout();
    EXPECT_EQ(plot.xMin, -3.0);
    EXPECT_EQ(plot.xMax, 7.0);
    ExpectClose(plot.xScale, 30.3);

    plot.xMin = plot.xMax = 5.0;
    plot.yAutoScale = false;
    plot.yMin = plot.yMax = kNaN;
    plot.CalcPlotLayout();
    EXPECT_EQ(plot.xMin, 2.5);
    EXPECT_EQ(plot.xMax, 7.5);
    EXPECT_EQ(plot.yMin, -1.0);
    EXPECT_EQ(plot.yMax, 1.0);
    EXPECT_TRUE(std::isfinite(plot.xScale) && std::isfinite(plot.yScale));
}

TEST(CWPlot2DLayout, AxisTitlesAndDivisors) {
    CWPlot2D plot;
    plot.drawRect = {0, 0, 400, 300};
    plot.xAxisType = 0;
    plot.yAxisType = 13;
    const double x[] = {0.0, 2e-6};
    const float y[] = {-50.0f, -10.0f};
    plot.SetDatasetData(x, y, 2, 1);
    plot.CalcPlotLayout();
    EXPECT_EQ(plot.xAxisLabel, L"Time (microsec)");
    EXPECT_EQ(plot.xDivisor, 1e-6);
    EXPECT_EQ(plot.yAxisLabel, L"Magnitude (dB)");
    EXPECT_EQ(plot.yDivisor, 1.0);

    plot.xAxisType = 22;
    CaughtError caught = CatchError([&] { plot.CalcPlotLayout(); });
    EXPECT_EQ(caught.message, L"Invalid axis type.");
    EXPECT_NE(caught.stack.find("CWPlot2D::CalcPlotLayout\n"), std::string::npos);
}

TEST(CWPlot2DLayout, ProjectValueAndProjectAPoint) {
    CWPlot2D plot;
    MakeFixedPlot(plot);
    ASSERT_EQ(plot.plotRight - plot.plotLeft, 300);
    ASSERT_EQ(plot.plotBottom - plot.plotTop, 250);
    EXPECT_EQ(plot.xScale, 30.0);
    EXPECT_EQ(plot.yScale, 1.0);
    struct Case {
        double x, y;
        int px, py;          // rounded half away from zero
        int arrayX, arrayY;  // rounded half to even
    };
    const Case cases[] = {
        {0.0, 0.0, 67, 260, 67, 260},   {10.0, 250.0, 367, 10, 367, 10}, {5.0, 125.0, 217, 135, 217, 135},
        {0.25, 1.5, 75, 259, 74, 258},  {-3.0, 300.0, 67, 10, 67, 10},   {11.0, -2.0, 367, 260, 367, 260},
        {kNaN, kNaN, 67, 260, 67, 260},  // not-a-number sits on the lower edges
    };
    std::vector<double> xs;
    std::vector<double> ys;
    for (const Case& c : cases) {
        int px = 0;
        int py = 0;
        plot.ProjectValue(c.x, c.y, &px, &py);
        EXPECT_EQ(px, c.px) << c.x;
        EXPECT_EQ(py, c.py) << c.y;
        xs.push_back(c.x);
        ys.push_back(c.y);
    }
    const int n = static_cast<int>(xs.size());
    std::vector<int> px(xs.size());
    std::vector<int> py(xs.size());
    plot.ProjectAPoint(xs.data(), ys.data(), px.data(), py.data(), n);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(px[static_cast<size_t>(i)], cases[i].arrayX) << i;
        EXPECT_EQ(py[static_cast<size_t>(i)], cases[i].arrayY) << i;
    }
    std::vector<float> xf = {0.0f, 5.0f, 20.0f};
    std::vector<float> yf = {0.0f, 125.0f, 1e9f};
    plot.MapToPoints(xf.data(), yf.data(), px.data(), py.data(), 3);
    EXPECT_EQ(std::vector<int>(px.begin(), px.begin() + 3), (std::vector<int>{67, 217, 367}));
    EXPECT_EQ(std::vector<int>(py.begin(), py.begin() + 3), (std::vector<int>{260, 135, 10}));
    EXPECT_EQ(xf[1], 5.0f);  // the inputs are left alone
}

TEST(CWPlot2DLayout, MappingChecks) {
    CWPlot2D plot;
    MakeFixedPlot(plot);
    float v[2] = {1.0f, 2.0f};
    double d[2] = {1.0, 2.0};
    int p[2] = {0, 0};
    struct Case {
        bool nullInput, nullOutput;
        int count;
        const wchar_t* message;
    };
    const Case cases[] = {{true, true, 0, L"Null pointer to input data."},
                          {false, true, 0, L"Null pointer to output data."},
                          {false, false, 0, L"Invalid number of input points."}};
    for (const Case& c : cases) {
        CaughtError caught = CatchError(
            [&] { plot.MapToPoints(c.nullInput ? nullptr : v, d, c.nullOutput ? nullptr : p, p, c.count); });
        EXPECT_EQ(caught.message, c.message);
        EXPECT_EQ(caught.stack, "CWPlot2D::MapToPoints\n");
        caught = CatchError([&] {
            plot.ProjectAPoint(c.nullInput ? nullptr : d, d, p, c.nullOutput ? nullptr : p, c.count);
        });
        EXPECT_EQ(caught.message, c.message);
        EXPECT_EQ(caught.stack, "CWPlot2D::ProjectAPoint\n");
    }
}

TEST(CWPlot2DLayout, ScratchArraysGrowAndShrinkByHalves) {
    CWPlot2D plot;
    plot.AllocTempArrays(0);
    EXPECT_EQ(plot.tempCapacity, 0);
    EXPECT_EQ(plot.tempX, nullptr);
    const int steps[][2] = {{100, 100}, {60, 100}, {50, 100}, {49, 49}, {200, 200}, {-3, 200}};
    for (const auto& s : steps) {
        plot.AllocTempArrays(s[0]);
        EXPECT_EQ(plot.tempCapacity, s[1]) << s[0];
        EXPECT_NE(plot.tempX, nullptr);
        EXPECT_NE(plot.tempY, nullptr);
    }
}

TEST(CWPlot2DLayout, DataToPixelAndBack) {
    CWPlot2D plot;
    MakeFixedPlot(plot);
    struct Case {
        double x, y;
        int px, py;
        bool inside;
    };
    const Case cases[] = {
        {0.0, 0.0, 67, 260, true},      {10.0, 250.0, 367, 10, true},    {0.25, 1.5, 75, 259, true},
        {-0.05, 100.0, 66, 160, false}, {10.05, 100.0, 369, 160, false}, {5.0, 252.0, 217, 9, false},
        {5.0, 251.0, 217, 10, true},
    };
    for (const Case& c : cases) {
        int px = 0;
        int py = 0;
        EXPECT_EQ(plot.DataToPixel(c.x, c.y, &px, &py), c.inside) << c.x << " " << c.y;
        EXPECT_EQ(px, c.px);
        EXPECT_EQ(py, c.py);
    }
    const int pixels[][2] = {{67, 260}, {367, 10}, {217, 135}, {97, 250}};
    for (const auto& p : pixels) {
        double x = 0.0;
        double y = 0.0;
        plot.PixelToData(p[0], p[1], &x, &y);
        ExpectClose(x, (p[0] - 67) / 30.0);
        ExpectClose(y, 260.0 - p[1]);
    }
}

TEST(CWPlot2DLayout, LogMapping) {
    CWPlot2D plot;
    plot.xLog = true;
    plot.yLog = true;
    plot.drawRect = {0, 0, 397, 300};
    plot.xAutoScale = false;
    plot.yAutoScale = false;
    plot.xMin = 1.0;
    plot.xMax = 1000.0;
    plot.yMin = 0.01;
    plot.yMax = 100.0;
    plot.CalcPlotLayout();
    ExpectClose(plot.xScale, 100.0);
    ExpectClose(plot.yScale, 62.5);
    int px = 0;
    int py = 0;
    plot.ProjectValue(10.0, 1.0, &px, &py);
    EXPECT_EQ(px, 167);
    EXPECT_EQ(py, 135);
    plot.ProjectValue(-5.0, 0.0, &px, &py);  // below the lower limits, however far
    EXPECT_EQ(px, 67);
    EXPECT_EQ(py, 260);
    EXPECT_TRUE(plot.DataToPixel(10.0, 1.0, &px, &py));
    EXPECT_EQ(px, 167);
    EXPECT_EQ(py, 135);
    EXPECT_FALSE(plot.DataToPixel(0.0, 1.0, &px, &py));
    double x = 0.0;
    double y = 0.0;
    plot.PixelToData(167, 135, &x, &y);
    ExpectClose(x, 10.0);
    ExpectClose(y, 1.0);
}

TEST(CWPlot2DLayout, ATinyWindowStillMaps) {
    CWPlot2D plot;
    plot.drawRect = {0, 0, 97, 50};  // neither width nor height left for the plot area
    plot.xAutoScale = false;
    plot.yAutoScale = false;
    plot.CalcPlotLayout();
    EXPECT_EQ(plot.plotRight, plot.plotLeft);
    EXPECT_EQ(plot.xScale, 0.0);
    double x = kNaN;
    double y = kNaN;
    plot.PixelToData(80, 5, &x, &y);
    EXPECT_TRUE(std::isfinite(x));
    EXPECT_TRUE(std::isfinite(y));
    int px = 0;
    int py = 0;
    plot.ProjectValue(0.5, 0.5, &px, &py);
    EXPECT_EQ(px, plot.plotLeft);
}

namespace {

std::vector<int> Positions(const std::vector<CWPlot2DTickLabel>& ticks) {
    std::vector<int> out;
    for (const CWPlot2DTickLabel& t : ticks)
        out.push_back(t.position);
    return out;
}

std::vector<std::wstring> Texts(const std::vector<CWPlot2DTickLabel>& ticks) {
    std::vector<std::wstring> out;
    for (const CWPlot2DTickLabel& t : ticks)
        out.push_back(t.text);
    return out;
}

}  // namespace

TEST(CWPlot2DLayout, TickLabelsThinOutOnNarrowAxes) {
    struct Case {
        int width;  // of the plot area
        int type;
        std::vector<int> positions;
        std::vector<std::wstring> texts;
    };
    const Case cases[] = {
        {250, 7, {67, 192, 316}, {L"0", L"5", L"10"}},
        {300, 7, {67, 217, 366}, {L"0", L"5", L"10"}},
        {500, 20, {67, 167, 267, 366, 466, 566}, {L"0.00", L"2.00", L"4.00", L"6.00", L"8.00", L"10.00"}},
        {600,
         7,
         {67, 127, 187, 247, 307, 367, 426, 486, 546, 606, 666},
         {L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"10"}},
    };
    for (const Case& c : cases) {
        CWPlot2D plot;
        plot.drawRect = {0, 0, 67 + c.width + 30, 300};
        plot.xAutoScale = plot.yAutoScale = false;
        plot.xMax = 10.0;
        plot.xAxisType = c.type;
        plot.CalcPlotLayout();
        EXPECT_EQ(Positions(plot.GetXTickLabels()), c.positions) << c.width;
        EXPECT_EQ(Texts(plot.GetXTickLabels()), c.texts) << c.width;
    }
}

TEST(CWPlot2DLayout, TickLabelsInTheAxisUnit) {
    CWPlot2D plot;
    plot.drawRect = {0, 0, 400, 300};
    plot.xAxisType = 0;
    const double x[] = {0.0, 2e-6};
    const float y[] = {0.0f, 250.0f};
    plot.SetDatasetData(x, y, 2, 1);
    plot.yAxisType = 12;
    plot.CalcPlotLayout();
    EXPECT_EQ(Texts(plot.GetXTickLabels()),
              (std::vector<std::wstring>{L"0.0", L"0.4", L"0.8", L"1.2", L"1.6", L"2.0"}));
    // 250 pixels high: every tenth, at 260 - f * 249 / 10.
    const std::vector<CWPlot2DTickLabel> ys = plot.GetYTickLabels();
    ASSERT_EQ(ys.size(), 11u);
    EXPECT_EQ(ys[0].position, 260);
    EXPECT_EQ(ys[1].position, 235);
    EXPECT_EQ(ys[10].position, 11);
    EXPECT_EQ(ys[1].text, L"25");
    EXPECT_EQ(ys[10].text, L"250");
}

TEST(CWPlot2DLayout, LogTickLabelsAtTheDecades) {
    CWPlot2D plot;
    plot.xLog = plot.yLog = true;
    plot.drawRect = {0, 0, 397, 300};
    plot.xAutoScale = plot.yAutoScale = false;
    plot.xMin = 1.0;
    plot.xMax = 1000.0;
    plot.yMin = 0.01;
    plot.yMax = 100.0;
    plot.CalcPlotLayout();
    EXPECT_EQ(Positions(plot.GetXTickLabels()), (std::vector<int>{67, 167, 266, 366}));
    EXPECT_EQ(Texts(plot.GetXTickLabels()), (std::vector<std::wstring>{L"1e0", L"1e1", L"1e2", L"1e3"}));
    EXPECT_EQ(Positions(plot.GetYTickLabels()), (std::vector<int>{259, 197, 134, 72, 10}));
    EXPECT_EQ(Texts(plot.GetYTickLabels()),
              (std::vector<std::wstring>{L"1e-2", L"1e-1", L"1", L"10", L"100"}));
}

namespace {

// Whether no two tick labels read the same.
bool AllDiffer(const std::vector<CWPlot2DTickLabel>& ticks) {
    for (size_t i = 0; i < ticks.size(); ++i)
        for (size_t j = i + 1; j < ticks.size(); ++j)
            if (ticks[i].text == ticks[j].text)
                return false;
    return true;
}

std::string Joined(const std::vector<CWPlot2DTickLabel>& ticks) {
    std::string out;
    for (const CWPlot2DTickLabel& t : ticks)
        out += std::string(t.text.begin(), t.text.end()) + " ";
    return out;
}

}  // namespace

// A flat trace (a capture between pulses: every magnitude at the floor) gets a range around its value in
// which every tick label reads differently, on the y axis and, for x types that take nice limits, on the
// x axis too; so do limits a user set equal. Limits a user set apart are kept as they are.
TEST(CWPlot2DLayout, AFlatTraceGetsARangeWithDistinctTickLabels) {
    struct Case {
        int type;
        float value;
    };
    const Case cases[] = {
        {14, -192.756f}, {13, 0.5f},   {13, 0.0f}, {7, 0.5f},   {7, 1e-4f},   {8, 0.0f},
        {11, -3e5f},     {12, 1e-4f},  {12, 0.0f}, {15, 45.0f}, {16, 400.0f}, {18, 2.0f},
        {19, 1e-3f},     {20, 0.001f}, {21, 7.0f}, {0, 2e-6f},  {2, 2.45e9f},
    };
    for (const Case& c : cases) {
        for (bool autoScale : {true, false}) {
            CWPlot2D plot;
            // 250 pixels high and 600 wide: every tenth of either axis is labelled.
            plot.drawRect = {0, 0, 67 + 600 + 30, 300};
            plot.yAxisType = c.type;
            plot.xAxisType = c.type;
            const std::vector<float> x(50, c.value);
            const std::vector<float> y(50, c.value);
            plot.SetDatasetData(x.data(), y.data(), 50, 1);
            if (!autoScale) {
                plot.xAutoScale = plot.yAutoScale = false;
                plot.xMin = plot.xMax = plot.yMin = plot.yMax = c.value;
            }
            plot.CalcPlotLayout();
            const std::string what = std::to_string(c.type) + " at " + std::to_string(c.value) +
                                     (autoScale ? " (auto)" : " (fixed)");
            EXPECT_LT(plot.yMin, plot.yMax) << what;
            EXPECT_LE(plot.yMin, c.value) << what;
            EXPECT_GE(plot.yMax, c.value) << what;
            EXPECT_LE(plot.xMin, c.value) << what;
            EXPECT_GE(plot.xMax, c.value) << what;
            const std::vector<CWPlot2DTickLabel> ys = plot.GetYTickLabels();
            const std::vector<CWPlot2DTickLabel> xs = plot.GetXTickLabels();
            EXPECT_EQ(ys.size(), 11u) << what;
            EXPECT_EQ(xs.size(), 11u) << what;
            EXPECT_TRUE(AllDiffer(ys)) << what << ": " << Joined(ys);
            EXPECT_TRUE(AllDiffer(xs)) << what << ": " << Joined(xs);
        }
    }

    // The user's case: a dBm trace flat at its floor reads in whole dB around it.
    CWPlot2D plot;
    plot.drawRect = {0, 0, 400, 300};
    plot.yAxisType = 14;
    const float x[] = {0.0f, 1.0f, 2.0f};
    const float y[] = {-192.756f, -192.756f, -192.756f};
    plot.SetDatasetData(x, y, 3, 1);
    plot.CalcPlotLayout();
    ExpectClose(plot.yMin, -198.0);
    ExpectClose(plot.yMax, -188.0);

    // Limits set apart, however close, are the user's.
    plot.yAutoScale = false;
    plot.yMin = -192.7561;
    plot.yMax = -192.7559;
    plot.CalcPlotLayout();
    EXPECT_EQ(plot.yMin, -192.7561);
    EXPECT_EQ(plot.yMax, -192.7559);
}

namespace {

int DecimalsOf(const std::wstring& text) {
    const size_t dot = text.find(L'.');
    return dot == std::wstring::npos ? 0 : static_cast<int>(text.size() - dot - 1);
}

// An axis's tick labels, labelled every k tenths from lo to hi: neighbours read apart, no zero carries a
// sign, and each text is its tick value in the axis unit rounded to the decimals it shows. The most
// decimals a text shows.
int ExpectTicksReadTheirValues(const std::vector<CWPlot2DTickLabel>& ticks, double lo, double hi,
                               double divisor, const std::string& what) {
    int most = 0;
    if (ticks.size() < 2) {
        ADD_FAILURE() << what << ": " << ticks.size() << " labels";
        return most;
    }
    const int k = 10 / static_cast<int>(ticks.size() - 1);
    for (size_t i = 0; i < ticks.size(); ++i) {
        const std::wstring& text = ticks[i].text;
        const std::string narrow(text.begin(), text.end());
        const int decimals = DecimalsOf(text);
        most = std::max(most, decimals);
        const double value = ((hi - lo) * static_cast<double>(i) * k / 10.0 + lo) / divisor;
        EXPECT_NEAR(std::stod(narrow), value,
                    0.5000001 * std::pow(10.0, -decimals) + 1e-12 * std::fabs(value))
            << what << ": " << narrow;
        EXPECT_FALSE(narrow[0] == '-' && std::stod(narrow) == 0.0) << what << ": " << narrow;
        if (i > 0) {
            EXPECT_NE(text, ticks[i - 1].text) << what << ": " << Joined(ticks);
        }
    }
    return most;
}

}  // namespace

// A trace that moves by a few converter steps (noise between pulses, 16-bit samples in volts) is no flat
// trace, yet its span is too small for the decimals a tick label has room for. Auto-scaled, the axis takes a
// step its labels can show; with limits a user set that close, the labels take the decimals the step needs.
TEST(CWPlot2DLayout, TickLabelsOfATraceOfAFewConverterStepsReadApart) {
    const double q = 1.0 / 32768.0;  // one step of a 16-bit converter at full scale 1
    struct Case {
        int type;
        double lo, hi;
    };
    const Case cases[] = {
        {11, -0.0018, 0.0012},  {7, -3 * q, 4 * q},   {8, 0.004, 0.0046},     {9, 0.001, 0.01},
        {10, -0.0071, -0.0065}, {11, 250.0, 250.003}, {7, 0.5, 0.500002},     {13, -66.0002, -65.9999},
        {14, -30.12, -30.1},    {15, 45.0, 45.0004},  {0, 1e-3, 1.000002e-3},
    };
    struct Size {
        int width, height;  // of the plot area: every tenth labelled, or every fifth
    };
    const Size sizes[] = {{600, 250}, {250, 120}};
    std::vector<float> values(64);
    for (const Case& c : cases) {
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<float>(c.lo + (c.hi - c.lo) * static_cast<double>((i * 37) % 64) / 63.0);
        const float dataLo = *std::min_element(values.begin(), values.end());
        const float dataHi = *std::max_element(values.begin(), values.end());
        for (const Size& size : sizes) {
            for (bool autoScale : {true, false}) {
                for (bool onX : {false, true}) {
                    const std::string what = "type " + std::to_string(c.type) + " " + std::to_string(c.lo) +
                                             (onX ? " on x" : " on y") + (autoScale ? " auto " : " fixed ") +
                                             std::to_string(size.height);
                    CWPlot2D plot;
                    plot.drawRect = {0, 0, 67 + size.width + 30, 10 + size.height + 40};
                    plot.xAxisType = onX ? c.type : 21;
                    plot.yAxisType = onX ? 12 : c.type;
                    std::vector<float> index(values.size());
                    for (size_t i = 0; i < index.size(); ++i)
                        index[i] = static_cast<float>(i);
                    if (onX)
                        plot.SetDatasetData(values.data(), index.data(), 64, 1);
                    else
                        plot.SetDatasetData(index.data(), values.data(), 64, 1);
                    if (!autoScale) {
                        plot.xAutoScale = !onX;
                        plot.yAutoScale = onX;
                        (onX ? plot.xMin : plot.yMin) = c.lo;
                        (onX ? plot.xMax : plot.yMax) = c.hi;
                    }
                    plot.CalcPlotLayout();
                    const double lo = onX ? plot.xMin : plot.yMin;
                    const double hi = onX ? plot.xMax : plot.yMax;
                    const int decimals =
                        ExpectTicksReadTheirValues(onX ? plot.GetXTickLabels() : plot.GetYTickLabels(), lo,
                                                   hi, onX ? plot.xDivisor : plot.yDivisor, what);
                    if (autoScale) {
                        EXPECT_LE(lo, dataLo) << what;
                        EXPECT_GE(hi, dataHi) << what;
                        // Limits of a type that takes nice ones keep the labels to the room they have; a time
                        // axis keeps the data's own.
                        if (c.type != 0) {
                            EXPECT_LE(decimals, onX ? 4 : 3) << what;
                        }
                    } else {
                        EXPECT_EQ(lo, c.lo) << what;
                        EXPECT_EQ(hi, c.hi) << what;
                    }
                }
            }
        }
    }
}

// Limits set equal on one axis get the range of that axis's own type, whatever type the other axis has,
// and the other axis keeps the limits of its data.
TEST(CWPlot2DLayout, EqualLimitsTakeTheRangeOfTheirOwnAxisType) {
    struct Case {
        bool fixedX;  // which axis the user fixed at the value; the other auto-scales
        int xType, yType;
        double value;
        double lo, hi;  // the range the fixed axis gets
    };
    const Case cases[] = {
        {false, 0, 14, -192.756, -198.0, -188.0},  // whole dB around a dBm floor
        {false, 14, 7, 0.5, 0.25, 0.75},           // half the value either side
        {true, 13, 0, -50.0, -55.0, -45.0},
        {true, 2, 14, 2.45e9, 1.225e9, 3.675e9},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.xType) + "/" + std::to_string(c.yType);
        CWPlot2D plot;
        plot.drawRect = {0, 0, 67 + 600 + 30, 300};
        plot.xAxisType = c.xType;
        plot.yAxisType = c.yType;
        // Data from 0 to 10, which the auto-scaled axis keeps as they are or rounds to themselves.
        const double x[] = {0.0, 4.0, 10.0};
        const float y[] = {0.0f, 4.0f, 10.0f};
        plot.SetDatasetData(x, y, 3, 1);
        if (c.fixedX) {
            plot.xAutoScale = false;
            plot.xMin = plot.xMax = c.value;
        } else {
            plot.yAutoScale = false;
            plot.yMin = plot.yMax = c.value;
        }
        plot.CalcPlotLayout();
        ExpectClose(c.fixedX ? plot.xMin : plot.yMin, c.lo);
        ExpectClose(c.fixedX ? plot.xMax : plot.yMax, c.hi);
        ExpectClose(c.fixedX ? plot.yMin : plot.xMin, 0.0);
        ExpectClose(c.fixedX ? plot.yMax : plot.xMax, 10.0);
        EXPECT_TRUE(AllDiffer(plot.GetXTickLabels())) << what << ": " << Joined(plot.GetXTickLabels());
        EXPECT_TRUE(AllDiffer(plot.GetYTickLabels())) << what << ": " << Joined(plot.GetYTickLabels());
    }
}

// Double x values resolve far finer than float ones: a 1 kHz span at 2.4 GHz is a span, not a flat trace,
// and keeps the data's limits, its labels read apart in GHz.
TEST(CWPlot2DLayout, DoubleXKeepsATinyRelativeSpread) {
    CWPlot2D plot;
    plot.drawRect = {0, 0, 67 + 600 + 30, 300};
    plot.xAxisType = 2;
    plot.yAxisType = 14;
    std::vector<double> x(101);
    std::vector<float> y(101);
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = 2.4e9 - 500.0 + 10.0 * static_cast<double>(i);
        y[i] = -80.0f + static_cast<float>(i % 7);
    }
    plot.SetDatasetData(x.data(), y.data(), 101, 1);
    plot.CalcPlotLayout();
    EXPECT_EQ(plot.xMin, 2.4e9 - 500.0);
    EXPECT_EQ(plot.xMax, 2.4e9 + 500.0);
    EXPECT_EQ(plot.xAxisLabel, L"Frequency (GHz)");
    EXPECT_EQ(Texts(plot.GetXTickLabels()),
              (std::vector<std::wstring>{L"2.3999995", L"2.3999996", L"2.3999997", L"2.3999998", L"2.3999999",
                                         L"2.4000000", L"2.4000001", L"2.4000002", L"2.4000003", L"2.4000004",
                                         L"2.4000005"}));
}
