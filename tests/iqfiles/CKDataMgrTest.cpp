/*
 * Tests for CKDataMgr, which classifies a name by its extension and the chosen text type and hands
 * the file to the matching reader. GetFileInfo and GetModFileInfo return objects the caller owns.
 * ReadFileData fills a CKCaptureRecord with samples and the file's rate, center frequency and
 * length, whole or windowed. OpenDataFile and CloseDataFile bracket reads of a streamed recording.
 * SaveSettings and RecallSettings carry the name and the text-file settings through a
 * CKAppSettings file.
 */
#include "iqfiles/CKDataMgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "core/CKAppSettings.h"
#include "core/CKCArrayTD.h"
#include "iqfiles/CKCaptureRecord.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKFileUtils.h"
#include "iqfiles/CKIQBinFile.h"
#include "iqfiles/CKModFileInfo.h"
#include "tests/iqfiles/IQTempDir.h"
#include "tests/support/platform/HeadlessDisplay.h"

using iqtest::ErrorOf;

namespace {

struct DataMgrFixture : ::testing::Test {
    // Each test runs with a headless display installed. TearDown removes it so no later test
    // points at a fixture that is gone.
    void SetUp() override { plat::Display::Install(&display); }
    void TearDown() override { plat::Display::Install(nullptr); }

    // An .iqbin file of n samples (i + 1, 0) at 1 kHz around 10 MHz, time origin 2 s, with an LFM record.
    std::wstring WriteIQBin(const std::string& name, int n) {
        std::vector<CKComplex> samples;
        for (int i = 0; i < n; ++i)
            samples.push_back(CKComplex(static_cast<float>(i + 1), 0.0f));
        CKCArrayTD data;
        data.Set(samples.data(), n, 1000.0, 2.0);
        data.SetCenterFrequency(10e6);
        CKModFileInfo lfm;
        lfm.modKind = kModKindLfm;
        lfm.SetStopFrequency(1e6);
        CKIQBinFile writer;
        writer.SetFileName(dir.Wide(name).c_str());
        writer.SetModFileInfo(&lfm);
        // The writer stores the LFM record with the samples, which is how GetModFileInfo later
        // returns it.
        writer.WriteToFile(&data);
        return dir.Wide(name);
    }

