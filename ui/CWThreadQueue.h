// The message queue of a long-lived thread: a ring of 30 messages with its own lock and a manual-reset
// event that is signalled while a message is queued. Any thread puts; only the owning thread takes.
#pragma once

#include <cstdint>
#include <thread>
#include <vector>

#include "platform/Sync.h"

struct CWQueueMessage {
    int id = 0;
    uint64_t param = 0;
};

class CWThreadQueue {
public:
    static constexpr int kCapacity = 30;

    CWThreadQueue() = default;
    virtual ~CWThreadQueue() = default;
    CWThreadQueue(const CWThreadQueue&) = delete;
    CWThreadQueue& operator=(const CWThreadQueue&) = delete;

    void Initialize();
    bool PutMessage(int id, uint64_t param = 0);
    bool RetrieveMessage(CWQueueMessage* message);
    bool IsMessageInQueue(int id);
    // Whether a message with the id is queued; unlike IsMessageInQueue it leaves the message in place.
    bool HasMessage(int id) const;

    // The thread that takes the messages. Its own puts never wait: one slot beyond the 30 is kept for
    // them, so a thread that re-queues work to itself cannot block on its own full queue.
    void SetOwnerThread(std::thread::id owner);

    // A queue whose thread has ended (or never ran) refuses new messages with "Thread is not running.".
    // Returns the messages still queued, for the owner to release.
    std::vector<CWQueueMessage> MarkDead();
    bool IsDead() const;

    int GetCapacity() const;
    int GetCount() const;
    plat::Event& GetEvent() { return m_event; }

private:
    static constexpr int kSlots = kCapacity + 1;

    mutable plat::CriticalSection m_lock;
    plat::Event m_event;
    std::vector<CWQueueMessage> m_slots;
    int m_readIndex = 0;
    int m_writeIndex = 0;
    int m_capacity = 0;
    int m_count = 0;
    bool m_dead = false;
    std::thread::id m_owner;
};
