// The bounded waits of the tests: threads answer in their own time, so a test waits for what it expects to
// see, never for a fixed time, and never without a deadline. A wait that runs out fails the test naming
// what it waited for; a wait that cannot be given up (a thread that does not end, a call that blocks inside
// the product) ends the process with that name instead of hanging it, since GoogleTest cannot go on past a
// hung thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace plat {
class Event;
class UiThread;
}  // namespace plat

namespace test {

// Long enough for a loaded machine under the sanitizers; a wait only runs this long when its test is about
// to fail.
inline constexpr int kWaitMilliseconds = 20000;

// The bound of a wait for work whose length grows with the machine's speed and load (a whole run, a
// child process's reading): only a wait that hangs runs this long, on any machine.
inline constexpr int kHangMilliseconds = 3 * 60 * 1000;

// The bound of a whole test, a net under the waits of its own: a test that has not ended by then ends its
// process naming itself. The environment variable VEXO_TEST_DEADLINE_SECONDS replaces it (0: none).
inline constexpr int kTestDeadlineSeconds = 300;

// Dispatches the calling thread's pending window messages; when none is pending, waits up to the time for
// one (a thread that owns no windows just waits that long).
void DispatchWindowMessages(int milliseconds);

// Looks at done() until it holds or the time has passed, and returns done(). Between looks the calling
// thread serves its own window messages (DispatchWindowMessages), or runs serve() instead when it is
// given (the Qt GUI thread's event pump, tests/support/qt/QtWaitSupport.h). A time-out is no failure of
// its own: the caller asserts on the result, or expects that nothing happens.
bool WaitUntil(const std::function<bool()>& done, int milliseconds = kWaitMilliseconds,
               const std::function<void()>& serve = {});

// The same wait, which on time-out also fails the test with "Waited <n> s for <what>".
bool WaitUntil(const std::string& what, const std::function<bool()>& done,
               int milliseconds = kWaitMilliseconds, const std::function<void()>& serve = {});

// Waits for the event within the time; on time-out fails the test naming what, and returns false.
bool WaitForEvent(const plat::Event& event, const std::string& what, int milliseconds = kWaitMilliseconds);

// While it lives, the process has until its deadline: a blocking call that cannot be given a time of its
// own (a thread's join, a waiting get or set, a modal loop, a destructor that joins) runs inside one. When
// the time passes first, the process prints the test's name and what it waited for (with the deadlines
// around it) and ends with a failure status.
class Deadline {
public:
    explicit Deadline(std::string what, int milliseconds = kWaitMilliseconds);
    ~Deadline();
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    uint64_t m_id;
};

// Runs call() inside a Deadline.
void WithinDeadline(const std::string& what, const std::function<void()>& call,
                    int milliseconds = kWaitMilliseconds);

// Waits for a thread's end within the time and joins it; a thread that does not end ends the process
// naming it (it is never left joined for ever, nor destroyed while it runs). A thread not started, or
// joined already, is left as it is.
void JoinWithin(plat::UiThread& thread, const std::string& what, int milliseconds = kWaitMilliseconds);
void JoinWithin(std::thread& thread, const std::string& what, int milliseconds = kWaitMilliseconds);

// Asks a user-interface thread to quit, then JoinWithin.
void QuitAndJoin(plat::UiThread& thread, const std::string& what, int milliseconds = kWaitMilliseconds);

// Ends the process at once, as a Deadline does when its time passes: the test's name and why.
[[noreturn]] void EndProcess(const std::string& why);

}  // namespace test
