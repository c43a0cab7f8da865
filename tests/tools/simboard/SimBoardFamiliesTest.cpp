// The board families beyond the AD9361 through the real IIO client: the devices each model presents, the
// profile texts that must arrive whole, and the values that the boards refuse.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/tools/simboard/SimBoardTestSupport.h"
#include "tools/simboard/BoardModel.h"

namespace simboard {
namespace {

using testing::Connect;
using testing::Context;
using testing::QuietConfig;

// Each numeric model id, passed as a string, must resolve to a model with that modelId. Looking up
// the model by its key must return the same entry, so lookup by number and by key always agree.
TEST(SimBoardFamiliesTest, EveryModelOfTheSystemHasABoard) {
    for (int id : {2, 4, 5, 9, 10, 12, 14, 15, 16, 19, 21, 23, 26, 27}) {
        const BoardModel* model = FindBoardModel(std::to_string(id));
        ASSERT_NE(model, nullptr) << id;
        EXPECT_EQ(model->modelId, id);
        EXPECT_EQ(FindBoardModel(model->key), model);
    }
}

// Each model key must present exactly the listed devices. The receive scan channels and the tone
// channels are counted over every device in the context, and a count of -1 is expected as zero.
TEST(SimBoardFamiliesTest, EachBoardPresentsTheDevicesOfItsModel) {
    struct Case {
        std::string key;
        std::vector<std::string> devices;
        int receiveScanChannels;  // of the first device listed after the physical device, -1 for none
        int toneChannels;
    };
    const Case cases[] = {
        {"ad9371", {"ad9371-phy", "axi-ad9371-rx-hpc", "axi-ad9371-tx-hpc"}, 4, 8},
        {"adrv9009", {"adrv9009-phy", "axi-adrv9009-rx-hpc", "axi-adrv9009-tx-hpc"}, 4, 8},
        {"adrv9040", {"adrv904x-phy", "axi-adrv904x-rx-hpc", "axi-adrv904x-tx-hpc"}, 16, 32},
        {"adrv9026", {"adrv9025-phy", "axi-adrv9025-rx-hpc", "axi-adrv9025-tx-hpc"}, 8, 16},
        {"ad9081", {"axi-ad9081-rx-hpc", "axi-ad9081-tx-hpc"}, 8, 16},
        {"ad9082", {"axi-ad9081-rx-hpc", "axi-ad9081-tx-hpc"}, 4, 8},
        {"ad9081trigger", {"axi-ad9081-rx-hpc", "axi-ad9081-tx-hpc", "adi-iio-fakedev"}, 8, 16},
        {"fmcdaq2", {"axi-ad9680-hpc", "axi-ad9144-hpc"}, 2, 0},
        {"ad9172", {"axi-ad9172-hpc"}, -1, 8},
        {"adrv9002", {"adrv9002-phy", "axi-adrv9002-rx-lpc", "axi-adrv9002-tx-lpc"}, 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SimBoard board(QuietConfig(c.key));
        ASSERT_TRUE(board.Start()) << board.LastError();
        Context context = Connect(board);
        ASSERT_TRUE(context);
        // The count is exact, so a board that presents an extra device fails even when the listed
        // ones are found.
        EXPECT_EQ(iio_context_get_devices_count(context.get()), c.devices.size());
        for (const std::string& name : c.devices)
            EXPECT_NE(iio_context_find_device(context.get(), name.c_str()), nullptr) << name;
        int scanInputs = 0;
        int tones = 0;
        for (unsigned d = 0; d < iio_context_get_devices_count(context.get()); ++d) {
            iio_device* device = iio_context_get_device(context.get(), d);
            for (unsigned k = 0; k < iio_device_get_channels_count(device); ++k) {
                iio_channel* channel = iio_device_get_channel(device, k);
                // Only inputs that are scan elements count, so the phy's non-buffer voltage
                // channels and the transmit scan elements are left out.
                scanInputs += iio_channel_is_scan_element(channel) && !iio_channel_is_output(channel) ? 1 : 0;
                // The rfind at position 0 tests for the "altvoltage" prefix. The channel also
                // needs a scale attribute, so an altvoltage channel without one, such as a local
                // oscillator, is not counted as a tone.
                tones += std::string(iio_channel_get_id(channel)).rfind("altvoltage", 0) == 0 &&
                                 iio_channel_find_attr(channel, "scale")
                             ? 1
                             : 0;
            }
        }
        EXPECT_EQ(scanInputs, c.receiveScanChannels < 0 ? 0 : c.receiveScanChannels);
        EXPECT_EQ(tones, c.toneChannels);
    }
}

// A 65535-byte profile must arrive and be stored byte for byte: the write returns the full size
// and the board's stored text equals it.
TEST(SimBoardFamiliesTest, AProfileTextArrivesWhole) {
    SimBoard board(QuietConfig("adrv9002"));
    ASSERT_TRUE(board.Start()) << board.LastError();
    Context context = Connect(board);
    iio_device* phy = iio_context_find_device(context.get(), "adrv9002-phy");
    ASSERT_NE(phy, nullptr);
    std::string profile;
    // Lines are appended until the text reaches 65535 bytes, then resize cuts it to exactly that
    // length, usually in the middle of a line.
    for (int n = 0; profile.size() < 65535; ++n)
        profile += "\"line" + std::to_string(n) + "\": [1, 2, 3],\n";
    profile.resize(65535);
    EXPECT_EQ(iio_device_attr_write_raw(phy, "profile_config", profile.data(), profile.size()),
              static_cast<ssize_t>(profile.size()));
    // EXPECT_TRUE on the comparison prints no 64 KiB texts when it fails.
    EXPECT_TRUE(board.AttributeValue("adrv9002-phy", "", false, "profile_config") == profile);
    // Refused: an empty text, and one beyond what the board takes.
    EXPECT_EQ(iio_device_attr_write_raw(phy, "stream_config", "", 0), -EINVAL);
    const std::string tooLong(65537, 's');
    EXPECT_EQ(iio_device_attr_write_raw(phy, "stream_config", tooLong.data(), tooLong.size()), -EINVAL);
    // After both refusals, stream_config still reads "none".
    EXPECT_EQ(board.AttributeValue("adrv9002-phy", "", false, "stream_config"), "none");
}

// Each case runs on a fresh board, so no earlier write affects it. For example, an ad9371 LO of 10
// MHz is refused but 300 MHz is taken. On the adrv9002 a manual gain control mode is refused while
// a receive gain of 34 is taken. On the fakedev an off_raw of 2147483648 is taken, but an on_raw
// of -1 is refused.
TEST(SimBoardFamiliesTest, BoardsRefuseWhatTheirDriversRefuse) {
    struct Case {
        std::string key;
        std::string device;
        std::string channel;  // empty: a device attribute
        bool output;
        std::string attr;
        std::string value;
        int result;  // 0: taken
    };
    const Case cases[] = {
        {"ad9371", "ad9371-phy", "altvoltage0", true, "RX_LO_frequency", "10000000", -EINVAL},
        {"ad9371", "ad9371-phy", "altvoltage0", true, "RX_LO_frequency", "300000000", 0},
        {"adrv9009", "adrv9009-phy", "voltage0", false, "hardwaregain", "31", -EINVAL},
        {"adrv9009", "adrv9009-phy", "voltage0", false, "gain_control_mode", "hybrid", -EINVAL},
        {"adrv9009", "adrv9009-phy", "voltage0", true, "hardwaregain", "-42", -EINVAL},
        {"adrv9026", "adrv9025-phy", "voltage0", false, "sampling_frequency", "1000", -EACCES},
        {"adrv9026", "adrv9025-phy", "", false, "calibrate", "maybe", -EINVAL},
        {"ad9081", "axi-ad9081-rx-hpc", "voltage0_i", false, "main_nco_frequency", "7000000000", -EINVAL},
        {"ad9081", "axi-ad9081-rx-hpc", "", false, "sync_start_enable", "fire", -EINVAL},
        {"ad9081trigger", "adi-iio-fakedev", "channel0", true, "on_raw", "-1", -EINVAL},
        {"ad9081trigger", "adi-iio-fakedev", "channel0", true, "off_raw", "2147483648", 0},
        {"ad9172", "axi-ad9172-hpc", "voltage6", true, "frequency", "200000000", -EINVAL},
        {"adrv9002", "adrv9002-phy", "voltage0", false, "gain_control_mode", "manual", -EINVAL},
        {"adrv9002", "adrv9002-phy", "voltage0", false, "hardwaregain", "34", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " " + c.channel + " " + c.attr + "=" + c.value);
        SimBoard board(QuietConfig(c.key));
        ASSERT_TRUE(board.Start()) << board.LastError();
        Context context = Connect(board);
        iio_device* device = iio_context_find_device(context.get(), c.device.c_str());
        ASSERT_NE(device, nullptr);
        ssize_t result = 0;
        if (c.channel.empty()) {
            result = iio_device_attr_write(device, c.attr.c_str(), c.value.c_str());
        } else {
            iio_channel* channel = iio_device_find_channel(device, c.channel.c_str(), c.output);
            ASSERT_NE(channel, nullptr);
            result = iio_channel_attr_write(channel, c.attr.c_str(), c.value.c_str());
        }
        // A successful write returns a positive length, so every success is mapped to 0 to match
        // the table's "taken".
        EXPECT_EQ(result < 0 ? result : 0, c.result);
    }
}

}  // namespace
}  // namespace simboard
