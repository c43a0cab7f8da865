/*
 * Checks the R&S .wv reader and writer on byte files built by hand. A file is a run of
 * brace-delimited tags such as CLOCK, FREQUENCY, SAMPLES and DATE. Then comes a WAVEFORM tag whose
 * number counts the '#' and the sample bytes after it, four per sample as two 16-bit values, and
 * then a closing brace. The fixture's Describe writes the bytes, resets the info and runs
 * GetFileInfo, returning the error text or an empty string. ReadData needs that header pass, and
 * the windowed, start and count fields choose a window. The writer goes SetFileName, the tag
 * setters, WriteHeader, then WriteData.
 */
#include "iqfiles/CKReadRSWvFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

#include "core/CKCArrayTD.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKWriteRSWvFile.h"
#include "tests/iqfiles/IQTempDir.h"

using iqtest::Bytes;
using iqtest::ErrorOf;

namespace {

// Takes the bytes by value and returns the grown copy, so the calls nest as they do in WvFile.
Bytes Text(Bytes b, const std::string& text) {
    b.data.insert(b.data.end(), text.begin(), text.end());
    return b;
}

// A .wv file of tags, then "{WAVEFORM-<4n+1>:#", n samples (k + 1, -(k + 1)) and "}".
Bytes WvFile(const std::string& tags, int n, const std::string& waveformKey = "") {
    Bytes b = Text(Bytes(), tags);
    // The length counts the '#' plus four bytes per sample, so n = 3 gives "{WAVEFORM-13:#". A
    // given key replaces this, so a test can declare a length that the samples do not fill.
    b = Text(b, waveformKey.empty() ? "{WAVEFORM-" + std::to_string(4 * n + 1) + ":#" : waveformKey);
    for (int k = 0; k < n; ++k)
        b.U(static_cast<uint16_t>(k + 1), 2).U(static_cast<uint16_t>(-(k + 1)), 2);
    return Text(b, "}");
}

struct WvFixture : ::testing::Test {
    std::wstring Describe(const Bytes& bytes) {
        dir.Write("w.wv", bytes.data);
        // Resetting the info keeps values from an earlier case from passing a later check.
        info.Reset();
        return ErrorOf([&] {
                   reader.SetFileName(dir.Wide("w.wv").c_str());
                   reader.GetFileInfo(&info);
               })
            .first;
    }
    iqtest::TempDir dir;
    CKReadRSWvFile reader;
    CKFileInfo info;
};

TEST_F(WvFixture, ReadsAHandMadeFile) {
    const std::string tags =
        "{TYPE: SMU-WV,0}{COMMENT: WAVEFORM #2 CLOCK:1 SAMPLES:9}{DATE:2020-1-2;03:04:05}"
        "{CLOCK:1000.5}{LEVEL OFFS:0.0, 0.0}{FREQUENCY:-1e6}{SAMPLES:3}";
    // The COMMENT tag's text holds "CLOCK:1" and "SAMPLES:9", yet the rate and the count come from
    // the real tags, so text inside another tag is not read as a tag.
    ASSERT_EQ(Describe(WvFile(tags, 3)), L"");
    EXPECT_EQ(info.numSamples, 3);
    EXPECT_EQ(info.sampleRate, 1000.5);
    EXPECT_EQ(info.centerFrequency, -1e6);  // the sign is kept
    // The span is 0.8 of the clock.
    EXPECT_DOUBLE_EQ(info.span, 0.8 * 1000.5);
    EXPECT_EQ(info.startTime.date.year, 2020);
    EXPECT_EQ(info.startTime.hour, 3);
    EXPECT_EQ(info.startTime.seconds, 5.0);
    // The data offset is the first sample byte: the tags plus the 14 bytes of the waveform tag up
    // to and including '#'.
    EXPECT_EQ(reader.GetDataOffset(),
              static_cast<int64_t>(tags.size() + std::string("{WAVEFORM-13:#").size()));

    reader.ReadData();
    const CKCArrayTD* r = reader.GetResult();
    ASSERT_EQ(r->GetNumPoints(), 3);
    // Samples are scaled by 1/32767, so the stored 3 becomes 3/32767.
    EXPECT_EQ(r->GetData()[2].re, 3.0f / 32767.0f);
    EXPECT_EQ(r->GetData()[2].im, -3.0f / 32767.0f);
    EXPECT_EQ(r->startTime.minute, 4);

    reader.windowed = true;
    // Start 2 with count 3 covers sample index 2 and two positions past the end, which read as
    // zeros; the origin is the start over the clock.
    reader.start = 2;
    reader.count = 3;
    reader.ReadData();
    ASSERT_EQ(r->GetNumPoints(), 3);
    EXPECT_EQ(r->GetData()[0].re, 3.0f / 32767.0f);
    EXPECT_EQ(r->GetData()[1].re, 0.0f);
    EXPECT_DOUBLE_EQ(r->GetTimeOrigin(), 2 / 1000.5);
}

TEST_F(WvFixture, WaveformBeyondTheFirstKilobyteAndCountFromTheTag) {
    // Padding tags push the waveform far into the file; without SAMPLES its length gives the count.
    std::string pad = "{EMPTYTAG-2001:#" + std::string(2000, '\x7d') + "}";
    ASSERT_EQ(
        Describe(WvFile("{TYPE: SMU-WV,0}{CLOCK:10}" + pad + "{COMMENT:" + std::string(3000, 'c') + "}", 5)),
        L"");
    EXPECT_EQ(info.numSamples, 5);
    EXPECT_EQ(info.startTime.date.year, 0);
    reader.ReadData();
    EXPECT_EQ(reader.GetResult()->GetData()[4].re, 5.0f / 32767.0f);
}

// The bytes this process has read from files so far (Linux).
int64_t BytesReadByProcess() {
    // rchar counts every byte the process has taken through read calls; -1 means the file or the
    // key was missing.
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:")
            return value;
    }
    return -1;
}

