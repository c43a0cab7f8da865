/*
 * Checks CWHelperThreads, which runs one pass of `parts` parts through Run, each part given its
 * index, over the calling thread and a set of helpers. Part 0 always runs on the caller, and parts
 * beyond the thread count are not run. Helpers start only with the first pass of more than one
 * part. The error of the lowest failing part is raised after every part has finished, and the
 * helpers keep working afterwards.
 */
#include "dsp/CWHelperThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <iterator>
#include <thread>
#include <vector>

#include "core/CKError.h"
#include "tests/core/CKArrayTestSupport.h"

TEST(CWHelperThreads, EveryPartRunsOnceOnItsOwnThread) {
    CWHelperThreads helpers(3);
    // Three helpers plus the calling thread.
    EXPECT_EQ(helpers.GetNumThreads(), 4);
    for (int parts : {1, 2, 4, 9}) {
        std::vector<int> runs(4, 0);
        std::vector<std::thread::id> ids(4);
        helpers.Run(parts, [&](int p) {
            ++runs[static_cast<size_t>(p)];
            ids[static_cast<size_t>(p)] = std::this_thread::get_id();
        });
        // Parts beyond the four threads are not run: a pass of 9 runs parts 0 to 3 once each.
        const int used = parts < 4 ? parts : 4;
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(runs[static_cast<size_t>(p)], p < used ? 1 : 0) << parts << " " << p;
        EXPECT_EQ(ids[0], std::this_thread::get_id());
        for (int p = 1; p < used; ++p)
            EXPECT_NE(ids[static_cast<size_t>(p)], ids[0]);
    }
    CWHelperThreads none(0);
    int count = 0;
    // With no helpers a pass of 3 runs only part 0.
    none.Run(3, [&](int) { ++count; });
    EXPECT_EQ(count, 1);
    EXPECT_GE(CWHelperThreads::GetAvailableProcessors(), 1);
}

// Threads of this process, as the kernel lists them.
static long CountThreads() {
    using std::filesystem::directory_iterator;
    // Each entry of this Linux directory is one thread of the process.
    return std::distance(directory_iterator("/proc/self/task"), directory_iterator());
}

TEST(CWHelperThreads, TheHelpersStartWithTheFirstSplitPass) {
    const long before = CountThreads();
    CWHelperThreads helpers(3);
    // A pass of one part runs on the caller and starts no thread.
    helpers.Run(1, [](int) {});
    EXPECT_EQ(CountThreads(), before);
    std::atomic<int> sum{0};
    for (int pass = 0; pass < 20; ++pass)
        helpers.Run(1 + pass % 4, [&](int p) { sum += p + 1; });
    // Passes of 1, 2, 3 and 4 parts, five of each.
    EXPECT_EQ(sum, 5 * (1 + 3 + 6 + 10));
    // A sanitizer may start a thread of its own with the first thread.
    EXPECT_GE(CountThreads(), before + 3);
}

TEST(CWHelperThreads, TheLowestFailingPartsErrorArrivesAfterAllFinished) {
    CWHelperThreads helpers(2);
    std::atomic<int> finished{0};
    auto e = CatchError([&] {
        helpers.Run(3, [&](int p) {
            if (p > 0) {
                ++finished;
                // Errors are thrown as heap-allocated CKError pointers, the form the pool catches
                // and rethrows.
                throw new CKError(p == 1 ? "first" : "second");
            }
            ++finished;
        });
    });
    // All three parts ran even though parts 1 and 2 threw.
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(e.message, L"first");
    EXPECT_EQ(e.stack, "CWHelperThreads::Run\n");
    // The helpers go on working.
    std::atomic<int> sum{0};
    for (int pass = 0; pass < 50; ++pass)
        helpers.Run(3, [&](int p) { sum += p + 1; });
    EXPECT_EQ(sum, 50 * 6);
}
