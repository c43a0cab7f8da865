/*
 * Exercises reading and writing of CKIQBinFile's binary IQ format through files built in a
 * temporary folder. Version1 builds a header of two 32-bit integers (version and stated count) and
 * three doubles (rate, origin, centre frequency), followed by float I/Q pairs. Files written by
 * WriteToFile carry 32 header bytes plus a 1024-byte extra before the samples, whether or not a
 * record is attached. The fixture's Describe runs GetFileInfo, which must come before
 * ReadFromFile. Window sets the public fields that each later read uses. The cases cover round
 * trips, windows at any 64-bit start, malformed headers, values that are not finite, counts larger
 * than the file, and writer failures.
 */
#include "iqfiles/CKIQBinFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "core/CKCArrayTD.h"
#include "iqfiles/CKFileInfo.h"
#include "tests/iqfiles/IQTempDir.h"

using iqtest::Bytes;
using iqtest::ErrorOf;

namespace {

// Header values shared by the built files; the expected window origins and rates are derived from
// them.
constexpr double kRate = 1000.0;
constexpr double kOrigin = 0.5;
constexpr double kCenter = 2.4e9;

// A version 1 file of n samples, sample i = (i + 1, -(i + 1)).
Bytes Version1(int32_t n, int32_t stated, double rate = kRate) {
    Bytes b;
    // The header is 4 + 4 + 8 + 8 + 8 = 32 bytes. stated is written apart from n, so a header can
    // claim more or fewer samples than actually follow.
    b.I32(1).I32(stated).F64(rate).F64(kOrigin).F64(kCenter);
    for (int i = 0; i < n; ++i)
        b.F32(static_cast<float>(i + 1)).F32(static_cast<float>(-(i + 1)));
    return b;
}

struct IQBinFixture : ::testing::Test {
    // Describes the named file of the temporary folder.
    void Describe(const std::string& name) {
        file.SetFileName(dir.Wide(name).c_str());
        // GetFileInfo takes the narrow form of the name that was just set.
        file.GetFileInfo(file.GetNarrowName(), &info);
    }
    void Window(int64_t start, int32_t count) {
        // These fields stay set and apply to every later ReadFromFile until they are changed.
        file.windowed = true;
        file.start = start;
        file.count = count;
    }
    iqtest::TempDir dir;
    CKIQBinFile file;
    CKFileInfo info;
};

TEST_F(IQBinFixture, RoundTripWithoutAndWithTheLfmRecord) {
    CKCArrayTD data;
    const CKComplex samples[3] = {{1.5f, -2.0f}, {0.0f, 3.25f}, {-1e-7f, 1e7f}};
    // Rate 2e6 and time origin -0.125 are kept in the array and must survive the round trip.
    data.Set(samples, 3, 2e6, -0.125);
    data.SetCenterFrequency(915e6);

    for (bool withRecord : {false, true}) {
        CKIQBinFile writer;
        writer.SetFileName(dir.Wide("round.iqbin").c_str());
        CKModFileInfo lfm;
        lfm.modKind = kModKindLfm;
        lfm.SetStartFrequency(-5e6);
        lfm.SetStopFrequency(5e6);
        lfm.SetPulseDuration(1e-5);
        lfm.SetPulseInterval(1e-3);
        writer.SetModFileInfo(withRecord ? &lfm : nullptr);
        writer.WriteToFile(&data);
        // The size is the same with and without a record: a 32-byte header, a 1024-byte extra,
        // then 8 bytes per sample.
        EXPECT_EQ(dir.Read("round.iqbin").size(), 32u + 1024u + 3u * 8u);

        Describe("round.iqbin");
        EXPECT_EQ(info.numSamples, 3);
        EXPECT_EQ(info.sampleRate, 2e6);
        EXPECT_EQ(info.span, 2e6);
        EXPECT_EQ(info.centerFrequency, 915e6);
        EXPECT_TRUE(info.floatSamples);
        // The description reports an origin of 0, although the file keeps -0.125, which the read
        // result below carries.
        EXPECT_EQ(info.timeOrigin, 0.0);
        const CKModFileInfo& record = file.GetModFileInfo();
        // Without a record, the description leaves tag and fields at 0; with one, the tag reads 1.
        EXPECT_EQ(record.tag, withRecord ? 1 : 0);
        EXPECT_EQ(record.modKind, withRecord ? kModKindLfm : 0);
        EXPECT_EQ(record.GetStopFrequency(), withRecord ? 5e6 : 0.0);
        EXPECT_EQ(record.GetPulseInterval(), withRecord ? 1e-3 : 0.0);

        // A whole-file read: windowing is turned off for this object.
        file.windowed = false;
        file.ReadFromFile();
        CKCArrayTD* r = file.GetResult();
        ASSERT_EQ(r->GetNumPoints(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(r->GetData()[i].re, samples[i].re);
            EXPECT_EQ(r->GetData()[i].im, samples[i].im);
        }
        EXPECT_EQ(r->GetSampleRate(), 2e6);
        EXPECT_EQ(r->GetTimeOrigin(), -0.125);
        EXPECT_EQ(r->GetCenterFrequency(), 915e6);
    }
}

TEST_F(IQBinFixture, Version1HasItsDataAt32AndAResetRecord) {
    dir.Write("v1.iqbin", Version1(4, 4).data);
    Describe("v1.iqbin");
    // A version 1 file has no extra, yet the description sets the record to tag 1 with modKind 0.
    EXPECT_EQ(file.GetModFileInfo().tag, 1);
    EXPECT_EQ(file.GetModFileInfo().modKind, 0);
    file.ReadFromFile();
    ASSERT_EQ(file.GetResult()->GetNumPoints(), 4);
    EXPECT_EQ(file.GetResult()->GetData()[3].re, 4.0f);
    EXPECT_EQ(file.GetResult()->GetData()[3].im, -4.0f);
    // An unwindowed read carries the header origin of 0.5 unchanged.
    EXPECT_EQ(file.GetResult()->GetTimeOrigin(), kOrigin);
}

TEST_F(IQBinFixture, WindowsGiveExactlyTheirSamplesWithZerosOutside) {
    dir.Write("fifty.iqbin", Version1(50, 50).data);
    Describe("fifty.iqbin");
    struct Case {
        int64_t start;
        int32_t count;
    };
    // The windows lie inside the file, across either end, wholly outside, and at both ends of the
    // int64 range. For INT64_MAX - 1 with 1000 samples, start + count lies beyond int64.
    const Case cases[] = {
        {0, 50},      {10, 20}, {40, 30},  {50, 5}, {200, 3},       {-30, 100},     {-10, 5},
        {-5, 5},      {-5, 20}, {-30, 60}, {49, 1}, {INT64_MAX, 4}, {INT64_MIN, 4}, {INT64_MAX - 1, 1000},
        {-1000, 1000}};
    for (const Case& c : cases) {
        Window(c.start, c.count);
        file.ReadFromFile();
        CKCArrayTD* r = file.GetResult();
        ASSERT_EQ(r->GetNumPoints(), c.count) << c.start;
        // Sample k of the window is file sample start + k: value start + k + 1 inside the file, else 0.
        for (int64_t k = 0; k < std::min<int64_t>(c.count, 200); ++k) {
            // Written as two comparisons instead of 0 <= start + k < 50, so the test itself never
            // adds k to an extreme start. Example: start 40, count 30 gives values 41 to 50 for k
            // up to 9, then zeros.
            bool inside = c.start >= -k && c.start < 50 - k;
            float expected = inside ? static_cast<float>(c.start + k + 1) : 0.0f;
            EXPECT_EQ(r->GetData()[k].re, expected) << c.start << " " << k;
            EXPECT_EQ(r->GetData()[k].im, -expected) << c.start << " " << k;
        }
        // The expected origin is 0.5 + start / 1000; for a start of -30 that is 0.47.
        double origin = kOrigin + static_cast<double>(c.start) / kRate;
        // The tolerance grows with the origin, which is near 9.2e15 s for the extreme starts.
        EXPECT_NEAR(r->GetTimeOrigin(), origin, std::abs(origin) * 1e-12 + 1e-12) << c.start;
        EXPECT_EQ(r->GetCenterFrequency(), kCenter);
        EXPECT_EQ(r->GetSampleRate(), kRate);
    }
}

TEST_F(IQBinFixture, AWindowOutsideTheFileOpensNoFile) {
    dir.Write("gone.iqbin", Version1(5, 5).data);
    Describe("gone.iqbin");
    // The file is removed after it has been described.
    std::filesystem::remove(dir.Narrow("gone.iqbin"));
    Window(-10, 10);
    // A window wholly before the file yields ten zeros without opening the file, so the missing
    // file goes unnoticed.
    file.ReadFromFile();
    EXPECT_EQ(file.GetResult()->GetNumPoints(), 10);
    Window(0, 1);
    // A window that touches sample 0 needs the file and fails to open it.
    EXPECT_EQ(ErrorOf([&] { file.ReadFromFile(); }).first, L"Error opening IQ binary input file.");
}

TEST_F(IQBinFixture, BadFilesGiveTheirTexts) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Bytes v2Short;
    // A version 2 header followed by only 100 bytes, fewer than the 1024-byte extra it needs.
    v2Short.I32(2).I32(0).F64(kRate).F64(0).F64(0).Zeros(100);
    Bytes v3 = Version1(1, 1);
    std::vector<uint8_t> shortHeader = Version1(0, 0).data;
    // 20 bytes, short of the 32-byte header.
    shortHeader.resize(20);
    // Overwriting byte 0 makes the version read as 3.
    v3.data[0] = 3;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const wchar_t* text;
    };
    // 5e-324 and 2e-308 are positive and finite but are refused like 0: 1 / 5e-324 is not finite,
    // and 2e-308 is below the smallest normal double.
    const Case cases[] = {
        {"empty", {}, L"Error reading the header from an IQ binary file."},
        {"short header", shortHeader, L"Error reading the header from an IQ binary file."},
        {"version 3", v3.data, L"Invalid file version for an IQ binary file."},
        {"short extra", v2Short.data, L"Error reading the header extra from an IQ binary file."},
        {"N -1", Version1(0, -1).data, L"Invalid number of data points for an IQ binary file."},
        {"rate 0", Version1(1, 1, 0.0).data, L"Invalid sample rate for an IQ binary file."},
        {"rate -1", Version1(1, 1, -1.0).data, L"Invalid sample rate for an IQ binary file."},
        {"rate NaN", Version1(1, 1, nan).data, L"Invalid sample rate for an IQ binary file."},
        {"rate inf", Version1(1, 1, inf).data, L"Invalid sample rate for an IQ binary file."},
        {"rate 5e-324", Version1(1, 1, 5e-324).data, L"Invalid sample rate for an IQ binary file."},
        {"rate 2e-308", Version1(1, 1, 2e-308).data, L"Invalid sample rate for an IQ binary file."},
    };
    for (const Case& c : cases) {
        dir.Write("bad.iqbin", c.bytes);
        file.SetFileName(dir.Wide("bad.iqbin").c_str());
        auto [text, stack] = ErrorOf([&] { file.GetFileInfo(file.GetNarrowName(), &info); });
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(stack, "CKIQBinFile::GetFileInfo\n") << c.what;
        // A refused description leaves the info marked invalid.
        EXPECT_FALSE(file.IsInfoValid());
    }
    // A folder named like a file is refused at the open, with the same message as a missing name.
    std::filesystem::create_directory(dir.Narrow("folder.iqbin"));
    for (const char* name : {"folder.iqbin", "missing.iqbin"})
        EXPECT_EQ(ErrorOf([&] { file.GetFileInfo(dir.Narrow(name).c_str(), &info); }).first,
                  L"Error opening IQ binary input file.");
    EXPECT_EQ(ErrorOf([&] { file.GetFileInfo(nullptr, &info); }).first, L"Null pointer to file name.");
    EXPECT_EQ(ErrorOf([&] { file.GetFileInfo("x", nullptr); }).first, L"Null pointer to file info.");
}

