#include "platform/UiThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "platform/Text.h"
#include "platform/Window.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/WaitSupport.h"

namespace {

// A thread that owns one window and counts what reaches it and its idle passes.
class Owner : public plat::UiThread {
public:
    class Counter : public plat::Window {
    public:
        void Create() { Attach(); }
        plat::LRESULT WindowProc(const plat::Msg& msg) override {
            if (msg.message == plat::WM_SIZE)
                lastSize = msg.lParam;
            ++count;
            return 0;
        }
        std::atomic<int> count{0};
        std::atomic<int64_t> lastSize{0};
    };
    Counter window;
    std::atomic<plat::HWND> hwnd{0};
    plat::Event ready;

protected:
    bool InitInstance() override {
        window.Create();
        hwnd = window.GetHwnd();
        ready.Set();
        return true;
    }
};

}  // namespace

TEST(MessageQueue, MergesConsecutiveMovesAndSizesOfOneWindow) {
    plat::MessageQueue q;
    q.Post({1, plat::WM_SIZE, 0, 10, {}});
    q.Post({1, plat::WM_SIZE, 0, 20, {}});
    q.Post({2, plat::WM_SIZE, 0, 30, {}});
    q.Post({2, plat::WM_COMMAND, 5, 0, {}});
    q.Post({2, plat::WM_COMMAND, 6, 0, {}});
    q.Post({2, plat::WM_MOUSEMOVE, 0, 1, {}});
    q.Post({2, plat::WM_MOUSEMOVE, 0, 2, {}});
    std::vector<int64_t> seen;
    plat::Msg m;
    while (q.Take(m))
        seen.push_back(m.message == plat::WM_COMMAND ? -static_cast<int64_t>(m.wParam) : m.lParam);
    EXPECT_EQ(seen, (std::vector<int64_t>{20, 30, -5, -6, 2}));
    q.Close();
    EXPECT_FALSE(q.Post({1, plat::WM_SIZE, 0, 1, {}}));
}

TEST(UiThread, DeliversWindowMessagesAndEndsOnQuit) {
    Owner owner;
    ASSERT_TRUE(owner.CreateThread());
    ASSERT_TRUE(test::WaitForEvent(owner.ready, "the owner thread's window"));
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(plat::PostMessage(owner.hwnd, plat::WM_USER + 1, i));
    test::QuitAndJoin(owner, "the owner thread after its quit");
    EXPECT_EQ(owner.window.count, 100);
    EXPECT_TRUE(owner.HasEnded());
    // The ended thread's windows no longer take messages.
    EXPECT_FALSE(plat::PostMessage(owner.hwnd, plat::WM_USER + 1));
    owner.PostQuitMessage();  // harmless after the end
}

TEST(ModalLoop, DispatchesUntilDoneAndNests) {
    Owner::Counter window;
    window.Create();
    auto queue = plat::MessageQueue::ForCurrentThread();
    plat::PostMessage(window.GetHwnd(), plat::WM_USER + 1);
    plat::PostMessage(window.GetHwnd(), plat::WM_USER + 2);
    // The reply to an inner request arrives while the outer one waits; each wait ends on its own reply.
    plat::Msg outerReply{0, plat::kWmModalReply, 1001, plat::IDCANCEL, {}};
    plat::Msg innerReply{0, plat::kWmModalReply, 1002, plat::IDOK, {}};
    queue->Post(innerReply);
    queue->Post(outerReply);
    EXPECT_EQ(plat::WaitForModalReply(1001), plat::IDCANCEL);
    EXPECT_EQ(window.count, 2);
    EXPECT_EQ(plat::WaitForModalReply(1002), plat::IDOK);  // kept until asked for
}

TEST(Text, Utf8RoundTripAndMalformedInput) {
    std::wstring wide = L"Ambrel \u00e9\u4e2d\U0001F4E1";
    EXPECT_EQ(plat::ToWide(plat::ToUtf8(wide)), wide);
    EXPECT_EQ(plat::ToUtf8(L"\u00e9"), "\xC3\xA9");
    EXPECT_EQ(plat::ToWide(std::string("a\xFF"
                                       "b")),
              L"a\uFFFDb");
    EXPECT_EQ(plat::ToWide(std::string("\xC0\xAF")), L"\uFFFD");  // overlong
    EXPECT_EQ(plat::ToWide(static_cast<const char*>(nullptr)), L"");
}

