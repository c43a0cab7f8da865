/*
 * Checks the DPG text reader, which reads one number per line: a fixture writes the file and sets
 * the name, a 1000 Hz rate, a 5 GHz centre and a layout, then GetFileInfo describes the file and
 * ReadData fills the array got from GetResult.
 */
#include "iqfiles/CKADIDpgTxtFile.h"

#include <gtest/gtest.h>

#include <string>

#include "core/CKCArrayTD.h"
#include "iqfiles/CKFileInfo.h"
#include "tests/iqfiles/IQTempDir.h"

using iqtest::ErrorOf;

namespace {

// Each Make overwrites d.txt and reapplies these four settings to the same reader, so anything
// else, such as the scale, stays as an earlier step left it.
struct DpgFixture : ::testing::Test {
    void Make(const std::string& text, int layout) {
        dir.Write("d.txt", text);
        file.SetFileName(dir.Wide("d.txt").c_str());
        file.SetFileSampleRate(1000.0);
        file.SetFileCenterFrequency(5e9);
        file.SetLayout(layout);
    }
    iqtest::TempDir dir;
    CKADIDpgTxtFile file;
    CKFileInfo info;
};

TEST_F(DpgFixture, BothLayouts) {
    // Seven numbers: three samples; the seventh is ignored.
    const std::string seven = "1\n2\n3\n4\n5\n6\n7\n";
    Make(seven, CKADIDpgTxtFile::kLayoutBlocks);
    file.GetFileInfo(&info);
    EXPECT_EQ(info.numSamples, 3);
    EXPECT_EQ(info.sampleRate, 1000.0);
    EXPECT_EQ(info.span, 800.0);
    EXPECT_EQ(info.centerFrequency, 5e9);
    file.ReadData();
    const CKCArrayTD* r = file.GetResult();
    ASSERT_EQ(r->GetNumPoints(), 3);
    EXPECT_EQ(r->GetData()[0].re, 1.0f);
    EXPECT_EQ(r->GetData()[0].im, 4.0f);
    EXPECT_EQ(r->GetData()[2].im, 6.0f);
    EXPECT_EQ(r->GetBandwidth(), 800.0);

    // A text line between an I line and its Q line drops the I value.
    Make("header\n1\n2\n3\ntext\n4\n5\n", CKADIDpgTxtFile::kLayoutInterleaved);
    // Scale 2 on the pairs (1,2) and (4,5) gives (2,4) and (8,10); the header is no number, and 3
    // loses its Q to the text line.
    file.SetScale(2.0f);
    file.ReadData();
    ASSERT_EQ(r->GetNumPoints(), 2);
    EXPECT_EQ(r->GetData()[0].re, 2.0f);
    EXPECT_EQ(r->GetData()[0].im, 4.0f);
    EXPECT_EQ(r->GetData()[1].re, 8.0f);
    EXPECT_EQ(r->GetData()[1].im, 10.0f);

    // The span stays that of the rate in force when the file was described.
    file.SetFileSampleRate(2000.0);
    file.GetFileInfo(&info);
    EXPECT_EQ(info.sampleRate, 2000.0);
    EXPECT_EQ(info.span, 800.0);
    // Naming the file again makes the next description use the current rate: 0.8 × 2000 = 1600.
    file.SetFileName(dir.Wide("d.txt").c_str());
    file.GetFileInfo(&info);
    EXPECT_EQ(info.span, 1600.0);
}

TEST_F(DpgFixture, Failures) {
    Make("1\nnan\nx\n", CKADIDpgTxtFile::kLayoutInterleaved);
    EXPECT_EQ(ErrorOf([&] { file.GetFileInfo(&info); }).first, L"No valid data found in input file.");
    // Four numbers count as two samples, but x parts 3 from 4, so only (1,2) pairs up and the read
    // reports an error.
    Make("1\n2\n3\nx\n4\n", CKADIDpgTxtFile::kLayoutInterleaved);
    file.GetFileInfo(&info);
    EXPECT_EQ(info.numSamples, 2);
    EXPECT_EQ(ErrorOf([&] { file.ReadData(); }).first, L"Error reading data from file.");
    auto e = ErrorOf([&] { file.SetFileSampleRate(0.0); });
    EXPECT_EQ(e.first, L"Sample rate being set to an invalid value.");
    EXPECT_EQ(e.second, "CKADIDpgTxtFile::SetFileSampleRate\n");
    EXPECT_EQ(ErrorOf([&] { file.SetLayout(3); }).first, L"Invalid data layout.");
    file.SetFileName(dir.Wide("none.txt").c_str());
    EXPECT_EQ(ErrorOf([&] { file.ReadFileParams(); }).first, L"Error opening input file.");
    CKADIDpgTxtFile fresh;
    EXPECT_EQ(ErrorOf([&] { fresh.ReadFileParams(); }).first,
              L"Programming error: File name must be set before calling ReadFileParams().");
    EXPECT_EQ(ErrorOf([&] { fresh.GetFileInfo(nullptr); }).first, L"Null pointer to file info.");
}

}  // namespace