// The header's centre frequency and time origin are no more required than a text file's optional keys: one
// that is not finite reads as 0. A sample with a part that is not finite reads as 0, as a text sample line
// that holds one does; finite samples, the largest included, are kept.
TEST_F(IQBinFixture, ValuesThatAreNotFiniteReadAsZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    const float finf = std::numeric_limits<float>::infinity();
    const float fmax = std::numeric_limits<float>::max();
    // Each of NaN, -NaN and both infinities is written as both the origin and the centre
    // frequency.
    for (double bad : {nan, -nan, inf, -inf}) {
        Bytes b;
        b.I32(1).I32(6).F64(kRate).F64(bad).F64(bad);
        // Any pair with a part that is not finite reads as 0 + 0j in both parts, even its finite
        // part; the largest finite float, -fmax and fmax, is kept.
        const float values[6][2] = {{1, -1}, {fnan, 2}, {3, -finf}, {finf, fnan}, {-fmax, fmax}, {6, -6}};
        for (const auto& v : values)
            b.F32(v[0]).F32(v[1]);
        dir.Write("bad.iqbin", b.data);
        Describe("bad.iqbin");
        EXPECT_EQ(info.centerFrequency, 0.0) << bad;
        EXPECT_EQ(file.GetCenterFrequency(), 0.0) << bad;
        file.windowed = false;
        file.ReadFromFile();
        const CKCArrayTD* r = file.GetResult();
        ASSERT_EQ(r->GetNumPoints(), 6);
        EXPECT_EQ(r->GetTimeOrigin(), 0.0) << bad;
        EXPECT_EQ(r->GetCenterFrequency(), 0.0) << bad;
        const CKComplex expected[6] = {{1.0f, -1.0f}, {0.0f, 0.0f},  {0.0f, 0.0f},
                                       {0.0f, 0.0f},  {-fmax, fmax}, {6.0f, -6.0f}};
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(r->GetData()[k].re, expected[k].re) << bad << " " << k;
            EXPECT_EQ(r->GetData()[k].im, expected[k].im) << bad << " " << k;
        }
        // A window's origin counts from an origin of 0.
        Window(-2, 4);
        file.ReadFromFile();
        // With the origin read as 0, a window from -2 has an origin of -2 / 1000.
        EXPECT_DOUBLE_EQ(r->GetTimeOrigin(), -2 / kRate) << bad;
        // Window sample 3 is file sample 1, the zeroed (NaN, 2) pair; window sample 2 is file
        // sample 0, (1, -1).
        EXPECT_EQ(r->GetData()[3].re, 0.0f);
        EXPECT_EQ(r->GetData()[2].re, 1.0f);
    }
}

