/*
 * Checks the .iqtxt reader and writer of CKIQTxtFile on files in a temporary folder: a fixed
 * four-line header (IQTxt v1, NumSamples, SampleRate, CenterFreq), then one sample line per point.
 * The fixture's Describe sets the file name and runs GetFileInfo, which parses the header and has
 * to come before ReadFromFile. ReadWhole then reads every sample, while the windowed, start and
 * count fields select a window instead. Failures are caught through ErrorOf, which gives the
 * error's message and the stack of method names it passed through, so the tests pin both the text
 * and the place it was raised.
 */
#include "iqfiles/CKIQTxtFile.h"

#include <gtest/gtest.h>

#include <locale.h>
#include "tests/support/LocaleSupport.h"

#include <string>

#include "core/CKCArrayTD.h"
#include "iqfiles/CKFileInfo.h"
#include "tests/iqfiles/IQTempDir.h"

using iqtest::ErrorOf;

namespace {

// Only the count and the rate vary, as text, so the header tests can pass values such as "-1" or
// "nan" that the reader has to reject after parsing; CenterFreq stays at 100.
std::string Header(const std::string& n, const std::string& rate = "1000.000") {
    return "IQTxt v1\nNumSamples " + n + "\nSampleRate " + rate + "\nCenterFreq 100.000\n";
}

struct IQTxtFixture : ::testing::Test {
    void Describe(const std::string& name) {
        file.SetFileName(dir.Wide(name).c_str());
        // GetFileInfo is what lets a later ReadFromFile run; without it the read raises a
        // programming error, as ReadAndWriteErrors shows.
        file.GetFileInfo(file.GetNarrowName(), &info);
    }
    void ReadWhole() {
        // windowed keeps whatever the last windowed test set, so it is cleared here for a read of
        // the whole file.
        file.windowed = false;
        file.ReadFromFile();
    }
    iqtest::TempDir dir;
    CKIQTxtFile file;
    CKFileInfo info;
};

TEST_F(IQTxtFixture, RoundTripToThePrecisionOfTheFormat) {
    const CKComplex samples[4] = {{1.2345678f, -9.876543e-5f}, {0.0f, 1e10f}, {-3.0f, 3.0f}, {1e-30f, -0.5f}};
    CKCArrayTD data;
    data.Set(samples, 4, 1234.56789, 7.5);
    data.SetCenterFrequency(2.4e9 + 0.0004);
    file.SetFileName(dir.Wide("r.iqtxt").c_str());
    file.WriteToFile(&data);
    std::vector<uint8_t> bytes = dir.Read("r.iqtxt");
    std::string text(bytes.begin(), bytes.end());
    // The first newline at or after offset 60 ends the fourth header line. The first three lines
    // take 9, 24 and 20 bytes, so CenterFreq starts at 53 and its newline falls at 78. NumSamples
    // is padded to a fixed width, and both doubles are cut to three decimals, so 1234.56789
    // becomes 1234.568 and the added 0.0004 Hz is lost.
    EXPECT_EQ(text.substr(0, text.find("\n", 60) + 1),
              "IQTxt v1\nNumSamples            4\nSampleRate 1234.568\nCenterFreq 2400000000.000\n");

    Describe("r.iqtxt");
    EXPECT_EQ(info.numSamples, 4);
    // The info holds the rounded header values, not the written ones, and the span equals the
    // sample rate.
    EXPECT_EQ(info.sampleRate, 1234.568);
    EXPECT_EQ(info.span, 1234.568);
    EXPECT_EQ(info.centerFrequency, 2.4e9);
    EXPECT_TRUE(info.floatSamples);
    ReadWhole();
    CKCArrayTD* r = file.GetResult();
    ASSERT_EQ(r->GetNumPoints(), 4);
    for (int i = 0; i < 4; ++i) {
        // Samples are stored as text with about seven significant digits, so a relative error of
        // 1e-6 is allowed; for a zero part the bound is 0 and the value has to come back exactly.
        EXPECT_NEAR(r->GetData()[i].re, samples[i].re, std::abs(samples[i].re) * 1e-6);
        EXPECT_NEAR(r->GetData()[i].im, samples[i].im, std::abs(samples[i].im) * 1e-6);
    }
    EXPECT_EQ(r->GetTimeOrigin(), 0.0);  // the origin is not stored
    EXPECT_EQ(r->GetSampleRate(), 1234.568);
    EXPECT_EQ(r->GetCenterFrequency(), 2.4e9);
}

TEST_F(IQTxtFixture, TheDecimalPointDoesNotFollowTheUserLocale) {
    // The guard switches the process to a locale whose decimal mark is a comma, and the probe
    // proves printf now writes "1,5". The periods checked below therefore show that the writer and
    // the reader keep a period whatever the locale.
    test::DecimalCommaLocale comma;
    if (!comma.IsActive())
        GTEST_SKIP() << "No decimal-comma locale: de_DE.UTF-8 is neither installed nor buildable";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5");
    const CKComplex samples[1] = {{1.25f, -0.5f}};
    CKCArrayTD data;
    data.Set(samples, 1, 1234.5, 0.0);
    file.SetFileName(dir.Wide("c.iqtxt").c_str());
    file.WriteToFile(&data);
    std::vector<uint8_t> bytes = dir.Read("c.iqtxt");
    std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("SampleRate 1234.500\n"), std::string::npos) << text;
    EXPECT_NE(text.find("1.250000e+00 -5.000000e-01\n"), std::string::npos) << text;
    Describe("c.iqtxt");
    ReadWhole();
    EXPECT_EQ(info.sampleRate, 1234.5);
    EXPECT_EQ(file.GetResult()->GetData()[0].re, 1.25f);
    EXPECT_EQ(file.GetResult()->GetData()[0].im, -0.5f);
}

