// Helpers for tests of threads: a main window that records what threads post to it, and a pump that
// dispatches the calling thread's window messages until a condition holds.
#pragma once

#include <functional>
#include <vector>

#include "platform/Window.h"

namespace test {

class RecordingWindow : public plat::Window {
public:
    RecordingWindow() { Attach(); }
    plat::LRESULT WindowProc(const plat::Msg& msg) override {
        messages.push_back(msg);
        return 0;
    }
    std::vector<plat::Msg> messages;
    int Count(uint32_t message) const;
};

// Dispatches the calling thread's window messages until done() or the time has passed; returns done().
bool PumpUntil(const std::function<bool()>& done, uint32_t milliseconds = 5000);

}  // namespace test
