#include "dsp/CWMultiCore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/Sync.h"
#include "tests/core/CKArrayTestSupport.h"
#include "tests/support/WaitSupport.h"

namespace {

// Each job waits until every job of the pass has started, so a pass that ran its jobs one after the
// other would never finish.
class RendezvousPool : public CWMultiCore {
public:
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    std::atomic<int> failIndex{-1};
    bool throwForeign = false;
    plat::Event allStarted;

protected:
    void DoPreProcessing() override {
        started = 0;
        allStarted.Reset();
        for (int i = 0; i < GetNumWorkers(); ++i) {
            SetProcessingParamsPtr(reinterpret_cast<void*>(static_cast<intptr_t>(i)), i);
        }
    }
    void DoWorkerProcessing(CWMultiCoreInfo* info) override {
        if (++started == GetNumWorkers()) {
            allStarted.Set();
        }
        test::WaitForEvent(allStarted, "every worker's start");
        ++finished;
        const int index = static_cast<int>(reinterpret_cast<intptr_t>(info->GetProcessingParamsPtr()));
        if (index == failIndex) {
            if (throwForeign) {
                throw std::runtime_error("foreign");
            }
            throw new CKError("Job failed.");
        }
    }
    void DoPostProcessing() override {}
};

// The threads of this process that have not ended (and been joined) yet.
size_t ThreadsOfThisProcess() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

}  // namespace

TEST(CWMultiCore, WorkersRunTheirJobsAtOnceAndErrorsComeBack) {
    RendezvousPool pool;
    pool.Initialize(2, kAffinityNone, nullptr);
    pool.Process();
    EXPECT_EQ(pool.finished, 2);

    pool.failIndex = 1;
    auto e = CatchError([&] { pool.Process(); });
    EXPECT_EQ(e.message, L"Job failed.");
    EXPECT_EQ(e.stack, "CWMultiCore::WorkerThreadHandler\nCWMultiCore::Process\n");
    EXPECT_EQ(pool.finished, 4);

    // Anything else a job throws arrives as an error too; it never ends the worker.
    pool.throwForeign = true;
    e = CatchError([&] { pool.Process(); });
    EXPECT_TRUE(e.thrown);
    EXPECT_EQ(e.stack, "CWMultiCore::WorkerThreadHandler\nCWMultiCore::Process\n");

    pool.failIndex = -1;
    pool.Process();
    EXPECT_EQ(pool.finished, 8);
}

TEST(CWMultiCore, AllowProcessingAndIndexChecks) {
    RendezvousPool pool;
    pool.Initialize(1, kAffinityConsecutive, nullptr);
    pool.SetAllowProcessing(false, 0);
    pool.Process();  // the job is skipped
    EXPECT_EQ(pool.finished, 0);
    auto e = CatchError([&] { pool.SetAllowProcessing(true, 1); });
    EXPECT_EQ(e.message, L"Invalid index.");
    EXPECT_EQ(e.stack, "CWMultiCore::SetAllowProcessing\n");
    e = CatchError([&] { pool.SetProcessingParamsPtr(nullptr, -1); });
    EXPECT_EQ(e.message, L"Invalid index.");
    EXPECT_EQ(e.stack, "CWMultiCore::SetProcessingParamsPtr\n");
}

TEST(CWMultiCore, ProcessorAssignment) {
    using V = std::vector<int>;
    EXPECT_EQ(CWMultiCore::ComputeProcessorAssignment(4, kAffinityEveryOther, nullptr, 4), (V{1, 3, 2, 4}));
    EXPECT_EQ(CWMultiCore::ComputeProcessorAssignment(6, kAffinityEveryOther, nullptr, 5),
              (V{1, 3, 5, 2, 4, 1}));
    EXPECT_EQ(CWMultiCore::ComputeProcessorAssignment(5, kAffinityConsecutive, nullptr, 3),
              (V{1, 2, 3, 1, 2}));
    EXPECT_EQ(CWMultiCore::ComputeProcessorAssignment(3, kAffinityNone, nullptr, 8), V{});
    // The list is read only as far as it has entries for workers.
    const std::vector<int> list{4, 2};
    EXPECT_EQ(CWMultiCore::ComputeProcessorAssignment(2, kAffinityList, list.data(), 8), (V{4, 2}));

    RendezvousPool pool;
    pool.Initialize(2, kAffinityList, list.data());
    pool.Process();
    EXPECT_EQ(pool.finished, 2);
}

TEST(CWMultiCore, WorkerProcedureEndsOnQuit) {
    EXPECT_EQ(CWMultiCore::WorkerThreadHandler(nullptr), -1);
    CWMultiCoreInfo info;
    info.SetQuit(true);
    info.SetStartEvent();
    EXPECT_EQ(CWMultiCore::WorkerThreadHandler(&info), 8);

    // A worker without an owner reports that instead of running a job.
    CWMultiCoreInfo orphan;
    int code = 0;
    std::thread worker([&] { code = CWMultiCore::WorkerThreadHandler(&orphan); });
    orphan.SetStartEvent();
    ASSERT_TRUE(test::WaitForEvent(orphan.GetDoneEvent(), "the orphan worker's done event"));
    EXPECT_TRUE(orphan.GetErrorFlag());
    ASSERT_NE(orphan.GetError(), nullptr);
    EXPECT_EQ(std::wstring(orphan.GetError()->GetMessage()), L"Null pointer to the multi-processor object.");
    orphan.SetQuit(true);
    orphan.SetStartEvent();
    test::JoinWithin(worker, "the orphan worker after its quit");
    EXPECT_EQ(code, 8);
}

TEST(CWMultiCore, DestroyingAPoolEndsItsWorkers) {
    // The process's threads as the system lists them: a worker that was left running, or left behind
    // without being joined, stays in the list after its pool is gone. The count is taken after a first
    // pool, since a runtime may start a thread of its own with the first (the thread sanitizer does).
    {
        RendezvousPool first;
        first.Initialize(1, kAffinityNone, nullptr);
    }
    const size_t threads = ThreadsOfThisProcess();
    ASSERT_GT(threads, 0u);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        {
            RendezvousPool pool;
            pool.Initialize(3, kAffinityNone, nullptr);
            EXPECT_GT(ThreadsOfThisProcess(), threads);  // the workers are in the list
            if (i % 2 == 0) {
                pool.Process();  // a pool that has run a pass, and one whose workers only ever waited
            }
        }
        // A joined thread leaves the list a moment after the join has returned (so may one of an earlier
        // test, counted above).
        ASSERT_TRUE(test::WaitUntil([&] { return ThreadsOfThisProcess() <= threads; }))
            << ThreadsOfThisProcess() << " threads, " << threads << " before the pool";
    }
}
