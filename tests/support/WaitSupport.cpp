#include "tests/support/WaitSupport.h"

#include <chrono>

#include "platform/MessageQueue.h"
#include "platform/Window.h"

namespace test {

void DispatchWindowMessages(int milliseconds) {
    std::shared_ptr<plat::MessageQueue> queue = plat::MessageQueue::ForCurrentThread();
    plat::Msg msg;
    if (!queue->WaitAndTake(msg, static_cast<uint32_t>(milliseconds)))
        return;
    do
        plat::DispatchMessage(msg);
    while (queue->Take(msg));
}

bool WaitUntil(const std::function<bool()>& done, int milliseconds, const std::function<void()>& serve) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        // Short slices: done() may come true through another thread without a message to this one.
        if (serve)
            serve();
        else
            DispatchWindowMessages(2);
    }
    return true;
}

}  // namespace test
