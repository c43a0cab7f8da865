#include "tests/support/ThreadTestSupport.h"

#include <algorithm>
#include <chrono>

#include "platform/MessageQueue.h"

namespace test {

int RecordingWindow::Count(uint32_t message) const {
    int n = 0;
    for (const plat::Msg& m : messages)
        if (m.message == message)
            ++n;
    return n;
}

bool PumpUntil(const std::function<bool()>& done, uint32_t milliseconds) {
    auto queue = plat::MessageQueue::ForCurrentThread();
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        // Short slices: done() may become true through another thread without a message to this one.
        plat::Msg msg;
        if (queue->WaitAndTake(msg, 5))
            plat::DispatchMessage(msg);
    }
    return true;
}

}  // namespace test
