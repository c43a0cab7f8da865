// A recording that is replaced between its description and its read (a recording tool that writes a new
// file and renames it over the old name, or one that rewrites the file in place, a copy tool that puts
// the times back) is not read as the recording that was described: the read ends with an error instead of
// giving the new samples with the old rate. So does one rewritten in the middle of the read, which would
// give a mix of both. A data stream opened before the replacement still reads the recording it opened,
// which is the one described. Describing again takes the new recording.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/CKCArrayTD.h"
#include "core/CKComplex.h"
#include "core/CKError.h"
#include "iqfiles/CKCaptureRecord.h"
#include "iqfiles/CKDataMgr.h"
#include "iqfiles/CKFileInfo.h"
#include "platform/Text.h"
#include "tests/core/ChildProcessSupport.h"
#include "tests/core/ReadFailureSupport.h"
#include "tests/iqfiles/IQRecordingSupport.h"

namespace {

constexpr int kSamples = 1000;
const char kChanged[] = "The file was replaced or changed after it was described.";

enum class Change { kRenamedOver, kRewrittenInPlace, kRewrittenKeepingTimes };

const char* Label(Change change) {
    switch (change) {
        case Change::kRenamedOver:
            return "renamed over";
        case Change::kRewrittenInPlace:
            return "rewritten in place";
        case Change::kRewrittenKeepingTimes:
            return "rewritten in place, times put back";
    }
    return "";
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Writes bytes over the open file from its start, as a copy tool that keeps the file does; with its
// access and modification times put back when keepTimes, else with a modification time 10 s later than
// it had. A rewrite that puts the times back leaves only the status-change time to tell it: it is made
// again until that time has moved on from what it was (the file system's clock ticks coarser than the
// rewrite takes). System calls only, so that a signal handler may call it.
bool RewriteOpenFile(int fd, const std::string& bytes, bool keepTimes) {
    struct stat before;
    if (::fstat(fd, &before) != 0)
        return false;
    for (;;) {
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n =
                ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        timespec times[2] = {before.st_atim, before.st_mtim};
        if (!keepTimes)
            times[1].tv_sec += 10;
        if (::futimens(fd, times) != 0)
            return false;
        struct stat after;
        if (::fstat(fd, &after) != 0)
            return false;
        if (!keepTimes || !SameTime(after.st_ctim, before.st_ctim))
            return true;
    }
}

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
        if (change == Change::kRewrittenKeepingTimes) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            EXPECT_TRUE(RewriteOpenFile(fd, f.bytes, true));
            ::close(fd);
            // Only the status-change time tells the rewrite.
            struct stat after;
            ASSERT_EQ(::stat(path.c_str(), &after), 0);
            ASSERT_EQ(after.st_ino, before.st_ino);
            ASSERT_EQ(after.st_size, before.st_size);
            ASSERT_TRUE(SameTime(after.st_mtim, before.st_mtim));
            ASSERT_FALSE(SameTime(after.st_ctim, before.st_ctim));
            continue;
        }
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

// A copy tool that keeps times rewrites the recording at the same size and puts its modification time
// back: the status-change time is all that moves, and the read is refused all the same.
TEST(CKIQReplacedFile, ARecordingRewrittenWithItsTimesPutBackIsRefused) {
    for (const iqtest::RecordingFormat& format : iqtest::RecordingFormats()) {
        SCOPED_TRACE(format.label);
        const std::string replacement = ReadFresh(format, 1);
        iqtest::TempDir dir;
        iqtest::WriteRecording(dir, format.files(0, kSamples, 0));
        std::unique_ptr<CKDataMgr> mgr(NewManager(dir, format));
        delete mgr->GetFileInfo();
        Replace(dir, format, Change::kRewrittenKeepingTimes);
        mgr->OpenDataFile();
        EXPECT_EQ(ReadWhole(*mgr), kChanged);
        mgr->CloseDataFile();

        std::unique_ptr<CKFileInfo> info(mgr->GetFileInfo());
        mgr->OpenDataFile();
        EXPECT_EQ(ReadWhole(*mgr), replacement);
        mgr->CloseDataFile();
    }
}

// The changes below are made inside the read itself: in a child process, the first read of a file that
// reaches past kChangeAt runs the change before it takes a byte, and the read then goes on. Each sample
// file holds well over kChangeAt bytes, so that the change falls among the samples, after the headers.
constexpr uint32_t kChangeAt = 65536;
constexpr int kLongSamples = 40000;

// What the change does, prepared before the read, for the signal handler that makes it.
struct PreparedChange {
    Change change = Change::kRewrittenInPlace;
    std::vector<std::string> paths;     // the recording's files
    std::vector<std::string> newPaths;  // renamed over: the replacement's files, beside them
    std::vector<std::string> bytes;     // rewritten: the replacement's bytes
};
PreparedChange g_change;

void MakePreparedChange() {
    for (size_t k = 0; k < g_change.paths.size(); ++k) {
        const std::string& path = g_change.paths[k];
        if (g_change.change == Change::kRenamedOver) {
            ::rename(g_change.newPaths[k].c_str(), path.c_str());
            continue;
        }
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        RewriteOpenFile(fd, g_change.bytes[k], g_change.change == Change::kRewrittenKeepingTimes);
        ::close(fd);
    }
}

// The sample value of each version of the recording, as its reader gives it in a read of its own.
std::vector<CKComplex> VersionValues(const iqtest::RecordingFormat& format) {
    std::vector<CKComplex> values;
    for (int version = 0; version < 2; ++version) {
        iqtest::TempDir dir;
        iqtest::WriteRecording(dir, format.files(version, kSamples, 0));
        std::unique_ptr<CKDataMgr> mgr(NewManager(dir, format));
        delete mgr->GetFileInfo();
        CKCaptureRecord record;
        record.windowed = false;
        mgr->OpenDataFile();
        mgr->ReadFileData(&record);
        mgr->CloseDataFile();
        values.push_back(record.data->GetData()[0]);
    }
    return values;
}

// What a whole read gave: its error, or how many of its samples are those of the described version and of
// the replacement (values: VersionValues), with the rate it gave them.
std::string ReadSummary(CKDataMgr& mgr, const std::vector<CKComplex>& values) {
    CKCaptureRecord record;
    record.windowed = false;
    try {
        mgr.OpenDataFile();
        mgr.ReadFileData(&record);
        mgr.CloseDataFile();
    } catch (CKError* e) {
        std::string message = plat::ToUtf8(e->GetMessage());
        delete e;
        return message;
    }
    const CKCArrayTD* data = record.data;
    int ofVersion[2] = {0, 0};
    for (int v = 0; v < 2; ++v) {
        ofVersion[v] = static_cast<int>(
            std::count_if(data->GetData(), data->GetData() + data->GetNumPoints(),
                          [&](const CKComplex& c) { return c.re == values[v].re && c.im == values[v].im; }));
    }
    char text[160];
    std::snprintf(text, sizeof text, "%d samples at %.0f Hz: %d described, %d of the replacement",
                  data->GetNumPoints(), data->GetSampleRate(), ofVersion[0], ofVersion[1]);
    return text;
}

std::string DescribedWhole() {
    return std::to_string(kLongSamples) + " samples at 1000000 Hz: " + std::to_string(kLongSamples) +
           " described, 0 of the replacement";
}

TEST(CKIQReplacedFile, ARecordingChangedInTheMiddleOfTheReadIsRefused) {
    struct Case {
        Change change;
        bool refused;  // else the read gives the described recording whole
    };
    // A rename over the name leaves the file that the read opened as it was.
    const Case kCases[] = {
        {Change::kRewrittenInPlace, true},
        {Change::kRewrittenKeepingTimes, true},
        {Change::kRenamedOver, false},
    };
    for (const iqtest::RecordingFormat& format : iqtest::RecordingFormats()) {
        const std::vector<CKComplex> values = VersionValues(format);
        ASSERT_FALSE(values[0].re == values[1].re && values[0].im == values[1].im) << format.label;
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(format.label) + ", " + Label(c.change));
            iqtest::TempDir dir;
            iqtest::WriteRecording(dir, format.files(0, kLongSamples, 0));
            g_change = PreparedChange();
            g_change.change = c.change;
            for (const iqtest::RecordingFile& f : format.files(1, kLongSamples, 0)) {
                g_change.paths.push_back(dir.Narrow(f.name));
                g_change.bytes.push_back(f.bytes);
                g_change.newPaths.push_back(dir.Narrow(f.name + ".new"));
                if (c.change == Change::kRenamedOver)
                    dir.Write(f.name + ".new", f.bytes);
            }
            const std::string outcome = test::RunInChild([&]() -> std::string {
                std::unique_ptr<CKDataMgr> mgr(NewManager(dir, format));
                delete mgr->GetFileInfo();
                if (!test::RunInsideReadsFrom(kChangeAt, MakePreparedChange))
                    return "cannot catch the reads";
                std::string read = ReadSummary(*mgr, values);
                if (!test::ReadActionHasRun())
                    return "the read ended before byte " + std::to_string(kChangeAt) + ": " + read;
                return read;
            });
            EXPECT_EQ(outcome, c.refused ? std::string(kChanged) : DescribedWhole());
        }
    }
}

