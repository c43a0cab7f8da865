/*
 * Drives CKGenericTxtIQInputFile over temporary text files laid out as I/Q columns or as time/I/Q
 * columns. The fixture's Describe writes the text, resets the info, and then runs the setup
 * sequence inside ErrorOf: file name, layout, sample rate, centre frequency, then GetFileInfo. It
 * returns the error text, or an empty string on success. The ReadData calls that follow rely on
 * that description and on the public windowed, start and count fields, which the tests set
 * directly on the reader.
 */
#include "iqfiles/CKGenericTxtIQInputFile.h"

#include <gtest/gtest.h>

#include <string>

#include "iqfiles/CKFileInfo.h"
#include "tests/iqfiles/IQTempDir.h"

using iqtest::ErrorOf;

namespace {

struct GenericFixture : ::testing::Test {
    std::wstring Describe(const std::string& text, int layout) {
        dir.Write("g.csv", text);
        // Reset first so that no field from an earlier case survives a description that fails.
        info.Reset();
        // ErrorOf returns the message and the call stack as a pair; Describe keeps only the
        // message.
        return ErrorOf([&] {
                   file.SetFileName(dir.Wide("g.csv").c_str());
                   file.SetLayout(layout);
                   file.SetFileSampleRate(100.0);
                   file.SetFileCenterFrequency(7e6);
                   file.GetFileInfo(&info);
               })
            .first;
    }
    iqtest::TempDir dir;
    CKGenericTxtIQInputFile file;
    CKFileInfo info;
};

TEST_F(GenericFixture, IQColumnsAndWindows) {
    std::string text = "I,Q\n";
    for (int k = 0; k < 1000; ++k)
        text += k == 10 ? "# comment\n" + std::to_string(k) + ",-0.25\n" : std::to_string(k) + ",-0.25\n";
    ASSERT_EQ(Describe(text, CKGenericTxtIQInputFile::kLayoutIQ), L"");
    EXPECT_EQ(info.numSamples, 1000);
    EXPECT_EQ(info.sampleRate, 100.0);
    // The span reported equals the sample rate that was set.
    EXPECT_EQ(info.span, 100.0);
    EXPECT_EQ(info.centerFrequency, 7e6);
    EXPECT_TRUE(info.floatSamples);
    file.ReadData();
    ASSERT_EQ(file.GetNumPoints(), 1000);
    EXPECT_EQ(file.GetData()[999].re, 999.0f);
    EXPECT_EQ(file.GetData()[0].im, -0.25f);
    EXPECT_EQ(file.GetTimeOrigin(), 0.0);
    EXPECT_EQ(file.GetCenterFrequency(), 7e6);

    // From 10: the eleventh sample line, whatever stands between the lines.
    file.windowed = true;
    // start counts sample lines, not text lines, so sample 10 still holds the value 10 despite the
    // header and the comment line.
    file.start = 10;
    file.count = 3;
    file.ReadData();
    ASSERT_EQ(file.GetNumPoints(), 3);
    EXPECT_EQ(file.GetData()[0].re, 10.0f);
    // The origin is start / rate: 10 / 100 = 0.1.
    EXPECT_DOUBLE_EQ(file.GetTimeOrigin(), 0.1);
    // Far beyond the int range: zeros, no truncation of the start.
    file.start = (int64_t{1} << 32) + 5;
    file.ReadData();
    ASSERT_EQ(file.GetNumPoints(), 3);
    EXPECT_EQ(file.GetData()[0].re, 0.0f);
    // Three samples from 998 cover 998, 999 and one sample past the end, which reads as zero.
    file.start = 998;
    file.ReadData();
    EXPECT_EQ(file.GetData()[1].re, 999.0f);
    EXPECT_EQ(file.GetData()[2].re, 0.0f);
}

TEST_F(GenericFixture, TimeColumn) {
    std::string text = "time I Q\n";
    for (int k = 0; k < 1000; ++k)
        text += std::to_string(5.0 + k * 0.001) + "\t0.5 1.5\n";
    ASSERT_EQ(Describe(text, CKGenericTxtIQInputFile::kLayoutTimeIQ), L"");
    // The rate comes from the step of the time column (1 / 0.001 = 1000), not from the 100 that
    // Describe set.
    EXPECT_NEAR(info.sampleRate, 1000.0, 1e-6);
    EXPECT_EQ(info.centerFrequency, 7e6);
    file.ReadData();
    EXPECT_EQ(file.GetTimeOrigin(), 0.0);  // the time column does not set the origin
    EXPECT_EQ(file.GetData()[3].im, 1.5f);

    // Equal times, decreasing times, and a single line that gives no step are each refused with
    // the same message.
    EXPECT_EQ(Describe("1 0 0\n1 1 1\n", CKGenericTxtIQInputFile::kLayoutTimeIQ),
              L"Invalid time values in input file.");
    EXPECT_EQ(Describe("2 0 0\n1 1 1\n", CKGenericTxtIQInputFile::kLayoutTimeIQ),
              L"Invalid time values in input file.");
    EXPECT_EQ(Describe("1 0 0\n", CKGenericTxtIQInputFile::kLayoutTimeIQ),
              L"Invalid time values in input file.");
}

TEST_F(GenericFixture, Failures) {
    // Both sample lines hold a value that is not finite, so the file is refused as holding no
    // valid data.
    EXPECT_EQ(Describe("I Q\n1 nan\ninf 2\n", CKGenericTxtIQInputFile::kLayoutIQ),
              L"No valid data found in input file.");
    auto e = ErrorOf([&] {
        // A new reader has no layout set, so ReadFileParams refuses to run.
        CKGenericTxtIQInputFile fresh;
        fresh.ReadFileParams();
    });
    EXPECT_EQ(e.first, L"Programming error: Data format be set before calling ReadFileParams().");
    EXPECT_EQ(e.second, "CKGenericTxtIQInputFile::ReadFileParams\n");
    // Setting the name of a file that does not exist succeeds; the failure comes at GetFileInfo.
    file.SetFileName(dir.Wide("none.txt").c_str());
    EXPECT_EQ(ErrorOf([&] { file.GetFileInfo(&info); }).first, L"Error opening input file.");
    EXPECT_EQ(ErrorOf([&] { file.GetFileInfo(nullptr); }).first, L"Null pointer to file info.");
    EXPECT_EQ(ErrorOf([&] { file.SetFileName(nullptr); }).first, L"Null pointer to file name.");

    ASSERT_EQ(Describe("1 2\n3 4\n", CKGenericTxtIQInputFile::kLayoutIQ), L"");
    // A rate of 0 set after a good description is refused at ReadData, not by the setter.
    file.SetFileSampleRate(0.0);
    EXPECT_EQ(ErrorOf([&] { file.ReadData(); }).first, L"Invalid sample rate.");
    file.SetFileSampleRate(1.0);
    // The file was described with two samples and now holds one; a whole read compares the two and
    // refuses.
    dir.Write("g.csv", std::string("1 2\n"));  // shorter than described: refused at the open
    file.windowed = false;
    EXPECT_EQ(ErrorOf([&] { file.ReadData(); }).first,
              L"The file was replaced or changed after it was described.");
}

}  // namespace
