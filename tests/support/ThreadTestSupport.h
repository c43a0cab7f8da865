// Helpers for tests of threads: a main window that records what threads post to it.
#pragma once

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

}  // namespace test