TEST_F(WvFixture, AHeaderOfManyTagsIsReadInOnePass) {
    // A megabyte of empty tags, with the values among them and tags of every length from 4 to about
    // 64 KB, so that tags straddle whatever blocks the reader takes the file in.
    std::string tags = "{TYPE: SMU-WV,0}";
    // Most tags are the four-byte "{A:}". Every 3000th is a NOTE of k * 7 % 65000 bytes, for
    // example 20993 at k = 2999 and 62993 at k = 8999. The CLOCK and FREQUENCY tags sit deep
    // inside, after tag 40000.
    for (int k = 0; tags.size() < (1 << 20); ++k) {
        tags += k % 3000 == 2999 ? "{NOTE:" + std::string(static_cast<std::size_t>(k * 7 % 65000), 'n') + "}"
                                 : "{A:}";
        if (k == 40000)
            tags += "{CLOCK:250}{FREQUENCY:7}";
    }
    tags += "{SAMPLES:2}";
    const Bytes file = WvFile(tags, 2);
    dir.Write("w.wv", file.data);
    const int64_t before = BytesReadByProcess();
    ASSERT_GE(before, 0) << "no /proc/self/io";
    reader.SetFileName(dir.Wide("w.wv").c_str());
    ASSERT_EQ(ErrorOf([&] { reader.GetFileInfo(&info); }).first, L"");
    const int64_t bytesRead = BytesReadByProcess() - before;
    EXPECT_EQ(info.sampleRate, 250.0);
    EXPECT_EQ(info.centerFrequency, 7.0);
    EXPECT_EQ(info.numSamples, 2);
    // The two samples take 8 bytes and the closing brace takes one, so the data starts 9 bytes
    // before the end.
    EXPECT_EQ(reader.GetDataOffset(), static_cast<int64_t>(file.data.size()) - 9);
    // Each byte about twice at most (blocks overlap by one tag window); a window per tag would read
    // thousands of times the file.
    const auto size = static_cast<int64_t>(file.data.size());
    EXPECT_LT(bytesRead, 3 * size) << "file of " << size << " bytes";
}

