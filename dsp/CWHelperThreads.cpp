/*
 * Runs the parts of one task on the calling thread and a fixed number of helper threads, handing
 * the work over through a generation counter guarded by one mutex. Run publishes the task and the
 * part count, bumps the generation and wakes the helpers. Each helper, in Loop, runs its part,
 * stores any error and counts down m_pending. The caller waits for that count to reach zero before
 * collecting the errors. Helpers start lazily and are stopped and joined on destruction.
 */
#include "dsp/CWHelperThreads.h"

#include <new>

#if defined(__linux__)
#include <sched.h>
#endif

#include "core/CKError.h"
#include "platform/Time.h"

// A negative helper count is treated as 0.
CWHelperThreads::CWHelperThreads(int helpers) : m_helpers(helpers > 0 ? helpers : 0) {}

CWHelperThreads::~CWHelperThreads() {
    StopHelpers();
}

// Starts the helpers not yet running; a helper started now waits for the next pass, so it takes the
// current generation as seen.
void CWHelperThreads::StartHelpers() {
    try {
        while (static_cast<int>(m_threads.size()) < m_helpers) {
            const int part = static_cast<int>(m_threads.size()) + 1;
            // Helper k runs part k, from 1 up; part 0 is left to the caller.
            m_threads.emplace_back(&CWHelperThreads::Loop, this, part, m_generation);
        }
    } catch (...) {
        // If any thread fails to start, the ones already running are stopped before the error is
        // reported.
        StopHelpers();
        throw new CKError(kErrorAllocation, "CWHelperThreads::Run");
    }
}

void CWHelperThreads::StopHelpers() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // m_quit is set under the mutex, so a helper cannot miss it between its check and its
        // wait.
        m_quit = true;
    }
    m_started.notify_all();
    for (std::thread& t : m_threads)
        t.join();
    m_threads.clear();
    // Reset so that a later StartHelpers can run new helpers.
    m_quit = false;
}

int CWHelperThreads::GetAvailableProcessors() {
#if defined(__linux__)
    // A process confined to some processors (taskset, a container's limit) must not plan for all.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0)
            return n;
    }
#endif
    // Fallback used where there is no affinity mask or it reads empty.
    return plat::GetProcessorCount();
}

CKError* CWHelperThreads::RunPart(const std::function<void(int)>& task, int part) {
    try {
        task(part);
        return nullptr;
    } catch (CKError* e) {
        return e;
    } catch (const std::bad_alloc&) {
        // nothrow, so that reporting exhausted memory cannot itself throw out of the part.
        return new (std::nothrow) CKError(kErrorAllocation);
    }
}

void CWHelperThreads::Run(int parts, const std::function<void(int)>& task) {
    if (parts > GetNumThreads())
        parts = GetNumThreads();
    // A single part runs directly, with no helpers or locking; zero parts run nothing.
    if (parts <= 1) {
        if (parts == 1)
            task(0);
        return;
    }
    StartHelpers();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_errors.assign(static_cast<size_t>(parts), nullptr);
        m_task = &task;
        m_parts = parts;
        // The caller's own part is not counted, since only helper parts decrement m_pending.
        m_pending = parts - 1;
        // The new generation is what the helpers wait for. It is bumped under the lock together
        // with the task, so they see both.
        ++m_generation;
    }
    m_started.notify_all();
    CKError* own = RunPart(task, 0);
    std::unique_lock<std::mutex> lock(m_mutex);
    // Waits for every helper even when part 0 failed, because the helpers still read the task.
    m_finished.wait(lock, [this] { return m_pending == 0; });
    m_task = nullptr;
    m_errors[0] = own;
    CKError* first = nullptr;
    // The lowest part's error is kept and later ones are deleted; every slot is cleared for the
    // next pass.
    for (CKError*& e : m_errors) {
        if (first == nullptr)
            first = e;
        else
            delete e;
        e = nullptr;
    }
    if (first != nullptr) {
        first->AddToCallStack("CWHelperThreads::Run");
        throw first;
    }
}

void CWHelperThreads::RunRanges(int n, const std::function<void(int, int)>& range) {
    const int parts = PartsFor(n);
    // Example: n 300000 on 3 threads gives the ranges 0..100000, 100000..200000 and
    // 200000..300000.
    Run(parts, [&](int p) { range(PartStart(n, p, parts), PartStart(n, p + 1, parts)); });
}

void CWHelperThreads::Loop(int part, unsigned seen) {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Returns at once when a pass started before this helper began waiting, since seen then
        // differs from m_generation.
        m_started.wait(lock, [&] { return m_quit || m_generation != seen; });
        if (m_quit)
            return;
        seen = m_generation;
        // Helpers beyond this pass's part count skip it without touching m_pending.
        if (part >= m_parts)
            continue;
        const std::function<void(int)>* task = m_task;
        // The task runs unlocked so that the parts run in parallel.
        lock.unlock();
        CKError* error = RunPart(*task, part);
        lock.lock();
        m_errors[static_cast<size_t>(part)] = error;
        if (--m_pending == 0)
            m_finished.notify_one();
    }
}
