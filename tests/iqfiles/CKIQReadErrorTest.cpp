// A read that fails part way through a file (a bad sector, a network file system that drops) ends the
// description or the read with the reader's error; what was read before the failure never passes for the
// file. Each reader reads its recording through the data manager, as a run does, in a child process whose
// reads fail from a chosen byte on: from the start (the description meets the failure when it reads that
// far) or only once the recording has been described.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/CKAppSettings.h"
#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "iqfiles/CKCaptureRecord.h"
#include "iqfiles/CKDataMgr.h"
#include "iqfiles/CKFileInfo.h"
#include "platform/Text.h"
#include "tests/core/ChildProcessSupport.h"
#include "tests/core/ReadFailureSupport.h"
#include "tests/iqfiles/IQRecordingSupport.h"

namespace {

constexpr uint32_t kFailAt = 65536;
constexpr int kSamples = 40000;  // every sample file holds more than twice kFailAt bytes

struct Case {
    const char* label;
    int n;            // samples
    std::size_t pad;  // bytes of padding before a header's last key
    // The error of a failure from the start, and of one after the description (null: the read does not
    // reach the failing byte and succeeds).
    const char* failingFromTheStart;
    const char* failingAfterDescription;
};

const Case kCases[] = {
    {"iqbin", kSamples, 0, "Error reading the data from an IQ binary file.",
     "Error reading the data from an IQ binary file."},
    {"iqtxt", kSamples, 0, "Error reading data from IQTxt file.", "Error reading data from IQTxt file."},
    {"siq", kSamples, 0, "Error reading data from SIQ data file.", "Error reading data from SIQ data file."},
    {"siq", 100, 2 * kFailAt, "Error reading SIQ header file.", nullptr},
    {"wvh/wvd", kSamples, 0, "Error reading data from R&S wvd data file.",
     "Error reading data from R&S wvd data file."},
    {"wvh/wvd", 100, 2 * kFailAt, "Error reading R&S wvh header file.", nullptr},
    {"wv", kSamples, 0, "Error reading from R&S wv file.", "Error reading data from R&S wv file."},
    {"Agilent bin", kSamples, 0, "Error reading data from Agilent bin data file.",
     "Error reading data from Agilent bin data file."},
    {"Agilent bin", 100, 2 * kFailAt, "Error reading Agilent bin header file.", nullptr},
    {"Agilent VSA txt", kSamples, 0, "Error reading data from Agilent txt file.",
     "Error reading data from Agilent txt file."},
    {"Agilent VSA txt", 100, 2 * kFailAt, "Error reading data from Agilent txt file.",
     "Error reading data from Agilent txt file."},
    {"ADI VSA txt", kSamples, 0, "Error reading data from ADI VSA txt file.",
     "Error reading data from ADI VSA txt file."},
    {"ADI VSA txt", 100, 2 * kFailAt, "Error reading data from ADI VSA txt file.",
     "Error reading data from ADI VSA txt file."},
    {"ADI DPG txt", kSamples, 0, "Error reading data from file.", "Error reading data from file."},
    {"generic time I Q txt", kSamples, 0, "Error reading data from file.", "Error reading data from file."},
    {"generic I Q csv", kSamples, 0, "Error reading data from file.", "Error reading data from file."},
};

const iqtest::RecordingFormat& FormatOf(const Case& c) {
    for (const iqtest::RecordingFormat& f : iqtest::RecordingFormats())
        if (std::string(f.label) == c.label)
            return f;
    throw std::string("no format ") + c.label;
}

enum class Failure { kNone, kFromTheStart, kAfterDescription };

// Describes and reads the recording as a run does; the first error's message, or what was read.
std::string DescribeAndRead(const iqtest::TempDir& dir, const iqtest::RecordingFormat& format,
                            Failure failure) {
    if (failure == Failure::kFromTheStart && !test::FailReadsFrom(kFailAt))
        return "cannot make reads fail";
    CKDataMgr mgr;
    CKCaptureRecord record;
    try {
        mgr.SetTxtFileSampleRate(1e6);
        mgr.SetTxtFileCenterFreq(2.4e9);
        mgr.SetTxtFileType(format.type);
        mgr.SetFileName(dir.Wide(format.name).c_str());
        delete mgr.GetFileInfo();
        if (failure == Failure::kAfterDescription && !test::FailReadsFrom(kFailAt))
            return "cannot make reads fail";
        mgr.OpenDataFile();
        record.windowed = false;
        mgr.ReadFileData(&record);
        mgr.CloseDataFile();
    } catch (CKError* e) {
        std::string message = plat::ToUtf8(e->GetMessage());
        delete e;
        return message;
    }
    const CKCArrayTD* data = record.data;
    char text[160];
    std::snprintf(text, sizeof text, "read %d samples at %.0f Hz, centre %.0f Hz, first %.4g %+.4g",
                  data->GetNumPoints(), data->GetSampleRate(), data->GetCenterFrequency(),
                  data->GetNumPoints() > 0 ? data->GetData()[0].re : 0.0f,
                  data->GetNumPoints() > 0 ? data->GetData()[0].im : 0.0f);
    return text;
}

TEST(CKIQReadError, AReadThatFailsPartWayEndsInTheReadersError) {
    for (const Case& c : kCases) {
        const iqtest::RecordingFormat& format = FormatOf(c);
        SCOPED_TRACE(std::string(c.label) + (c.pad ? ", padded header" : ""));
        iqtest::TempDir dir;
        iqtest::WriteRecording(dir, format.files(0, c.n, c.pad));
        auto outcome = [&](Failure failure) {
            return test::RunInChild([&] { return DescribeAndRead(dir, format, failure); });
        };
        // Without a failure the recording reads whole: the cases below fail only where the reads do.
        const std::string whole = outcome(Failure::kNone);
        EXPECT_EQ(
            whole.rfind("read " + std::to_string(c.n) + " samples at 1000000 Hz, centre 2400000000 Hz", 0),
            0u)
            << whole;
        EXPECT_EQ(outcome(Failure::kFromTheStart), c.failingFromTheStart)
            << "reads failing from byte " << kFailAt << " on";
        EXPECT_EQ(outcome(Failure::kAfterDescription),
                  c.failingAfterDescription ? c.failingAfterDescription : whole)
            << "reads failing from byte " << kFailAt << " on, once the recording is described";
    }
}

// The recall of a settings file whose keys lie past a failing read reports the error, and the data
// manager keeps its settings instead of taking a part of the file for the whole.
TEST(CKIQReadError, ARecallThatMeetsAReadErrorReportsIt) {
    iqtest::TempDir dir;
    std::string text = "Settings File v1\nDataManager:Txt file sample rate = 5.000000e+06\n";
    while (text.size() < 2 * kFailAt)
        text += "Other:Padding = 0\n";
    text += "DataManager:Txt file center freq = 2.400000e+09\n";
    dir.Write("s.config", text);
    const std::string outcome = test::RunInChild([&]() -> std::string {
        CKAppSettings settings;
        settings.SetFileName(dir.Wide("s.config").c_str());
        CKDataMgr mgr;
        if (!test::FailReadsFrom(kFailAt))
            return "cannot make reads fail";
        std::string reported = "no error";
        try {
            mgr.RecallSettings(&settings);
        } catch (CKError* e) {
            reported = plat::ToUtf8(e->GetMessage());
            delete e;
        }
        return reported + ", rate " + std::to_string(static_cast<long long>(mgr.GetTxtFileSampleRate()));
    });
    EXPECT_EQ(outcome, "Error reading settings file., rate 0");
}

}  // namespace
