// The board's building blocks on their own: attribute rules, filter texts, scan formats and channel masks.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include <iio.h>

#include "tools/simboard/AttributeRules.h"
#include "tools/simboard/ContextXml.h"
#include "tools/simboard/ModelBuilders.h"
#include "tools/simboard/SampleLayout.h"

namespace simboard {
namespace {

TEST(SimBoardRulesTest, AttributesAcceptAndFormAsTheDriverDoes) {
    using namespace build;
    // Each row writes `written` to one attribute and expects `result`, and on success the text
    // stored. For example, with a step of 0.25, "-10.3" is stored as "-10.250000 dB" and "-0.1" as
    // "0.000000 dB". With a step of 0, the value is kept and printed to six decimals, so
    // "0.123456789" becomes "0.123457".
    const struct {
        AttrInfo info;
        std::string written;
        int result;
        const char* stored;
    } cases[] = {
        {Integer("i", 0, -5.0, 6e9), std::string("6000000000\0", 11), 0, "6000000000"},
        {Integer("i", 0, -5.0, 6e9), "+12\n", 0, "12"},
        {Integer("i", 0, -5.0, 6e9), "-6", -EINVAL, ""},
        {Integer("i", 0, -5.0, 6e9), "1e3", -EINVAL, ""},
        {Integer("i", 0, -5.0, 6e9), "", -EINVAL, ""},
        {Real("r", "0", -89.75, 0.0, 0.25, " dB"), "-10.3", 0, "-10.250000 dB"},
        {Real("r", "0", -89.75, 0.0, 0.25, " dB"), "-0.1", 0, "0.000000 dB"},
        {Real("r", "0", -89.75, 0.0, 0.25, " dB"), "-89.75", 0, "-89.750000 dB"},
        {Real("r", "0", -89.75, 0.0, 0.25, " dB"), "-90", -EINVAL, ""},
        {Real("r", "0", -89.75, 0.0, 0.25, " dB"), "nan", -EINVAL, ""},
        {Real("r", "0", 0.0, 1.0, 0.0, ""), "0.123456789", 0, "0.123457"},
        {Choice("c", "a", "manual slow_attack"), "slow_attack", 0, "slow_attack"},
        {Choice("c", "a", "manual slow_attack"), "slow", -EINVAL, ""},
        {Boolean("b", false), "on", 0, "1"},
        {Boolean("b", false), "Off", 0, "0"},
        {Boolean("b", false), "yes", 0, "1"},
        {Boolean("b", false), "2", -EINVAL, ""},
        {ReadOnly("o", "x"), "x", -EACCES, ""},
        {Text("t", ""), " a b \r\n", 0, "a b"},
        {Text("t", ""), std::string(kMaxTextValue + 1, 'a'), -EINVAL, ""},
    };
    // The first row's written text is 11 bytes long, a trailing NUL included, and is still
    // expected to be accepted as "6000000000".
    for (const auto& c : cases) {
        // Labels any failure with the written text, so a failing row can be told apart from the
        // others.
        SCOPED_TRACE(c.written);
        std::string stored;
        EXPECT_EQ(AcceptAttributeValue(c.info, c.written, &stored), c.result);
        // Rejected rows carry "" as `stored`, so the stored text is compared only when the write
        // is expected to succeed.
        if (c.result == 0) {
            EXPECT_EQ(stored, c.stored);
        }
    }
}

// A header for each direction, an RRX line whose last number becomes `receiveRate`, then rows of
// comma-separated coefficients. Here that is two rows with two columns each.
TEST(SimBoardRulesTest, FilterTextsAreCheckedAndSummed) {
    FilterConfig filter;
    ASSERT_EQ(ParseFilterConfig("RX 3 GAIN -6 DEC 2\nTX 3 GAIN 0 INT 2\nRRX 1 2 3 4 5 20000000\n1,2\n3,4\n",
                                &filter),
              0);
    // The two coefficient rows and two columns here give "2,2" for each direction.
    EXPECT_EQ(filter.Summary(), "FIR Rx: 2,2 Tx: 2,2");
    EXPECT_EQ(filter.receiveRate, 20000000);
    // Builds 129 rows of "1,1", which the parser is expected to reject.
    std::string tooMany;
    for (int i = 0; i < 129; ++i) {
        tooMany += "1,1\n";
    }
    // Rejected texts include an empty text, a comment alone, a header missing its value, three
    // columns, a coefficient of 40000, a word and too many rows. Each must give -EINVAL.
    for (const std::string& bad :
         {std::string(), std::string("# only a comment\n"), std::string("RX 3 GAIN\n1\n"),
          std::string("1,2,3\n"), std::string("40000,1\n"), std::string("hello\n"), tooMany}) {
        EXPECT_EQ(ParseFilterConfig(bad, &filter), -EINVAL) << bad;
    }
}

// The format reads as endianness:sign bits/storage, then an optional Xrepeat, then >>shift. "S" is
// signed and "u" unsigned.
TEST(SimBoardRulesTest, ScanFormatsAreRead) {
    ScanFormat f;
    ASSERT_TRUE(ParseScanFormat("le:S12/16>>0", &f));
    EXPECT_FALSE(f.bigEndian);
    EXPECT_TRUE(f.isSigned);
    EXPECT_EQ(f.bits, 12u);
    EXPECT_EQ(f.length, 16u);
    ASSERT_TRUE(ParseScanFormat("be:u14/32X2>>2", &f));
    EXPECT_TRUE(f.bigEndian);
    EXPECT_FALSE(f.isSigned);
    EXPECT_EQ(f.repeat, 2u);
    EXPECT_EQ(f.shift, 2u);
    // Rejected formats: an empty text, a missing shift, an unknown endianness, more bits than
    // storage, a storage of 12, and trailing text.
    for (const char* bad :
         {"", "le:S12/16", "xe:S12/16>>0", "le:S17/16>>0", "le:S12/12>>0", "le:S12/16>>0 "}) {
        EXPECT_FALSE(ParseScanFormat(bad, &f)) << bad;
    }
}

// The hex mask lists the most significant 32-bit word first, while `words` holds the least
// significant first. So "00000001" "00000003" becomes {3, 1}.
TEST(SimBoardRulesTest, MasksAndLayoutsFollowTheClientsRules) {
    std::vector<uint32_t> words;
    ASSERT_TRUE(ParseChannelMask("0000000100000003", 40, &words));
    EXPECT_EQ(words, (std::vector<uint32_t>{3u, 1u}));
    EXPECT_EQ(FormatChannelMask(words), "0000000100000003");
    // 40 channels need two 32-bit words, so eight hex digits are too few.
    EXPECT_FALSE(ParseChannelMask("00000003", 40, &words));
    EXPECT_FALSE(ParseChannelMask("0000010000000003", 40, &words));  // bit 40 names no channel

    using namespace build;
    DeviceInfo device;
    device.channels = {ScanChannel("a", false, 0, "le:S8/8>>0", {}),
                       ScanChannel("b", false, 1, "le:S12/16>>4", {}),
                       ScanChannel("c", false, 1, "le:S12/16>>0", {}),
                       ScanChannel("d", false, 2, "be:S32/32>>0", {}), Channel("e", false, {})};
    // 0x1f enables all five channels, a through e.
    std::vector<uint32_t> mask = {0x1fu};
    SampleLayout layout;
    // `Build` writes the mask back, clearing channels that are not scan elements.
    ASSERT_TRUE(layout.Build(device, &mask));
    EXPECT_EQ(mask, std::vector<uint32_t>{0x0fu}) << "the last channel is not a scan element";
    // a at 0; b and c share bytes 2-3 (aligned to 2); d aligned to 4.
    ASSERT_EQ(layout.Channels().size(), 4u);
    EXPECT_EQ(layout.Channels()[1].offset, 2u);
    EXPECT_EQ(layout.Channels()[2].offset, 2u);
    EXPECT_EQ(layout.Channels()[3].offset, 4u);
    EXPECT_EQ(layout.SampleSize(), 8u);

    uint8_t sample[8] = {};
    // -3 shifted left by 4 is -48, which is 0xffd0 in 16 bits, stored little-endian in bytes 2 and
    // 3. `Load` must undo both the shift and the sign.
    SampleLayout::Store(sample, layout.Channels()[1], -3);
    EXPECT_EQ(sample[2], 0xd0);
    EXPECT_EQ(sample[3], 0xff);
    EXPECT_EQ(SampleLayout::Load(sample, layout.Channels()[1]), -3);
    // Channel d is big-endian, so the most significant byte 0x01 lands at the first of its bytes,
    // offset 4.
    SampleLayout::Store(sample, layout.Channels()[3], 0x01020304);
    EXPECT_EQ(sample[4], 0x01);
    EXPECT_EQ(sample[7], 0x04);
    EXPECT_EQ(SampleLayout::Load(sample, layout.Channels()[3]), 0x01020304);

    // Only channel e, which is not a scan element, is enabled.
    mask = {0x10u};
    EXPECT_FALSE(layout.Build(device, &mask)) << "no scan element enabled";
}

// Every built-in model's XML, plus one custom model, must parse with libiio's XML context. The
// devices, channels and attribute counts are expected to match the model in order.
TEST(SimBoardRulesTest, EveryDescriptionIsOneTheClientParses) {
    std::vector<BoardModel> models = BoardModels();
    // A scan element with a scale, and names that need escaping.
    BoardModel custom = models.front();
    // The ampersand, angle brackets and quotes must survive the XML escaping unchanged.
    custom.description = "R&D <board> \"quoted\"";
    DeviceInfo adc;
    adc.id = "iio:device9";
    adc.name = "adc&co";
    adc.channels = {
        build::ScanChannel("voltage0", false, 0, "le:S14/16>>2", {build::Integer("raw", 0, 0, 1)})};
    // The scale is given as text and must reach the client as `with_scale` with that number.
    adc.channels[0].scale = "0.030517";
    custom.devices.push_back(adc);
    models.push_back(custom);
    for (const BoardModel& model : models) {
        SCOPED_TRACE(model.key);
        const std::string xml = BuildContextXml(model);
        iio_context* context = iio_create_xml_context_mem(xml.data(), xml.size());
        ASSERT_NE(context, nullptr);
        ASSERT_EQ(iio_context_get_devices_count(context), model.devices.size());
        for (std::size_t d = 0; d < model.devices.size(); ++d) {
            const DeviceInfo& info = model.devices[d];
            iio_device* device = iio_context_get_device(context, static_cast<unsigned>(d));
            EXPECT_EQ(iio_device_get_id(device), info.id);
            EXPECT_EQ(iio_device_get_name(device), info.name);
            ASSERT_EQ(iio_device_get_channels_count(device), info.channels.size());
            // The client numbers the channels in the model's order, which the channel mask relies on.
            for (std::size_t c = 0; c < info.channels.size(); ++c) {
                iio_channel* channel = iio_device_get_channel(device, static_cast<unsigned>(c));
                EXPECT_EQ(iio_channel_get_id(channel), info.channels[c].id);
                EXPECT_EQ(iio_channel_is_output(channel), info.channels[c].output);
                EXPECT_EQ(iio_channel_get_attrs_count(channel), info.channels[c].attrs.size());
            }
            EXPECT_EQ(iio_device_get_attrs_count(device), info.attrs.size());
            EXPECT_EQ(iio_device_get_debug_attrs_count(device), info.debugAttrs.size());
            EXPECT_EQ(iio_device_get_buffer_attrs_count(device), info.bufferAttrs.size());
        }
        // Only the custom model, the last one pushed, is checked for the escaped description, the
        // scale and the shift 2 taken from ">>2".
        if (&model == &models.back()) {
            EXPECT_STREQ(iio_context_get_description(context), "R&D <board> \"quoted\"");
            iio_channel* scaled = iio_device_get_channel(iio_context_find_device(context, "adc&co"), 0);
            const iio_data_format* format = iio_channel_get_data_format(scaled);
            EXPECT_TRUE(format->with_scale);
            EXPECT_NEAR(format->scale, 0.030517, 1e-7);
            EXPECT_EQ(format->shift, 2u);
        }
        // Each model's context is destroyed before the next one is built.
        iio_context_destroy(context);
    }
}

}  // namespace
}  // namespace simboard