TEST_F(IQBinFixture, ACountBeyondTheFileFailsBeforeAnyAllocation) {
    // 2^31 - 1 samples stated, one present: a whole read must not try to size 16 GB of buffers.
    dir.Write("lie.iqbin", Version1(1, INT32_MAX).data);
    Describe("lie.iqbin");
    // The description accepts the stated count as written, without comparing it with the file
    // size.
    EXPECT_EQ(info.numSamples, INT32_MAX);
    file.windowed = false;
    auto [text, stack] = ErrorOf([&] { file.ReadFromFile(); });
    EXPECT_EQ(text, L"Error reading the data from an IQ binary file.");
    EXPECT_EQ(stack, "CKIQBinFile::ReadFromFile\n");
    Window(0, 1);  // the part that is there still reads
    file.ReadFromFile();
    EXPECT_EQ(file.GetResult()->GetData()[0].re, 1.0f);
    // Two samples reach past the one that is present but stay within the stated count, so the read
    // fails instead of padding with zeros as a window past the stated count does.
    Window(0, 2);
    EXPECT_EQ(ErrorOf([&] { file.ReadFromFile(); }).first, L"Error reading the data from an IQ binary file.");
}

TEST_F(IQBinFixture, ReadErrors) {
    // With no file name set, the name is the first thing refused.
    EXPECT_EQ(ErrorOf([&] { file.ReadFromFile(); }).first, L"Null pointer to file name.");
    dir.Write("zero.iqbin", Version1(0, 0).data);
    file.SetFileName(dir.Wide("zero.iqbin").c_str());
    // A name without a description is refused as an order error.
    EXPECT_EQ(ErrorOf([&] { file.ReadFromFile(); }).first,
              L"Programming error: ReadFileParams() must be called prior to ReadFromFile().");
    Describe("zero.iqbin");
    file.windowed = false;
    // A whole read of a file that states 0 samples is refused.
    EXPECT_EQ(ErrorOf([&] { file.ReadFromFile(); }).first,
              L"Invalid number of data points for an IQ binary file.");
    // A window count of 0 is refused by CKReadWindow::Plan, which the stack shows is called from
    // ReadFromFile.
    Window(0, 0);
    auto [text, stack] = ErrorOf([&] { file.ReadFromFile(); });
    EXPECT_EQ(text, L"Invalid number of points.");
    EXPECT_EQ(stack, "CKReadWindow::Plan\nCKIQBinFile::ReadFromFile\n");
}

