// An owner thread for display tests: a user-interface thread that runs steps the test hands it, and a
// frame window that records the messages it receives.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "platform/Display.h"
#include "platform/UiThread.h"
#include "platform/Window.h"

namespace test {

class OwnerThread : public plat::UiThread {
public:
    OwnerThread();
    ~OwnerThread() override;
    // Runs the step in the thread and waits until it has run; false on time-out.
    bool RunSync(std::function<void()> step, uint32_t milliseconds = 5000);
    // Runs the step in the thread without waiting (a step that sits in a modal wait).
    void RunAsync(std::function<void()> step);
    // Ends the thread and waits for it.
    void Stop();
};

// A frame that records its messages (thread-safe to read) and hands commands and other messages to
// optional handlers in its owner thread.
class RecordingFrame : public plat::Window {
public:
    ~RecordingFrame() override;
    // Creates the frame in the calling (owner) thread.
    void Create(const plat::FrameDesc& desc);
    void Destroy();
    plat::LRESULT WindowProc(const plat::Msg& msg) override;

    std::vector<plat::Msg> Messages() const;
    std::vector<plat::Msg> MessagesOf(uint32_t message) const;
    void Clear();

    std::function<void(const plat::Msg&)> onMessage;  // runs in the owner thread

private:
    mutable std::mutex m_mutex;
    std::vector<plat::Msg> m_messages;
};

// Installs a display for the lifetime of the object.
class DisplayInstaller {
public:
    explicit DisplayInstaller(plat::Display* display) { plat::Display::Install(display); }
    ~DisplayInstaller() { plat::Display::Install(nullptr); }
};

}  // namespace test
