// The simulated board as the real IIO client sees it: discovery, attribute writes that read back, and the
// refusals a driver makes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tests/tools/simboard/SimBoardTestSupport.h"

namespace simboard {
namespace {

using testing::Connect;
using testing::Context;
using testing::QuietConfig;

// Each test gets a fresh board started with QuietConfig's default model, a client connection to it
// and the physical transceiver device. A fatal failure in SetUp stops the test before its body
// runs, so the bodies can use m_context and m_phy without checking them.
class SimBoardContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The board must be running before Connect can reach it, and LastError gives the reason
        // when Start fails.
        ASSERT_TRUE(m_board.Start()) << m_board.LastError();
        m_context = Connect(m_board);
        // The IIO client reports a failed connection through errno, so it is printed with the
        // failure.
        ASSERT_NE(m_context, nullptr) << "errno " << errno;
        m_phy = iio_context_find_device(m_context.get(), "ad9361-phy");
        ASSERT_NE(m_phy, nullptr);
    }

    // Returns the attribute's text, or "<error>" when the channel is missing or the read fails. A
    // failure then shows up as a string mismatch in the caller's expectation instead of a crash on
    // a null channel. The zeroed buffer keeps the text terminated.
    std::string ReadChannel(iio_device* device, const char* channel, bool output, const char* attr) {
        iio_channel* c = iio_device_find_channel(device, channel, output);
        char value[256] = {};
        if (c == nullptr || iio_channel_attr_read(c, attr, value, sizeof(value)) < 0) {
            return "<error>";
        }
        return value;
    }

    // m_board is declared before m_context, so it is built first and destroyed last: the
    // connection is always closed before the board stops.
    SimBoard m_board{QuietConfig()};
    Context m_context;
    iio_device* m_phy = nullptr;
};