TEST_F(IQTxtFixture, SampleLinesThatDoNotGiveTwoNumbers) {
    std::string longLine = std::string(3000, ' ') + "5 6";
    // A first line with text around "IQTxt v1" and a CRLF ending is accepted; substr(9) drops the
    // header's own first line. The eight sample lines trace to the expected table. "abc" gives 0
    // 0, and "1.0,2.0" stops at the comma and gives 1 0. "nan nan" and "-inf 1" zero the whole
    // line. "1 2 3" keeps the first two numbers, and the empty line gives 0 0. 3000 leading spaces
    // and a tab separator still give 5 6 and 7 -8.
    dir.Write("s.iqtxt", "junk IQTxt v1 junk\r\n" + Header("8").substr(9) +
                             "abc\n1.0,2.0\nnan nan\n1 2 3\n\n" + longLine + "\r\n7e0\t-8e0\r\n-inf 1\n");
    Describe("s.iqtxt");
    ReadWhole();
    CKCArrayTD* r = file.GetResult();
    ASSERT_EQ(r->GetNumPoints(), 8);
    const float expected[8][2] = {{0, 0}, {1, 0}, {0, 0}, {1, 2}, {0, 0}, {5, 6}, {7, -8}, {0, 0}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(r->GetData()[i].re, expected[i][0]) << i;
        EXPECT_EQ(r->GetData()[i].im, expected[i][1]) << i;
    }
}

TEST_F(IQTxtFixture, WindowsGiveZerosOutsideAndTheirOrigin) {
    std::string text = Header("10");
    for (int i = 1; i <= 10; ++i)
        text += std::to_string(i) + " " + std::to_string(-i) + "\n";
    dir.Write("w.iqtxt", text);
    Describe("w.iqtxt");
    // Each case is a start and a count over the ten samples 1 to 10, and positions outside 0 to 9
    // come back as zeros. For {-3, 6} the window covers positions -3 to 2 and gives 0, 0, 0, 1, 2,
    // 3. {8, 5} runs off the end, {-20, 5} and {30, 2} miss the file entirely, and {-2, 14}
    // overhangs both ends.
    const std::pair<int64_t, int32_t> cases[] = {{-3, 6}, {8, 5}, {-20, 5}, {30, 2}, {2, 3}, {-2, 14}};
    for (auto [start, count] : cases) {
        file.windowed = true;
        file.start = start;
        file.count = count;
        file.ReadFromFile();
        CKCArrayTD* r = file.GetResult();
        ASSERT_EQ(r->GetNumPoints(), count);
        for (int k = 0; k < count; ++k) {
            int64_t p = start + k;
            float v = (p >= 0 && p < 10) ? static_cast<float>(p + 1) : 0.0f;
            EXPECT_EQ(r->GetData()[k].re, v) << start << " " << k;
            EXPECT_EQ(r->GetData()[k].im, -v) << start << " " << k;
        }
        // The time origin is the window start over the 1000 Hz rate, so a start of -3 gives -0.003
        // s.
        EXPECT_NEAR(r->GetTimeOrigin(), static_cast<double>(start) / 1000.0, 1e-15);
        EXPECT_EQ(r->GetCenterFrequency(), 100.0);
    }
}

