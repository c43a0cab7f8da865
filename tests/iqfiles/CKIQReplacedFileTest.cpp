// A recording that is replaced between its description and its read (a recording tool that writes a new
// file and renames it over the old name, or one that rewrites the file in place) is not read as the
// recording that was described: the read ends with an error instead of giving the new samples with the
// old rate. A data stream opened before the replacement still reads the recording it opened, which is
// the one described. Describing again takes the new recording.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "iqfiles/CKCaptureRecord.h"
#include "iqfiles/CKDataMgr.h"
#include "iqfiles/CKFileInfo.h"
#include "platform/Text.h"
#include "tests/iqfiles/IQRecordingSupport.h"

namespace {

constexpr int kSamples = 1000;
const char kChanged[] = "The file was replaced or changed after it was described.";

enum class Change { kRenamedOver, kRewrittenInPlace };

// Puts version 1 of the recording in place of version 0.
void Replace(const iqtest::TempDir& dir, const iqtest::RecordingFormat& format, Change change) {
    for (const iqtest::RecordingFile& f : format.files(1, kSamples, 0)) {
        const std::string path = dir.Narrow(f.name);
        if (change == Change::kRenamedOver) {
            dir.Write(f.name + ".new", f.bytes);
            ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
            continue;
        }
        struct stat before;
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        dir.Write(f.name, f.bytes);
        // The same inode and size; a modification time of its own, whatever the clock's resolution.
        struct stat after;
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        ASSERT_EQ(after.st_ino, before.st_ino);
        ASSERT_EQ(after.st_size, before.st_size);
        timespec times[2] = {before.st_atim, before.st_mtim};
        times[1].tv_sec += 10;
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
}

CKDataMgr* NewManager(const iqtest::TempDir& dir, const iqtest::RecordingFormat& format) {
    auto* mgr = new CKDataMgr();
    mgr->SetTxtFileSampleRate(1e6);
    mgr->SetTxtFileType(format.type);
    mgr->SetFileName(dir.Wide(format.name).c_str());
    return mgr;
}

// What a whole read gives: its error, or the samples' count, rate and first value.
std::string ReadWhole(CKDataMgr& mgr) {
    CKCaptureRecord record;
    record.windowed = false;
    try {
        mgr.ReadFileData(&record);
    } catch (CKError* e) {
        std::string message = plat::ToUtf8(e->GetMessage());
        delete e;
        return message;
    }
    const CKCArrayTD* data = record.data;
    if (data->GetNumPoints() < 1)
        return "no samples";
    char text[160];
    std::snprintf(text, sizeof text, "%d samples at %.0f Hz (record %.0f Hz), first %.4g %+.4g",
                  data->GetNumPoints(), data->GetSampleRate(), record.sampleRate, data->GetData()[0].re,
                  data->GetData()[0].im);
    return text;
}

// The reference: a recording of the version read by a data manager of its own, in a folder of its own.
std::string ReadFresh(const iqtest::RecordingFormat& format, int version) {
    iqtest::TempDir dir;
    iqtest::WriteRecording(dir, format.files(version, kSamples, 0));
    std::unique_ptr<CKDataMgr> mgr(NewManager(dir, format));
    delete mgr->GetFileInfo();
    mgr->OpenDataFile();
    std::string read = ReadWhole(*mgr);
    mgr->CloseDataFile();
    return read;
}

TEST(CKIQReplacedFile, AReadOfAReplacedRecordingEndsInAnError) {
    for (const iqtest::RecordingFormat& format : iqtest::RecordingFormats()) {
        for (Change change : {Change::kRenamedOver, Change::kRewrittenInPlace}) {
            SCOPED_TRACE(std::string(format.label) +
                         (change == Change::kRenamedOver ? ", renamed over" : ", rewritten in place"));
            const std::string described = ReadFresh(format, 0);
            const std::string replacement = ReadFresh(format, 1);
            ASSERT_NE(described, replacement);
            iqtest::TempDir dir;
            iqtest::WriteRecording(dir, format.files(0, kSamples, 0));
            std::unique_ptr<CKDataMgr> mgr(NewManager(dir, format));
            delete mgr->GetFileInfo();
            Replace(dir, format, change);
            mgr->OpenDataFile();
            EXPECT_EQ(ReadWhole(*mgr), kChanged);
            mgr->CloseDataFile();

            // The run that follows describes the recording now in place and reads it.
            std::unique_ptr<CKFileInfo> info(mgr->GetFileInfo());
            mgr->OpenDataFile();
            EXPECT_EQ(ReadWhole(*mgr), replacement);
            mgr->CloseDataFile();
        }
    }
}

TEST(CKIQReplacedFile, AStreamOpenedBeforeTheReplacementReadsTheDescribedRecording) {
    for (const iqtest::RecordingFormat& format : iqtest::RecordingFormats()) {
        if (!format.streamed)
            continue;
        SCOPED_TRACE(format.label);
        iqtest::TempDir dir;
        iqtest::WriteRecording(dir, format.files(0, kSamples, 0));
        std::unique_ptr<CKDataMgr> mgr(NewManager(dir, format));
        delete mgr->GetFileInfo();
        mgr->OpenDataFile();
        Replace(dir, format, Change::kRenamedOver);
        EXPECT_EQ(ReadWhole(*mgr), ReadFresh(format, 0));
        mgr->CloseDataFile();
    }
}

}  // namespace