// Every model key, including the numeric id "16", must start and present the phy, the receive core
// and the transmit core. The "16" board has one more device than the others, which moves the
// receive core's id from iio:device3 to iio:device4.
TEST(SimBoardModelsTest, EveryAd9361FamilyBoardPresentsTheTransceiverDevices) {
    struct Case {
        const char* model;
        int devices;
        const char* receiveId;
    };
    const Case cases[] = {{"fmcomms3", 4, "iio:device3"},
                          {"ADRV9361 SoM", 4, "iio:device3"},
                          {"16", 5, "iio:device4"},
                          {"zynqsdr", 4, "iio:device3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // Each case builds its own board and connection, and both are destroyed at the end of the
        // iteration.
        SimBoard board(QuietConfig(c.model));
        ASSERT_TRUE(board.Start()) << board.LastError();
        Context context = Connect(board);
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(static_cast<int>(iio_context_get_devices_count(context.get())), c.devices);
        EXPECT_NE(iio_context_find_device(context.get(), "ad9361-phy"), nullptr);
        iio_device* rx = iio_context_find_device(context.get(), "cf-ad9361-lpc");
        iio_device* tx = iio_context_find_device(context.get(), "cf-ad9361-dds-core-lpc");
        ASSERT_NE(rx, nullptr);
        ASSERT_NE(tx, nullptr);
        EXPECT_STREQ(iio_device_get_id(rx), c.receiveId);
        EXPECT_EQ(iio_device_get_channels_count(rx), 4u);
        // The transmit core has 12 channels: the 4 scan elements checked below and 8 more, the
        // first of which is the tone generator altvoltage0.
        EXPECT_EQ(iio_device_get_channels_count(tx), 12u);
    }
    // An unknown model key makes Start fail with a message that quotes the key, rather than
    // starting some default board.
    SimBoard unknown(QuietConfig("ad9999"));
    EXPECT_FALSE(unknown.Start());
    EXPECT_EQ(unknown.LastError(), "Unknown board model \"ad9999\".");
}

TEST_F(SimBoardContextTest, ScanElementsAreTheReceiversAndTransmittersInPairs) {
    iio_device* rx = iio_context_find_device(m_context.get(), "cf-ad9361-lpc");
    iio_device* tx = iio_context_find_device(m_context.get(), "cf-ad9361-dds-core-lpc");
    ASSERT_NE(rx, nullptr);
    ASSERT_NE(tx, nullptr);
    // The first four channels of the receive and transmit cores pair up by index under the same
    // voltageN id.
    for (unsigned i = 0; i < 4; ++i) {
        iio_channel* r = iio_device_get_channel(rx, i);
        iio_channel* t = iio_device_get_channel(tx, i);
        const std::string id = "voltage" + std::to_string(i);
        EXPECT_EQ(iio_channel_get_id(r), id);
        EXPECT_FALSE(iio_channel_is_output(r));
        EXPECT_TRUE(iio_channel_is_scan_element(r));
        const iio_data_format* rf = iio_channel_get_data_format(r);
        // The receive words carry 12 significant bits, signed, in 16 bits of storage, while the
        // transmit words use all 16 bits.
        EXPECT_EQ(rf->bits, 12u);
        EXPECT_EQ(rf->length, 16u);
        EXPECT_TRUE(rf->is_signed);
        EXPECT_EQ(iio_channel_get_id(t), id);
        EXPECT_TRUE(iio_channel_is_output(t));
        EXPECT_EQ(iio_channel_get_data_format(t)->bits, 16u);
    }
    // The tone generators follow the scan elements and take no part in buffers.
    iio_channel* tone = iio_device_get_channel(tx, 4);
    EXPECT_STREQ(iio_channel_get_id(tone), "altvoltage0");
    EXPECT_STREQ(iio_channel_get_name(tone), "TX1_I_F1");
    EXPECT_FALSE(iio_channel_is_scan_element(tone));

    // The sample size counts only enabled channels: two 16-bit words give 4 bytes.
    iio_channel_enable(iio_device_get_channel(rx, 2));
    iio_channel_enable(iio_device_get_channel(rx, 3));
    EXPECT_EQ(iio_device_get_sample_size(rx), 4);

    // On the phy the output altvoltage0 is named RX_LO. voltage1 exists both as an input and as an
    // output, so the direction argument of find_channel chooses between them.
    iio_channel* lo = iio_device_find_channel(m_phy, "altvoltage0", true);
    ASSERT_NE(lo, nullptr);
    EXPECT_STREQ(iio_channel_get_name(lo), "RX_LO");
    EXPECT_NE(iio_device_find_channel(m_phy, "voltage1", false), nullptr);
    EXPECT_NE(iio_device_find_channel(m_phy, "voltage1", true), nullptr);
}

// Written values read back in the driver's form. Gains gain six decimals and " dB". A receive gain
// of 30.7 reads as 30, and a transmit gain of -10.3 reads as -10.25. TX_LO is found by channel
// name, not id. On the DDS core a scale of 0 reads "0.000000", and a raw of "N" reads "0".
TEST_F(SimBoardContextTest, WrittenValuesReadBackInTheDriversForm) {
    struct Case {
        const char* device;
        const char* channel;  // null: a device attribute
        bool output;
        const char* attr;
        const char* written;
        const char* readBack;
    };
    const Case cases[] = {
        {"ad9361-phy", nullptr, false, "ensm_mode", "tdd", "tdd"},
        {"ad9361-phy", "altvoltage0", true, "frequency", "2450000000", "2450000000"},
        {"ad9361-phy", "TX_LO", true, "frequency", "5800000000", "5800000000"},
        {"ad9361-phy", "voltage0", false, "gain_control_mode", "manual", "manual"},
        {"ad9361-phy", "voltage0", false, "hardwaregain", "20", "20.000000 dB"},
        {"ad9361-phy", "voltage1", false, "hardwaregain", "30.7", "30.000000 dB"},
        {"ad9361-phy", "voltage0", true, "hardwaregain", "-10.250000", "-10.250000 dB"},
        {"ad9361-phy", "voltage1", true, "hardwaregain", "-10.3", "-10.250000 dB"},
        {"ad9361-phy", "voltage0", true, "filter_fir_en", "1", "1"},
        {"ad9361-phy", "voltage0", false, "rf_port_select", "TX_MONITOR1", "TX_MONITOR1"},
        {"cf-ad9361-dds-core-lpc", "altvoltage3", true, "frequency", "1", "1"},
        {"cf-ad9361-dds-core-lpc", "altvoltage3", true, "scale", "0", "0.000000"},
        {"cf-ad9361-dds-core-lpc", "altvoltage3", true, "raw", "N", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.channel ? c.channel : "") + " " + c.attr + " = " + c.written);
        iio_device* device = iio_context_find_device(m_context.get(), c.device);
        ASSERT_NE(device, nullptr);
        char value[256] = {};
        if (c.channel == nullptr) {
            // A successful text write returns the text's length plus one, because the client sends
            // the terminating NUL with it. For example, "tdd" returns 4.
            EXPECT_EQ(iio_device_attr_write(device, c.attr, c.written),
                      static_cast<ssize_t>(std::strlen(c.written) + 1));
            ASSERT_GT(iio_device_attr_read(device, c.attr, value, sizeof(value)), 0);
        } else {
            iio_channel* channel = iio_device_find_channel(device, c.channel, c.output);
            ASSERT_NE(channel, nullptr);
            EXPECT_EQ(iio_channel_attr_write(channel, c.attr, c.written),
                      static_cast<ssize_t>(std::strlen(c.written) + 1));
            ASSERT_GT(iio_channel_attr_read(channel, c.attr, value, sizeof(value)), 0);
        }
        // The read-back text is compared as a C string, up to its NUL.
        EXPECT_STREQ(value, c.readBack);
    }
    // The receive port is one setting for both receivers, as on the transceiver.
    EXPECT_EQ(ReadChannel(m_phy, "voltage1", false, "rf_port_select"), "TX_MONITOR1");
    // The number forms of the client read the driver's text.
    long long gain = 0;
    // The longlong form parses the integer at the start of the driver's text, which gives 20 from
    // "20.000000 dB".
    EXPECT_EQ(iio_channel_attr_read_longlong(iio_device_find_channel(m_phy, "voltage0", false),
                                             "hardwaregain", &gain),
              0);
    EXPECT_EQ(gain, 20);
    // AttributeValue reads the board's stored value directly rather than through the client, and
    // it holds the same driver-form text.
    EXPECT_EQ(m_board.AttributeValue("ad9361-phy", "voltage1", true, "hardwaregain"), "-10.250000 dB");
}