TEST_F(IQTxtFixture, BadHeadersGiveTheirTexts) {
    // The header lines have to come in the order NumSamples, SampleRate, CenterFreq. A line with
    // another key gives "reading" for the key expected there, and a missing line gives "reading
    // header". A value that does not parse gives "parsing"; this includes a count past the int32
    // range, and ",5". A negative count, and a rate that is not positive and finite, are rejected
    // only after parsing.
    const std::pair<std::string, const wchar_t*> cases[] = {
        {"", L"Error reading from IQTxt file. (Error reading first line.)"},
        {"IQTxt v2\n", L"File is not a correctly formatted IQTxt file. (First line should be \"IQTxt v1\".)"},
        {"IQTxt v1\n", L"Error reading from IQTxt file. (Error reading header.)"},
        {"IQTxt v1\nSampleRate 1\nNumSamples 3\n",
         L"Error reading from IQTxt file. (Error reading NumSamples.)"},
        {"IQTxt v1\nNumSamples x\n", L"Error reading from IQTxt file. (Error parsing NumSamples.)"},
        {"IQTxt v1\nNumSamples 99999999999\n", L"Error reading from IQTxt file. (Error parsing NumSamples.)"},
        {"IQTxt v1\nNumSamples 1\n", L"Error reading from IQTxt file. (Error reading header.)"},
        {"IQTxt v1\nNumSamples 1\nRate 1\n", L"Error reading from IQTxt file. (Error reading SampleRate.)"},
        {"IQTxt v1\nNumSamples 1\nNumSamples 2\nSampleRate 1\n",
         L"Error reading from IQTxt file. (Error reading SampleRate.)"},
        {"IQTxt v1\nNumSamples 1\nSampleRate ,5\n",
         L"Error reading from IQTxt file. (Error parsing SampleRate.)"},
        {"IQTxt v1\nNumSamples 1\nSampleRate 1\n", L"Error reading from IQTxt file. (Error reading header.)"},
        {"IQTxt v1\nNumSamples 1\nSampleRate 1\nFreq 1\n",
         L"Error reading from IQTxt file. (Error reading CenterFreq.)"},
        {"IQTxt v1\nNumSamples 1\nSampleRate 1\nCenterFreq -\n",
         L"Error reading from IQTxt file. (Error parsing CenterFreq.)"},
        {Header("-1"), L"Invalid number of samples for an IQTxt file."},
        {Header("1", "0"), L"Invalid sample rate for an IQTxt file."},
        {Header("1", "-5"), L"Invalid sample rate for an IQTxt file."},
        {Header("1", "nan"), L"Invalid sample rate for an IQTxt file."},
        {Header("1", "inf"), L"Invalid sample rate for an IQTxt file."},
    };
    for (const auto& [text, message] : cases) {
        dir.Write("bad.iqtxt", text);
        auto [got, stack] = ErrorOf([&] { Describe("bad.iqtxt"); });
        EXPECT_EQ(got, message) << text;
        // Every header failure is raised in ReadFileParams as called from GetFileInfo, and leaves
        // the info marked invalid.
        EXPECT_EQ(stack, "CKIQTxtFile::ReadFileParams\nCKIQTxtFile::GetFileInfo\n") << text;
        EXPECT_FALSE(file.IsInfoValid());
    }
    // A folder with the file's name cannot be opened as a file.
    std::filesystem::create_directory(dir.Narrow("d.iqtxt"));
    EXPECT_EQ(ErrorOf([&] { Describe("d.iqtxt"); }).first, L"Error opening IQTxt input file.");
    EXPECT_EQ(ErrorOf([&] { file.ReadFileParams(nullptr); }).first, L"Null pointer to file name.");
}

