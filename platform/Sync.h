// Synchronisation objects: the manual-reset event, the critical section and the mutex.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace plat {

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// A manual-reset event: stays signalled until Reset, releases every waiter.
class Event {
public:
    explicit Event(bool initiallySignalled = false) : m_signalled(initiallySignalled) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // Returns true when the event was (or became) signalled within the time, false on time-out.
    bool Wait(uint32_t milliseconds = kInfinite) const;
    // Called on every Set (under the event's lock: it must not use the event), so that a thread
    // sleeping on another object learns of the event too.
    void SetWaker(std::function<void()> waker);

private:
    std::function<void()> m_waker;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    bool m_signalled;
};

// Re-entrant for its owner, as the framework's critical section and mutex are.
class CriticalSection {
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

using Mutex = CriticalSection;

// Holds a critical section or mutex for the lifetime of a scope.
class Lock {
public:
    explicit Lock(CriticalSection& cs) : m_cs(cs) { m_cs.Lock(); }
    ~Lock() { m_cs.Unlock(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CriticalSection& m_cs;
};

}  // namespace plat
