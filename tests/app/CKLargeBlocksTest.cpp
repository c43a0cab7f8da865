// After a long capture the process gives back the memory that the capture's large arrays took: with the
// start-up setting of the allocator, blocks of a large size are mapped one by one and unmapped when freed,
// in every thread, however the allocator would otherwise have learned to keep them.
#include "app/CKLargeBlocks.h"

#include <gtest/gtest.h>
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

}  // namespace