TEST_F(IQBinFixture, AFailedDescriptionLeavesNoRecordBehind) {
    CKCArrayTD data;
    const CKComplex one[1] = {{1.0f, 1.0f}};
    data.Set(one, 1, kRate, 0.0);
    CKModFileInfo lfm;
    lfm.modKind = kModKindLfm;
    lfm.SetPulseDuration(2e-6);
    file.SetFileName(dir.Wide("a.iqbin").c_str());
    file.SetModFileInfo(&lfm);
    file.WriteToFile(&data);
    Describe("a.iqbin");
    EXPECT_EQ(file.GetModFileInfo().modKind, kModKindLfm);
    // The same record in a file with a rate of 0.
    std::vector<uint8_t> bytes = dir.Read("a.iqbin");
    // Bytes 8 to 15 hold the rate double; zeroing them makes the next description fail.
    std::fill(bytes.begin() + 8, bytes.begin() + 16, 0);
    dir.Write("a.iqbin", bytes);
    EXPECT_EQ(ErrorOf([&] { Describe("a.iqbin"); }).first, L"Invalid sample rate for an IQ binary file.");
    // After the failed description, the record is reset to tag 1, modKind 0, and the LFM record of
    // the earlier description is gone.
    EXPECT_EQ(file.GetModFileInfo().tag, 1);
    EXPECT_EQ(file.GetModFileInfo().modKind, 0);
}

