/*
 * Tests the reader of R&S wvh/wvd pairs and the writer that makes them. The wvh file is a text
 * header of {KEY:value} fields, and the wvd file holds little-endian 16-bit I/Q pairs. A fixture
 * writes both files into a temporary folder and describes them through GetFileInfo, catching any
 * error text with ErrorOf. The tests read data whole and windowed, check the message for each
 * header or file fault and each call made out of order, and round-trip samples through the writer
 * to check the scale and level conversions.
 */
#include "iqfiles/CKReadRSWvdhFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/CKCArrayTD.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKWriteRSWvdhFile.h"
#include "tests/iqfiles/IQTempDir.h"

using iqtest::Bytes;
using iqtest::ErrorOf;

namespace {

// Sample k gets I = 100 * (k + 1) and Q = -(k + 1), two bytes each. For n = 3 that is (100, -1),
// (200, -2), (300, -3) in 12 bytes. The negative Q is cast to uint16_t so its two's-complement
// bits are written.
Bytes Samples(int n) {
    Bytes b;
    for (int k = 0; k < n; ++k)
        b.U(static_cast<uint16_t>(100 * (k + 1)), 2).U(static_cast<uint16_t>(-(k + 1)), 2);
    return b;
}

struct WvdhFixture : ::testing::Test {
    // The header always goes to p.wvh and the data to p.wvd, but `name` is what gets opened, so a
    // test can reach the pair through the data file's name. Resetting info first keeps values from
    // an earlier case out of the next one. The result is the error text, empty on success.
    std::wstring Describe(const std::string& header, int n = 3, const std::string& name = "p.wvh") {
        dir.Write("p.wvh", header);
        dir.Write("p.wvd", Samples(n).data);
        info.Reset();
        return ErrorOf([&] { reader.GetFileInfo(dir.Wide(name).c_str(), &info); }).first;
    }
    iqtest::TempDir dir;
    CKReadRSWvdhFile reader;
    CKFileInfo info;
};

TEST_F(WvdhFixture, ReadsAHandMadePair) {
    // REFLEVEL on a later line is still found; 10 dBm full scale is sqrt(0.01 * 100) = 1 V.
    ASSERT_EQ(
        Describe("{TYPE:RAW16LE}{COMPONENTS:IQ}{DATE:2019-12-31;23:59:58}{CLOCK:4e6}{FREQUENCY:-2.5e9}\n"
                 "{REFLEVEL:10.00}\n",
                 3, "p.WVD"),
        L"");
    // 12 data bytes at 4 bytes per sample give 3 samples.
    EXPECT_EQ(info.numSamples, 3);
    EXPECT_EQ(info.sampleRate, 4e6);
    EXPECT_EQ(info.centerFrequency, -2.5e9);
    // The span here is 0.8 times the 4e6 clock.
    EXPECT_DOUBLE_EQ(info.span, 3.2e6);
    EXPECT_NEAR(info.dataScale, 1.0 / 32767, 1e-9);
    EXPECT_EQ(info.startTime.date.month, 12);
    EXPECT_EQ(info.startTime.seconds, 58.0);

    reader.ReadData();
    const CKCArrayTD* r = reader.GetResult();
    ASSERT_EQ(r->GetNumPoints(), 3);
    // Sample 2 holds the raw value 300, so it reads as 300 times the 1/32767 scale.
    EXPECT_NEAR(r->GetData()[2].re, 300.0 / 32767, 1e-7);
    EXPECT_EQ(r->startTime.date.year, 2019);
    // Right after a whole read, a second whole read fails with a read error.
    EXPECT_EQ(ErrorOf([&] { reader.ReadData(); }).first, L"Error reading data from R&S wvd data file.");

    // Window from sample 1 for 4 points on a 3-sample file: samples 1 and 2 (raw 200 and 300) are
    // read, then 2 zeros are added. The origin moves by start / clock = 1 / 4e6.
    reader.windowed = true;
    reader.start = 1;
    reader.count = 4;
    reader.ReadData();
    ASSERT_EQ(r->GetNumPoints(), 4);
    EXPECT_NEAR(r->GetData()[0].re, 200.0 / 32767, 1e-7);
    EXPECT_EQ(r->GetData()[3].re, 0.0f);
    EXPECT_DOUBLE_EQ(r->GetTimeOrigin(), 1 / 4e6);
}

// The cases cover a big-endian type, a missing CLOCK, an empty CLOCK (treated as missing),
// negative and overflowing clocks, a reference level out of range and an empty header. The last
// case succeeds, so info keeps its values for the check that follows the loop.
TEST_F(WvdhFixture, MalformedHeaders) {
    const struct {
        std::string header;
        const wchar_t* message;
    } cases[] = {
        {"{TYPE:RAW16BE}{CLOCK:1}",
         L"The data type descriptor \"{TYPE:RAW16LE}\" was not found in the R&S wvh header file."},
        {"{TYPE:RAW16LE}{FREQUENCY:1}", L"The parameter \"CLOCK\" was not found in the R&S wvh header file."},
        {"{TYPE:RAW16LE}{CLOCK:}{FREQUENCY:1}",
         L"The parameter \"CLOCK\" was not found in the R&S wvh header file."},
        {"{TYPE:RAW16LE}{CLOCK:-5}", L"Invalid sample rate for an R&S wvh header file."},
        {"{TYPE:RAW16LE}{CLOCK:1e400}", L"Invalid sample rate for an R&S wvh header file."},
        {"{TYPE:RAW16LE}{CLOCK:1}{REFLEVEL:500}", L"Invalid reference level for an R&S wvh header file."},
        {"", L"The data type descriptor \"{TYPE:RAW16LE}\" was not found in the R&S wvh header file."},
        {"{TYPE:RAW16LE}{CLOCK:1}", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(c.header), c.message) << c.header;
    // The last case has no REFLEVEL and still gets the same 1/32767 scale as 10 dBm.
    EXPECT_NEAR(info.dataScale, 1.0 / 32767, 1e-12);  // no REFLEVEL

    // With only the header left, describing the pair fails when it opens the data file. The direct
    // OpenDataFile message names the path, and its stack holds just its own frame.
    std::filesystem::remove(dir.Narrow("p.wvd"));
    EXPECT_EQ(ErrorOf([&] { reader.GetFileInfo(dir.Wide("p.wvh").c_str(), &info); }).first,
              L"Error opening R&S wvd data file.");
    auto e = ErrorOf([&] { reader.OpenDataFile(); });
    EXPECT_EQ(e.first, L"Error opening R&S wvd data file: " + dir.Wide("p.wvd"));
    EXPECT_EQ(e.second, "CKReadRSWvdhFile::OpenDataFile\n");
    EXPECT_EQ(ErrorOf([&] { reader.GetFileInfo(dir.Wide("q.wvh").c_str(), &info); }).first,
              L"Error opening R&S wvh header file.");

    // A fresh reader has neither a header nor a name, so each call is refused in turn.
    CKReadRSWvdhFile fresh;
    EXPECT_EQ(
        ErrorOf([&] { fresh.ReadData(); }).first,
        L"Programming error: ReadHeader() must be called before calling ReadData() for R&S wvd data files.");
    EXPECT_EQ(ErrorOf([&] { fresh.OpenDataFile(); }).first,
              L"Programming error: file name must be set before calling OpenDataFile().");
}

TEST_F(WvdhFixture, WriterRoundTripAndScale) {
    CKCArrayTD data;
    const CKComplex samples[3] = {{1.0f, -0.5f}, {0.25f, 0.0f}, {-1.0f, 0.75f}};
    data.Set(samples, 3, 1e6, 0.0);
    // A level of 1.0 gives sqrt(2) / 32767 per count.
    const float scale = CKReadRSWvdhFile::CalcScaleFactor(1.0f);
    EXPECT_NEAR(scale, 1.4142135 / 32767, 1e-9);
    CKWriteRSWvdhFile writer;
    writer.SetFileName(dir.Wide("out.wvd").c_str());
    EXPECT_EQ(writer.GetBaseName(), dir.Wide("out"));
    writer.SetScaleFactor(scale);
    writer.SetClock(1e6);
    writer.SetFrequency(433.92e6);
    writer.WriteHeader();
    writer.WriteData(&data);
    // The second WriteData appends to the first, giving 6 samples, or 24 bytes at 4 bytes each.
    writer.WriteData(&data);  // appends
    writer.CloseDataFile();
    const auto raw = dir.Read("out.wvd");
    ASSERT_EQ(raw.size(), 24u);
    // 1.0 divided by the scale is 32767 / sqrt(2), which truncates to 23170.
    EXPECT_EQ(static_cast<int16_t>(raw[0] | (raw[1] << 8)), 23170);  // full scale 1.0 -> 32767 / sqrt(2)

    reader.GetFileInfo(dir.Wide("out.wvh").c_str(), &info);
    EXPECT_EQ(info.numSamples, 6);
    EXPECT_EQ(info.sampleRate, 1e6);
    EXPECT_EQ(info.centerFrequency, 433.92e6);
    // The header stores REFLEVEL with two decimals of dBm, so the scale read back differs by up to
    // about 0.06%.
    EXPECT_NEAR(info.dataScale / scale, 1.0, 0.0006);  // REFLEVEL has two decimals of dBm
    EXPECT_NE(info.startTime.date.year, 0);            // the writer's current time
    reader.ReadData();
    const CKCArrayTD* r = reader.GetResult();
    ASSERT_EQ(r->GetNumPoints(), 6);
    for (int k = 0; k < 6; ++k) {
        // The data was written twice, so sample k matches input k % 3.
        EXPECT_NEAR(r->GetData()[k].re, samples[k % 3].re, 1e-3);
        EXPECT_NEAR(r->GetData()[k].im, samples[k % 3].im, 1e-3);
    }

    // A zero level or scale meets the -200 dBm floor in both directions.
    EXPECT_NEAR(CKReadRSWvdhFile::CalcScaleFactor(0.0f), CKReadRSWvdhFile::ScaleFromLevel(-200.0f), 1e-20);
    EXPECT_EQ(CKReadRSWvdhFile::LevelFromScale(0.0f), -200.0f);
}

// Each check fails in order: a name must come before WriteHeader or CreateDataFile, and a scale
// before WriteData. After that an infinite sample is refused, and a missing folder makes creation
// fail.
TEST_F(WvdhFixture, WriterFailures) {
    CKWriteRSWvdhFile writer;
    CKCArrayTD data;
    const CKComplex one[1] = {{1.0f, 1.0f}};
    data.Set(one, 1, 1.0, 0.0);
    EXPECT_EQ(ErrorOf([&] { writer.WriteHeader(); }).first,
              L"Programming error: file name must be set before calling WriteHeader().");
    EXPECT_EQ(ErrorOf([&] { writer.CreateDataFile(); }).first,
              L"Programming error: file name must be set before calling CreateDataFile().");
    writer.SetFileName(dir.Wide("w.wvh").c_str());
    EXPECT_EQ(
        ErrorOf([&] { writer.WriteData(&data); }).first,
        L"Programming error: Scale factor must be set before calling WriteData() for R&S wvdh data files.");
    writer.SetScaleFactor(0.001f);
    data.GetData()[0] = CKComplex(INFINITY, 0.0f);
    EXPECT_EQ(ErrorOf([&] { writer.WriteData(&data); }).first, L"Invalid input data.");
    // The data file's name is derived from the .wvh name given here, with the .wvd extension.
    writer.SetFileName(dir.Wide("none/w.wvh").c_str());
    EXPECT_EQ(ErrorOf([&] { writer.CreateDataFile(); }).first,
              L"Error creating R&S wvdh data file: " + dir.Wide("none/w.wvd"));
    // Even with a clock set, the header cannot be created in a folder that does not exist.
    writer.SetClock(1.0);
    EXPECT_EQ(ErrorOf([&] { writer.WriteHeader(); }).first, L"Error creating R&S wvdh header file.");

    // The extension is matched without regard to case, and only in the last path component.
    EXPECT_TRUE(CKReadRSWvdhFile::IsRSWvdhFileName(L"x.WVD"));
    EXPECT_FALSE(CKReadRSWvdhFile::IsRSWvdhFileName(L"/a.wvh/x.iqbin"));
    std::wstring name = L"x.WVD";
    CKReadRSWvdhFile::MakeBaseFileName(&name);
    EXPECT_EQ(name, L"x");
}

}  // namespace
