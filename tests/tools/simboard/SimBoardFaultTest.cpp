// Faults on demand, as the real IIO client meets them: every one ends in a client error, never a hang.
#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>

#include "tests/tools/simboard/SimBoardTestSupport.h"

namespace simboard {
namespace {

using testing::Connect;
using testing::Context;
using testing::QuietConfig;

class SimBoardFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_board.Start()) << m_board.LastError();
        m_context = Connect(m_board);
        ASSERT_NE(m_context, nullptr);
        // Short waits, so that a board that stops answering is noticed quickly.
        ASSERT_EQ(iio_context_set_timeout(m_context.get(), 400), 0);
        m_phy = iio_context_find_device(m_context.get(), "ad9361-phy");
        m_rx = iio_context_find_device(m_context.get(), "cf-ad9361-lpc");
        ASSERT_NE(m_rx, nullptr);
        iio_channel_enable(iio_device_get_channel(m_rx, 0));
        iio_channel_enable(iio_device_get_channel(m_rx, 1));
    }

    SimBoard m_board{QuietConfig()};
    Context m_context;
    iio_device* m_phy = nullptr;
    iio_device* m_rx = nullptr;
};

TEST_F(SimBoardFaultTest, AConnectionDroppedInTheMiddleOfABufferReadIsAClientError) {
    // The network client writes to its sockets without suppressing SIGPIPE: once the board has dropped the
    // connection, the CLOSE of the buffer would end a process that has not set the signal aside.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous = {};
    ASSERT_EQ(sigaction(SIGPIPE, &ignore, &previous), 0);
    iio_buffer* buffer = iio_device_create_buffer(m_rx, 4096, false);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(iio_buffer_refill(buffer), 4096 * 4);
    m_board.DropBufferReads(1);
    EXPECT_LT(iio_buffer_refill(buffer), 0);
    iio_buffer_destroy(buffer);

    // The next buffer is served again.
    buffer = iio_device_create_buffer(m_rx, 4096, false);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(iio_buffer_refill(buffer), 4096 * 4);
    iio_buffer_destroy(buffer);
    sigaction(SIGPIPE, &previous, nullptr);
}

TEST_F(SimBoardFaultTest, ABoardThatStopsAnsweringTimesTheClientOut) {
    m_board.SetSilent(true);
    char value[64] = {};
    EXPECT_LT(iio_device_attr_read(m_phy, "ensm_mode", value, sizeof(value)), 0);
    // The board still records what it is sent.
    EXPECT_EQ(m_board.CommandLines().back(), "READ iio:device0 ensm_mode");

    m_board.SetSilent(false);
    Context fresh = Connect(m_board);
    ASSERT_NE(fresh, nullptr);
    iio_device* phy = iio_context_find_device(fresh.get(), "ad9361-phy");
    EXPECT_EQ(iio_device_attr_read(phy, "ensm_mode", value, sizeof(value)), 4);
}

TEST_F(SimBoardFaultTest, ChosenCommandsAreAnsweredWithTheChosenError) {
    m_board.FailCommand("OPEN", -EIO, 1);
    errno = 0;
    EXPECT_EQ(iio_device_create_buffer(m_rx, 256, false), nullptr);
    EXPECT_EQ(errno, EIO);
    iio_buffer* buffer = iio_device_create_buffer(m_rx, 256, false);
    EXPECT_NE(buffer, nullptr) << "the failure was asked for once";
    iio_buffer_destroy(buffer);

    m_board.FailCommand("write iio:device0 ensm_mode", -EBUSY);
    EXPECT_EQ(iio_device_attr_write(m_phy, "ensm_mode", "alert"), -EBUSY);
    EXPECT_EQ(iio_device_attr_write(m_phy, "ensm_mode", "alert"), -EBUSY);
    EXPECT_EQ(m_board.AttributeValue("ad9361-phy", "", false, "ensm_mode"), "fdd");
    m_board.ClearFaults();
    EXPECT_EQ(iio_device_attr_write(m_phy, "ensm_mode", "alert"), 6);

    m_board.FailCommand("PRINT", -ENOMEM);
    errno = 0;
    EXPECT_EQ(Connect(m_board), nullptr);
    EXPECT_EQ(errno, ENOMEM);
}

TEST_F(SimBoardFaultTest, NoBoardNoContext) {
    const std::string uri = m_board.Uri();
    m_board.Stop();
    EXPECT_EQ(iio_create_context_from_uri(uri.c_str()), nullptr);
    EXPECT_EQ(m_board.ConnectionCount(), 0);
}

}  // namespace
}  // namespace simboard
