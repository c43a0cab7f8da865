// No value that is not finite reaches a sample or a description from a text file or an .iqbin file,
// whichever reader and whichever field of the file it stands in: each file below is read through the data
// manager with a hostile number in one place, and must either be refused with a CKError or read finite
// throughout, with a rate whose time step is finite and windows whose origins are.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/CKCArrayTD.h"
#include "iqfiles/CKCaptureRecord.h"
#include "iqfiles/CKDataMgr.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKIQTxtFile.h"
#include "platform/Text.h"
#include "tests/iqfiles/IQTempDir.h"

namespace {

// Numbers that strtod reads but that are not finite, or not finite as a float, in the spellings a file
// may hold them; and finite ones whose reciprocal is not (5e-324, 1e-310) or whose reciprocal is so small
// that a few samples' time is not (1e308).
const char* const kHostile[] = {"nan",  "-nan",   "NaN",    "inf",    "-inf",    "Infinity",
                                "1e39", "-1e39",  "1e400",  "-1e400", "0x1p200", "3.5e38",
                                "1e38", "5e-324", "1e-310", "1e308"};

// An .iqbin file of three samples (1, 2), (3, 4), (5, 6) with one of its values given.
struct IQBinValues {
    double rate = 1e6;
    double origin = 0.0;
    double center = 0.0;
    float i1 = 3.0f;  // I of the second sample
    float q2 = 6.0f;  // Q of the third
};

std::string IQBin(const IQBinValues& v) {
    iqtest::Bytes b;
    b.I32(1).I32(3).F64(v.rate).F64(v.origin).F64(v.center);
    b.F32(1.0f).F32(2.0f).F32(v.i1).F32(4.0f).F32(5.0f).F32(v.q2);
    return std::string(b.data.begin(), b.data.end());
}

struct Case {
    int type;                        // the file type the data manager reads it as
    const char* name;                // the file's name; a pair's header
    const char* text;                // the file, or a pair's header; {V} stands for the hostile number
    const char* dataName = nullptr;  // a pair's data file, four samples of 16-bit values
    // A binary file instead of text: the file made with the hostile number as strtod reads it.
    std::string (*binary)(double value) = nullptr;
};

const Case kCases[] = {
    {kFileTypeIQTxt, "f.iqtxt", "IQTxt v1\nNumSamples 3\nSampleRate {V}\nCenterFreq 0\n1 2\n3 4\n5 6\n"},
    {kFileTypeIQTxt, "f.iqtxt", "IQTxt v1\nNumSamples 3\nSampleRate 1e6\nCenterFreq {V}\n1 2\n3 4\n5 6\n"},
    {kFileTypeIQTxt, "f.iqtxt", "IQTxt v1\nNumSamples 3\nSampleRate 1e6\nCenterFreq 0\n1 2\n{V}\n5 6\n"},
    {kFileTypeIQTxt, "f.iqtxt", "IQTxt v1\nNumSamples 3\nSampleRate 1e6\nCenterFreq 0\n1 2\n{V} 4\n5 6\n"},
    {kFileTypeIQTxt, "f.iqtxt", "IQTxt v1\nNumSamples 3\nSampleRate 1e6\nCenterFreq 0\n1 2\n3 {V}\n5 6\n"},
    {kFileTypeAgilentVSATxt, "f.txt", "XDelta {V}\nInputCenter 0\nXStart 0\n1 2\n3 4\n"},
    {kFileTypeAgilentVSATxt, "f.txt", "XDelta 1e-6\nInputCenter {V}\nXStart 0\n1 2\n3 4\n"},
    {kFileTypeAgilentVSATxt, "f.txt", "XDelta 1e-6\nFreqValidMin {V}\nFreqValidMax 5\n1 2\n3 4\n"},
    {kFileTypeAgilentVSATxt, "f.txt", "XDelta 1e-6\nFreqValidMin 5\nFreqValidMax {V}\n1 2\n3 4\n"},
    {kFileTypeAgilentVSATxt, "f.txt", "XDelta 1e-6\nXStart {V}\n1 2\n3 4\n"},
    {kFileTypeAgilentVSATxt, "f.txt", "XDelta 1e-6\n1 2\n{V} 4\n3 {V}\n5 6\n"},
    {kFileTypeADIVSATxt, "f.txt", "XDelta {V}\nInputCenter 0\n1,2\n3,4\n"},
    {kFileTypeADIVSATxt, "f.txt", "XDelta 1e-6\nInputCenter {V}\nXStart {V}\n1,2\n3,4\n"},
    {kFileTypeADIVSATxt, "f.txt", "XDelta 1e-6\n1,2\n{V},4\n3,{V}\n5,6\n"},
    {kFileTypeADIVSATxtUsec, "f.txt", "XDelta {V}\n1,2\n3,4\n"},
    {kFileTypeAgilentBin, "f.bin.txt", "XDelta {V}\nYScale 1e-3\n", "f.bin"},
    {kFileTypeAgilentBin, "f.bin.txt", "XDelta 1e-6\nYScale {V}\n", "f.bin"},
    {kFileTypeAgilentBin, "f.bin.txt", "XDelta 1e-6\nYScale 1e-3\nInputCenter {V}\nXStart {V}\n", "f.bin"},
    {kFileTypeAgilentBin, "f.bin.txt", "XDelta 1e-6\nYScale 1e-3\nFreqValidMin 0\nFreqValidMax {V}\n",
     "f.bin"},
    {kFileTypeADIDpgTxtInterleaved, "f.txt", "1\n{V}\n2\n3\n4\n5\n"},
    {kFileTypeADIDpgTxtBlocks, "f.txt", "{V}\n1\n2\n3\n4\n5\n"},
    {kFileTypeGenericIQTxt, "f.txt", "I Q\n1 2\n{V} 3\n4 {V}\n5 6\n"},
    {kFileTypeGenericIQCsv, "f.csv", "I,Q\n1,2\n{V},3\n4,{V}\n5,6\n"},
    {kFileTypeGenericTimeIQTxt, "f.txt", "0 1 2\n{V} 1 2\n1e-6 {V} 2\n2e-6 1 {V}\n3e-6 3 4\n"},
    {kFileTypeGenericTimeIQTxt, "f.txt", "0 1 2\n{V} 3 4\n"},
    {kFileTypeGenericTimeIQCsv, "f.csv", "0,1,2\n1e-6,{V},2\n2e-6,3,4\n"},
    {kFileTypeSIQ, "f.siqh", "RSASIQHT:1\nNumberFormat:IQ-Int16\nSampleRate {V}\nDataScale 1e-3\n", "f.siqd"},
    {kFileTypeSIQ, "f.siqh", "RSASIQHT:1\nNumberFormat:IQ-Int16\nSampleRate 1e6\nDataScale {V}\n", "f.siqd"},
    {kFileTypeSIQ, "f.siqh",
     "RSASIQHT:1\nNumberFormat:IQ-Int16\nSampleRate 1e6\nDataScale 1e-3\nCenterFrequency {V}\nAcqBandwidth "
     "{V}\n",
     "f.siqd"},
    {kFileTypeRSWvdh, "f.wvh", "{TYPE:RAW16LE}{CLOCK:{V}}", "f.wvd"},
    {kFileTypeRSWvdh, "f.wvh", "{TYPE:RAW16LE}{CLOCK:1e6}{FREQUENCY:{V}}", "f.wvd"},
    {kFileTypeRSWvdh, "f.wvh", "{TYPE:RAW16LE}{CLOCK:1e6}{REFLEVEL:{V}}", "f.wvd"},
    {kFileTypeRSWv, "f.wv", "{TYPE: SMU-WV,0}{CLOCK:{V}}{SAMPLES:1}{WAVEFORM-5:#\xff\x7f\x01\x80}"},
    {kFileTypeRSWv, "f.wv", "{CLOCK:1e6}{FREQUENCY:{V}}{SAMPLES:1}{WAVEFORM-5:#\xff\x7f\x01\x80}"},
    {kFileTypeIQBin, "f.iqbin", "", nullptr, [](double v) { return IQBin({.rate = v}); }},
    {kFileTypeIQBin, "f.iqbin", "", nullptr, [](double v) { return IQBin({.origin = v}); }},
    {kFileTypeIQBin, "f.iqbin", "", nullptr, [](double v) { return IQBin({.center = v}); }},
    {kFileTypeIQBin, "f.iqbin", "", nullptr, [](double v) { return IQBin({.i1 = static_cast<float>(v)}); }},
    {kFileTypeIQBin, "f.iqbin", "", nullptr, [](double v) { return IQBin({.q2 = static_cast<float>(v)}); }},
};

std::string WithValue(std::string text, const std::string& value) {
    for (std::size_t at = text.find("{V}"); at != std::string::npos; at = text.find("{V}", at + value.size()))
        text.replace(at, 3, value);
    return text;
}

bool Finite(double v) {
    return std::isfinite(v);
}

// A rate a caller can step by: above 0 and finite, and so is the time of one sample.
bool SteppableRate(double rate) {
    return rate > 0.0 && std::isfinite(rate) && std::isfinite(1.0 / rate);
}

void ExpectFiniteArray(const CKCArrayTD* data) {
    ASSERT_GT(data->GetNumPoints(), 0);
    EXPECT_TRUE(SteppableRate(data->GetSampleRate()) && Finite(data->GetTimeOrigin()) &&
                Finite(data->GetCenterFrequency()) && Finite(data->GetBandwidth()))
        << data->GetSampleRate() << " " << data->GetTimeOrigin() << " " << data->GetCenterFrequency() << " "
        << data->GetBandwidth();
    for (int k = 0; k < data->GetNumPoints(); ++k) {
        EXPECT_TRUE(std::isfinite(data->GetData()[k].re) && std::isfinite(data->GetData()[k].im))
            << "sample " << k << ": " << data->GetData()[k].re << " " << data->GetData()[k].im;
    }
}

// Writes the case's file (and a pair's data file) with the value in its place.
void WriteCase(const iqtest::TempDir& dir, const Case& c, const char* value) {
    if (c.binary)
        dir.Write(c.name, c.binary(std::strtod(value, nullptr)));
    else
        dir.Write(c.name, WithValue(c.text, value));
    if (c.dataName)  // full scale both ways, so that a scale of the header reaches its limits
        dir.Write(c.dataName,
                  std::string("\xff\x7f\x00\x80\x00\x80\xff\x7f\x01\x00\xff\xff\x00\x00\x00\x00", 16));
}

// A data manager set to read the case's file.
void NameFile(CKDataMgr& mgr, const iqtest::TempDir& dir, const Case& c) {
    mgr.SetTxtFileSampleRate(1e6);
    mgr.SetTxtFileCenterFreq(2e9);
    if (c.type >= kFileTypeAgilentVSATxt && c.type != kFileTypeRSWv)
        mgr.SetTxtFileType(c.type);
    mgr.SetFileName(dir.Wide(c.name).c_str());
}

TEST(CKIQNonFinite, NoTextReaderLetsAValueThatIsNotFiniteThrough) {
    iqtest::TempDir dir;
    int described = 0;
    int refused = 0;
    for (const Case& c : kCases) {
        for (const char* value : kHostile) {
            SCOPED_TRACE(std::string(c.name) + " with " + value + ":\n" + WithValue(c.text, value));
            WriteCase(dir, c, value);
            CKDataMgr mgr;
            NameFile(mgr, dir, c);
            ASSERT_EQ(mgr.GetFileType(), c.type);
            std::unique_ptr<CKFileInfo> info;
            CKCaptureRecord record;
            record.windowed = false;
            const auto error = iqtest::ErrorOf([&] {
                info.reset(mgr.GetFileInfo());
                mgr.ReadFileData(&record);
            });
            if (!error.first.empty()) {
                ++refused;
                continue;
            }
            ++described;
            EXPECT_TRUE(SteppableRate(info->sampleRate) && Finite(info->centerFrequency) &&
                        Finite(info->span) && Finite(info->timeOrigin) && std::isfinite(info->dataScale))
                << info->sampleRate << " " << info->centerFrequency << " " << info->span << " "
                << info->timeOrigin << " " << info->dataScale;
            EXPECT_TRUE(SteppableRate(record.sampleRate) && Finite(record.centerFrequency));
            ExpectFiniteArray(record.data);
            // A window across both ends of the file: its origin lies a few steps before the file's. It
            // is read, or refused as a whole, but never given a time that is not finite.
            record.windowed = true;
            record.start = -3;
            record.count = static_cast<int32_t>(record.fileNumSamples) + 6;
            const auto windowError = iqtest::ErrorOf([&] { mgr.ReadFileData(&record); });
            if (windowError.first.empty())
                ExpectFiniteArray(record.data);
        }
    }
    // Both outcomes occur: a hostile sample line is skipped or zeroed, a hostile rate refuses the file.
    EXPECT_GT(described, 0);
    EXPECT_GT(refused, 0);
}

// A rate that is finite but whose time step is not (5e-324), or that is below the smallest normal double so
// that a few steps are not (2e-308, or an XDelta of 1e308 or 5e307), is refused where, and with the message
// with which, the reader refuses a rate of 0.
TEST(CKIQNonFinite, RatesWithoutAUsableStepAreRefusedAsRateZero) {
    const struct {
        Case file;
        const char* zero;     // a rate of 0 in the field
        const char* tiny[2];  // the rates without a usable step
    } cases[] = {
        {{kFileTypeIQTxt, "f.iqtxt", "IQTxt v1\nNumSamples 2\nSampleRate {V}\nCenterFreq 0\n1 2\n3 4\n"},
         "0",
         {"5e-324", "2e-308"}},
        {{kFileTypeIQBin, "f.iqbin", "", nullptr, [](double v) { return IQBin({.rate = v}); }},
         "0",
         {"5e-324", "2e-308"}},
        {{kFileTypeRSWv, "f.wv", "{CLOCK:{V}}{SAMPLES:1}{WAVEFORM-5:#\xff\x7f\x01\x80}"},
         "0",
         {"5e-324", "2e-308"}},
        {{kFileTypeRSWvdh, "f.wvh", "{TYPE:RAW16LE}{CLOCK:{V}}", "f.wvd"}, "0", {"5e-324", "2e-308"}},
        {{kFileTypeSIQ, "f.siqh", "RSASIQHT:1\nNumberFormat:IQ-Int16\nSampleRate {V}\nDataScale 1e-3\n",
          "f.siqd"},
         "0",
         {"5e-324", "2e-308"}},
        {{kFileTypeAgilentVSATxt, "f.txt", "XDelta {V}\n1 2\n3 4\n"}, "0", {"1e308", "5e307"}},
        {{kFileTypeADIVSATxt, "f.txt", "XDelta {V}\n1,2\n3,4\n"}, "0", {"1e308", "5e307"}},
        {{kFileTypeAgilentBin, "f.bin.txt", "XDelta {V}\nYScale 1e-3\n", "f.bin"}, "0", {"1e308", "5e307"}},
        {{kFileTypeGenericTimeIQTxt, "f.txt", "0 1 2\n{V} 3 4\n"}, "0", {"1e308", "5e307"}},
    };
    iqtest::TempDir dir;
    for (const auto& c : cases) {
        std::pair<std::wstring, std::string> refusals[3];
        const char* values[3] = {c.zero, c.tiny[0], c.tiny[1]};
        for (int k = 0; k < 3; ++k) {
            WriteCase(dir, c.file, values[k]);
            CKDataMgr mgr;
            NameFile(mgr, dir, c.file);
            CKCaptureRecord record;
            record.windowed = false;
            refusals[k] = iqtest::ErrorOf([&] {
                std::unique_ptr<CKFileInfo> info(mgr.GetFileInfo());
                mgr.ReadFileData(&record);
            });
        }
        SCOPED_TRACE(std::string(c.file.name) + ": " + c.file.text);
        EXPECT_FALSE(refusals[0].first.empty());
        EXPECT_EQ(refusals[1], refusals[0]) << c.tiny[0];
        EXPECT_EQ(refusals[2], refusals[0]) << c.tiny[1];
    }
}

// The .iqtxt sample rule: a line that yields no finite I (or a Q that is not finite) is 0 + 0j, one finite
// number alone is I + 0j; and a centre frequency that is not finite is no value.
TEST(CKIQNonFinite, IQTxtSamplesAndCentreFrequency) {
    iqtest::TempDir dir;
    dir.Write("s.iqtxt", std::string("IQTxt v1\nNumSamples 6\nSampleRate 1\nCenterFreq 0\n"
                                     "1e39\nnan\n-inf 2\n2 1e39\n0.5\n3e38 -1e-3\n"));
    CKIQTxtFile file;
    file.SetFileName(dir.Wide("s.iqtxt").c_str());
    CKFileInfo info;
    info.Reset();
    file.GetFileInfo(file.GetNarrowName(), &info);
    file.ReadFromFile();
    const CKCArrayTD* r = file.GetResult();
    ASSERT_EQ(r->GetNumPoints(), 6);
    const CKComplex expected[6] = {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f},
                                   {0.0f, 0.0f}, {0.5f, 0.0f}, {3e38f, -1e-3f}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(r->GetData()[k].re, expected[k].re) << k;
        EXPECT_EQ(r->GetData()[k].im, expected[k].im) << k;
    }
    for (const char* value : {"nan", "-inf", "1e400"}) {
        dir.Write("c.iqtxt",
                  std::string("IQTxt v1\nNumSamples 1\nSampleRate 1\nCenterFreq ") + value + "\n1 2\n");
        file.SetFileName(dir.Wide("c.iqtxt").c_str());
        EXPECT_EQ(iqtest::ErrorOf([&] { file.GetFileInfo(file.GetNarrowName(), &info); }).first,
                  L"Error reading from IQTxt file. (Error parsing CenterFreq.)")
            << value;
    }
}

}  // namespace