TEST_F(WvFixture, MalformedFiles) {
    const struct {
        Bytes file;
        const wchar_t* message;
    } cases[] = {
        {Bytes(), L"Error reading from R&S wv file."},
        {WvFile("{TYPE: SMU-WV,0}{SAMPLES:1}", 1),
         L"The parameter \"CLOCK\" was not found in the R&S wv file."},
        {WvFile("{CLOCK:}{FREQUENCY:5}{SAMPLES:1}", 1),
         L"The parameter \"CLOCK\" was not found in the R&S wv file."},
        {WvFile("{CLOCK:-5}", 1), L"Invalid sample rate for an R&S wv file."},
        {WvFile("{CLOCK:0}", 1), L"Invalid sample rate for an R&S wv file."},
        {WvFile("{CLOCK:nan}", 1), L"Invalid sample rate for an R&S wv file."},
        {Text(Bytes(), "{CLOCK:5}{SAMPLES:1}"), L"The waveform tag was not found in the R&S wv file."},
        {WvFile("{CLOCK:5}{SAMPLES:99999999999}", 2), L"Error reading data from R&S wv file."},
        {WvFile("{CLOCK:5}{SAMPLES:99999999999999999999999}", 2), L"Error reading data from R&S wv file."},
        {WvFile("{CLOCK:5}{SAMPLES:-1}", 2), L"Error reading data from R&S wv file."},
        {WvFile("{CLOCK:5}", 2, "{WAVEFORM-4000001:#"), L"Error reading data from R&S wv file."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(c.file), c.message);
    // A repeated tag: the first one counts.
    ASSERT_EQ(Describe(WvFile("{CLOCK:7}{CLOCK:9}{SAMPLES:1}{SAMPLES:2}", 2)), L"");
    EXPECT_EQ(info.sampleRate, 7.0);
    EXPECT_EQ(info.numSamples, 1);
    ASSERT_EQ(Describe(WvFile("{CLOCK:5}", 0)), L"");
    // A file of 0 samples describes itself but cannot be read whole.
    EXPECT_EQ(ErrorOf([&] { reader.ReadData(); }).first, L"Invalid number of data points in the file.");

    // A folder opened by name fails at the open.
    std::filesystem::create_directory(dir.Narrow("d.wv"));
    EXPECT_EQ(ErrorOf([&] { reader.GetFileInfo(dir.Wide("d.wv").c_str(), &info); }).first,
              L"Error opening R&S wv file.");
    CKReadRSWvFile fresh;
    // A fresh reader has had no header pass, so ReadData refuses. GetFileInfo refuses too, without
    // a name or with a null info, and the null check is raised in GetFileInfo itself.
    EXPECT_EQ(ErrorOf([&] { fresh.ReadData(); }).first,
              L"Programming error: ReadHeader() must be called before calling ReadData() for R&S wv files.");
    EXPECT_EQ(ErrorOf([&] { fresh.GetFileInfo(&info); }).first,
              L"Programming error: file name must be set before calling GetFileInfo().");
    auto e = ErrorOf([&] { fresh.GetFileInfo(nullptr); });
    EXPECT_EQ(e.first, L"Null pointer to file info.");
    EXPECT_EQ(e.second, "CKReadRSWvFile::GetFileInfo\n");
}

TEST_F(WvFixture, WriterRoundTrip) {
    CKCArrayTD data;
    const CKComplex samples[4] = {{0.5f, -0.25f}, {-2.0f, 1.0f}, {0.0f, 0.0f}, {1e-3f, 2.0f}};
    data.Set(samples, 4, 2.5e6, 0.0);
    CKWriteRSWvFile writer;
    writer.SetFileName(dir.Wide("out.wv").c_str());
    writer.SetClock(2.5e6);
    writer.SetFrequency(915e6);
    CKDateTime when;
    // The date is given as day, month, year, and the writer drops the fraction of a second, so the
    // DATE tag reads 2024-8-7;09:10:11.
    when.date = {7, 8, 2024};
    when.hour = 9;
    when.minute = 10;
    when.seconds = 11.9;
    writer.SetDate(&when);
    writer.WriteHeader();
    writer.WriteData(&data);
    const auto bytes = dir.Read("out.wv");
    const std::string expected =
        "{TYPE: SMU-WV,0}{DATE:2024-8-7;09:10:11}{CLOCK:2500000.000000}{LEVEL OFFS:0.0, 0.0}"
        "{FREQUENCY:915000000.000000}{SAMPLES:4}{WAVEFORM-17:#";
    // The file is the header, 16 bytes for four samples and the closing brace; CLOCK and FREQUENCY
    // are written with six decimals.
    ASSERT_EQ(bytes.size(), expected.size() + 16 + 1);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(bytes.back(), '}');

    reader.SetFileName(dir.Wide("out.wv").c_str());
    reader.GetFileInfo(&info);
    EXPECT_EQ(info.numSamples, 4);
    EXPECT_EQ(info.sampleRate, 2.5e6);
    EXPECT_EQ(info.centerFrequency, 915e6);
    EXPECT_EQ(info.startTime.date.day, 7);
    reader.ReadData();
    const CKCArrayTD* r = reader.GetResult();
    ASSERT_EQ(r->GetNumPoints(), 4);
    // Stored at full scale: the peak |value| 2.0 becomes 32767, read back as 1.
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(r->GetData()[k].re, samples[k].re / 2.0f, 1.0 / 32767);
        EXPECT_NEAR(r->GetData()[k].im, samples[k].im / 2.0f, 1.0 / 32767);
    }
    // -2.0 is the peak, so it maps to -32767 and reads back as exactly -1.
    EXPECT_EQ(r->GetData()[1].re, -1.0f);
}

