// The text protocol spoken directly: what the IIO client never sends, malformed commands, the record forms,
// and the bounds on what a client may ask.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "tests/support/WaitSupport.h"
#include "tests/tools/simboard/SimBoardTestSupport.h"

namespace simboard {
namespace {

using testing::QuietConfig;
using testing::RawClient;

class SimBoardProtocolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_board.Start()) << m_board.LastError(); }

    SimBoard m_board{QuietConfig()};
};

// Every case goes over one connection in order, so each reply shows both that line's error and
// that the session outlived the lines before it. Replies are negated Linux errno values: -22
// EINVAL, -19 ENODEV, -2 ENOENT, -6 ENXIO, -9 EBADF. An OPEN is refused for a mask of seven digits
// or with a non-hex digit, for a count of 0, below 0, or one past 4194304, for a mask of no
// channels or with a bit outside 0000000f, and for CYCLIC on the receive device.
TEST_F(SimBoardProtocolTest, EveryMalformedOrRefusedCommandGetsItsErrorAndTheSessionGoesOn) {
    // FMCOMMS3: iio:device0 ad9361-phy, iio:device1 carrier-adc, iio:device2 transmit, iio:device3 receive.
    const struct {
        const char* command;
        const char* reply;
    } cases[] = {
        {"BOGUS", "-22"},
        {"ZPRINT", "-22"},
        {"BINARY", "-22"},
        {"READ", "-22"},
        {"READ iio:device9 ensm_mode", "-19"},
        {"READ iio:device0 no_such_attribute", "-2"},
        {"READ iio:device0 INPUT voltage9 hardwaregain", "-6"},
        {"READ iio:device0 OUTPUT temp0 input", "-6"},
        {"READ iio:device0 INPUT", "-22"},
        {"READ iio:device0 ensm_mode extra", "-22"},
        {"READ iio:device0 DEBUG no_such_attribute", "-2"},
        {"OPEN iio:device3 4096 0000000", "-22"},
        {"OPEN iio:device3 4096 0000000g", "-22"},
        {"OPEN iio:device3 0 0000000f", "-22"},
        {"OPEN iio:device3 99999999999 0000000f", "-22"},
        {"OPEN iio:device3 4194305 0000000f", "-22"},
        {"OPEN iio:device3 -5 0000000f", "-22"},
        {"OPEN iio:device3 4096 00000010", "-22"},
        {"OPEN iio:device3 4096 00000000", "-22"},
        {"OPEN iio:device3 4096 0000000f CYCLIC", "-22"},
        {"OPEN iio:device3 4096 0000000f SOMETIMES", "-22"},
        {"OPEN iio:device0 16 00000001", "-22"},
        {"OPEN iio:device9 16 00000001", "-19"},
        {"READBUF iio:device3 64", "-9"},
        {"READBUF iio:device3 lots", "-22"},
        {"READBUF iio:device3 99999999999", "-22"},
        {"WRITEBUF iio:device2 64", "-9"},
        {"CLOSE iio:device3", "-6"},
        {"TIMEOUT soon", "-22"},
        {"TIMEOUT 2500", "0"},
        {"SET iio:device3 BUFFERS_COUNT 0", "-22"},
        {"SET iio:device3 BUFFERS_COUNT 4", "0"},
        {"SET iio:device3 WATERMARK 4", "-22"},
        {"GETTRIG iio:device0", "-2"},
        {"GETTRIG iio:device9", "-19"},
        {"SETTRIG iio:device3 iio:device0", "-2"},
        {"version", "0.24.sim0001"},
        {"  read   iio:device0   ensm_mode  ", "4"},  // blanks and case do not matter
    };
    RawClient client(m_board.Port());
    ASSERT_TRUE(client.Connected());
    // SCOPED_TRACE tags any failure with the command that caused it, since all cases share one
    // loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(client.Ask(c.command), c.reply);
    }
    // The last case answered with the length 4; its value "fdd" with its NUL and a newline follow,
    // and they are read here so nothing is left unread.
    EXPECT_EQ(client.ReadBytes(5), std::string("fdd\0\n", 5));
    // One record per case: malformed and refused lines are logged as well as accepted ones.
    EXPECT_EQ(m_board.CommandLines().size(), std::size(cases));
}

TEST_F(SimBoardProtocolTest, EmptyLinesAreIgnoredAndEveryLineEndIsTaken) {
    RawClient client(m_board.Port());
    // Blank lines, a line of spaces, bare LF and CRLF arrive in one send; only the two VERSION
    // lines count as commands.
    client.Send("\r\n\n  \r\nVERSION\nVERSION\r\n");
    EXPECT_EQ(client.ReadLine(), "0.24.sim0001");
    EXPECT_EQ(client.ReadLine(), "0.24.sim0001");
    EXPECT_EQ(m_board.CommandLines(), (std::vector<std::string>{"VERSION", "VERSION"}));
}

