// A user-interface thread: it owns windows, receives their messages in its own FIFO, and runs an idle
// handler whenever no window message is pending. The object outlives its thread; the application joins
// the thread and deletes the object.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "platform/MessageQueue.h"

namespace plat {

class UiThread {
public:
    UiThread();
    virtual ~UiThread();
    UiThread(const UiThread&) = delete;
    UiThread& operator=(const UiThread&) = delete;

    // Starts the thread; false when it cannot be created.
    bool CreateThread();
    // Runs the loop on the calling thread instead of a new one (the application thread in tests).
    int Run();

    // Asks the loop to end; safe from any thread, harmless when repeated or after the end.
    void PostQuitMessage();
    bool PostMessage(const Msg& msg) { return m_queue->Post(msg); }

    // Waits for the thread to end; false on time-out. Joins it when it has ended.
    bool Join(uint32_t milliseconds = kInfinite);
    bool HasStarted() const { return m_started.load(); }
    bool HasEnded() const { return m_ended.IsSet(); }

    const std::shared_ptr<MessageQueue>& GetMessageQueue() const { return m_queue; }

    // The UiThread running the calling thread, or null.
    static UiThread* Current();

protected:
    // Runs first in the new thread; false ends the thread at once.
    virtual bool InitInstance() { return true; }
    virtual int ExitInstance() { return 0; }
    // Called while no window message is pending; returns true to be called again at once, false to sleep
    // until the next window message or a MessageQueue::Wake.
    virtual bool OnIdle(long count) { return false; }
    // Runs in the thread after its loop has ended (and after ExitInstance).
    virtual void OnLoopEnded() {}

private:
    std::shared_ptr<MessageQueue> m_queue;
    std::thread m_thread;
    std::atomic<bool> m_started{false};
    Event m_ended;
};

}  // namespace plat
