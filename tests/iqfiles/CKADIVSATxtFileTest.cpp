// The ADI and Agilent VSA text readers and the ADI writer.
#include "iqfiles/CKADIVSATxtFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/CKCArrayTD.h"
#include "iqfiles/CKAgilentVSATxtFile.h"
#include "iqfiles/CKFileInfo.h"
#include "tests/iqfiles/IQTempDir.h"
#include "tests/support/LocaleSupport.h"

using iqtest::ErrorOf;

namespace {

// A full header: XDelta 1e-6 s gives a 1 MHz rate, InputCenter the centre, the FreqValid edges a
// 400 kHz band, XStart -2e-6 a time origin of +2e-6, and the Y line ends the header.
const std::string kHeader =
    "InputZoom\tTRUE\nInputCenter\t1000000.0\nXDelta\t1.0E-06\nXDomain\t2\nXUnit\tSec\n"
    "FreqValidMax\t1200000.0\nFreqValidMin\t800000.0\nXStart\t-2.0E-06\nY\n";

struct VSAFixture : ::testing::Test {
    // Describe writes the text, clears info, then names the file and describes it under ErrorOf,
    // returning the error message, which is empty when the description succeeded.
    template <typename Reader>
    std::wstring Describe(Reader& reader, const std::string& text) {
        dir.Write("v.txt", text);
        info.Reset();
        return ErrorOf([&] {
                   reader.SetFileName(dir.Wide("v.txt").c_str());
                   reader.GetFileInfo(reader.GetNarrowName(), &info);
               })
            .first;
    }
    iqtest::TempDir dir;
    CKADIVSATxtFile adi;
    CKAgilentVSATxtFile agilent;
    CKFileInfo info;
};

TEST_F(VSAFixture, ReadsBothFormats) {
    // Samples are lines of two numbers split by a space or a tab: (0.5,-0.25), (1.5,2.5) and
    // (-1e-3,4).
    const std::string blankPairs = "0.5 -0.25\n# note\n1.5\t2.5\nnan 1\n-1e-3 4\n";
    ASSERT_EQ(Describe(agilent, kHeader + blankPairs), L"");
    EXPECT_EQ(info.numSamples, 3);  // the comment, the lone value and the nan line are no samples
    EXPECT_DOUBLE_EQ(info.sampleRate, 1e6);
    // The description gives the sample rate as the span; the FreqValid band shows up only as the
    // result's bandwidth, 1.2e6 - 0.8e6 = 4e5.
    EXPECT_EQ(info.span, info.sampleRate);
    EXPECT_EQ(info.centerFrequency, 1e6);
    EXPECT_TRUE(info.floatSamples);
    agilent.ReadData();
    const CKCArrayTD* r = agilent.GetResult();
    ASSERT_EQ(r->GetNumPoints(), 3);
    EXPECT_EQ(r->GetData()[1].re, 1.5f);
    EXPECT_EQ(r->GetData()[2].im, 4.0f);
    EXPECT_DOUBLE_EQ(r->GetTimeOrigin(), 2e-6);
    EXPECT_DOUBLE_EQ(r->GetBandwidth(), 4e5);

    // Comma pairs are samples in the ADI format only.
    const std::string commaPairs = "0.5,-0.25\n1.5,2.5\n";
    // The Agilent reader describes this file without error but counts no sample, and its ReadData
    // then fails.
    ASSERT_EQ(Describe(agilent, kHeader + commaPairs), L"");
    EXPECT_EQ(info.numSamples, 0);
    EXPECT_EQ(ErrorOf([&] { agilent.ReadData(); }).first, L"No valid data found in Agilent txt file.");
    ASSERT_EQ(Describe(adi, kHeader + commaPairs), L"");
    EXPECT_EQ(info.numSamples, 2);

    // XDelta 1 is 1 Hz in seconds, 1 MHz in microseconds.
    const std::string unit = "XDelta 1\n1,2\n";
    // The rate is the multiplier over XDelta: 1e6 / 1 = 1e6, and 1.0 / 1 = 1.
    adi.SetTimeStepMultiplier(1e6);
    ASSERT_EQ(Describe(adi, unit), L"");
    EXPECT_EQ(info.sampleRate, 1e6);
    adi.SetTimeStepMultiplier(1.0);
    ASSERT_EQ(Describe(adi, unit), L"");
    EXPECT_EQ(info.sampleRate, 1.0);

    // 10 is volts; 10.5 makes every value a 16-bit integer.
    ASSERT_EQ(Describe(adi, "XDelta 1\n10,-1\n"), L"");
    adi.ReadData();
    EXPECT_EQ(adi.GetResult()->GetData()[0].re, 10.0f);
    ASSERT_EQ(Describe(adi, "XDelta 1\n10.5,-1\n"), L"");
    // Past 10, the values are taken as integer counts and scaled by 1/32767, so 10.5 becomes about
    // 3.2e-4.
    adi.ReadData();
    EXPECT_FLOAT_EQ(adi.GetResult()->GetData()[0].re, 10.5f / 32767.0f);

    // Equal band edges: the span is the sample rate.
    ASSERT_EQ(Describe(adi, "XDelta 0.5\nFreqValidMin 3\nFreqValidMax 3\n1,2\n"), L"");
    adi.ReadData();
    EXPECT_EQ(adi.GetResult()->GetBandwidth(), 2.0);
}

TEST_F(VSAFixture, MalformedFiles) {
    // Each text goes to both readers, which reject it alike but name their own format. In the
    // first, XDelta follows a sample line and is not found, so the header is read only up to the
    // first data line; 1e-320 gives a rate, 1 / 1e-320, beyond any double.
    const struct {
        std::string text;
        const wchar_t* agilentMessage;
        const wchar_t* adiMessage;
    } cases[] = {
        {"InputCenter 5\n1 2\nXDelta 1\n", L"The parameter \"XDelta\" was not found in the Agilent txt file.",
         L"The parameter \"XDelta\" was not found in the ADI VSA txt file."},
        {"", L"The parameter \"XDelta\" was not found in the Agilent txt file.",
         L"The parameter \"XDelta\" was not found in the ADI VSA txt file."},
        {"XDelta 0\n1 2\n", L"Invalid sample rate for an Agilent txt file.",
         L"Invalid sample rate for an ADI VSA txt file."},
        {"XDelta -1\n1 2\n", L"Invalid sample rate for an Agilent txt file.",
         L"Invalid sample rate for an ADI VSA txt file."},
        {"XDelta 1e-320\n1 2\n", L"Invalid sample rate for an Agilent txt file.",
         L"Invalid sample rate for an ADI VSA txt file."},
        // A subnormal rate: two time steps of it are beyond any double.
        {"XDelta 1e308\n1 2\n", L"Invalid sample rate for an Agilent txt file.",
         L"Invalid sample rate for an ADI VSA txt file."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Describe(agilent, c.text), c.agilentMessage) << c.text;
        EXPECT_EQ(Describe(adi, c.text), c.adiMessage) << c.text;
    }
    // adi's last description failed, so no header is in force and ReadData refuses to run.
    auto e = ErrorOf([&] { adi.ReadData(); });
    EXPECT_EQ(
        e.first,
        L"Programming error: ReadHeader() must be called before calling ReadData() for ADI VSA txt files.");
    EXPECT_EQ(e.second, "CKADIVSATxtFile::ReadData\n");

    // A directory named d.txt cannot be opened as a file, so each reader's ReadHeader fails at the
    // open.
    std::filesystem::create_directory(dir.Narrow("d.txt"));
    adi.SetFileName(dir.Wide("d.txt").c_str());
    EXPECT_EQ(ErrorOf([&] { adi.ReadHeader(); }).first, L"Error opening ADI txt file.");
    agilent.SetFileName(dir.Wide("d.txt").c_str());
    EXPECT_EQ(ErrorOf([&] { agilent.ReadHeader(); }).first, L"Error opening Agilent txt file.");

    // The file grows between the count and the read: the read refuses it at the open instead of reading
    // it, let alone overrunning.
    ASSERT_EQ(Describe(adi, "XDelta 1\n1,2\n"), L"");
    dir.Write("v.txt", std::string("XDelta 1\n1,2\n3,4\n"));
    EXPECT_EQ(ErrorOf([&] { adi.ReadData(); }).first,
              L"The file was replaced or changed after it was described.");

    // A reader with no file name refuses each step, and the null pointers are reported before
    // anything is opened.
    CKADIVSATxtFile fresh;
    EXPECT_EQ(ErrorOf([&] { fresh.ReadHeader(); }).first,
              L"Programming error: file name must be set before calling ReadHeader().");
    EXPECT_EQ(ErrorOf([&] { fresh.ReadData(); }).first,
              L"Programming error: file name must be set before calling ReadData().");
    EXPECT_EQ(ErrorOf([&] { fresh.GetFileInfo(nullptr, &info); }).first, L"Null pointer to file name.");
    EXPECT_EQ(ErrorOf([&] { fresh.GetFileInfo("x", nullptr); }).first, L"Null pointer to file info.");
    EXPECT_EQ(ErrorOf([&] { fresh.SetFileName(nullptr); }).first, L"Null pointer to file name.");
}

TEST_F(VSAFixture, WriterRoundTrip) {
    CKCArrayTD data;
    const CKComplex samples[3] = {{0.125f, -3.5f}, {1e-6f, 9.75f}, {-2.0f, 0.0f}};
    data.Set(samples, 3, 3.84e6, -1.5e-6);
    data.SetCenterFrequency(2.45e9);
    data.SetBandwidth(2e6);
    CKADIVSATxtFile writer;
    EXPECT_EQ(ErrorOf([&] { writer.WriteToFile(&data); }).first,
              L"Programming error: file name must be set before calling WriteToFile().");
    writer.SetFileName(dir.Wide("out.txt").c_str());
    writer.WriteToFile(&data);
    // The header is derived from the array: XDelta = 1 / 3.84e6 = 2.604166667E-07 at ten
    // significant digits, FreqValidMax and FreqValidMin are the centre ± half the 2e6 bandwidth,
    // XStart is the negated time origin, and each sample is written as I,Q with six decimals in
    // exponent form.
    const auto bytes = dir.Read("out.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "InputZoom\tTRUE\nInputCenter\t2450000000.0\nXDelta\t2.604166667E-07\nXDomain\t2\nXUnit\tSec\n"
              "FreqValidMax\t2451000000.0\nFreqValidMin\t2449000000.0\nXStart\t1.500000000E-06\nY\n"
              "1.250000e-01,-3.500000e+00\n1.000000e-06,9.750000e+00\n-2.000000e+00,0.000000e+00\n");

    adi.SetFileName(dir.Wide("out.txt").c_str());
    adi.GetFileInfo(adi.GetNarrowName(), &info);
    // The ten-digit XDelta gives back the rate only to within 1e-3 Hz.
    EXPECT_NEAR(info.sampleRate, 3.84e6, 1e-3);
    EXPECT_EQ(info.centerFrequency, 2.45e9);
    adi.ReadData();
    const CKCArrayTD* r = adi.GetResult();
    ASSERT_EQ(r->GetNumPoints(), 3);
    for (int k = 0; k < 3; ++k) {
        // Seven significant digits bring each value back within a relative 1e-6; -2 and 0 come
        // back exactly.
        EXPECT_NEAR(r->GetData()[k].re, samples[k].re, 1e-6 * std::fabs(samples[k].re));
        EXPECT_NEAR(r->GetData()[k].im, samples[k].im, 1e-6 * std::fabs(samples[k].im));
    }
    EXPECT_NEAR(r->GetTimeOrigin(), -1.5e-6, 1e-15);
    EXPECT_NEAR(r->GetBandwidth(), 2e6, 0.1);

    // The XDelta of a rate whose time step is not finite could not be read back.
    for (double rate : {5e-324, 2e-308}) {
        data.SetSampleRate(rate);
        EXPECT_EQ(ErrorOf([&] { writer.WriteToFile(&data); }).first, L"Invalid sample rate.") << rate;
    }
    data.SetSampleRate(3.84e6);

    data.GetData()[1] = CKComplex(NAN, 0.0f);
    EXPECT_EQ(ErrorOf([&] { writer.WriteToFile(&data); }).first, L"Invalid input data.");
    // The directory none does not exist, yet the null message is the one reported, so the data
    // pointer is checked before the file is created.
    writer.SetFileName(dir.Wide("none/out.txt").c_str());
    EXPECT_EQ(ErrorOf([&] { writer.WriteToFile(nullptr); }).first, L"Null pointer to input data.");
    data.GetData()[1] = CKComplex(0.0f, 0.0f);
    // With valid data again, the missing directory makes the creation fail.
    EXPECT_EQ(ErrorOf([&] { writer.WriteToFile(&data); }).first, L"Error creating ADI VSA txt file.");
    // /dev/full opens but rejects every write, so the failure is reported at the write.
    writer.SetFileName(L"/dev/full");
    auto e = ErrorOf([&] { writer.WriteToFile(&data); });
    EXPECT_EQ(e.first, L"Error writing data to ADI VSA txt file.");
    EXPECT_EQ(e.second, "CKADIVSATxtFile::WriteToFile\n");
}

TEST_F(VSAFixture, NumbersUseThePointUnderADecimalCommaLocale) {
    test::DecimalCommaLocale comma;
    if (!comma.IsActive())
        GTEST_SKIP() << "No decimal-comma locale: de_DE.UTF-8 is neither installed nor buildable";
    CKCArrayTD data;
    const CKComplex samples[1] = {{0.5f, -1.25f}};
    data.Set(samples, 1, 2.0, 0.0);
    CKADIVSATxtFile writer;
    writer.SetFileName(dir.Wide("c.txt").c_str());
    writer.WriteToFile(&data);
    const auto bytes = dir.Read("c.txt");
    const std::string text(bytes.begin(), bytes.end());
    // Under a locale whose decimal mark is a comma, the writer still writes points, as in XDelta 1
    // / 2.0 = 5.000000000E-01, and the reader parses them back to the same values.
    EXPECT_NE(text.find("XDelta\t5.000000000E-01\n"), std::string::npos) << text;
    EXPECT_NE(text.find("5.000000e-01,-1.250000e+00\n"), std::string::npos) << text;
    adi.SetFileName(dir.Wide("c.txt").c_str());
    adi.GetFileInfo(adi.GetNarrowName(), &info);
    EXPECT_EQ(info.sampleRate, 2.0);
    adi.ReadData();
    EXPECT_EQ(adi.GetResult()->GetData()[0].im, -1.25f);
}

}  // namespace