TEST_F(SimBoardProtocolTest, PrintGivesTheDescriptionWithItsLength) {
    RawClient client(m_board.Port());
    // PRINT answers with the decimal length of the XML, then sends the XML and one newline, hence
    // size + 1 bytes below.
    const std::string length = client.Ask("PRINT");
    const std::size_t size = std::stoul(length);
    const std::string xml = client.ReadBytes(size + 1);
    ASSERT_EQ(xml.size(), size + 1);
    EXPECT_EQ(xml.substr(0, 5), "<?xml");
    // substr(size - 10) takes the last 11 bytes: the 10 of "</context>" and the newline at index
    // size.
    EXPECT_EQ(xml.substr(size - 10), "</context>\n");
    // The sample format is XML-escaped, so its ">>" appears as "&gt;&gt;".
    EXPECT_NE(xml.find("format=\"le:S12/16&gt;&gt;0\""), std::string::npos);
}

TEST_F(SimBoardProtocolTest, ReadAllAndWriteAllUseBigEndianRecords) {
    RawClient client(m_board.Port());
    // A READ naming a channel but no attribute returns all its attributes as records: a 4-byte
    // big-endian length, the value with its NUL, zero-padded to a multiple of 4.
    const std::size_t size = std::stoul(client.Ask("READ iio:device0 OUTPUT altvoltage0"));
    const std::string all = client.ReadBytes(size + 1);
    ASSERT_EQ(all.size(), size + 1);
    // external, fastlock_recall, fastlock_store, frequency, frequency_available, powerdown
    const char* const expected[] = {"0", "0", "0", "2400000000", "[70000000 1 6000000000]", "0"};
    std::size_t at = 0;
    for (const char* value : expected) {
        ASSERT_LE(at + 4, size);
        const auto length = static_cast<int32_t>(
            static_cast<uint8_t>(all[at]) << 24 | static_cast<uint8_t>(all[at + 1]) << 16 |
            static_cast<uint8_t>(all[at + 2]) << 8 | static_cast<uint8_t>(all[at + 3]));
        EXPECT_EQ(length, static_cast<int32_t>(std::strlen(value) + 1));
        EXPECT_EQ(all.substr(at + 4, static_cast<std::size_t>(length)),
                  std::string(value, std::strlen(value) + 1));
        // For "2400000000" the length is 11, padded to 12, so the record takes 4 + 12 = 16 bytes.
        at += 4 + (static_cast<std::size_t>(length) + 3) / 4 * 4;
    }
    // The records fill the answer exactly, with nothing after the last one.
    EXPECT_EQ(at, size);

    // Write only the frequency: the other records have length 0.
    std::string records;
    for (int i = 0; i < 6; ++i) {
        // The frequency goes with its NUL, 11 bytes padded to 12; the five empty records take 4
        // bytes each, so records is 5 * 4 + 16 = 36 bytes.
        const std::string value = i == 3 ? std::string("1000000000", 11) : std::string();
        const auto length = static_cast<uint32_t>(value.size());
        records += static_cast<char>(length >> 24);
        records += static_cast<char>(length >> 16);
        records += static_cast<char>(length >> 8);
        records += static_cast<char>(length);
        records += value;
        records.append((4 - value.size() % 4) % 4, '\0');
    }
    client.Send("WRITE iio:device0 OUTPUT altvoltage0 " + std::to_string(records.size()) + "\r\n" + records);
    // An accepted write is answered with the number of bytes it took.
    EXPECT_EQ(client.ReadLine(), std::to_string(records.size()));
    EXPECT_EQ(m_board.AttributeValue("ad9361-phy", "altvoltage0", true, "frequency"), "1000000000");
    // A record that claims more than was sent.
    client.Send("WRITE iio:device0 OUTPUT altvoltage0 8\r\n");
    // The first record claims 0x7f = 127 bytes when only 4 follow its header, so the whole write
    // is refused.
    client.Send(std::string("\0\0\0\x7f\0\0\0\0", 8));
    EXPECT_EQ(client.ReadLine(), "-22");
}

