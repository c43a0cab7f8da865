// The bounded waits of the tests: a wait that runs out fails its test naming what it waited for, and a
// call that cannot be given up ends the process with that name long before the test runner's limit.
#include "tests/support/WaitSupport.h"

#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/Sync.h"
#include "platform/UiThread.h"
#include "tests/core/ChildProcessSupport.h"

extern char** environ;

namespace {

// Death tests run in a process of their own that starts afresh: the watchdog thread of the parent plays
// no part in them. A child that blocks has an alarm of its own, so that a watchdog that fails fails these
// tests instead of hanging them.
constexpr unsigned kChildBoundSeconds = test::kHangMilliseconds / 1000;

struct WaitSupport : ::testing::Test {
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(WaitSupport, ANamedWaitThatRunsOutFailsNamingWhatItWaitedFor) {
    EXPECT_NONFATAL_FAILURE(test::WaitUntil(
                                "the sky to fall", [] { return false; }, 50),
                            "Waited 0.05 s for the sky to fall");
    static plat::Event never;
    EXPECT_NONFATAL_FAILURE(test::WaitForEvent(never, "the event nobody sets", 30),
                            "Waited 0.03 s for the event nobody sets");
}

TEST_F(WaitSupport, ANamedWaitThatIsMetFailsNothing) {
    int looks = 0;
    EXPECT_TRUE(test::WaitUntil("the third look", [&] { return ++looks == 3; }));
    plat::Event set(true);
    EXPECT_TRUE(test::WaitForEvent(set, "the event set before"));
}

// A call that blocks for ever inside a deadline: the process ends with a failure status, naming the test,
// what the call waited for and the deadlines it ran inside.
TEST_F(WaitSupport, ADeadlineEndsABlockedProcessNamingTheWait) {
    EXPECT_EXIT(
        {
            ::alarm(kChildBoundSeconds);
            test::Deadline outer("the outer step", 60000);
            plat::Event never;
            test::WithinDeadline(
                "the event nobody sets", [&] { never.Wait(); }, 200);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE),
        "Failure in WaitSupport.ADeadlineEndsABlockedProcessNamingTheWait: waited 0.2 s for the event "
        "nobody sets, which did not come.*\n.*inside: the outer step");
}

// A deadline cleared in time is watched no more, however long its call took: when a later wait runs out,
// the process names that wait and the deadline still armed around it, and nothing of the cleared one.
TEST_F(WaitSupport, ADeadlineLeftInTimeEndsNothing) {
    EXPECT_EXIT(
        {
            ::alarm(kChildBoundSeconds);
            test::Deadline outer("the outer step", test::kHangMilliseconds);
            { test::Deadline deadline("a call that returns", test::kHangMilliseconds); }
            plat::Event never;
            test::WithinDeadline(
                "the event nobody sets", [&] { never.Wait(); }, 200);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE),
        "waited 0.2 s for the event nobody sets, which did not come; ending the process, since a thread that "
        "hangs cannot be recovered from\\.\n    inside: the outer step \\(within [0-9]+ s\\)\n$");
}

// A thread that does not end is neither joined for ever nor destroyed while it runs.
TEST_F(WaitSupport, AJoinOfAThreadThatDoesNotEndEndsTheProcessNamingIt) {
    struct Stuck : plat::UiThread {
        plat::Event never;
        bool InitInstance() override {
            never.Wait();
            return false;
        }
    };
    EXPECT_EXIT(
        {
            ::alarm(kChildBoundSeconds);
            auto* stuck = new Stuck;  // never deleted: its destructor would wait for it
            stuck->CreateThread();
            test::QuitAndJoin(*stuck, "the stuck thread", 200);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE),
        "waited 0.2 s for the end of the stuck thread, which did not come");
    EXPECT_EXIT(
        {
            ::alarm(kChildBoundSeconds);
            plat::Event never;
            auto* stuck = new std::thread([&] { never.Wait(); });
            test::JoinWithin(*stuck, "the stuck standard thread", 200);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "waited 0.2 s for the end of the stuck standard thread");
}

// Runs only as the child of the test below.
TEST(WaitSupportChild, DISABLED_HangsWithoutADeadlineOfItsOwn) {
    plat::Event never;
    never.Wait();
}

// A wait that escaped every bound of its own still ends within the whole test's deadline, naming the test.
TEST_F(WaitSupport, AHungTestEndsAtTheWholeTestsDeadline) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=WaitSupportChild.DISABLED_HangsWithoutADeadlineOfItsOwn";
    const std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()),
                    const_cast<char*>(disabled.c_str()), nullptr};
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("VEXO_TEST_DEADLINE_SECONDS=", 0) != 0)
            envp.push_back(*e);
    std::string deadline = "VEXO_TEST_DEADLINE_SECONDS=1";
    envp.push_back(deadline.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ASSERT_EQ(spawned, 0);
    // The child's error output until it closes, within a bound of this test's own.
    std::string errors;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(test::kHangMilliseconds);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{out[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0)
            break;
        char block[4096];
        const ssize_t n = ::read(out[0], block, sizeof block);
        if (n <= 0)
            break;
        errors.append(block, static_cast<size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    if (!test::WaitUntil("the child's end", [&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(WIFEXITED(status)) << errors;
    EXPECT_EQ(WEXITSTATUS(status), EXIT_FAILURE) << errors;
    EXPECT_NE(
        errors.find("Failure in WaitSupportChild.DISABLED_HangsWithoutADeadlineOfItsOwn: waited 1 s for "
                    "the test to end"),
        std::string::npos)
        << errors;
}

// The child of a fork runs only the forking thread, with the watchdog's state as the fork found it: a child
// forked while deadlines come and go in another thread arms and clears deadlines of its own. The other
// thread takes the watchdog's lock at the pace of a loop; its names are short, so that it allocates only
// under that lock.
TEST_F(WaitSupport, AChildForkedWhileDeadlinesComeAndGoTakesDeadlinesOfItsOwn) {
    std::atomic<bool> stop{false};
    std::atomic<long> rounds{0};
    std::thread other([&] {
        while (!stop) {
            test::Deadline busy("busy");
            rounds++;
        }
    });
    ASSERT_TRUE(test::WaitUntil("the other thread's first deadlines", [&] { return rounds > 100; }));
    for (int fork = 0; fork < 100; ++fork) {
        const std::string answer = test::RunInChild(
            [] {
                test::Deadline first("child");
                test::WithinDeadline("child", [] {});
                return std::string();
            },
            test::kWaitMilliseconds);
        if (!answer.empty()) {
            ADD_FAILURE() << "child " << fork << ": " << answer;
            break;
        }
    }
    stop = true;
    other.join();
}

}  // namespace
