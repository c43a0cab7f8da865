/*
 * Tests CWThreadQueue, a 30-slot ring of messages, each an id with a 64-bit param, whose event is
 * set while the queue is not empty. The tests cover order across the index wrap, removal of the
 * oldest match, a look that leaves the queue as it was, and non-owner puts that wait on a full
 * queue. They also check the one extra slot for the owner and a dead queue that hands back its
 * contents. Initialize must come before any put.
 */
#include "ui/CWThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/CKError.h"
#include "tests/support/WaitSupport.h"

namespace {

// Retrieves until RetrieveMessage returns false, which leaves the queue empty and returns the ids
// in queue order.
std::vector<int> Drain(CWThreadQueue& q) {
    std::vector<int> ids;
    CWQueueMessage m;
    while (q.RetrieveMessage(&m))
        ids.push_back(m.id);
    return ids;
}

}  // namespace

TEST(CWThreadQueue, PutBeforeInitializeIsACodingError) {
    CWThreadQueue q;
    try {
        q.PutMessage(7);
        FAIL();
    } catch (CKError* e) {
        EXPECT_STREQ(e->GetMessage(), L"Coding error: Initialize() must be called first.");
        // The call stack ends with a newline after the method name.
        EXPECT_STREQ(e->GetCallStack(), "CWThreadQueue::PutMessage\n");
        delete e;
    }
}

TEST(CWThreadQueue, KeepsOrderAcrossTheWrapAndSignalsWhileNotEmpty) {
    CWThreadQueue q;
    q.Initialize();
    EXPECT_EQ(q.GetCapacity(), 30);
    EXPECT_FALSE(q.GetEvent().IsSet());
    int next = 0;
    std::vector<int> taken;
    // Put and take in uneven steps so that the indices wrap several times.
    for (int round = 0; round < 7; ++round) {
        for (int k = 0; k < 25; ++k, ++next)
            q.PutMessage(next, static_cast<uint64_t>(next + 1) * 3);
        EXPECT_TRUE(q.GetEvent().IsSet());
        for (int k = 0; k < 25; ++k) {
            CWQueueMessage m;
            ASSERT_TRUE(q.RetrieveMessage(&m));
            EXPECT_EQ(m.param, static_cast<uint64_t>(m.id + 1) * 3);
            taken.push_back(m.id);
        }
        // Taking the last message clears the event.
        EXPECT_FALSE(q.GetEvent().IsSet());
    }
    for (int k = 0; k < next; ++k)
        EXPECT_EQ(taken[k], k);
    try {
        q.RetrieveMessage(nullptr);
        FAIL();
    } catch (CKError* e) {
        EXPECT_STREQ(e->GetMessage(), L"Null pointer to input parameter.");
        delete e;
    }
}

TEST(CWThreadQueue, IsMessageInQueueRemovesOnlyTheOldestMatchAcrossTheWrap) {
    CWThreadQueue q;
    q.Initialize();
    // Move the read position near the end of the ring so that the queued messages straddle it.
    for (int k = 0; k < 27; ++k)
        q.PutMessage(0);
    Drain(q);
    for (int id : {1, 37, 2, 3, 37, 4, 5})
        q.PutMessage(id);
    // Removes only the first 37; the drain below still finds the second one.
    EXPECT_TRUE(q.IsMessageInQueue(37));
    EXPECT_FALSE(q.IsMessageInQueue(99));
    q.PutMessage(6);
    EXPECT_EQ(Drain(q), (std::vector<int>{1, 2, 3, 37, 4, 5, 6}));
    q.PutMessage(37);
    EXPECT_TRUE(q.IsMessageInQueue(37));
    EXPECT_FALSE(q.GetEvent().IsSet());
    // Removing the only message emptied the queue and cleared the event, so nothing is left to
    // find.
    EXPECT_FALSE(q.IsMessageInQueue(37));
}

TEST(CWThreadQueue, HasMessageFindsAQueuedIdAcrossTheWrapAndLeavesTheQueueAsItWas) {
    CWThreadQueue q;
    q.Initialize();
    for (int k = 0; k < 27; ++k)
        q.PutMessage(0);
    Drain(q);
    for (int id : {1, 2, 3, 35, 4})
        q.PutMessage(id);
    // The last message lies past the end of the ring: the look must follow the wrap.
    EXPECT_TRUE(q.HasMessage(35));
    EXPECT_TRUE(q.HasMessage(4));
    EXPECT_FALSE(q.HasMessage(0));
    // HasMessage removes nothing, so the event stays set and the drain returns all five messages.
    EXPECT_TRUE(q.GetEvent().IsSet());
    EXPECT_EQ(Drain(q), (std::vector<int>{1, 2, 3, 35, 4}));
    EXPECT_FALSE(q.HasMessage(35));
}

TEST(CWThreadQueue, TheThirtyFirstPutWaitsUntilTheOwnerTakesOne) {
    CWThreadQueue q;
    q.Initialize();
    // Only the test thread is the owner, so puts from the sender thread wait while the queue is
    // full.
    q.SetOwnerThread(std::this_thread::get_id());
    for (int k = 0; k < 30; ++k)
        q.PutMessage(k);
    std::atomic<bool> done{false};
    std::thread sender([&] {
        q.PutMessage(30);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load());
    CWQueueMessage m;
    ASSERT_TRUE(q.RetrieveMessage(&m));
    test::JoinWithin(sender, "the sender thread, its put taken once a slot came free");
    EXPECT_TRUE(done.load());
    // One message taken and the waiting one added leave the count at 30.
    EXPECT_EQ(q.GetCount(), 30);
}

TEST(CWThreadQueue, OwnerNeverWaitsOnItsOwnFullQueue) {
    CWThreadQueue q;
    q.Initialize();
    q.SetOwnerThread(std::this_thread::get_id());
    // Puts from a thread that is not the owner fill the 30 ordinary slots.
    std::thread filler([&] {
        for (int k = 0; k < 30; ++k)
            q.PutMessage(1);
    });
    test::JoinWithin(filler, "the filler thread's thirty puts");
    // The owner's put into a full queue takes the one kept slot instead of waiting, which would
    // deadlock it.
    EXPECT_TRUE(q.PutMessage(37));  // the slot kept for the owner
    try {
        q.PutMessage(37);
        FAIL() << "a second self-post into a full queue must fail, not wait";
    } catch (CKError* e) {
        EXPECT_STREQ(e->GetMessage(), L"Thread queue is full.");
        delete e;
    }
    std::vector<int> ids = Drain(q);
    // 31 messages are queued: 30 ordinary slots plus the owner's slot.
    ASSERT_EQ(ids.size(), 31u);
    EXPECT_EQ(ids.back(), 37);
}

TEST(CWThreadQueue, DeadQueueRefusesAndHandsBackWhatWasQueued) {
    CWThreadQueue q;
    q.Initialize();
    q.PutMessage(2, 11);
    q.PutMessage(4, 12);
    // Returns the queued messages in order; every later put throws.
    auto left = q.MarkDead();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].param, 11u);
    EXPECT_EQ(left[1].param, 12u);
    try {
        q.PutMessage(5);
        FAIL();
    } catch (CKError* e) {
        EXPECT_STREQ(e->GetMessage(), L"Thread is not running.");
        delete e;
    }
}
