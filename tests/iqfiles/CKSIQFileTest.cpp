/*
 * Tests CKSIQFile, which reads an SIQ recording from two files: a text header (.siqh) and a data
 * file (.siqd) of little-endian int16 I/Q pairs. The fixture writes both files into a temporary
 * folder under the base name "rec", and Describe runs GetFileInfo and returns its error text. The
 * tests cover header parsing and data sizing, whole and windowed reads, each header or file fault,
 * calls made out of order or with null arguments, base-name rules and the checks on the wall-time
 * line.
 */
#include "iqfiles/CKSIQFile.h"

#include <gtest/gtest.h>

#include <string>

#include "core/CKCArrayTD.h"
#include "iqfiles/CKFileInfo.h"
#include "tests/iqfiles/IQTempDir.h"

using iqtest::Bytes;
using iqtest::ErrorOf;

namespace {

// The header mixes separators, ':' with and without a following space and '=', to show that each
// one is accepted.
const std::string kHeader =
    "RSASIQHT:1\n"
    "NumberFormat:IQ-Int16\n"
    "DataEndian:Little\n"
    "SampleRate: 1.5e6\n"
    "DataScale=.5\n"
    "CenterFrequency:2.4e9\n"
    "AcqBandwidth:1.2e6\n"
    "TimeRefWallTime:2021-03-04T05:06:07.250\n";

// n samples, sample k = (k + 1, -(k + 1)) as int16, little-endian.
Bytes Samples(int n, int extraBytes = 0) {
    // extraBytes adds trailing zeros that form no whole sample, so the sample count must round
    // down.
    Bytes b;
    for (int k = 0; k < n; ++k)
        b.U(static_cast<uint16_t>(k + 1), 2).U(static_cast<uint16_t>(-(k + 1)), 2);
    return b.Zeros(static_cast<size_t>(extraBytes));
}

struct SIQFixture : ::testing::Test {
    // The header and data always share the base name "rec", which is how the reader pairs them.
    void Make(const std::string& header, int n, int extraBytes = 0) {
        dir.Write("rec.siqh", header);
        dir.Write("rec.siqd", Samples(n, extraBytes).data);
    }
    // The default opens the header; a test may pass the data file's name instead.
    std::wstring Describe(const std::string& name = "rec.siqh") {
        info.Reset();
        return ErrorOf([&] { file.GetFileInfo(dir.Wide(name).c_str(), &info); }).first;
    }
    iqtest::TempDir dir;
    CKSIQFile file;
    CKFileInfo info;
};

TEST_F(SIQFixture, DescribesTheHeaderAndSizesTheData) {
    // 1000 samples at 4 bytes each plus 1 stray byte make 4001 bytes, which sizes to 1000 samples.
    Make(kHeader, 1000, 1);  // 4001 bytes: 1000 samples
    ASSERT_EQ(Describe(), L"");
    EXPECT_EQ(info.numSamples, 1000);
    EXPECT_EQ(info.sampleRate, 1.5e6);
    EXPECT_EQ(info.dataScale, 0.5f);  // ".5" is read with its point
    EXPECT_EQ(info.centerFrequency, 2.4e9);
    EXPECT_EQ(info.span, 1.2e6);
    EXPECT_FALSE(info.floatSamples);
    // The wall time sets startTime but leaves timeOrigin at 0.
    EXPECT_EQ(info.timeOrigin, 0.0);
    EXPECT_EQ(info.startTime.date.year, 2021);
    EXPECT_EQ(info.startTime.date.month, 3);
    EXPECT_EQ(info.startTime.date.day, 4);
    EXPECT_EQ(info.startTime.hour, 5);
    EXPECT_EQ(info.startTime.minute, 6);
    EXPECT_DOUBLE_EQ(info.startTime.seconds, 7.25);
    EXPECT_EQ(info.startTimeCopy.minute, 6);
    EXPECT_EQ(file.GetBaseName(), dir.Wide("rec"));
}

TEST_F(SIQFixture, WholeAndWindowedReads) {
    Make(kHeader, 8);
    // Opening through the data file's name, with its extension in capitals, also finds the header.
    ASSERT_EQ(Describe("rec.SIQD"), L"");
    file.OpenDataFile();
    file.ReadData();
    const CKCArrayTD* r = file.GetResult();
    ASSERT_EQ(r->GetNumPoints(), 8);
    // Sample 7 is raw (8, -8), which becomes (4, -4) after the 0.5 data scale.
    EXPECT_EQ(r->GetData()[7].re, 4.0f);
    EXPECT_EQ(r->GetData()[7].im, -4.0f);
    EXPECT_EQ(r->GetCenterFrequency(), 2.4e9);
    EXPECT_EQ(r->startTime.date.day, 4);
    // The whole read does not seek: a second one finds the end of the stream.
    auto second = ErrorOf([&] { file.ReadData(); });
    EXPECT_EQ(second.first, L"Error reading data from SIQ data file.");
    EXPECT_EQ(second.second, "CKSIQFile::ReadData\n");

    file.windowed = true;
    file.start = -4;
    file.count = 10;
    // Start -4, count 10: 4 leading zeros, then samples 0 to 5. Point 4 is raw 1 times 0.5, and
    // point 9 is raw -6 times 0.5, or -3. The origin is -4 / 1.5e6 s.
    file.ReadData();
    ASSERT_EQ(r->GetNumPoints(), 10);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(r->GetData()[k].re, 0.0f);
    EXPECT_EQ(r->GetData()[4].re, 0.5f);
    EXPECT_EQ(r->GetData()[9].im, -3.0f);
    EXPECT_DOUBLE_EQ(r->GetTimeOrigin(), -4 / 1.5e6);
    EXPECT_EQ(r->startTime.hour, 5);
    // Closing is checked through IsDataFileOpen.
    file.CloseDataFile();
    EXPECT_FALSE(file.IsDataFileOpen());
}

// Int32 and big-endian data both get the unknown-format message. "SampleRate: none" followed by
// "SampleRate 2" passes the sample-rate check and then fails on the missing DataScale. NaN,
// negative and overflowing rates and a zero scale are each refused.
TEST_F(SIQFixture, MalformedHeadersAndFiles) {
    const struct {
        std::string header;
        const wchar_t* message;
    } cases[] = {
        {"NumberFormat:IQ-Int16\nSampleRate 1\nDataScale 1\n",
         L"The file designation \"RSASIQHT\" was not found in the SIQ file."},
        {"RSASIQHT:1\nNumberFormat:IQ-Int32\nSampleRate 1\nDataScale 1\n",
         L"The number format was not found, or was not a known format, in the SIQ file."},
        {"RSASIQHT:1\nNumberFormat:IQ-Int16\nDataEndian:Big\nSampleRate 1\nDataScale 1\n",
         L"The number format was not found, or was not a known format, in the SIQ file."},
        {"RSASIQHT:1\nNumberFormat:IQ-Int16\n",
         L"The parameter \"SampleRate\" was not found in the SIQ file."},
        {"RSASIQHT:1\nNumberFormat:IQ-Int16\nSampleRate: none\nSampleRate 2\n",
         L"The parameter \"DataScale\" was not found in the SIQ file."},
        {"RSASIQHT:1\nNumberFormat:IQ-Int16\nSampleRate -5\nDataScale 1\n",
         L"Invalid sample rate for an SIQ file."},
        {"RSASIQHT:1\nNumberFormat:IQ-Int16\nSampleRate -nan\nDataScale 1\n",
         L"Invalid sample rate for an SIQ file."},
        {"RSASIQHT:1\nNumberFormat:IQ-Int16\nSampleRate 1e999\nDataScale 1\n",
         L"Invalid sample rate for an SIQ file."},
        {"RSASIQHT:1\nNumberFormat:IQ-Int16\nSampleRate 1\nDataScale 0\n",
         L"Invalid data scale for an SIQ file."},
        {"", L"The file designation \"RSASIQHT\" was not found in the SIQ file."},
    };
    for (const auto& c : cases) {
        Make(c.header, 2);
        EXPECT_EQ(Describe(), c.message) << c.header;
    }
    // A long line is read whole: the key after 200 blanks is still found.
    Make(std::string(200, ' ') + kHeader, 2);
    EXPECT_EQ(Describe(), L"");

    // A data file beyond the int range of samples (sparse, so it takes no room).
    Make(kHeader, 0);
    // 4 << 31 bytes divided by 4 bytes per sample is 2^31 samples, one more than INT32_MAX.
    std::filesystem::resize_file(dir.Narrow("rec.siqd"), uintmax_t{4} << 31);
    EXPECT_EQ(Describe(), L"Too many samples in SIQ data file.");

    Make(kHeader, 2);
    std::filesystem::remove(dir.Narrow("rec.siqd"));
    EXPECT_EQ(Describe(), L"Error opening SIQ data file.");
    // A folder with the data file's name fails to open the same way a missing file does.
    std::filesystem::create_directory(dir.Narrow("rec.siqd"));
    EXPECT_EQ(Describe(), L"Error opening SIQ data file.");  // a folder is not a data file
    // After the header fails to open, the name derived from it stays set, so OpenDataFile reports
    // none.siqd.
    EXPECT_EQ(Describe("none.siqh"), L"Error opening SIQ header file.");
    auto e = ErrorOf([&] { file.OpenDataFile(); });
    EXPECT_EQ(e.first, L"Error opening SIQ data file: " + dir.Wide("none.siqd"));
}

// Each entry point checks its own precondition and reports it with a message of its own.
TEST_F(SIQFixture, CallsOutOfOrderAndNullArguments) {
    CKSIQFile fresh;
    EXPECT_EQ(
        ErrorOf([&] { fresh.ReadData(); }).first,
        L"Programming error: ReadHeader() must be called before calling ReadData() for SIQ data files.");
    EXPECT_EQ(ErrorOf([&] { fresh.GetFileInfo(&info); }).first,
              L"Programming error: file name must be set before calling GetFileInfo().");
    EXPECT_EQ(ErrorOf([&] { fresh.OpenDataFile(); }).first,
              L"Programming error: file name must be set before calling OpenDataFile().");
    EXPECT_EQ(ErrorOf([&] { fresh.GetFileInfo(nullptr); }).first, L"Null pointer to file info.");
    auto e = ErrorOf([&] { fresh.SetFileName(nullptr); });
    EXPECT_EQ(e.first, L"Null pointer to file name.");
    EXPECT_EQ(e.second, "CKSIQFile::SetFileName\n");
    EXPECT_EQ(ErrorOf([] { CKSIQFile::MakeBaseFileName(nullptr); }).first, L"Null pointer to file name.");
    // A name of more than 5000 characters is refused by SetFileName.
    const std::wstring tooLong = L"/tmp/" + std::wstring(5000, L'a') + L".siqh";
    EXPECT_EQ(ErrorOf([&] { fresh.SetFileName(tooLong.c_str()); }).first, L"File name is too long.");
}

// The last extension of the last path component is removed, whatever it is. Dots in folder names
// are left alone, and either slash separates folders.
TEST(SIQNames, BaseNamesAndMarkers) {
    const struct {
        const wchar_t* name;
        const wchar_t* base;
    } cases[] = {
        {L"rec.siqh", L"rec"},
        {L"rec.SIQD", L"rec"},
        {L"x.siqh.bak", L"x.siqh"},
        {L"/data/x.siqh.d/rec", L"/data/x.siqh.d/rec"},  // a marker in a folder name is no marker
        {L"/data/x.old/rec.siqd", L"/data/x.old/rec"},
        {L"D:\\x.siqh.d\\rec", L"D:\\x.siqh.d\\rec"},  // the backslash separates folders too
    };
    for (const auto& c : cases) {
        std::wstring name = c.name;
        CKSIQFile::MakeBaseFileName(&name);
        EXPECT_EQ(name, c.base) << c.name;
    }
    EXPECT_TRUE(CKSIQFile::IsSIQFileName(L"a.SiQh"));
    // A .siqh that appears only in a folder name does not make the file an SIQ file.
    EXPECT_FALSE(CKSIQFile::IsSIQFileName(L"/x.siqh/a.bin"));
}

// The line must start with TimeRefWallTime and use a 'T' separator. The month, the day for that
// month, an hour below 24, a minute below 60, finite seconds and the year must all be in range.
TEST(SIQNames, WallTimeRanges) {
    const struct {
        const char* line;
        bool ok;
    } cases[] = {
        {"TimeRefWallTime:2021-03-04T05:06:07.250", true},
        {"TimeRefWallTime:2021-03-04 05:06:07", false},  // no 'T'
        {"TimeRefWallTime:2021-13-04T05:06:07", false},
        {"TimeRefWallTime:2021-02-30T05:06:07", false},
        {"TimeRefWallTime:2021-03-04T24:06:07", false},
        {"TimeRefWallTime:2021-03-04T05:60:07", false},
        {"TimeRefWallTime:2021-03-04T05:06:1e300", false},
        {"TimeRefWallTime:99999999999999999999-03-04T05:06:07", false},
        {"NoTimeHere 2021-03-04T05:06:07", false},
    };
    for (const auto& c : cases) {
        CKDateTime t;
        EXPECT_EQ(CKSIQFile::ParseTimeRefWallTime(c.line, &t), c.ok) << c.line;
        if (!c.ok) {
            // On every refusal the date is left zero.
            EXPECT_TRUE(t.date.IsZero());
        }
    }
}

}  // namespace
