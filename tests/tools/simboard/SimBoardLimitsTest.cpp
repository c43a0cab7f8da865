// Clients that hold places without using them, or send without end, lock no one out and do not grow the
// board.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tests/tools/simboard/SimBoardTestSupport.h"
#include "tools/simboard/SocketStream.h"

namespace simboard {
namespace {

using testing::QuietConfig;
using testing::RawClient;
using testing::TestClock;

constexpr const char* kVersion = "0.24.sim0001";

class Console {
public:
    std::function<void(const std::string&)> Sink() {
        return [this](const std::string& message) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_messages.push_back(message);
        };
    }
    std::vector<std::string> Messages() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_messages;
};

TEST(SimBoardLimitsTest, AnIdleClientGivesItsPlaceToANewOneAfterTheTimeOut) {
    Console console;
    SimBoardConfig config = QuietConfig();
    config.maxConnections = 2;
    config.idleTimeoutS = 1.0;
    config.console = console.Sink();
    TestClock clock;
    config.clock = clock.Function();
    SimBoard board(config);
    ASSERT_TRUE(board.Start());

    // A transmitter whose cyclic buffer repeats with nothing on its connection, and a client stalled in the
    // middle of an attribute write, half a second later: a write whose value stops short is no whole
    // command, so its last is the VERSION answered before.
    RawClient transmitter(board.Port());
    ASSERT_EQ(transmitter.Ask("OPEN iio:device2 4 00000003 CYCLIC"), "0");
    ASSERT_EQ(transmitter.Ask("WRITEBUF iio:device2 16"), "0");
    transmitter.Send(std::string(16, '\x10'));
    ASSERT_EQ(transmitter.ReadLine(), "16");
    RawClient stalled(board.Port());
    ASSERT_EQ(stalled.Ask("VERSION"), kVersion);
    clock.Advance(0.5);
    stalled.Send("WRITE iio:device0 ensm_mode 100\r\nfdd");

    // Every place taken, none idle for the time-out yet: the newcomer is refused, and the console says why.
    RawClient early(board.Port());
    EXPECT_EQ(early.Ask("VERSION"), "<closed>");
    const std::vector<std::string> refusal = console.Messages();
    ASSERT_EQ(refusal.size(), 1u);
    EXPECT_EQ(refusal[0], "refused a client: all 2 connections are in use and none has been idle for 1 s.");

    clock.Advance(0.6);
    RawClient late(board.Port());
    EXPECT_EQ(late.Ask("VERSION"), kVersion);
    EXPECT_EQ(stalled.ReadLine(), "<closed>") << "the stalled client was idle longest";
    EXPECT_TRUE(board.IsTransmitting()) << "a cyclic transmission is never idle";
    EXPECT_EQ(transmitter.Ask("VERSION"), kVersion);
    ASSERT_EQ(console.Messages().size(), 2u);
    EXPECT_EQ(console.Messages()[1], "closed connection 2, idle for 1.1 s, to make room for a new client.");
}

// The idle time of a connection restarts only when the board marks a whole command: bytes read or sent do
// not restart it.
TEST(SimBoardLimitsTest, BytesWithoutAWholeCommandDoNotRestartTheIdleTime) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    int stopPipe[2];
    ASSERT_EQ(::pipe(stopPipe), 0);
    TestClock clock;
    const auto now = clock.Function();
    {
        SocketStream stream(pair[0], stopPipe[0], now);
        clock.Advance(50.0);
        ASSERT_EQ(::send(pair[1], "VERS", 4, 0), 4);
        char bytes[4];
        ASSERT_TRUE(stream.ReadExact(bytes, 4));
        clock.Advance(5.0);
        ASSERT_TRUE(stream.Send("x"));
        clock.Advance(6.0);
        EXPECT_EQ(stream.IdleFor(now()), std::chrono::seconds(61));
        stream.MarkActive();
        EXPECT_EQ(stream.IdleFor(now()), std::chrono::seconds(0));
        clock.Advance(2.0);
        EXPECT_EQ(stream.IdleFor(now()), std::chrono::seconds(2));
        stream.SetStreaming(true);
        EXPECT_EQ(stream.IdleFor(now()), std::chrono::seconds(0)) << "a cyclic transmission is never idle";
    }
    ::close(pair[1]);
    ::close(stopPipe[0]);
    ::close(stopPipe[1]);
}

