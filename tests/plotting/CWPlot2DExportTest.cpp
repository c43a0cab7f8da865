// "Save Formatted Data...": the exact text of the export of the plot engine.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "plotting/CWPlot2D.h"
#include "tests/core/CKArrayTestSupport.h"
#include "tests/support/LocaleSupport.h"

namespace {

// Each test writes into its own new temporary folder, which SetUp makes and TearDown removes along
// with its contents.
class PlotExport : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexo-plot-export-XXXXXX").string();
        // mkdtemp rewrites the trailing XXXXXX in the string's own buffer, so afterwards pattern
        // names the created folder; a null return means no folder was made, and the test stops
        // there.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    std::wstring PathOf(const char* name) const { return (folder / name).wstring(); }

    // The file is read in binary so that the \r\n line ends written by the export reach the
    // comparison unchanged.
    static std::string Read(const std::wstring& path) {
        std::ifstream in(std::filesystem::path(path), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Two sets of three points against time in seconds, magnitudes in dB, laid out as a drawing would.
    void MakeTwoSets(CWPlot2D& plot) {
        static const float x[] = {0.5f, 1.25f, 2.0f};
        static const float a[] = {-10.0f, -20.5f, -3.125f};
        static const float b[] = {1.0f, 0.0f, -0.000125f};
        plot.drawRect = {0, 0, 400, 300};
        plot.xAxisType = 0;
        plot.yAxisType = 13;
        plot.SetNumDatasets(2);
        plot.SetDatasetData(x, a, 3, 1);
        plot.SetDatasetData(x, b, 3, 2);
        plot.SetDatasetLabel(L"A", 1);
        plot.SetDatasetLabel(L"B", 2);
        // The layout sets the axis titles that head the exported columns; "Time (sec)" appears
        // there as "Time ", without its unit.
        plot.CalcPlotLayout();
    }

    // Each set's label precedes the y title word ("A Magnitude "), and the columns are
    // tab-separated; floats get six decimals, so 0.0f prints as 0.000000 and -0.000125f keeps
    // -0.000125.
    static const char* TwoSetsText() {
        return "Time \tA Magnitude \tB Magnitude \r\n"
               "0.500000\t-10.000000\t1.000000\r\n"
               "1.250000\t-20.500000\t0.000000\r\n"
               "2.000000\t-3.125000\t-0.000125\r\n";
    }

    std::filesystem::path folder;
};

}  // namespace

TEST_F(PlotExport, TwoSetsWithLabels) {
    CWPlot2D plot;
    MakeTwoSets(plot);
    ASSERT_EQ(plot.xAxisLabel, L"Time (sec)");
    const std::wstring path = PathOf("two.txt");
    plot.SaveDataToFile(path.c_str());
    EXPECT_EQ(Read(path), TwoSetsText());
}

TEST_F(PlotExport, NumbersKeepTheirPointUnderADecimalCommaLocale) {
    test::DecimalCommaLocale comma;
    if (!comma.IsActive())
        GTEST_SKIP() << "no decimal-comma locale on this machine";
    CWPlot2D plot;
    MakeTwoSets(plot);
    const std::wstring path = PathOf("comma.txt");
    plot.SaveDataToFile(path.c_str());
    // The same expected text is used under a decimal-comma locale, so the export must still write
    // points.
    EXPECT_EQ(Read(path), TwoSetsText());
}

TEST_F(PlotExport, DoubleXAndASetWithoutLabel) {
    CWPlot2D plot;
    const double x[] = {1.5e9, 2.25e-3};
    const float y[] = {0.5f, 7.0f};
    plot.drawRect = {0, 0, 400, 300};
    plot.xAxisType = 2;
    plot.yAxisType = 21;
    plot.SetDatasetData(x, y, 2, 1);
    plot.CalcPlotLayout();
    const std::wstring path = PathOf("double.txt");
    plot.SaveDataToFile(path.c_str());
    // Double x values are written as exponents with twelve decimals (1.5e9 as 1.500000000000E+09)
    // while y keeps six; the unlabelled set heads its column with the bare title word "Index".
    EXPECT_EQ(Read(path),
              "Frequency \tIndex\r\n"
              "1.500000000000E+09\t0.500000\r\n"
              "2.250000000000E-03\t7.000000\r\n");
}

TEST_F(PlotExport, ChecksAndEmptyPlots) {
    // No data yet: nothing is written and nothing reported.
    CWPlot2D empty;
    const std::wstring none = PathOf("none.txt");
    empty.SaveDataToFile(none.c_str());
    // A plot with no data returns without creating a file or raising an error.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(none)));

    CWPlot2D plot;
    MakeTwoSets(plot);
    CaughtError caught = CatchError([&] { plot.SaveDataToFile(nullptr); });
    EXPECT_EQ(caught.message, L"Null pointer to file name.");
    EXPECT_EQ(caught.stack, "CWPlot2D::SaveDataToFile\n");

    const float x[] = {0.0f, 1.0f, 2.0f, 3.0f};
    // Set 2 now has four points against set 1's three, and no file may be left behind after the
    // error.
    plot.SetDatasetData(x, x, 4, 2);
    const std::wstring differing = PathOf("differing.txt");
    caught = CatchError([&] { plot.SaveDataToFile(differing.c_str()); });
    EXPECT_EQ(caught.message, L"Attempt to write a file with differing number of points in the data sets.");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(differing)));

    plot.SetNumDatasets(3);
    caught = CatchError([&] { plot.SaveDataToFile(differing.c_str()); });
    EXPECT_EQ(caught.message, L"Attempt to write a file with differing number of points in the data sets.");
    // Once the counts of sets 1 and 2 match, the third set, which has no data, is reported by its
    // null x pointer.
    plot.SetDatasetData(x, x, 3, 2);
    caught = CatchError([&] { plot.SaveDataToFile(differing.c_str()); });
    EXPECT_EQ(caught.message, L"Null pointer to x data.");

    plot.SetNumDatasets(2);
    // With two matching sets, only the opening of a file in a folder that does not exist can fail.
    caught = CatchError([&] { plot.SaveDataToFile(PathOf("no-such-folder/x.txt").c_str()); });
    EXPECT_EQ(caught.message, L"Error creating output file.");
    EXPECT_EQ(caught.stack, "CWPlot2D::SaveDataToFile\n");
}