// Each payload is sent whether the command is accepted or not; if a refused write left its four
// bytes unread, "tdd\0" would be parsed as the next command and every later reply would be out of
// step.
TEST_F(SimBoardProtocolTest, AWriteIsReadWholeEvenWhenItIsRefused) {
    RawClient client(m_board.Port());
    const struct {
        const char* command;
        const char* reply;
    } cases[] = {
        {"WRITE iio:device0 no_such_attribute 4", "-2"},
        {"WRITE iio:device9 ensm_mode 4", "-19"},
        {"WRITE iio:device0 INPUT voltage7 hardwaregain 4", "-6"},
        {"WRITE iio:device0 INPUT voltage0 hardwaregain 4", "-22"},
        {"WRITE iio:device0 ensm_mode 4", "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        client.Send(std::string(c.command) + "\r\n" + std::string("tdd\0", 4));
        EXPECT_EQ(client.ReadLine(), c.reply);
    }
    // A length that is no number leaves no payload to wait for, so the reply comes at once.
    EXPECT_EQ(client.Ask("WRITE iio:device0 ensm_mode four"), "-22");
    // Larger than any attribute takes: read, dropped and refused.
    client.Send("WRITE iio:device0 ensm_mode 2000000\r\n" + std::string(2000000, 'x'));
    // -27 is EFBIG; the 2000000 bytes are read and dropped, so the VERSION after it is answered
    // normally.
    EXPECT_EQ(client.ReadLine(), "-27");
    EXPECT_EQ(client.Ask("VERSION"), "0.24.sim0001");
    // The fifth record is the accepted ensm_mode write, logged with its value "tdd" without the
    // NUL.
    EXPECT_EQ(m_board.Commands().at(4).payload, "tdd");
    // Too large to read safely: refused and the connection ends.
    EXPECT_EQ(client.Ask("WRITE iio:device0 ensm_mode 1073741824"), "-27");
    EXPECT_EQ(client.ReadLine(), "<closed>");
}

TEST_F(SimBoardProtocolTest, AnOverlongLineIsRefusedAndTheNextOneServed) {
    RawClient client(m_board.Port());
    // A line of about 100000 characters is refused as a whole, and the next line is still parsed
    // from its start.
    EXPECT_EQ(client.Ask("READ iio:device0 " + std::string(100000, 'a')), "-22");
    EXPECT_EQ(client.Ask("VERSION"), "0.24.sim0001");
}

TEST_F(SimBoardProtocolTest, BufferReadsComeInBlocksWithTheMaskFirst) {
    RawClient client(m_board.Port());
    ASSERT_EQ(client.Ask("OPEN iio:device3 16 00000003"), "0");
    // A second OPEN of an open buffer is -16, EBUSY.
    EXPECT_EQ(client.Ask("OPEN iio:device3 16 00000003"), "-16");
    // 40 samples of 4 bytes and 2 bytes more: blocks of at most one buffer, then 0 for what no sample fills.
    client.Send("READBUF iio:device3 162\r\n");
    EXPECT_EQ(client.ReadLine(), "64");
    EXPECT_EQ(client.ReadLine(), "00000003");
    EXPECT_EQ(client.ReadBytes(64).size(), 64u);
    EXPECT_EQ(client.ReadLine(), "64");
    EXPECT_EQ(client.ReadBytes(64).size(), 64u);
    EXPECT_EQ(client.ReadLine(), "32");
    EXPECT_EQ(client.ReadBytes(32).size(), 32u);
    EXPECT_EQ(client.ReadLine(), "0");
    // Less than one sample.
    EXPECT_EQ(client.Ask("READBUF iio:device3 3"), "0");
    // A receive buffer takes no pushes.
    EXPECT_EQ(client.Ask("WRITEBUF iio:device3 4"), "-22");
    EXPECT_EQ(client.Ask("CLOSE iio:device3"), "0");
    EXPECT_EQ(client.Ask("READBUF iio:device3 64"), "-9");
}

TEST_F(SimBoardProtocolTest, ACyclicBufferTakesOnePush) {
    RawClient client(m_board.Port());
    // Four samples on two 16-bit channels make a 16-byte buffer, which is why 20 bytes are
    // refused.
    ASSERT_EQ(client.Ask("OPEN iio:device2 4 00000003 CYCLIC"), "0");
    EXPECT_EQ(client.Ask("WRITEBUF iio:device2 20"), "-22");  // more than the buffer holds
    EXPECT_EQ(client.Ask("WRITEBUF iio:device2 16"), "0");
    // Little-endian pairs: 0x4000 is 16384, shown as 16384 / 32768 = 0.5, and 0xc000 is -16384,
    // giving -0.5.
    const std::string samples("\x00\x40\x00\x00\x00\x00\x00\x40\x00\xc0\x00\x00\x00\x00\x00\xc0", 16);
    client.Send(samples);
    EXPECT_EQ(client.ReadLine(), "16");
    const std::vector<std::complex<double>> waveform = m_board.TransmittedWaveform();
    EXPECT_EQ(waveform,
              (std::vector<std::complex<double>>{{0.5, 0.0}, {0.0, 0.5}, {-0.5, 0.0}, {0.0, -0.5}}));
    EXPECT_EQ(client.Ask("WRITEBUF iio:device2 16"), "0");
    client.Send(samples);
    // The second push's command is accepted with 0, but once its data arrives it is refused with
    // -16, since a cyclic buffer takes only one push.
    EXPECT_EQ(client.ReadLine(), "-16");
    // Leaving without CLOSE ends the transmission too.
    client.Send("EXIT\r\n");
    EXPECT_EQ(client.ReadLine(), "<closed>");
    EXPECT_FALSE(m_board.IsTransmitting());
}

// A board of its own with room for two, so that a third client finds every place taken.
TEST_F(SimBoardProtocolTest, ConnectionsBeyondTheLimitAreClosed) {
    SimBoardConfig config = QuietConfig();
    config.maxConnections = 2;
    SimBoard board(config);
    ASSERT_TRUE(board.Start());
    RawClient a(board.Port());
    RawClient b(board.Port());
    ASSERT_EQ(a.Ask("VERSION"), "0.24.sim0001");
    ASSERT_EQ(b.Ask("VERSION"), "0.24.sim0001");
    RawClient c(board.Port());
    // The third connection is closed without an answer, rather than queued.
    EXPECT_EQ(c.Ask("VERSION"), "<closed>");
    b.Send("EXIT\r\n");
    EXPECT_EQ(b.ReadLine(), "<closed>");
    RawClient d(board.Port());
    // b's EXIT freed its place, so a newcomer is served again.
    EXPECT_EQ(d.Ask("VERSION"), "0.24.sim0001");
}

TEST_F(SimBoardProtocolTest, RandomCommandsNeverBreakTheBoard) {
    const char* const vocabulary[] = {"READ",        "WRITE",       "OPEN",
                                      "CLOSE",       "READBUF",     "WRITEBUF",
                                      "GETTRIG",     "SETTRIG",     "SET",
                                      "TIMEOUT",     "VERSION",     "HELP",
                                      "iio:device0", "iio:device2", "iio:device3",
                                      "INPUT",       "OUTPUT",      "DEBUG",
                                      "BUFFER",      "voltage0",    "altvoltage0",
                                      "ensm_mode",   "CYCLIC",      "0",
                                      "1",           "4",           "16",
                                      "-1",          "99999999999", "0000000f",
                                      "00000003",    "0000000",     "BUFFERS_COUNT",
                                      "\x01\xff"};
    // A fixed seed makes every run send the same script.
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(vocabulary) - 1);
    std::uniform_int_distribution<int> count(1, 6);
    // Thirty connections of a hundred lines: a huge write length ends a connection, so one would not go far.
    for (int round = 0; round < 30; ++round) {
        std::string script;
        for (int line = 0; line < 100; ++line) {
            const int words = count(random);
            for (int w = 0; w < words; ++w) {
                script += (w > 0 ? " " : "");
                script += vocabulary[pick(random)];
            }
            // Every seventh line ends with a bare LF, so both line ends are exercised.
            script += line % 7 == 0 ? "\n" : "\r\n";
        }
        RawClient client(m_board.Port());
        ASSERT_TRUE(client.Connected());
        // Whatever the board answers is read and dropped, so that neither side waits on a full socket.
        std::thread drain([&client] {
            while (!client.ReadBytes(4096).empty()) {
            }
        });
        client.Send(script);
        client.Send(std::string(70000, '\n'));  // ends any payload that a random WRITE is still waiting for
        client.Send("EXIT\r\n");
        // JoinWithin fails the test if the drain does not end in time, which happens only when the
        // board keeps the connection open after EXIT.
        test::JoinWithin(drain, "the drain of the board's answers after EXIT");
    }
    // Of the 3000 lines sent, more than 1000 must reach the log, even though a huge WRITE length
    // can end a connection early.
    EXPECT_GT(m_board.CommandLines().size(), 1000u);
    RawClient fresh(m_board.Port());
    EXPECT_EQ(fresh.Ask("VERSION"), "0.24.sim0001");
    // However the random OPENs and WRITEBUFs fell, no transmission outlives its connection.
    EXPECT_FALSE(m_board.IsTransmitting());
}

}  // namespace
}  // namespace simboard
