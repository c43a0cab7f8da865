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
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        plat::Msg msg;
        if (queue->WaitAndTake(msg, static_cast<uint32_t>(left.count())))
            plat::DispatchMessage(msg);
    }
    return true;
}

}  // namespace test
