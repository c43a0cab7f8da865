#include "tests/support/ThreadTestSupport.h"

#include <pthread.h>

namespace test {

int RecordingWindow::Count(uint32_t message) const {
    int n = 0;
    for (const plat::Msg& m : messages)
        if (m.message == message)
            ++n;
    return n;
}

ThreadCpuClock ThreadCpuClock::OfCallingThread() {
    ThreadCpuClock clock;
    // CLOCK_THREAD_CPUTIME_ID is always the reader's own thread: this id names the calling thread for every
    // reader.
    pthread_getcpuclockid(pthread_self(), &clock.m_clock);
    return clock;
}

std::chrono::nanoseconds ThreadCpuClock::Used() const {
    timespec used{};
    clock_gettime(m_clock, &used);
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

}  // namespace test
