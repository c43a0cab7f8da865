// Helpers for tests of threads: a main window that records what threads post to it, and the processor
// time a thread has used.
#pragma once

#include <chrono>
#include <ctime>
#include <vector>

#include "platform/Window.h"

namespace test {

class RecordingWindow : public plat::Window {
public:
    RecordingWindow() { Attach(); }
    plat::LRESULT WindowProc(const plat::Msg& msg) override {
        messages.push_back(msg);
        return 0;
    }
    std::vector<plat::Msg> messages;
    int Count(uint32_t message) const;
};

// The processor time that one thread has used so far, readable from any thread while that thread runs.
// Unlike the wall clock it does not grow while the thread waits, nor because other threads load the
// machine: a waiting thread adds almost nothing to it, a spinning one nearly all of the time that passes.
class ThreadCpuClock {
public:
    // The clock of the calling thread.
    static ThreadCpuClock OfCallingThread();
    std::chrono::nanoseconds Used() const;

private:
    clockid_t m_clock = CLOCK_THREAD_CPUTIME_ID;
};

}  // namespace test
