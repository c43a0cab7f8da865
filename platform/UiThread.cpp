/*
 * Runs a thread's message loop: Run binds the queue, calls InitInstance, then dispatches messages
 * in order, running OnIdle whenever none is pending. WM_QUIT or a closed queue ends the loop, and
 * teardown closes the queue and tells the display before m_ended is set.
 */
#include "platform/UiThread.h"

#include "platform/Display.h"
#include "platform/Window.h"

namespace plat {

namespace {
thread_local UiThread* t_current = nullptr;
}

UiThread::UiThread() : m_queue(std::make_shared<MessageQueue>()) {}

UiThread::~UiThread() {
    if (m_thread.joinable()) {
        PostQuitMessage();
        m_thread.join();
    }
}

bool UiThread::CreateThread() {
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (...) {
        // A thread that never started counts as ended, and its queue is closed as the end of the
        // loop would close it.
        m_ended.Set();
        m_queue->Close();
        return false;
    }
    return true;
}

UiThread* UiThread::Current() {
    return t_current;
}

int UiThread::Run() {
    t_current = this;
    MessageQueue::BindToCurrentThread(m_queue);
    m_started = true;
    int result = 0;
    if (InitInstance()) {
        long idleCount = 0;
        bool quit = false;
        while (!quit) {
            Msg msg;
            bool have = m_queue->Take(msg);
            if (!have) {
                // A true from OnIdle calls it again with count + 1 before any wait; the count
                // restarts at 0 after a sleep or a dispatched message.
                if (OnIdle(idleCount++))
                    continue;
                idleCount = 0;
                if (!m_queue->WaitForWork())
                    break;  // closed
                continue;   // a message or a wake: the idle handler looks again if no message came
            }
            if (msg.message == WM_QUIT) {
                quit = true;
            } else {
                DispatchMessage(msg);
                idleCount = 0;
            }
        }
    }
    result = ExitInstance();
    OnLoopEnded();
    m_queue->Close();
    if (Display* display = Display::Get())
        display->ThreadEnded(m_queue.get());
    t_current = nullptr;
    MessageQueue::BindToCurrentThread(nullptr);
    // Set last, so a Join that returns sees every step above finished.
    m_ended.Set();
    return result;
}

void UiThread::PostQuitMessage() {
    Msg quit;
    quit.message = WM_QUIT;
    m_queue->Post(quit);
}

bool UiThread::Join(uint32_t milliseconds) {
    if (!m_thread.joinable())
        return m_ended.IsSet() || !m_started;
    if (!m_ended.Wait(milliseconds))
        return false;
    m_thread.join();
    return true;
}

}  // namespace plat
