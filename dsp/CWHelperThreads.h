// A few helper threads that run the parts of one task beside the calling thread: the range processing
// spreads each correlation's interpolation and scaling over its share of the machine's cores. The
// calling thread runs part 0 and waits for the others; parts must touch disjoint data.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CKError;

class CWHelperThreads {
public:
    // helpers threads besides the caller (0 runs every part on the caller). They start with the first
    // pass that is split: starting a thread costs a fraction of a millisecond, which correlations too
    // short to split never need to pay.
    explicit CWHelperThreads(int helpers);
    // Ends and joins the helpers.
    ~CWHelperThreads();
    CWHelperThreads(const CWHelperThreads&) = delete;
    CWHelperThreads& operator=(const CWHelperThreads&) = delete;

    int GetNumThreads() const { return m_helpers + 1; }

    // Passes over fewer points than this stay on the calling thread: they take a few hundred
    // microseconds at most, which waking the helpers would mostly eat.
    static constexpr int kMinSplitPoints = 1 << 18;
    // The parts a pass over n points is split into: one per thread from kMinSplitPoints on, else one.
    int PartsFor(int n) const { return n >= kMinSplitPoints ? GetNumThreads() : 1; }
    // The first point of part p of `parts` of the points 0 .. n - 1.
    static int PartStart(int n, int p, int parts) {
        return static_cast<int>(static_cast<long long>(n) * p / parts);
    }
    // Runs range(begin, end) for the PartsFor(n) consecutive parts of 0 .. n - 1, as Run does.
    void RunRanges(int n, const std::function<void(int, int)>& range);

    // Runs task(part) for parts 0 .. parts - 1 (at most GetNumThreads()) and returns when all have
    // finished; an error of a part (CKError, or memory exhausted) is rethrown then, the lowest part's
    // first, the others deleted.
    void Run(int parts, const std::function<void(int)>& task);

    // The processors this process may run on (its affinity mask where the system has one), at least 1.
    static int GetAvailableProcessors();

private:
    void StartHelpers();
    void StopHelpers();
    void Loop(int part, unsigned seen);
    static CKError* RunPart(const std::function<void(int)>& task, int part);

    const int m_helpers;
    std::mutex m_mutex;
    std::condition_variable m_started;
    std::condition_variable m_finished;
    const std::function<void(int)>* m_task = nullptr;
    int m_parts = 0;
    int m_pending = 0;
    unsigned m_generation = 0;
    bool m_quit = false;
    std::vector<CKError*> m_errors;  // per part of the pass
    std::vector<std::thread> m_threads;
};
