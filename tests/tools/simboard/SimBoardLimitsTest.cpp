// Clients that hold places without using them, or send without end, lock no one out and do not grow the
// board.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/simboard/SimBoardTestSupport.h"

namespace simboard {
namespace {

using testing::QuietConfig;
using testing::RawClient;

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
    SimBoard board(config);
    ASSERT_TRUE(board.Start());

    // A transmitter whose cyclic buffer repeats with nothing on its connection, and a client stalled in the
    // middle of an attribute write.
    RawClient transmitter(board.Port());
    ASSERT_EQ(transmitter.Ask("OPEN iio:device2 4 00000003 CYCLIC"), "0");
    ASSERT_EQ(transmitter.Ask("WRITEBUF iio:device2 16"), "0");
    transmitter.Send(std::string(16, '\x10'));
    ASSERT_EQ(transmitter.ReadLine(), "16");
    RawClient stalled(board.Port());
    ASSERT_EQ(stalled.Ask("VERSION"), kVersion);
    stalled.Send("WRITE iio:device0 ensm_mode 100\r\nfdd");

    // Every place taken, none idle for the time-out yet: the newcomer is refused, and the console says why.
    RawClient early(board.Port());
    EXPECT_EQ(early.Ask("VERSION"), "<closed>");
    const std::vector<std::string> refusal = console.Messages();
    ASSERT_EQ(refusal.size(), 1u);
    EXPECT_EQ(refusal[0], "refused a client: all 2 connections are in use and none has been idle for 1 s.");

    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    RawClient late(board.Port());
    EXPECT_EQ(late.Ask("VERSION"), kVersion);
    EXPECT_EQ(stalled.ReadLine(), "<closed>") << "the stalled client was idle longest";
    EXPECT_TRUE(board.IsTransmitting()) << "a cyclic transmission is never idle";
    EXPECT_EQ(transmitter.Ask("VERSION"), kVersion);
    ASSERT_EQ(console.Messages().size(), 2u);
    EXPECT_EQ(console.Messages()[1].rfind("closed connection 2, idle for 1.", 0), 0u)
        << console.Messages()[1];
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
