// After a long capture the process gives back the memory that the capture's large arrays took: with the
// start-up setting of the allocator, blocks of a large size are mapped one by one and unmapped when freed,
// in every thread, however the allocator would otherwise have learned to keep them.
#include "app/CKLargeBlocks.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/ChildProcessSupport.h"

namespace {

constexpr long kMiB = 1L << 20;

// Resident bytes of this process, from /proc/self/statm (its second field, in pages).
long ResidentBytes() {
    std::ifstream in("/proc/self/statm");
    long size = 0;
    long resident = -1;
    in >> size >> resident;
    return resident < 0 ? -1 : resident * ::sysconf(_SC_PAGESIZE);
}

// One step of a capture of n complex samples, as the range processing makes it on a thread of its own:
// the two captures and their correlations (8 bytes a sample) and a transform of twice the length, every
// page of them written; before they are freed, a record that outlives the step is made (a plot's copy of
// every sixteenth sample). The resident size while the arrays are held goes to peak.
void CaptureStep(std::size_t n, std::vector<void*>* kept, long* peak) {
    std::vector<char*> blocks;
    for (std::size_t size : {8 * n, 8 * n, 8 * n, 8 * n, 16 * n}) {
        char* block = static_cast<char*>(std::malloc(size));
        if (!block)
            std::abort();
        std::memset(block, 1, size);
        blocks.push_back(block);
    }
    *peak = std::max(*peak, ResidentBytes());
    kept->push_back(std::memset(std::malloc(n / 2), 1, n / 2));
    for (char* block : blocks)
        std::free(block);
}

// Steps of captures of n samples on a thread of its own, as the engine's and its workers' are: each
// allocates from an arena of its own. Returns the highest resident size.
long RunCaptures(std::size_t n, int steps, std::vector<void*>* kept) {
    long peak = 0;
    std::thread worker([&] {
        for (int s = 0; s < steps; ++s)
            CaptureStep(n, kept, &peak);
    });
    worker.join();
    return peak;
}

// With the start-up setting: the process's resident size in the steady state of short captures, at the
// peak of a run of long ones, and once back at the short ones, in MiB: "steady peak after".
std::string ResidentAcrossALongCapture() {
    if (!ReturnLargeBlocksWhenFreed())
        return "the allocator refused the setting";
    std::vector<void*> kept;
    RunCaptures(8192, 20, &kept);
    const long steady = ResidentBytes();
    const long peak = RunCaptures(std::size_t{1} << 20, 4, &kept);
    RunCaptures(8192, 20, &kept);
    const long after = ResidentBytes();
    for (void* p : kept)
        std::free(p);
    char text[96];
    std::snprintf(text, sizeof text, "%ld %ld %ld", steady / kMiB, peak / kMiB, after / kMiB);
    return text;
}

TEST(CKLargeBlocks, TheMemoryOfALongCaptureGoesBackWhenItEnds) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP()
        << "the address sanitizer has an allocator of its own, which the C library's thresholds do not reach";
#endif
    const std::string figures = test::RunInChild(ResidentAcrossALongCapture, 120000);
    long steady = 0;
    long peak = 0;
    long after = 0;
    ASSERT_EQ(std::sscanf(figures.c_str(), "%ld %ld %ld", &steady, &peak, &after), 3) << figures;
    // The long capture held its arrays (48 MiB) while it ran...
    EXPECT_GE(peak, steady + 48) << figures;
    // ...and back at the short captures the process holds what it held before them, give or take the
    // free room that a heap keeps at its top.
    EXPECT_LE(after, steady + static_cast<long>(2 * kLargeBlockBytes / kMiB)) << figures;
}

// Short steps of blocks of 0.5 to 1 MiB, each step's blocks freed at its end, as the range processing of
// a short capture makes them over and over. Below the mapping threshold they come from a heap; whether a
// step faults its blocks in again depends on whether the heap gave their room back when they were freed.
constexpr int kWarmUpSteps = 5;
constexpr int kShortSteps = 40;
constexpr std::size_t kGlibcDefaultThreshold = 128 * 1024;  // both thresholds, before any setting

void ShortStep(int step) {
    char* blocks[3];
    for (int k = 0; k < 3; ++k) {
        // 512 KiB to 1 MiB, in a different order at each step; together below the trimming threshold.
        const std::size_t size = (512 + static_cast<std::size_t>((step * 3 + k) * 131) % 513) * 1024;
        blocks[k] = static_cast<char*>(std::malloc(size));
        if (!blocks[k])
            std::abort();
        std::memset(blocks[k], 1, size);
    }
    for (char* block : blocks)
        std::free(block);
}

// The minor page faults of kShortSteps short steps on a thread of their own (as the engine's), once the
// thread's heap has grown to hold them; -1 when the count cannot be read.
long ShortStepFaults() {
    long faults = -1;
    std::thread worker([&] {
        for (int s = 0; s < kWarmUpSteps; ++s)
            ShortStep(s);
        rusage before{};
        rusage after{};
        if (::getrusage(RUSAGE_THREAD, &before) != 0)
            return;
        for (int s = 0; s < kShortSteps; ++s)
            ShortStep(kWarmUpSteps + s);
        if (::getrusage(RUSAGE_THREAD, &after) != 0)
            return;
        faults = after.ru_minflt - before.ru_minflt;
    });
    worker.join();
    return faults;
}

// In a child, with the allocator as a process starts (both thresholds at the C library's default: a child
// otherwise inherits whatever this process's own frees made of them), then set as the application sets
// it at start-up, or, for comparison, with only the mapping threshold fixed and the trimming threshold left
// at its default: the page faults of the short steps.
std::string ShortStepFaultsWith(bool startUpSetting) {
    return test::RunInChild(
        [startUpSetting] {
            const int standard = static_cast<int>(kGlibcDefaultThreshold);
            if (mallopt(M_MMAP_THRESHOLD, standard) != 1 || mallopt(M_TRIM_THRESHOLD, standard) != 1)
                return std::string("the allocator refused its default thresholds");
            const bool set = startUpSetting
                                 ? ReturnLargeBlocksWhenFreed()
                                 : mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes)) == 1;
            if (!set)
                return std::string("the allocator refused the setting");
            return std::to_string(ShortStepFaults());
        },
        120000);
}

TEST(CKLargeBlocks, ShortStepsReuseTheirHeapRoomInsteadOfFaultingItInAgain) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP()
        << "the address sanitizer has an allocator of its own, which the C library's thresholds do not reach";
#endif
    const std::string ours = ShortStepFaultsWith(true);
    const std::string trimmedAtDefault = ShortStepFaultsWith(false);
    char* end = nullptr;
    const long oursFaults = std::strtol(ours.c_str(), &end, 10);
    ASSERT_TRUE(!ours.empty() && *end == '\0' && oursFaults >= 0) << ours;
    const long defaultFaults = std::strtol(trimmedAtDefault.c_str(), &end, 10);
    ASSERT_TRUE(!trimmedAtDefault.empty() && *end == '\0' && defaultFaults >= 0) << trimmedAtDefault;
    // Counted, never timed, and against the same steps in the same conditions: a heap that trims at the
    // default faults the room of every step in again (some 500 faults a step), one that keeps it next to
    // none (some 60 in all). A mapping threshold left at the default maps every block and faults as much.
    ASSERT_GE(defaultFaults, kShortSteps) << "the steps do not show the trimming at all";
    EXPECT_GE(defaultFaults, 2 * oursFaults)
        << "page faults of " << kShortSteps << " short steps: " << oursFaults
        << " with the start-up setting, " << defaultFaults << " with the trimming threshold at its default";
}

}  // namespace