TEST_F(IQBinFixture, AnObjectThatDescribedAFileWritesItsRecord) {
    CKCArrayTD data;
    const CKComplex one[1] = {{1.0f, 1.0f}};
    data.Set(one, 1, kRate, 0.0);
    CKModFileInfo lfm;
    lfm.modKind = kModKindLfm;
    lfm.SetPulseInterval(4e-3);
    CKIQBinFile writer;
    writer.SetFileName(dir.Wide("first.iqbin").c_str());
    writer.SetModFileInfo(&lfm);
    writer.WriteToFile(&data);

    // Described, then written under another name without a record of its own: the record travels on.
    Describe("first.iqbin");
    file.SetFileName(dir.Wide("second.iqbin").c_str());
    // file was given no record of its own, so this write can only take the LFM record from its
    // last description.
    file.WriteToFile(&data);
    CKIQBinFile reader;
    reader.SetFileName(dir.Wide("second.iqbin").c_str());
    reader.GetFileInfo(reader.GetNarrowName(), &info);
    EXPECT_EQ(reader.GetModFileInfo().modKind, kModKindLfm);
    EXPECT_EQ(reader.GetModFileInfo().GetPulseInterval(), 4e-3);
}

TEST_F(IQBinFixture, WriterChecksItsInputAndEveryWrite) {
    CKCArrayTD empty;
    CKCArrayTD noRate;
    const CKComplex one[1] = {{1.0f, 1.0f}};
    noRate.Set(one, 1, kRate, 0.0);
    noRate.SetSampleRate(0.0);
    CKCArrayTD good;
    good.Set(one, 1, kRate, 0.0);
    auto write = [&](const CKCArrayTD* a) { return ErrorOf([&] { file.WriteToFile(a); }); };
    EXPECT_EQ(write(nullptr).first, L"Null pointer to the input data array.");
    // A default CKCArrayTD has no data, and the checks run in order: array, data, rate, then file
    // name.
    EXPECT_EQ(write(&empty).first, L"Null pointer to the input data.");
    EXPECT_EQ(write(&noRate).first, L"Invalid sample rate.");
    EXPECT_EQ(write(&good).first, L"Null pointer to file name.");
    // A path inside folders that do not exist fails when the output is created.
    file.SetFileName(dir.Wide("no/such/folder/x.iqbin").c_str());
    EXPECT_EQ(write(&good).first, L"Error creating the output IQ binary file.");
    // /dev/full accepts the open but fails every write, so the write-error case runs only where it
    // exists.
    if (std::filesystem::exists("/dev/full")) {
        file.SetFileName(L"/dev/full");
        auto [text, stack] = write(&good);
        EXPECT_EQ(text, L"Error writing the data to an IQ binary file.");
        EXPECT_EQ(stack, "CKIQBinFile::WriteToFile\n");
    }
}

}  // namespace

