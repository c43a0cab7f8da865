/*
 * Runs steps that a test hands over on a user-interface thread, and records the messages a frame
 * window receives. OwnerThread starts its thread when constructed, passes each step as a
 * kWmRunInOwner message whose payload is the std::function, and on destruction quits and joins
 * within a bound. RecordingFrame appends each message under its mutex, so a test thread can read
 * copies while the owner thread keeps receiving.
 */
#include "tests/support/OwnerThread.h"

#include <memory>

#include "platform/Sync.h"
#include "tests/support/WaitSupport.h"

namespace test {

OwnerThread::OwnerThread() {
    CreateThread();
}

OwnerThread::~OwnerThread() {
    Stop();
}

void OwnerThread::Stop() {
    // QuitAndJoin ends the whole process, naming the owner thread, when the thread does not end
    // within the default bound.
    QuitAndJoin(*this, "the owner thread after its quit");
}

void OwnerThread::RunAsync(std::function<void()> step) {
    plat::Msg msg{0, plat::kWmRunInOwner};
    msg.payload = std::move(step);
    PostMessage(msg);
}

bool OwnerThread::RunSync(std::function<void()> step, uint32_t milliseconds) {
    // The event is shared with the posted step, so a step that finishes after RunSync timed out
    // and returned false still sets a live event.
    auto done = std::make_shared<plat::Event>();
    RunAsync([step = std::move(step), done] {
        step();
        done->Set();
    });
    return done->Wait(milliseconds);
}

RecordingFrame::~RecordingFrame() {
    Destroy();
}

void RecordingFrame::Create(const plat::FrameDesc& desc) {
    Attach();
    if (plat::Display* display = plat::Display::Get())
        display->CreateFrame(GetHwnd(), plat::MessageQueue::ForCurrentThread(), desc);
}

void RecordingFrame::Destroy() {
    // A frame without a handle skips both the display call and Detach.
    if (GetHwnd() == 0)
        return;
    if (plat::Display* display = plat::Display::Get())
        display->DestroyWindow(GetHwnd());
    Detach();
}

plat::LRESULT RecordingFrame::WindowProc(const plat::Msg& msg) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The lock is released before onMessage runs, so a handler may call Messages() or Clear()
        // without deadlocking on the non-recursive mutex.
        m_messages.push_back(msg);
    }
    if (onMessage)
        onMessage(msg);
    return 0;
}

std::vector<plat::Msg> RecordingFrame::Messages() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy taken under the lock, which stays valid while the owner thread goes on
    // recording.
    return m_messages;
}

std::vector<plat::Msg> RecordingFrame::MessagesOf(uint32_t message) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<plat::Msg> found;
    for (const plat::Msg& m : m_messages)
        if (m.message == message)
            found.push_back(m);
    return found;
}

void RecordingFrame::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.clear();
}

}  // namespace test