// Sixteen clients that each send a byte every 10 s and never end a line hold no place past the time-out,
// while a client that sends whole commands keeps its own. The board's clock is the test's: no time-out is
// waited for.
TEST(SimBoardLimitsTest, ClientsThatSendBytesButNoWholeCommandBecomeIdle) {
    Console console;
    SimBoardConfig config = QuietConfig();
    TestClock clock;
    config.clock = clock.Function();
    config.console = console.Sink();
    SimBoard board(config);
    ASSERT_TRUE(board.Start());
    ASSERT_EQ(config.maxConnections, 16);
    ASSERT_EQ(config.idleTimeoutS, 60.0);

    std::vector<std::unique_ptr<RawClient>> clients;
    for (int n = 1; n <= 16; ++n) {
        clients.push_back(std::make_unique<RawClient>(board.Port()));
        ASSERT_EQ(clients.back()->Ask("VERSION"), kVersion) << n;
    }
    RawClient& working = *clients[0];
    const std::string trickle = "VERSION";
    for (int round = 0; round < 6; ++round) {
        clock.Advance(10.0);
        EXPECT_EQ(working.Ask("VERSION"), kVersion) << round;
        for (std::size_t n = 1; n < clients.size(); ++n)
            ASSERT_TRUE(clients[n]->Send(trickle.substr(round, 1)));
        if (round == 4) {
            // 50 s after their last whole command: not idle for the time-out yet.
            RawClient early(board.Port());
            EXPECT_EQ(early.Ask("VERSION"), "<closed>");
        }
    }
    clock.Advance(1.0);
    RawClient late(board.Port());
    EXPECT_EQ(late.Ask("VERSION"), kVersion);
    EXPECT_EQ(clients[1]->ReadLine(), "<closed>") << "the first of the idle clients gives its place";
    EXPECT_EQ(working.Ask("VERSION"), kVersion);
    const std::vector<std::string> messages = console.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0],
              "refused a client: all 16 connections are in use and none has been idle for 60 s.");
    EXPECT_EQ(messages[1], "closed connection 2, idle for 61 s, to make room for a new client.");
}

TEST(SimBoardLimitsTest, TheLogKeepsTheNewestRecordsWithinItsSize) {
    SimBoardConfig config = QuietConfig();
    config.commandLogBytes = 256 * 1024;
    SimBoard board(config);
    ASSERT_TRUE(board.Start());
    RawClient client(board.Port());
    // Refused writes of 8 KB, each logged with the first 4 KB of its value.
    const int writes = 500;
    for (int n = 0; n < writes; ++n) {
        client.Send("WRITE iio:device0 no_such_attribute_" + std::to_string(n) + " 8192\r\n" +
                    std::string(8192, 'x'));
        ASSERT_EQ(client.ReadLine(), "-2");
    }
    const std::vector<CommandRecord> records = board.Commands();
    std::size_t bytes = 0;
    for (const CommandRecord& r : records) {
        bytes += CommandLog::Cost(r);
        EXPECT_EQ(r.payload.size(), CommandLog::kMaxLoggedPayload);
    }
    EXPECT_LE(bytes, config.commandLogBytes);
    EXPECT_GT(bytes, config.commandLogBytes - 2 * (CommandLog::kMaxLoggedPayload + 200));
    ASSERT_FALSE(records.empty());
    // The newest, in order, up to the last one sent.
    for (std::size_t i = 0; i < records.size(); ++i) {
        const int n = writes - static_cast<int>(records.size() - i);
        EXPECT_EQ(records[i].line, "WRITE iio:device0 no_such_attribute_" + std::to_string(n) + " 8192");
    }
}

}  // namespace
}  // namespace simboard
