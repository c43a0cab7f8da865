// The bounded waits of the application's tests, whose threads answer in their own time.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace apptest {

// Looks at done() until it holds, running between() after each miss; false once the bound has passed.
inline bool Poll(const std::function<bool()>& done, int milliseconds, const std::function<void()>& between) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        between();
    }
    return true;
}

// For a thread that serves no events of its own.
inline bool WaitUntil(const std::function<bool()>& done, int milliseconds = 10000) {
    return Poll(done, milliseconds, [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
}

}  // namespace apptest