// A refused write returns the negative errno. EINVAL is for values out of range, wrongly cased or
// not in the attribute's set, for example a receive gain of 72, "Manual", a positive transmit gain
// of 0.5 or an LO of 60 MHz. EACCES is for attributes that cannot be written, such as rssi, the
// _available list and the receive core's rate.
TEST_F(SimBoardContextTest, RefusesWhatTheDriverRefuses) {
    struct Case {
        const char* device;
        const char* channel;
        bool output;
        const char* attr;
        const char* written;
        int error;
    };
    const Case cases[] = {
        {"ad9361-phy", nullptr, false, "ensm_mode", "bogus", EINVAL},
        {"ad9361-phy", nullptr, false, "ensm_mode_available", "fdd", EACCES},
        {"ad9361-phy", "voltage0", false, "hardwaregain", "72", EINVAL},
        {"ad9361-phy", "voltage0", false, "hardwaregain", "twenty", EINVAL},
        {"ad9361-phy", "voltage0", true, "hardwaregain", "0.5", EINVAL},
        {"ad9361-phy", "voltage0", false, "gain_control_mode", "Manual", EINVAL},
        {"ad9361-phy", "voltage0", false, "rssi", "1", EACCES},
        {"ad9361-phy", "altvoltage0", true, "frequency", "60000000", EINVAL},
        {"ad9361-phy", "voltage0", false, "sampling_frequency", "70000000", EINVAL},
        {"ad9361-phy", "voltage0", false, "filter_fir_en", "maybe", EINVAL},
        {"cf-ad9361-lpc", "voltage0", false, "sampling_frequency", "20000000", EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.channel ? c.channel : "") + " " + c.attr + " = " + c.written);
        iio_device* device = iio_context_find_device(m_context.get(), c.device);
        ASSERT_NE(device, nullptr);
        if (c.channel == nullptr) {
            EXPECT_EQ(iio_device_attr_write(device, c.attr, c.written), -c.error);
        } else {
            iio_channel* channel = iio_device_find_channel(device, c.channel, c.output);
            ASSERT_NE(channel, nullptr);
            EXPECT_EQ(iio_channel_attr_write(channel, c.attr, c.written), -c.error);
        }
    }
    // After the refusals the receive gain reads 71 dB, so neither 72 nor "twenty" was stored.
    EXPECT_EQ(ReadChannel(m_phy, "voltage0", false, "hardwaregain"), "71.000000 dB");
}

