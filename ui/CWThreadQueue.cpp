/*
 * Keeps a fixed ring of message slots guarded by one lock, with an event that stays set while
 * messages wait. Initialize must run before PutMessage, which otherwise throws. Other threads may
 * fill up to m_capacity slots and spin with Sleep(0) until there is room; the owner thread may use
 * every slot and throws instead of waiting. MarkDead refuses further puts and hands back whatever
 * was still queued.
 */
#include "ui/CWThreadQueue.h"

#include "core/CKError.h"
#include "platform/Time.h"

void CWThreadQueue::Initialize() {
    try {
        plat::Lock lock(m_lock);
        m_readIndex = 0;
        m_writeIndex = 0;
        m_capacity = kCapacity;
        m_count = 0;
        m_dead = false;
        m_event.Reset();
        m_slots.assign(kSlots, CWQueueMessage{});
    } catch (CKError* e) {
        e->SetMessage("Error creating message queue.");
        e->AddToCallStack("CWThreadQueue::Initialize");
        throw;
    }
}

void CWThreadQueue::SetOwnerThread(std::thread::id owner) {
    plat::Lock lock(m_lock);
    m_owner = owner;
}

bool CWThreadQueue::PutMessage(int id, uint64_t param) {
    for (;;) {
        {
            plat::Lock lock(m_lock);
            if (m_capacity == 0)
                throw new CKError("Coding error: Initialize() must be called first.",
                                  "CWThreadQueue::PutMessage");
            if (m_dead)
                throw new CKError("Thread is not running.", "CWThreadQueue::PutMessage");
            bool own = std::this_thread::get_id() == m_owner;
            // The owner's limit is kSlots and everyone else's is m_capacity, so the owner posting
            // to its own queue is checked against every slot.
            int limit = own ? kSlots : m_capacity;
            if (m_count < limit) {
                m_slots[m_writeIndex] = CWQueueMessage{id, param};
                m_writeIndex = (m_writeIndex + 1) % kSlots;
                ++m_count;
                m_event.Set();
                return true;
            }
            // The owner takes messages only between its own steps: waiting here would never end.
            if (own)
                throw new CKError("Thread queue is full.", "CWThreadQueue::PutMessage");
        }
        // The lock is released before yielding, so the owner can retrieve a message and free a
        // slot.
        plat::Sleep(0);
    }
}

bool CWThreadQueue::RetrieveMessage(CWQueueMessage* message) {
    if (!message)
        throw new CKError("Null pointer to input parameter.", "CWThreadQueue::RetrieveMessage");
    plat::Lock lock(m_lock);
    if (m_count == 0)
        return false;
    *message = m_slots[m_readIndex];
    m_readIndex = (m_readIndex + 1) % kSlots;
    // The event is reset only when the last message leaves, so it stays set while anything is
    // queued.
    if (--m_count == 0)
        m_event.Reset();
    return true;
}

// Besides testing for the id, this removes the first message that has it and reports whether one
// was found.
bool CWThreadQueue::IsMessageInQueue(int id) {
    plat::Lock lock(m_lock);
    for (int n = 0; n < m_count; ++n) {
        int slot = (m_readIndex + n) % kSlots;
        if (m_slots[slot].id != id)
            continue;
        // Close the gap: every later message moves one place towards the read end.
        for (int k = n; k < m_count - 1; ++k)
            m_slots[(m_readIndex + k) % kSlots] = m_slots[(m_readIndex + k + 1) % kSlots];
        // After the shift, the last occupied slot is free, so the write index steps back one and
        // wraps; for example, m_writeIndex 0 becomes kSlots - 1.
        m_writeIndex = (m_writeIndex + kSlots - 1) % kSlots;
        if (--m_count == 0)
            m_event.Reset();
        return true;
    }
    return false;
}

bool CWThreadQueue::HasMessage(int id) const {
    plat::Lock lock(m_lock);
    for (int n = 0; n < m_count; ++n)
        if (m_slots[(m_readIndex + n) % kSlots].id == id)
            return true;
    return false;
}

std::vector<CWQueueMessage> CWThreadQueue::MarkDead() {
    plat::Lock lock(m_lock);
    // The flag is set under the same lock that PutMessage takes, so no put can land after the
    // leftovers are collected.
    m_dead = true;
    std::vector<CWQueueMessage> left;
    for (int n = 0; n < m_count; ++n)
        left.push_back(m_slots[(m_readIndex + n) % kSlots]);
    m_count = 0;
    // Moving the read index onto the write index empties the ring without touching the slots.
    m_readIndex = m_writeIndex;
    m_event.Reset();
    return left;
}

bool CWThreadQueue::IsDead() const {
    plat::Lock lock(m_lock);
    return m_dead;
}

int CWThreadQueue::GetCapacity() const {
    plat::Lock lock(m_lock);
    return m_capacity;
}

int CWThreadQueue::GetCount() const {
    plat::Lock lock(m_lock);
    return m_count;
}
