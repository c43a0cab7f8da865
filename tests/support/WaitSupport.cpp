#include "tests/support/WaitSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include <pthread.h>

#include "platform/MessageQueue.h"
#include "platform/Sync.h"
#include "platform/UiThread.h"
#include "platform/Window.h"

namespace test {

namespace {

using Clock = std::chrono::steady_clock;

std::string CurrentTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("(no test)");
}

std::string Seconds(int milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", milliseconds / 1000.0);
    return text;
}

// One thread watches every deadline of the process. It is never joined nor destroyed: a deadline may be
// armed or cleared until the very end of the process, from any thread.
//
// A fork copies the memory of every thread but runs only the forking one: a lock another thread held at
// that moment (its own, or the sanitizers' allocator's, which a thread holds while it starts) stays held
// in the child for ever. Every fork of the process therefore waits until the watchdog thread is idle in
// its wait and holds it there. The child has no watchdog thread: its deadlines are kept but not watched,
// and whoever forked it bounds it.
class Watchdog {
public:
    static Watchdog& Get() {
        static Watchdog* watchdog = new Watchdog;
        return *watchdog;
    }

    uint64_t Arm(std::string what, int milliseconds) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const uint64_t id = ++m_lastId;
        m_watches.emplace(id, Watch{std::move(what), CurrentTestName(), milliseconds,
                                    Clock::now() + std::chrono::milliseconds(milliseconds)});
        if (!m_forked)
            m_changed.notify_one();  // in a child, no thread waits on it: a notice could block instead
        return id;
    }
    void Clear(uint64_t id) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_watches.erase(id);
    }
    // What the process waits for now, newest first.
    std::string Pending() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return PendingLocked(0);
    }

private:
    struct Watch {
        std::string what;
        std::string testName;
        int milliseconds;
        Clock::time_point end;
    };

    Watchdog() {
        pthread_atfork([] { Get().HoldIdle(); }, [] { Get().m_mutex.unlock(); },
                       [] {
                           Get().m_forked = true;
                           Get().m_mutex.unlock();
                       });
        std::thread([this] { Run(); }).detach();
    }

    // Returns with the lock held and the watchdog thread in its wait (or waiting for the lock to return).
    void HoldIdle() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_idleChanged.wait(lock, [this] { return m_idle || m_forked; });
        lock.release();
    }

    std::string PendingLocked(uint64_t except) const {
        std::string lines;
        for (auto it = m_watches.rbegin(); it != m_watches.rend(); ++it)
            if (it->first != except)
                lines +=
                    "    inside: " + it->second.what + " (within " + Seconds(it->second.milliseconds) + ")\n";
        return lines;
    }

    [[noreturn]] void Fire(uint64_t id, const Watch& watch) {
        const std::string lines = PendingLocked(id);
        std::fprintf(stderr,
                     "\nFailure in %s: waited %s for %s, which did not come; ending the process, since a "
                     "thread that hangs cannot be recovered from.\n%s",
                     watch.testName.c_str(), Seconds(watch.milliseconds).c_str(), watch.what.c_str(),
                     lines.c_str());
        std::fflush(stderr);
        std::fflush(stdout);
        std::_Exit(EXIT_FAILURE);
    }

    // Waits on m_changed, idle the while.
    template <typename Wait>
    void Idle(Wait wait) {
        m_idle = true;
        m_idleChanged.notify_all();
        wait();
        m_idle = false;
    }

    void Run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (m_watches.empty()) {
                Idle([&] { m_changed.wait(lock); });
                continue;
            }
            auto first = m_watches.begin();
            for (auto it = m_watches.begin(); it != m_watches.end(); ++it)
                if (it->second.end < first->second.end)
                    first = it;
            if (Clock::now() >= first->second.end)
                Fire(first->first, first->second);
            // A copy: the watch may be cleared while the lock is released.
            const Clock::time_point end = first->second.end;
            Idle([&] { m_changed.wait_until(lock, end); });
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::condition_variable m_idleChanged;
    bool m_idle = false;    // the watchdog thread waits on m_changed
    bool m_forked = false;  // this process is a fork's child, which has no watchdog thread
    std::map<uint64_t, Watch> m_watches;
    uint64_t m_lastId = 0;
};

}  // namespace

void DispatchWindowMessages(int milliseconds) {
    std::shared_ptr<plat::MessageQueue> queue = plat::MessageQueue::ForCurrentThread();
    plat::Msg msg;
    if (!queue->WaitAndTake(msg, static_cast<uint32_t>(milliseconds)))
        return;
    do
        plat::DispatchMessage(msg);
    while (queue->Take(msg));
}

bool WaitUntil(const std::function<bool()>& done, int milliseconds, const std::function<void()>& serve) {
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (Clock::now() >= end)
            return done();
        // Short slices: done() may come true through another thread without a message to this one.
        if (serve)
            serve();
        else
            DispatchWindowMessages(2);
    }
    return true;
}

bool WaitUntil(const std::string& what, const std::function<bool()>& done, int milliseconds,
               const std::function<void()>& serve) {
    if (WaitUntil(done, milliseconds, serve))
        return true;
    ADD_FAILURE() << "Waited " << Seconds(milliseconds) << " for " << what;
    return false;
}

bool WaitForEvent(const plat::Event& event, const std::string& what, int milliseconds) {
    if (event.Wait(static_cast<uint32_t>(milliseconds)))
        return true;
    ADD_FAILURE() << "Waited " << Seconds(milliseconds) << " for " << what;
    return false;
}

Deadline::Deadline(std::string what, int milliseconds)
    : m_id(Watchdog::Get().Arm(std::move(what), milliseconds)) {}

Deadline::~Deadline() {
    Watchdog::Get().Clear(m_id);
}

void WithinDeadline(const std::string& what, const std::function<void()>& call, int milliseconds) {
    Deadline deadline(what, milliseconds);
    call();
}

void JoinWithin(plat::UiThread& thread, const std::string& what, int milliseconds) {
    if (!thread.Join(static_cast<uint32_t>(milliseconds)))
        EndProcess("waited " + Seconds(milliseconds) + " for the end of " + what + ", which did not come");
}

void JoinWithin(std::thread& thread, const std::string& what, int milliseconds) {
    if (!thread.joinable())
        return;
    Deadline deadline("the end of " + what, milliseconds);
    thread.join();
}

void QuitAndJoin(plat::UiThread& thread, const std::string& what, int milliseconds) {
    thread.PostQuitMessage();
    JoinWithin(thread, what, milliseconds);
}

void EndProcess(const std::string& why) {
    std::fprintf(stderr,
                 "\nFailure in %s: %s; ending the process, since a thread that hangs cannot be recovered "
                 "from.\n%s",
                 CurrentTestName().c_str(), why.c_str(), Watchdog::Get().Pending().c_str());
    std::fflush(stderr);
    std::fflush(stdout);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace test
