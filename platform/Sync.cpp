#include "platform/Sync.h"

#include <chrono>

namespace plat {

void Event::Set() {
    // Notify under the lock: a waiter may destroy the event as soon as it sees it signalled.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = true;
    m_cv.notify_all();
    if (m_waker)
        m_waker();
}

void Event::SetWaker(std::function<void()> waker) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waker = std::move(waker);
}

void Event::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = false;
}

bool Event::IsSet() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_signalled;
}

bool Event::Wait(uint32_t milliseconds) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (milliseconds == kInfinite) {
        m_cv.wait(lock, [this] { return m_signalled; });
        return true;
    }
    return m_cv.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_signalled; });
}

}  // namespace plat