    plat::HeadlessDisplay display;
    iqtest::TempDir dir;
    CKDataMgr mgr;
};

TEST_F(DataMgrFixture, ReportsFileInfoAndModulationRecord) {
    mgr.SetFileName(WriteIQBin("a.iqbin", 5).c_str());
    EXPECT_EQ(mgr.GetFileType(), kFileTypeIQBin);
    // Before the file is described the reader hands out no record.
    std::unique_ptr<CKModFileInfo> record(mgr.GetModFileInfo());
    EXPECT_EQ(record->tag, 1);
    EXPECT_EQ(record->modKind, 0);

    std::unique_ptr<CKFileInfo> info(mgr.GetFileInfo());
    EXPECT_EQ(info->numSamples, 5);
    EXPECT_EQ(info->sampleRate, 1000.0);
    EXPECT_EQ(info->centerFrequency, 10e6);
    EXPECT_TRUE(info->floatSamples);
    // Once GetFileInfo has described the file, the reader's record carries the LFM kind and the
    // stop frequency written by WriteIQBin.
    record.reset(mgr.GetModFileInfo());
    EXPECT_EQ(record->modKind, kModKindLfm);
    EXPECT_EQ(record->GetStopFrequency(), 1e6);

    // Every other type gives the reset record.
    dir.Write("t.iqtxt", std::string("IQTxt v1\nNumSamples 1\nSampleRate 5\nCenterFreq 6\n1 2\n"));
    mgr.SetFileName(dir.Wide("t.iqtxt").c_str());
    info.reset(mgr.GetFileInfo());
    EXPECT_EQ(info->sampleRate, 5.0);
    record.reset(mgr.GetModFileInfo());
    EXPECT_EQ(record->tag, 1);
    EXPECT_EQ(record->modKind, 0);
}

TEST_F(DataMgrFixture, NamesAndTheirErrors) {
    auto [text, stack] = ErrorOf([&] { mgr.SetFileName(nullptr); });
    EXPECT_EQ(text, L"Attempt to set file name to a Null string.");
    EXPECT_EQ(stack, "CKDataMgr::SetFileName\n");

    mgr.SetFileName(L"x.iqbin");
    // Each 'a' is one byte in the narrow name, so this name is one byte over the limit. The
    // refused name leaves the old one in place.
    std::wstring tooLong(CKFileUtils::GetMaxNameBytes() + 1, L'a');
    EXPECT_EQ(ErrorOf([&] { mgr.SetFileName(tooLong.c_str()); }).first, L"File name is too long.");
    EXPECT_STREQ(mgr.GetFileName(), L"x.iqbin");

    // An empty name clears the name but keeps the type. GetFileInfo still refuses it, because
    // there is no file to describe.
    mgr.SetFileName(L"");
    EXPECT_EQ(mgr.GetFileName(), nullptr);
    EXPECT_EQ(mgr.GetFileType(), kFileTypeIQBin);  // kept
    // A successful GetFileInfo returns an owned object, so the call is wrapped in delete.
    std::tie(text, stack) = ErrorOf([&] { delete mgr.GetFileInfo(); });
    EXPECT_EQ(text, L"No input file selected.");
    EXPECT_EQ(stack, "CKDataMgr::GetFileInfo\n");
    EXPECT_EQ(ErrorOf([&] { delete mgr.GetModFileInfo(); }).first, L"No input file selected.");

    mgr.SetFileName(L"x.dat");
    EXPECT_EQ(mgr.GetFileType(), kFileTypeNone);
    EXPECT_EQ(ErrorOf([&] { delete mgr.GetFileInfo(); }).first, L"Unsupported input file type.");
    CKCaptureRecord r;
    r.windowed = false;
    EXPECT_EQ(ErrorOf([&] { mgr.ReadFileData(&r); }).first, L"Unsupported input file type.");
    EXPECT_EQ(ErrorOf([&] { mgr.OpenDataFile(); }).first, L"Unsupported file type.");
    // The same unsupported manager reports the null pointer instead, so that check comes before
    // the type check.
    EXPECT_EQ(ErrorOf([&] { mgr.ReadFileData(nullptr); }).first, L"Null pointer to input data.");

    // 14 is taken as a text type, yet a .txt name under it classifies as none. 16, 9 and 20 are
    // refused and leave 14 in place.
    mgr.SetTxtFileType(14);
    mgr.SetFileName(L"x.txt");
    EXPECT_EQ(mgr.GetFileType(), kFileTypeNone);
    for (int ignored : {16, 9, 20})
        mgr.SetTxtFileType(ignored);
    EXPECT_EQ(mgr.GetTxtFileType(), 14);
}

TEST_F(DataMgrFixture, ReadsWindowsAndWholeFiles) {
    mgr.SetFileName(WriteIQBin("w.iqbin", 4).c_str());
    delete mgr.GetFileInfo();
    CKCaptureRecord r;
    // intData is preloaded with one integer pair. After the float file is read it is empty, so a
    // read of float samples clears it.
    r.intData->SetSampleRate(1.0);
    const CKIComplex pair[1] = {{1, 2}};
    r.intData->Set(pair, 1);
    r.windowed = true;
    r.start = -2;
    r.count = 5;
    mgr.ReadFileData(&r);
    ASSERT_EQ(r.data->GetNumPoints(), 5);
    // The window covers samples -2 to 2 of a 4-sample file: two zeros, then 1, 2 and 3. The origin
    // moves to 2 - 2/1000 = 1.998.
    const float expected[5] = {0, 0, 1, 2, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(r.data->GetData()[i].re, expected[i]);
    EXPECT_NEAR(r.data->GetTimeOrigin(), 2.0 - 0.002, 1e-12);
    EXPECT_EQ(r.data->GetCenterFrequency(), 10e6);
    EXPECT_EQ(r.intData->GetNumPoints(), 0);
    EXPECT_EQ(r.fileNumSamples, 4);
    EXPECT_EQ(r.sampleRate, 1000.0);
    EXPECT_EQ(r.centerFrequency, 10e6);

    r.windowed = false;
    mgr.ReadFileData(&r);
    EXPECT_EQ(r.data->GetNumPoints(), 4);
    EXPECT_EQ(r.data->GetTimeOrigin(), 2.0);

    // A window of no samples touches no file and resets the results.
    std::filesystem::remove(dir.Narrow("w.iqbin"));
    r.windowed = true;
    r.start = 7;
    r.count = 0;
    mgr.ReadFileData(&r);
    EXPECT_EQ(r.data->GetNumPoints(), 0);
    EXPECT_EQ(r.start, 0);
    EXPECT_EQ(r.fileNumSamples, 0);
    EXPECT_EQ(r.sampleRate, 0.0);
}

TEST_F(DataMgrFixture, TextTypesTakeTheTextFileSettings) {
    // Three lines of two numbers give three samples. The rate and center frequency come from the
    // manager's text settings, as the checks below show.
    dir.Write("g.txt", std::string("1 2\n3 4\n5 6\n"));
    mgr.SetTxtFileType(kFileTypeGenericIQTxt);
    mgr.SetTxtFileSampleRate(250.0);
    mgr.SetTxtFileCenterFreq(7e6);
    mgr.SetFileName(dir.Wide("g.txt").c_str());
    EXPECT_EQ(mgr.GetFileType(), kFileTypeGenericIQTxt);
    std::unique_ptr<CKFileInfo> info(mgr.GetFileInfo());
    EXPECT_EQ(info->numSamples, 3);
    EXPECT_EQ(info->sampleRate, 250.0);
    EXPECT_EQ(info->centerFrequency, 7e6);
    CKCaptureRecord r;
    r.windowed = false;
    mgr.ReadFileData(&r);
    ASSERT_EQ(r.data->GetNumPoints(), 3);
    EXPECT_EQ(r.data->GetData()[2].im, 6.0f);
    EXPECT_EQ(r.data->GetSampleRate(), 250.0);
    EXPECT_EQ(r.data->GetCenterFrequency(), 7e6);
    EXPECT_EQ(r.sampleRate, 250.0);
    EXPECT_EQ(r.centerFrequency, 7e6);

    // A DPG file needs a rate; a whole-file reader still answers a window with exactly its samples.
    dir.Write("d.txt", std::string("1\n-1\n2\n-2\n3\n-3\n"));
    mgr.SetTxtFileType(kFileTypeADIDpgTxtInterleaved);
    mgr.SetTxtFileSampleRate(0.0);
    mgr.SetFileName(dir.Wide("d.txt").c_str());
    EXPECT_EQ(ErrorOf([&] { delete mgr.GetFileInfo(); }).first,
              L"Sample rate being set to an invalid value.");
    r.windowed = true;
    // The window is one zero, then file samples 0 and 1. The origin is -1/100 = -0.01, so the
    // file's own origin is zero.
    r.start = -1;
    r.count = 3;
    EXPECT_EQ(ErrorOf([&] { mgr.ReadFileData(&r); }).first, L"Sample rate being set to an invalid value.");
    mgr.SetTxtFileSampleRate(100.0);
    info.reset(mgr.GetFileInfo());
    EXPECT_EQ(info->numSamples, 3);
    mgr.ReadFileData(&r);
    ASSERT_EQ(r.data->GetNumPoints(), 3);
    EXPECT_EQ(r.data->GetData()[0].re, 0.0f);
    EXPECT_EQ(r.data->GetData()[1].re, 1.0f);
    EXPECT_EQ(r.data->GetData()[2].im, -2.0f);
    EXPECT_NEAR(r.data->GetTimeOrigin(), -0.01, 1e-12);
    EXPECT_EQ(r.fileNumSamples, 3);
    EXPECT_EQ(r.sampleRate, 100.0);
}

TEST_F(DataMgrFixture, StreamedRecordingsOpenReadOnceAndClose) {
    dir.Write("rec.siqh", std::string("RSASIQHT:1\nNumberFormat:IQ-Int16\nDataEndian:Little\nSampleRate:100\n"
                                      "DataScale:0.5\nCenterFrequency:1e9\n"
                                      "TimeRefWallTime:2021-03-04T05:06:07.250\n"));
    iqtest::Bytes samples;
    // Four 16-bit values form two I/Q pairs. DataScale 0.5 turns (2, -4) into (1, -2).
    samples.U(2, 2).U(static_cast<uint16_t>(-4), 2).U(6, 2).U(8, 2);
    dir.Write("rec.siqd", samples.data);
    mgr.SetFileName(dir.Wide("rec.siqd").c_str());
    EXPECT_EQ(mgr.GetFileType(), kFileTypeSIQ);
    std::unique_ptr<CKFileInfo> info(mgr.GetFileInfo());
    EXPECT_EQ(info->numSamples, 2);
    EXPECT_FALSE(info->floatSamples);

    mgr.OpenDataFile();
    CKCaptureRecord r;
    r.windowed = false;
    mgr.ReadFileData(&r);
    ASSERT_EQ(r.data->GetNumPoints(), 2);
    EXPECT_EQ(r.data->GetData()[0].re, 1.0f);
    EXPECT_EQ(r.data->GetData()[0].im, -2.0f);
    // The start time's fields come from the header's wall-time line.
    EXPECT_EQ(r.data->startTime.date.year, 2021);
    EXPECT_EQ(r.data->startTime.minute, 6);
    EXPECT_EQ(r.sampleRate, 100.0);
    EXPECT_EQ(r.centerFrequency, 1e9);
    // The open stream is at its end: a second whole read fails until the stream is closed.
    EXPECT_NE(ErrorOf([&] { mgr.ReadFileData(&r); }).first, L"");
    mgr.CloseDataFile();
    // After CloseDataFile, a whole read opens the file afresh. The second CloseDataFile must not
    // raise an error.
    mgr.ReadFileData(&r);
    EXPECT_EQ(r.data->GetNumPoints(), 2);
    mgr.CloseDataFile();
}

TEST_F(DataMgrFixture, SettingsKeysAreSavedAndRecalled) {
    CKAppSettings settings;
    settings.SetFileName(dir.Wide("s.config").c_str());
    settings.ResetContents();
    mgr.SetTxtFileType(kFileTypeGenericIQTxt);
    mgr.SetTxtFileSampleRate(1.25e6);
    mgr.SetTxtFileCenterFreq(-3.5e3);
    mgr.SetFileName(L"/data/r\u00e9c.txt");
    mgr.SaveSettings(&settings);
    std::vector<uint8_t> bytes = dir.Read("s.config");
    std::string text(bytes.begin(), bytes.end());
    // The accented letter is stored as its UTF-8 bytes inside quotes.
    EXPECT_NE(text.find("DataManager:Input file = \"/data/r\xc3\xa9"
                        "c.txt\""),
              std::string::npos)
        << text;
    // 13 is the value of kFileTypeGenericIQTxt.
    EXPECT_NE(text.find("DataManager:Txt file type = 13"), std::string::npos) << text;

    // A fresh manager takes the text type first, so the recalled name is read as generic text.
    CKDataMgr fresh;
    fresh.RecallSettings(&settings);
    EXPECT_STREQ(fresh.GetFileName(), L"/data/r\u00e9c.txt");
    EXPECT_EQ(fresh.GetTxtFileType(), kFileTypeGenericIQTxt);
    EXPECT_EQ(fresh.GetFileType(), kFileTypeGenericIQTxt);
    EXPECT_EQ(fresh.GetTxtFileSampleRate(), 1.25e6);
    EXPECT_EQ(fresh.GetTxtFileCenterFreq(), -3.5e3);

    // Text type 16 and missing keys leave the values as they are.
    settings.ResetContents();
    // 16 is not a valid text type, so it is ignored. The other keys are missing, so they keep
    // their values.
    settings.SetValue(L"DataManager:Txt file type", 16);
    fresh.RecallSettings(&settings);
    EXPECT_EQ(fresh.GetTxtFileType(), kFileTypeGenericIQTxt);
    EXPECT_EQ(fresh.GetTxtFileSampleRate(), 1.25e6);
    EXPECT_STREQ(fresh.GetFileName(), L"/data/r\u00e9c.txt");

    // A name that a settings line cannot hold is refused; the other keys are still written.
    settings.ResetContents();
    // A double quote cannot sit inside the quoted value of a settings line.
    mgr.SetFileName(L"/data/a\"b.iqbin");
    auto [message, stack] = ErrorOf([&] { mgr.SaveSettings(&settings); });
    EXPECT_EQ(message, L"The input file name cannot be stored in a settings file.");
    EXPECT_EQ(stack, "CKDataMgr::SaveSettings\n");
    bytes = dir.Read("s.config");
    text.assign(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("Input file"), std::string::npos);
    EXPECT_NE(text.find("DataManager:Txt file center freq"), std::string::npos);
    // A name that holds what no name's bytes can (a surrogate other than a carried byte of a Latin-1 name)
    // is refused when it is set, and the name before it stays.
    const std::wstring noBytes = std::wstring(L"/data/a") + static_cast<wchar_t>(0xD800) + L"b.iqbin";
    std::tie(message, stack) = ErrorOf([&] { mgr.SetFileName(noBytes.c_str()); });
    EXPECT_EQ(message, L"The name cannot be a file name: " + noBytes);
    EXPECT_EQ(stack, "CKDataMgr::SetFileName\n");
    EXPECT_STREQ(mgr.GetFileName(), L"/data/a\"b.iqbin");
    // A rate or frequency that is not finite, as a settings file may hold it, is taken as missing.
    for (const wchar_t* value : {L"nan", L"-inf", L"1e400", L"infinity"}) {
        settings.ResetContents();
        settings.SetValue(L"DataManager:Txt file sample rate", value);
        settings.SetValue(L"DataManager:Txt file center freq", value);
        fresh.RecallSettings(&settings);
        EXPECT_EQ(fresh.GetTxtFileSampleRate(), 1.25e6);
        EXPECT_EQ(fresh.GetTxtFileCenterFreq(), -3.5e3);
    }
    // Null settings must be ignored: any error thrown here would fail the test.
    mgr.SaveSettings(nullptr);
    mgr.RecallSettings(nullptr);
}

}  // namespace