TEST(MessageQueue, AMergedSizeKeepsTheChangeFlagOfTheOneItReplaces) {
    plat::MessageQueue q;
    q.Post({1, plat::WM_SIZE, plat::kSizeRestored | plat::kSizeChanged, 10, {}});
    q.Post({1, plat::WM_SIZE, plat::kSizeMaximized, 10, {}});
    q.Post({1, plat::WM_COMMAND, 5, 0, {}});
    q.Post({1, plat::WM_SIZE, plat::kSizeRestored, 20, {}});
    plat::Msg m;
    ASSERT_TRUE(q.Take(m));
    EXPECT_EQ(m.wParam, plat::kSizeMaximized | plat::kSizeChanged);
    ASSERT_TRUE(q.Take(m));
    ASSERT_TRUE(q.Take(m));
    EXPECT_EQ(m.wParam, plat::kSizeRestored);  // not merged across the command
}

TEST(MessageQueue, AWakeEndsOneWaitAndAnEventCanWakeTheQueue) {
    auto q = std::make_shared<plat::MessageQueue>();
    plat::Event event;
    event.SetWaker([q] { q->Wake(); });
    event.Set();  // before anyone waits: kept
    EXPECT_TRUE(q->WaitForWork());
    plat::Msg m;
    EXPECT_FALSE(q->Take(m));  // woken, with no message
    q->Post({1, plat::WM_USER, 0, 0, {}});
    EXPECT_TRUE(q->WaitForWork());
    EXPECT_TRUE(q->Take(m));
    q->Close();
    EXPECT_FALSE(q->WaitForWork());
}

namespace {

// An idle handler that asks to sleep, counting its passes; the thread's processor clock is taken as it
// starts.
class Sleeper : public plat::UiThread {
public:
    std::atomic<int> idlePasses{0};
    test::ThreadCpuClock clock;
    plat::Event started;

protected:
    bool InitInstance() override {
        clock = test::ThreadCpuClock::OfCallingThread();
        started.Set();
        return true;
    }
    bool OnIdle(long) override {
        ++idlePasses;
        return false;
    }
};

}  // namespace

TEST(UiThread, AnIdleLoopSleepsUntilAWindowMessageOrAWake) {
    Sleeper sleeper;
    ASSERT_TRUE(sleeper.CreateThread());
    // Each wake gives one more idle pass.
    for (int wakes = 1; wakes <= 3; ++wakes) {
        int before = sleeper.idlePasses;
        sleeper.GetMessageQueue()->Wake();
        EXPECT_TRUE(test::WaitUntil([&] { return sleeper.idlePasses > before; }));
    }
    test::QuitAndJoin(sleeper, "the sleeping thread after its quit");
}

TEST(UiThread, AnIdleLoopUsesNoProcessorTimeWhileNothingHappens) {
    Sleeper sleeper;
    ASSERT_TRUE(sleeper.CreateThread());
    ASSERT_TRUE(test::WaitForEvent(sleeper.started, "the sleeping thread's start"));
    // Past its first idle pass and one woken pass, so that a wake that is kept for ever would show too.
    ASSERT_TRUE(test::WaitUntil([&] { return sleeper.idlePasses >= 1; }));
    sleeper.GetMessageQueue()->Wake();
    ASSERT_TRUE(test::WaitUntil([&] { return sleeper.idlePasses >= 2; }));

    // Over half a second with nothing to do, a loop that spins uses nearly all of it (still a large share
    // on a loaded machine, since the clock counts only the thread's own running); one that sleeps uses
    // microseconds. The bound lies far from both.
    constexpr auto kInterval = std::chrono::milliseconds(500);
    constexpr auto kBound = std::chrono::milliseconds(50);
    const int passes = sleeper.idlePasses;
    const auto before = sleeper.clock.Used();
    // Watched for the whole interval; a spinning loop ends the watch early.
    test::WaitUntil([&] { return sleeper.clock.Used() - before >= kBound; },
                    static_cast<int>(kInterval.count()));
    const auto used = sleeper.clock.Used() - before;
    EXPECT_LT(used, kBound) << "the idle thread used "
                            << std::chrono::duration_cast<std::chrono::microseconds>(used).count() << " us";
    // With no message and no wake the handler is not asked again.
    EXPECT_EQ(sleeper.idlePasses, passes);

    test::QuitAndJoin(sleeper, "the sleeping thread after its quit");
}
