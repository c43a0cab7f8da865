/*
 * Gives each thread a queue of window messages guarded by one mutex and condition variable:
 * posters append, and the loop takes them in FIFO order with Take, WaitAndTake or WaitForWork.
 * Consecutive WM_MOUSEMOVE or WM_SIZE messages for one window collapse into the newest. Wake
 * rouses WaitForWork without a message, and Close empties the queue and makes later posts fail.
 */
#include "platform/MessageQueue.h"

#include <chrono>

namespace plat {

namespace {
thread_local std::shared_ptr<MessageQueue> t_queue;
}

bool MessageQueue::Post(Msg msg) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed)
            return false;
        // Merging needs the same message and window at the tail: move A, move A becomes one, but
        // move A, move B, move A stays three.
        bool mergeable = msg.message == WM_MOUSEMOVE || msg.message == WM_SIZE;
        if (mergeable && !m_messages.empty() && m_messages.back().message == msg.message &&
            m_messages.back().hwnd == msg.hwnd) {
            // A merged size still reports a change that the one it replaces reported.
            if (msg.message == WM_SIZE)
                msg.wParam |= m_messages.back().wParam & kSizeChanged;
            m_messages.back() = std::move(msg);
        } else {
            m_messages.push_back(std::move(msg));
        }
    }
    m_cv.notify_one();
    return true;
}

bool MessageQueue::Take(Msg& msg) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_messages.empty())
        return false;
    msg = std::move(m_messages.front());
    m_messages.pop_front();
    return true;
}

bool MessageQueue::WaitAndTake(Msg& msg, uint32_t milliseconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto ready = [this] { return !m_messages.empty() || m_closed; };
    if (milliseconds == kInfinite)
        m_cv.wait(lock, ready);
    else if (!m_cv.wait_for(lock, std::chrono::milliseconds(milliseconds), ready))
        return false;
    // Reached when Close ended the wait, since Close leaves nothing queued; a timeout already
    // returned false above.
    if (m_messages.empty())
        return false;
    msg = std::move(m_messages.front());
    m_messages.pop_front();
    return true;
}

void MessageQueue::Wake() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_woken = true;
    }
    m_cv.notify_all();
}

bool MessageQueue::WaitForWork() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [this] { return !m_messages.empty() || m_woken || m_closed; });
    // The wake is consumed; false means the queue is closed, since Close empties it.
    m_woken = false;
    return !m_messages.empty() || !m_closed;
}

void MessageQueue::Close() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        m_messages.clear();
    }
    m_cv.notify_all();
}

bool MessageQueue::IsClosed() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closed;
}

// Created on first use for each thread; BindToCurrentThread can install a given queue instead.
std::shared_ptr<MessageQueue> MessageQueue::ForCurrentThread() {
    if (!t_queue)
        t_queue = std::make_shared<MessageQueue>();
    return t_queue;
}

void MessageQueue::BindToCurrentThread(std::shared_ptr<MessageQueue> queue) {
    t_queue = std::move(queue);
}

}  // namespace plat