// A file that grew since it was described (a recording still being written) is refused before its
// samples are read, not after a read of the whole of it: in a child process whose reads fail past
// kChangeAt, a reader that read on would report its read error.
TEST(CKIQReplacedFile, ARecordingThatGrewIsRefusedBeforeItsSamplesAreRead) {
    for (const iqtest::RecordingFormat& format : iqtest::RecordingFormats()) {
        SCOPED_TRACE(format.label);
        const std::vector<CKComplex> values = VersionValues(format);
        iqtest::TempDir dir;
        const std::vector<iqtest::RecordingFile> files = format.files(0, kLongSamples, 0);
        iqtest::WriteRecording(dir, files);
        // The samples' file, the largest of the recording, gains its own samples once more.
        const auto samples = std::max_element(files.begin(), files.end(), [](const auto& a, const auto& b) {
            return a.bytes.size() < b.bytes.size();
        });
        const std::string outcome = test::RunInChild([&]() -> std::string {
            std::unique_ptr<CKDataMgr> mgr(NewManager(dir, format));
            delete mgr->GetFileInfo();
            FILE* grow = std::fopen(dir.Narrow(samples->name).c_str(), "ab");
            if (!grow)
                return "cannot grow the file";
            const bool grown =
                std::fwrite(samples->bytes.data(), 1, samples->bytes.size(), grow) == samples->bytes.size();
            if (std::fclose(grow) != 0 || !grown)
                return "cannot grow the file";
            if (!test::FailReadsFrom(kChangeAt))
                return "cannot make reads fail";
            return ReadSummary(*mgr, values);
        });
        EXPECT_EQ(outcome, kChanged);
    }
}

}  // namespace
