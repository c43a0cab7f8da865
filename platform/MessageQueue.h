// The window-message FIFO of one thread. Unbounded, so that the display server, which must never wait,
// can always post; consecutive mouse moves and sizes of one window are merged.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/Messages.h"
#include "platform/Sync.h"

namespace plat {

class MessageQueue {
public:
    // Returns false when the owning thread has ended; the message is then dropped.
    bool Post(Msg msg);
    bool Take(Msg& msg);
    // Waits up to the given time for a message; false on time-out or when the queue is closed and empty.
    bool WaitAndTake(Msg& msg, uint32_t milliseconds);
    // Ends one WaitForWork without a message (the thread's other source of work has something); a wake
    // with no one waiting is kept for the next wait.
    void Wake();
    // Waits until a message is pending or a wake arrives; false when the queue is closed and empty.
    bool WaitForWork();
    void Close();
    bool IsClosed() const;

    // The queue of the calling thread: the UI thread's own, or one made on first use for any other thread.
    static std::shared_ptr<MessageQueue> ForCurrentThread();
    // Makes the given queue the calling thread's queue (done by UiThread when its thread starts).
    static void BindToCurrentThread(std::shared_ptr<MessageQueue> queue);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Msg> m_messages;
    bool m_closed = false;
    bool m_woken = false;
};

}  // namespace plat
