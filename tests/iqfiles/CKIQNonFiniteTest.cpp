// No value that is not finite reaches a sample or a description from a text file, whichever reader and
// whichever field of the file it stands in: each file below is read through the data manager with a
// hostile number in one place, and must either be refused with a CKError or read finite throughout.
#include <gtest/gtest.h>

#include <cmath>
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
// may hold them.
const char* const kHostile[] = {"nan",   "-nan",  "NaN",    "inf",     "-inf",   "Infinity", "1e39",
                                "-1e39", "1e400", "-1e400", "0x1p200", "3.5e38", "1e38"};

struct Case {
    int type;                        // the file type the data manager reads it as
    const char* name;                // the file's name; a pair's header
    const char* text;                // the file, or a pair's header; {V} stands for the hostile number
    const char* dataName = nullptr;  // a pair's data file, four samples of 16-bit values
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
};

std::string WithValue(std::string text, const std::string& value) {
    for (std::size_t at = text.find("{V}"); at != std::string::npos; at = text.find("{V}", at + value.size()))
        text.replace(at, 3, value);
    return text;
}

bool Finite(double v) {
    return std::isfinite(v);
}

TEST(CKIQNonFinite, NoTextReaderLetsAValueThatIsNotFiniteThrough) {
    iqtest::TempDir dir;
    int described = 0;
    int refused = 0;
    for (const Case& c : kCases) {
        for (const char* value : kHostile) {
            const std::string text = WithValue(c.text, value);
            SCOPED_TRACE(std::string(c.name) + " with " + value + ":\n" + text);
            dir.Write(c.name, text);
            if (c.dataName)  // full scale both ways, so that a scale of the header reaches its limits
                dir.Write(
                    c.dataName,
                    std::string("\xff\x7f\x00\x80\x00\x80\xff\x7f\x01\x00\xff\xff\x00\x00\x00\x00", 16));
            CKDataMgr mgr;
            mgr.SetTxtFileSampleRate(1e6);
            mgr.SetTxtFileCenterFreq(2e9);
            if (c.type >= kFileTypeAgilentVSATxt && c.type != kFileTypeRSWv)
                mgr.SetTxtFileType(c.type);
            mgr.SetFileName(dir.Wide(c.name).c_str());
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
            EXPECT_TRUE(Finite(info->sampleRate) && Finite(info->centerFrequency) && Finite(info->span) &&
                        Finite(info->timeOrigin) && std::isfinite(info->dataScale))
                << info->sampleRate << " " << info->centerFrequency << " " << info->span << " "
                << info->timeOrigin << " " << info->dataScale;
            EXPECT_TRUE(Finite(record.sampleRate) && Finite(record.centerFrequency));
            const CKCArrayTD* data = record.data;
            ASSERT_GT(data->GetNumPoints(), 0);
            EXPECT_TRUE(Finite(data->GetSampleRate()) && Finite(data->GetTimeOrigin()) &&
                        Finite(data->GetCenterFrequency()) && Finite(data->GetBandwidth()));
            for (int k = 0; k < data->GetNumPoints(); ++k) {
                EXPECT_TRUE(std::isfinite(data->GetData()[k].re) && std::isfinite(data->GetData()[k].im))
                    << "sample " << k << ": " << data->GetData()[k].re << " " << data->GetData()[k].im;
            }
        }
    }
    // Both outcomes occur: a hostile sample line is skipped or zeroed, a hostile rate refuses the file.
    EXPECT_GT(described, 0);
    EXPECT_GT(refused, 0);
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
