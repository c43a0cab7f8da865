// The one bounded wait of the tests: threads answer in their own time, so a test waits for what it
// expects to see, never for a fixed time.
#pragma once

#include <functional>

namespace test {

// Long enough for a loaded machine; a wait only runs this long when its test is about to fail.
inline constexpr int kWaitMilliseconds = 20000;

// Dispatches the calling thread's pending window messages; when none is pending, waits up to the time for
// one (a thread that owns no windows just waits that long).
void DispatchWindowMessages(int milliseconds);

// Looks at done() until it holds or the time has passed, and returns done(). Between looks the calling
// thread serves its own window messages (DispatchWindowMessages), or runs serve() instead when it is
// given (the Qt GUI thread's event pump, tests/support/qt/QtWaitSupport.h).
bool WaitUntil(const std::function<bool()>& done, int milliseconds = kWaitMilliseconds,
               const std::function<void()>& serve = {});

}  // namespace test
