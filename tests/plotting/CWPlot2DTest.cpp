// The plot engine's data model: data sets, memories, colours, notations and labels.
#include <gtest/gtest.h>

#include "platform/qtgui/QtFonts.h"
#include "plotting/CWBackgroundBlockList.h"
#include "plotting/CWPlot2D.h"
#include "tests/core/CKArrayTestSupport.h"

namespace {

// Three-point inputs in both element types, so a call can mix float x with double y and the tests
// can check that each axis keeps its own type; a smaller count copies only a prefix.
const float kX[] = {1.0f, 2.0f, 3.0f};
const float kY[] = {-1.0f, 0.5f, 4.0f};
const double kXD[] = {10.0, 20.0, 30.0};
const double kYD[] = {0.25, 0.5, 0.75};

}  // namespace

// A fresh engine has eight data-set slots and two memories, only one set in use and no data, and
// leaves both margins at -1; the colour and axis-type numbers are checked as plain values.
TEST(CWPlot2D, NewEngineHasTheDefaults) {
    CWPlot2D plot;
    EXPECT_FALSE(plot.hasData);
    EXPECT_EQ(plot.numDatasets, 1);
    ASSERT_EQ(plot.dataset.size(), 8u);
    ASSERT_EQ(plot.memory.size(), 2u);
    EXPECT_EQ(plot.dataset[7].color, 9);
    EXPECT_TRUE(plot.dataset[0].linesOn);
    EXPECT_FALSE(plot.dataset[0].symbolsOn);
    EXPECT_EQ(plot.memory[0].color, 16);
    EXPECT_EQ(plot.memory[1].color, 8);
    EXPECT_FALSE(plot.memory[0].on);
    EXPECT_EQ(plot.gridColor, 2);
    EXPECT_EQ(plot.xAxisType, 7);
    EXPECT_EQ(plot.yAxisType, 8);
    EXPECT_EQ(plot.leftMargin, -1);
    EXPECT_EQ(plot.bottomMargin, -1);
    // A 14-pixel cell from the font factory, drawn without antialiasing.
    EXPECT_EQ(plot.labelFont, plat::FontByPixelHeight(L"MS Shell Dlg", 14));
    // The factory answers with another family and a pixel size under 14, so the font is compared
    // with the factory's own result rather than with the requested name and size.
    EXPECT_EQ(plot.labelFont.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_LT(plot.labelFont.pixelSize(), 14);
    EXPECT_EQ(plot.labelFont.styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
    ASSERT_NE(plot.backgroundBlocks, nullptr);
    EXPECT_EQ(plot.backgroundBlocks->count, 0);
}

TEST(CWPlot2D, DataSetNumbersAreCheckedAfterPointersAndCount) {
    CWPlot2D plot;
    struct Case {
        const float* x;
        const float* y;
        int count;
        int set;
        const wchar_t* message;
    };
    // A null pointer wins over set 9 and a count of 0 wins over set 9, so pointers are checked
    // first, then the count, then the set number; set 2 fails because only one set is in use, and
    // set 0 fails because numbers are 1-based.
    const Case cases[] = {
        {nullptr, kY, 3, 9, L"Null pointer to input data."},
        {kX, nullptr, 3, 9, L"Null pointer to input data."},
        {kX, kY, 0, 9, L"Invalid number of input points."},
        {kX, kY, 3, 2, L"Invalid data set number."},  // one set in use
        {kX, kY, 3, 0, L"Invalid data set number."},
        {kX, kY, 3, -1, L"Invalid data set number."},
    };
    for (const Case& c : cases) {
        // CatchError reports whether the call threw, its message and the recorded stack, which
        // here holds only the throwing method.
        CaughtError caught = CatchError([&] { plot.SetDatasetData(c.x, c.y, c.count, c.set); });
        EXPECT_TRUE(caught.thrown);
        EXPECT_EQ(caught.message, c.message);
        EXPECT_EQ(caught.stack, "CWPlot2D::SetDatasetData\n");
    }
    EXPECT_FALSE(plot.hasData);
    EXPECT_EQ(plot.dataset[0].numPoints, 0);

    // Labels are bounded by the number of sets the engine has, not by the sets in use.
    plot.SetDatasetLabel(L"second", 2);
    // Set 2 lands in the second slot even though only one set is in use.
    EXPECT_EQ(plot.dataset[1].label, L"second");
    for (int set : {0, 9}) {
        CaughtError caught = CatchError([&] { plot.SetDatasetLabel(L"x", set); });
        EXPECT_EQ(caught.message, L"Invalid data set number.");
        EXPECT_EQ(caught.stack, "CWPlot2D::SetDatasetLabel\n");
    }
    EXPECT_EQ(CatchError([&] { plot.SetDatasetLabel(nullptr, 1); }).message,
              L"Null pointer to data set label.");

    // 0 and 9 are rejected; 2 and 8 are accepted elsewhere in these tests.
    for (int n : {0, 9}) {
        CaughtError caught = CatchError([&] { plot.SetNumDatasets(n); });
        EXPECT_EQ(caught.message, L"Invalid number of data sets.");
        EXPECT_EQ(caught.stack, "CWPlot2D::SetNumDatasets\n");
    }
    plot.SetNumDatasets(8);
    // With eight sets in use, set 8 is valid and fills the last slot.
    plot.SetDatasetData(kX, kY, 3, 8);
    EXPECT_EQ(plot.dataset[7].numPoints, 3);
}

TEST(CWPlot2D, SetDatasetDataCopiesTheValuesInTheirTypes) {
    CWPlot2D plot;
    plot.SetNumDatasets(2);
    plot.SetDatasetData(kX, kY, 3, 1);
    // Set 2 takes double x with float y, and a count of 2 copies only the first two points.
    plot.SetDatasetData(kXD, kY, 2, 2);
    EXPECT_TRUE(plot.hasData);
    const CWPlot2DDataset& a = plot.dataset[0];
    // xType is 0 for float values and 1 for double values; only the vector of the stored type is
    // filled.
    EXPECT_EQ(a.xType, 0);
    EXPECT_EQ(a.numPoints, 3);
    EXPECT_EQ(a.xFloat, std::vector<float>(kX, kX + 3));
    EXPECT_EQ(a.yFloat, std::vector<float>(kY, kY + 3));
    const CWPlot2DDataset& b = plot.dataset[1];
    EXPECT_EQ(b.xType, 1);
    EXPECT_EQ(b.numPoints, 2);
    EXPECT_EQ(b.xDouble, std::vector<double>(kXD, kXD + 2));
    EXPECT_TRUE(b.xFloat.empty());

    // New values of the other type replace the old ones; a failed call changes nothing.
    plot.SetDatasetData(kXD, kY, 3, 1);
    EXPECT_EQ(plot.dataset[0].xType, 1);
    EXPECT_TRUE(plot.dataset[0].xFloat.empty());
    // A negative count throws before anything is replaced, so set 1 still holds its three double x
    // values.
    EXPECT_TRUE(CatchError([&] { plot.SetDatasetData(kX, kY, -4, 1); }).thrown);
    EXPECT_EQ(plot.dataset[0].numPoints, 3);
    EXPECT_EQ(plot.dataset[0].xDouble, std::vector<double>(kXD, kXD + 3));
}

TEST(CWPlot2D, MemoriesStoreCopiesWithoutSwitchingOn) {
    CWPlot2D plot;
    // Memory numbers are 1-based, and x and y types are kept separately, here float x with double
    // y.
    plot.SetMemoryDatasetData(kX, kYD, 3, 1);
    plot.SetMemoryDatasetData(kXD, kY, 2, 2);
    // Filling a memory alone marks the engine as having data, yet the memory stays off.
    EXPECT_TRUE(plot.hasData);
    EXPECT_EQ(plot.memory[0].xType, 0);
    EXPECT_EQ(plot.memory[0].yType, 1);
    EXPECT_EQ(plot.memory[0].yDouble, std::vector<double>(kYD, kYD + 3));
    EXPECT_EQ(plot.memory[1].xType, 1);
    EXPECT_EQ(plot.memory[1].yType, 0);
    EXPECT_EQ(plot.memory[1].numPoints, 2);
    EXPECT_FALSE(plot.memory[0].on);
    EXPECT_FALSE(plot.memory[1].on);

    // As with data sets, a value of the other type empties the old type's vector, and a count of 1
    // keeps only the first point.
    plot.SetMemoryDatasetData(kXD, kYD, 3, 1);
    EXPECT_EQ(plot.memory[0].xType, 1);
    EXPECT_TRUE(plot.memory[0].xFloat.empty());
    plot.SetMemoryDatasetData(kX, kY, 1, 1);
    EXPECT_EQ(plot.memory[0].yType, 0);
    EXPECT_TRUE(plot.memory[0].yDouble.empty());
    EXPECT_EQ(plot.memory[0].numPoints, 1);

    for (int m : {0, 3}) {
        CaughtError caught = CatchError([&] { plot.SetMemoryDatasetData(kX, kY, 3, m); });
        EXPECT_EQ(caught.message, L"Invalid memory number.");
        EXPECT_EQ(caught.stack, "CWPlot2D::SetMemoryDatasetData\n");
        caught = CatchError([&] { plot.SetMemoryOn(m, true); });
        EXPECT_EQ(caught.message, L"Invalid memory number.");
        EXPECT_EQ(caught.stack, "CWPlot2D::SetMemoryOn\n");
    }
    EXPECT_EQ(CatchError([&] { plot.SetMemoryDatasetData(kXD, kYD, 0, 1); }).message,
              L"Invalid number of input points.");
    EXPECT_EQ(CatchError([&] {
                  // The cast selects the double-y form, so this form's null check is the one
                  // reached.
                  plot.SetMemoryDatasetData(kXD, static_cast<const double*>(nullptr), 2, 1);
              }).message,
              L"Null pointer to input data.");
    plot.SetMemoryOn(2, true);
    EXPECT_TRUE(plot.memory[1].on);
}

TEST(CWPlot2D, SaveDatasetToMemory) {
    CWPlot2D plot;
    // A set that never received values leaves the memory as it was.
    plot.SaveDatasetToMemory(1, 2);
    EXPECT_EQ(plot.memory[1].numPoints, 0);
    EXPECT_FALSE(plot.hasData);

    plot.SetDatasetData(kXD, kY, 3, 1);
    // The save copies the point count, both element types and the values, and still leaves the
    // memory off.
    plot.SaveDatasetToMemory(1, 2);
    const CWPlot2DMemory& m = plot.memory[1];
    EXPECT_EQ(m.numPoints, 3);
    EXPECT_EQ(m.xType, 1);
    EXPECT_EQ(m.yType, 0);
    EXPECT_EQ(m.xDouble, std::vector<double>(kXD, kXD + 3));
    EXPECT_EQ(m.yFloat, std::vector<float>(kY, kY + 3));
    EXPECT_FALSE(m.on);

    struct Case {
        int set;
        int memory;
        const wchar_t* message;
    };
    // Memories outside 1..2 fail, and set 2 fails because only one set is in use, unlike labels,
    // which accept any of the eight slots.
    const Case cases[] = {{1, 3, L"Invalid memory number."},
                          {1, 0, L"Invalid memory number."},
                          {2, 1, L"Invalid data set number."},
                          {0, 1, L"Invalid data set number."}};
    for (const Case& c : cases) {
        CaughtError caught = CatchError([&] { plot.SaveDatasetToMemory(c.set, c.memory); });
        EXPECT_EQ(caught.message, c.message);
        EXPECT_EQ(caught.stack, "CWPlot2D::SaveDatasetToMemory\n");
    }
}

TEST(CWPlot2D, SetColorsKeepsTheGridGray) {
    CWPlot2D plot;
    // The arguments are axes label, notation, grid and background; the grid argument is taken, but
    // the grid colour stays 2, even for 99.
    plot.SetColors(10, 1, 5, 0);
    EXPECT_EQ(plot.axesLabelColor, 10);
    EXPECT_EQ(plot.notationColor, 1);
    EXPECT_EQ(plot.backgroundColor, 0);
    EXPECT_EQ(plot.gridColor, 2);
    plot.SetColors(0, 0, 99, 1);
    EXPECT_EQ(plot.gridColor, 2);

    struct Case {
        int label, notation, background;
        const wchar_t* message;
    };
    // The first bad value in the order label, notation, background is the one reported: a label of
    // 18 hides the bad notation and background, and a background of -1 is reached only after a
    // valid label and notation.
    const Case cases[] = {{18, -1, -1, L"Invalid axes label color."},
                          {-1, 1, 1, L"Invalid axes label color."},
                          {0, 18, -1, L"Invalid notation color."},
                          {0, 0, 18, L"Invalid background color."},
                          {0, 0, -1, L"Invalid background color."}};
    for (const Case& c : cases) {
        CaughtError caught = CatchError([&] { plot.SetColors(c.label, c.notation, 2, c.background); });
        EXPECT_EQ(caught.message, c.message);
        EXPECT_EQ(caught.stack, "CWPlot2D::SetColors\n");
    }
    // The failed calls left the colours of the last good call.
    EXPECT_EQ(plot.axesLabelColor, 0);
    EXPECT_EQ(plot.backgroundColor, 1);
}

TEST(CWPlot2D, NotationsAndLabels) {
    CWPlot2D plot;
    plot.SetTopLeftNotation(L"RBW 1 kHz|Span 1 MHz");
    plot.SetBottomLeftNotation(L"Avg 10");
    EXPECT_EQ(plot.topLeftNotation, L"RBW 1 kHz|Span 1 MHz");
    EXPECT_EQ(plot.bottomLeftNotation, L"Avg 10");
    // Both notation setters reject null with the same message and each puts its own name on the
    // stack.
    CaughtError caught = CatchError([&] { plot.SetTopLeftNotation(nullptr); });
    EXPECT_EQ(caught.message, L"Null pointer to top right notation lable.");
    EXPECT_EQ(caught.stack, "CWPlot2D::SetTopLeftNotation\n");
    caught = CatchError([&] { plot.SetBottomLeftNotation(nullptr); });
    EXPECT_EQ(caught.message, L"Null pointer to top right notation lable.");
    EXPECT_EQ(caught.stack, "CWPlot2D::SetBottomLeftNotation\n");

    plot.SetDatasetLabel(L"A", 1);
    plot.SetDatasetLabel(L"H", 8);
    plot.xAxisLabel = L"Time (sec)";
    plot.yAxisLabel = L"Q";
    // ClearLabels empties the axis titles and the label of every slot from the first to the
    // eighth, but leaves the notations.
    plot.ClearLabels();
    EXPECT_TRUE(plot.xAxisLabel.empty());
    EXPECT_TRUE(plot.yAxisLabel.empty());
    EXPECT_TRUE(plot.dataset[0].label.empty());
    EXPECT_TRUE(plot.dataset[7].label.empty());
    EXPECT_EQ(plot.topLeftNotation, L"RBW 1 kHz|Span 1 MHz");
}