namespace {

// Files built with Python's struct by fuzz/make_corpus.py.
TEST(CKIQBinFileFixtures, ReadsFilesBuiltByAnIndependentWriter) {
    CKIQBinFile file;
    CKFileInfo info;
    // The corpus folder comes from VEXO_IQ_CORPUS_DIR.
    std::string name = std::string(VEXO_IQ_CORPUS_DIR) + "/IQBinFile/v2_lfm.iqbin";
    file.SetFileName(plat::ToWide(name).c_str());
    file.GetFileInfo(file.GetNarrowName(), &info);
    EXPECT_EQ(info.numSamples, 2);
    EXPECT_EQ(info.sampleRate, 50e6);
    EXPECT_EQ(info.centerFrequency, 5.8e9);
    const CKModFileInfo& r = file.GetModFileInfo();
    EXPECT_EQ(r.tag, 1);
    EXPECT_EQ(r.modKind, kModKindLfm);
    EXPECT_EQ(r.GetStartFrequency(), -10e6);
    EXPECT_EQ(r.GetStopFrequency(), 10e6);
    EXPECT_EQ(r.GetPulseDuration(), 20e-6);
    EXPECT_EQ(r.GetPulseInterval(), 1e-3);
    file.ReadFromFile();
    ASSERT_EQ(file.GetResult()->GetNumPoints(), 2);
    EXPECT_EQ(file.GetResult()->GetData()[1].re, -0.75f);
    EXPECT_EQ(file.GetResult()->GetData()[1].im, 1.0f);

    name = std::string(VEXO_IQ_CORPUS_DIR) + "/IQBinFile/v1_four.iqbin";
    file.SetFileName(plat::ToWide(name).c_str());
    file.GetFileInfo(file.GetNarrowName(), &info);
    // A window of four from 2 over a four-sample file gives file samples 2 and 3, then two zeros;
    // window sample 1 is file sample 3, with Q -4.
    file.windowed = true;
    file.start = 2;
    file.count = 4;
    file.ReadFromFile();
    ASSERT_EQ(file.GetResult()->GetNumPoints(), 4);
    EXPECT_EQ(file.GetResult()->GetData()[1].im, -4.0f);
    EXPECT_EQ(file.GetResult()->GetData()[2].re, 0.0f);
    // The origin is the header's 0.5 plus 2 / 1000, giving 0.502.
    EXPECT_DOUBLE_EQ(file.GetResult()->GetTimeOrigin(), 0.5 + 2 / 1000.0);
}

}  // namespace