TEST_F(WvFixture, WriterEdgeCases) {
    CKWriteRSWvFile writer;
    EXPECT_EQ(ErrorOf([&] { writer.WriteHeader(); }).first,
              L"Programming error: file name must be set before calling WriteHeader().");
    writer.SetFileName(dir.Wide("z.wv").c_str());
    writer.SetClock(1.0);
    writer.WriteHeader();
    CKCArrayTD empty;
    writer.WriteData(&empty);  // header tags only
    EXPECT_EQ(dir.Read("z.wv").back(), '}');
    // Without samples no waveform tag is written, so the reader finds none.
    EXPECT_EQ(ErrorOf([&] { reader.GetFileInfo(dir.Wide("z.wv").c_str(), &info); }).first,
              L"The waveform tag was not found in the R&S wv file.");

    CKCArrayTD zeros;
    zeros.SetSize(2);
    zeros.GetData()[0] = CKComplex(0.0f, 0.0f);
    zeros.GetData()[1] = CKComplex(0.0f, 0.0f);
    writer.WriteData(&zeros);  // all zeros stay zeros
    reader.GetFileInfo(dir.Wide("z.wv").c_str(), &info);
    reader.ReadData();
    EXPECT_EQ(reader.GetResult()->GetData()[1].im, 0.0f);

    zeros.GetData()[1] = CKComplex(std::nanf(""), 0.0f);
    // A NaN sample is refused instead of being scaled.
    auto e = ErrorOf([&] { writer.WriteData(&zeros); });
    EXPECT_EQ(e.first, L"Invalid input data.");
    EXPECT_EQ(ErrorOf([&] { writer.WriteData(nullptr); }).first, L"Null pointer to input data.");

    writer.SetFileName(dir.Wide("missing/z.wv").c_str());
    e = ErrorOf([&] { writer.WriteHeader(); });
    EXPECT_EQ(e.first, L"Error creating R&S wv file.");
    EXPECT_EQ(e.second, "CKWriteRSWvFile::WriteHeader\n");

    // A full device: the write or the close fails, reported with code 4.
    writer.SetFileName(L"/dev/full");
    try {
        writer.WriteHeader();
        ADD_FAILURE() << "no error";
    } catch (CKError* error) {
        EXPECT_EQ(error->GetCode(), kErrorFileWrite);
        EXPECT_STREQ(error->GetMessage(), L"Error writing to R&S wv file.");
        delete error;
    }

    // Only the extension of the final name counts: .wv and .wvx match and .wvd does not. A folder
    // named .wv-cache on the path does not make an .iqbin file match.
    EXPECT_TRUE(CKWriteRSWvFile::IsRSWvFileName(L"x.wv"));
    EXPECT_TRUE(CKWriteRSWvFile::IsRSWvFileName(L"x.wvx"));
    EXPECT_FALSE(CKWriteRSWvFile::IsRSWvFileName(L"x.wvd"));
    EXPECT_FALSE(CKWriteRSWvFile::IsRSWvFileName(L"/home/u/.wv-cache/x.iqbin"));
}

}  // namespace