TEST_F(IQTxtFixture, CountsBeyondTheFileFailAtTheRead) {
    // The header's count is not checked against the file's length, even at INT32_MAX. Only the
    // whole read fails, and a windowed read of a sample that exists still works.
    for (const char* n : {"3", "2147483647"}) {
        dir.Write("few.iqtxt", Header(n) + "1 1\n2 2\n");
        Describe("few.iqtxt");
        auto [text, stack] = ErrorOf([&] { ReadWhole(); });
        EXPECT_EQ(text, L"Error reading data from IQTxt file.") << n;
        EXPECT_EQ(stack, "CKIQTxtFile::ReadFromFile\n");
        file.windowed = true;
        file.start = 1;
        file.count = 1;
        file.ReadFromFile();
        EXPECT_EQ(file.GetResult()->GetData()[0].re, 2.0f);
    }
    // A count of 0 passes GetFileInfo but is refused by the whole read.
    dir.Write("zero.iqtxt", Header("0"));
    Describe("zero.iqtxt");
    EXPECT_EQ(ErrorOf([&] { ReadWhole(); }).first, L"Invalid number of samples for an IQTxt file.");
}

TEST_F(IQTxtFixture, ReadAndWriteErrors) {
    // With no file name set, the name check comes before the check that the header was read.
    EXPECT_EQ(ErrorOf([&] { file.ReadFromFile(); }).first, L"Null pointer to file name.");
    file.SetFileName(L"x.iqtxt");
    EXPECT_EQ(ErrorOf([&] { file.ReadFromFile(); }).first,
              L"Programming error: ReadFileParams() must be called prior to ReadFromFile().");
    CKCArrayTD good;
    const CKComplex one[1] = {{1.0f, 1.0f}};
    good.Set(one, 1, 10.0, 0.0);
    file.SetFileName(dir.Wide("no/folder/x.iqtxt").c_str());
    EXPECT_EQ(ErrorOf([&] { file.WriteToFile(&good); }).first, L"Error creating the output IQTxt file.");
    EXPECT_EQ(ErrorOf([&] { file.WriteToFile(nullptr); }).first, L"Null pointer to the input data array.");
    // Opening /dev/full succeeds but writing to it fails for lack of space, so this error comes
    // from the write itself; the check is skipped where the device does not exist.
    if (std::filesystem::exists("/dev/full")) {
        file.SetFileName(L"/dev/full");
        auto [text, stack] = ErrorOf([&] { file.WriteToFile(&good); });
        EXPECT_EQ(text, L"Error writing to the output IQTxt file.");
        EXPECT_EQ(stack, "CKIQTxtFile::WriteToFile\n");
    }
}

}  // namespace

namespace {

// A file written by fuzz/make_corpus.py.
TEST(CKIQTxtFileFixtures, ReadsAFileBuiltByAnIndependentWriter) {
    CKIQTxtFile file;
    CKFileInfo info;
    // The corpus folder is set by the build; the test checks the two header values it gives and
    // the second sample, 3 and 4.
    std::string name = std::string(VEXO_IQ_CORPUS_DIR) + "/IQTxtFile/crlf.iqtxt";
    file.SetFileName(plat::ToWide(name).c_str());
    file.GetFileInfo(file.GetNarrowName(), &info);
    EXPECT_EQ(info.numSamples, 2);
    EXPECT_EQ(info.sampleRate, 10.0);
    file.ReadFromFile();
    ASSERT_EQ(file.GetResult()->GetNumPoints(), 2);
    EXPECT_EQ(file.GetResult()->GetData()[1].re, 3.0f);
    EXPECT_EQ(file.GetResult()->GetData()[1].im, 4.0f);
}

}  // namespace