// The rate written on the phy's receive channel also reads back on the receive core, the transmit
// core and the phy's transmit channel, and it becomes the board's SampleRate. All of them share
// one rate.
TEST_F(SimBoardContextTest, TheTransceiverRateIsTheConvertersRate) {
    iio_channel* rx = iio_device_find_channel(m_phy, "voltage1", false);
    ASSERT_EQ(iio_channel_attr_write_longlong(rx, "sampling_frequency", 20000000), 0);
    iio_device* lpc = iio_context_find_device(m_context.get(), "cf-ad9361-lpc");
    iio_device* dds = iio_context_find_device(m_context.get(), "cf-ad9361-dds-core-lpc");
    EXPECT_EQ(ReadChannel(lpc, "voltage3", false, "sampling_frequency"), "20000000");
    EXPECT_EQ(ReadChannel(dds, "voltage0", true, "sampling_frequency"), "20000000");
    EXPECT_EQ(ReadChannel(m_phy, "voltage0", true, "sampling_frequency"), "20000000");
    EXPECT_DOUBLE_EQ(m_board.SampleRate(), 20e6);
}

// The filter text gives decimation lines and RRX/RTX clock chains. The chain's last rate, 10000000
// here, becomes the board's sample rate, and reading the attribute returns a short summary rather
// than the text.
TEST_F(SimBoardContextTest, AFilterTextSetsTheRateOfItsClockChain) {
    const std::string filter =
        "# 10 Msps\r\nTX 3 GAIN 0 INT 4\r\nRX 3 GAIN -6 DEC 4\r\n"
        "RTX 640000000 160000000 80000000 40000000 10000000 10000000\r\n"
        "RRX 640000000 160000000 80000000 40000000 10000000 10000000\r\n"
        "BWTX 8000000\r\nBWRX 8000000\r\n-15,-15\r\n-27,-27\r\n310,310\r\n-27\r\n";
    // Unlike the text form, write_raw sends no terminator, so success returns exactly the byte
    // count.
    EXPECT_EQ(iio_device_attr_write_raw(m_phy, "filter_fir_config", filter.data(), filter.size()),
              static_cast<ssize_t>(filter.size()));
    EXPECT_DOUBLE_EQ(m_board.SampleRate(), 10e6);
    char value[128] = {};
    ASSERT_GT(iio_device_attr_read(m_phy, "filter_fir_config", value, sizeof(value)), 0);
    EXPECT_STREQ(value, "FIR Rx: 4,4 Tx: 4,4");

    const std::string notAFilter = "hello";
    EXPECT_EQ(iio_device_attr_write_raw(m_phy, "filter_fir_config", notAFilter.data(), notAFilter.size()),
              -EINVAL);
    // A chain ending at 90 MHz is refused. The check after it shows the refusal left the 10 MHz
    // rate from the accepted filter in place.
    const std::string tooFast = "RRX 1 2 3 4 5 90000000\n1,1\n";
    EXPECT_EQ(iio_device_attr_write_raw(m_phy, "filter_fir_config", tooFast.data(), tooFast.size()), -EINVAL);
    EXPECT_DOUBLE_EQ(m_board.SampleRate(), 10e6);
}

TEST_F(SimBoardContextTest, TheLogKeepsEveryCommandInOrderWithTheWrittenValues) {
    // Clearing first leaves only this test's three writes in the log.
    m_board.ClearCommands();
    iio_channel* rx = iio_device_find_channel(m_phy, "voltage0", false);
    ASSERT_GT(iio_channel_attr_write(rx, "gain_control_mode", "manual"), 0);
    ASSERT_EQ(iio_channel_attr_write_longlong(rx, "hardwaregain", 20), 0);
    iio_device* dds = iio_context_find_device(m_context.get(), "cf-ad9361-dds-core-lpc");
    ASSERT_EQ(iio_channel_attr_write_double(iio_device_find_channel(dds, "altvoltage7", true), "scale", 0.0),
              0);

    const std::vector<CommandRecord> log = m_board.Commands();
    ASSERT_EQ(log.size(), 3u);
    // Each line names the device id, the direction, the channel, the attribute and the byte count
    // including the NUL. For example, "manual" gives 7, "20" gives 3 and "0.000000" gives 9. The
    // payload holds the text without the NUL, which shows that the longlong and double forms send
    // text.
    EXPECT_EQ(log[0].line, "WRITE iio:device0 INPUT voltage0 gain_control_mode 7");
    EXPECT_EQ(log[0].payload, "manual");
    EXPECT_EQ(log[1].line, "WRITE iio:device0 INPUT voltage0 hardwaregain 3");
    EXPECT_EQ(log[1].payload, "20");
    EXPECT_EQ(log[2].line, "WRITE iio:device2 OUTPUT altvoltage7 scale 9");
    EXPECT_EQ(log[2].payload, "0.000000");
    // All writes from this client are logged under one connection, even across devices.
    EXPECT_EQ(log[0].connection, log[2].connection);
}

}  // namespace
}  // namespace simboard
