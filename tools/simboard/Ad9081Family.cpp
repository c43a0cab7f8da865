/*
 * Describes the three simulated AD9081-family boards as lists of IIO devices built from the build
 * helpers. Every board has a receive device at iio:device1 and a transmit device at iio:device2.
 * The paths argument sets how many I/Q pairs each of them exposes. The receive device also carries
 * output channels for the transmit NCOs, so both directions' NCO controls live there. Sample rates
 * are read-only at 250 MHz and are tagged with the "rate" and "txrate" slots. Only the triggering
 * variant appends the TDD device as iio:device3.
 */
#include "tools/simboard/Ad9081Family.h"

#include <string>

#include "tools/simboard/ModelBuilders.h"

namespace simboard {

namespace {

using namespace build;

constexpr long long kRxRate = 250000000;
constexpr long long kTxRate = 250000000;
constexpr double kMaxNco = 6000000000.0;
constexpr double kMaxChannelNco = 1000000000.0;
// 2^31, the upper bound of every count on the trigger device.
constexpr double kMaxTriggerCount = 2147483648.0;

// For example, Numbered("voltage", 2) gives "voltage2".
std::string Numbered(const std::string& stem, int n) {
    return stem + std::to_string(n);
}

// A buffer of 4096 samples by default with its watermark at half that; both may range from 1 to
// 2^24.
std::vector<AttrInfo> BufferAttrs() {
    return {ReadOnly("data_available", "0"), Integer("length", 4096, 1.0, 16777216.0),
            Integer("watermark", 2048, 1.0, 16777216.0)};
}

AttrInfo SyncStart() {
    return Choice("sync_start_enable", "disarm", "disarm arm trigger_manual");
}

// The receive device carries the converters' controls: input channels for the receive paths, output
// channels for the transmit paths' NCOs.
DeviceInfo Receiver(int paths) {
    DeviceInfo d;
    d.id = "iio:device1";
    d.name = "axi-ad9081-rx-hpc";
    d.role = DeviceRole::kReceive;
    // Both rates are named sampling_frequency and differ only in their slot. txRate goes on this
    // device's output channels under the same "txrate" slot as the transmit device's channels.
    const AttrInfo rxRate = InSlot(ReadOnly("sampling_frequency", std::to_string(kRxRate)), "rate");
    const AttrInfo txRate = InSlot(ReadOnly("sampling_frequency", std::to_string(kTxRate)), "txrate");
    for (int k = 0; k < paths; ++k) {
        d.channels.push_back(
            ScanChannel(Numbered("voltage", k) + "_i", false, 2 * k, "le:S16/16>>0",
                        {Integer("main_nco_frequency", 0, -kMaxNco, kMaxNco),
                         Integer("channel_nco_frequency", 0, -kMaxChannelNco, kMaxChannelNco), rxRate}));
        d.channels.push_back(
            ScanChannel(Numbered("voltage", k) + "_q", false, 2 * k + 1, "le:S16/16>>0", {rxRate}));
    }
    // One non-scan output channel per path, holding that transmit path's NCOs and gain scale.
    for (int i = 0; i < paths; ++i) {
        d.channels.push_back(
            Channel(Numbered("voltage", i) + "_i", true,
                    {Boolean("en", true), Integer("main_nco_frequency", 0, -kMaxNco, kMaxNco),
                     Integer("channel_nco_frequency", 0, -kMaxChannelNco, kMaxChannelNco),
                     Real("channel_nco_gain_scale", "1.000000", 0.0, 1.0, 0.0, ""), txRate}));
    }
    d.attrs = {Boolean("jesd204_fsm_ctrl", true), SyncStart()};
    d.bufferAttrs = BufferAttrs();
    return d;
}

DeviceInfo Transmitter(int paths) {
    DeviceInfo d;
    d.id = "iio:device2";
    d.name = "axi-ad9081-tx-hpc";
    d.role = DeviceRole::kTransmit;
    const AttrInfo rate = InSlot(ReadOnly("sampling_frequency", std::to_string(kTxRate)), "txrate");
    for (int i = 0; i < paths; ++i) {
        d.channels.push_back(ScanChannel(Numbered("voltage", i) + "_i", true, 2 * i, "le:S16/16>>0", {rate}));
        d.channels.push_back(
            ScanChannel(Numbered("voltage", i) + "_q", true, 2 * i + 1, "le:S16/16>>0", {rate}));
    }
    // Four tone channels per path: 16 for the AD9081 and 8 for the AD9082. Frequency is capped at
    // half the transmit rate, 125000000.
    for (int k = 0; k < 4 * paths; ++k) {
        d.channels.push_back(
            Channel(Numbered("altvoltage", k), true,
                    {Integer("frequency", 9279985, 0.0, kTxRate / 2.0), Integer("phase", 0, 0.0, 360000.0),
                     Boolean("raw", true), Real("scale", "0.250000", 0.0, 1.0, 0.0, "")}));
    }
    d.attrs = {SyncStart()};
    d.debugAttrs = {Boolean("pl_ddr_fifo_enable", false)};
    d.bufferAttrs = BufferAttrs();
    return d;
}

// The TDD engine: a frame of frame_length_raw samples, channel 0 gating the transmitter, channel 1 the
// receiver, channels 2 to 5 spare.
DeviceInfo TriggerDevice() {
    DeviceInfo d;
    d.id = "iio:device3";
    d.name = "adi-iio-fakedev";
    // Six channels, each with an on and off count, a polarity and an enable.
    for (int c = 0; c < 6; ++c) {
        d.channels.push_back(Channel(
            Numbered("channel", c), true,
            {Integer("on_raw", 0, 0.0, kMaxTriggerCount), Integer("off_raw", 0, 0.0, kMaxTriggerCount),
             Boolean("polarity", false), Boolean("enable", false)}));
    }
    d.attrs = {Boolean("enable", false),
               Integer("burst_count", 0, 0.0, kMaxTriggerCount),
               Integer("startup_delay_raw", 0, 0.0, kMaxTriggerCount),
               Integer("frame_length_raw", 0, 0.0, kMaxTriggerCount),
               Boolean("sync_external", false),
               Boolean("sync_soft", false)};
    return d;
}

// Description and hw_model derive from the display name; "AD9082" gives "Simulated AD9082 board"
// and "AD9082 (simulated)".
BoardModel Board(std::string key, std::string displayName, int modelId, int paths, bool trigger) {
    BoardModel m;
    m.key = std::move(key);
    m.displayName = std::move(displayName);
    m.modelId = modelId;
    m.description = "Simulated " + m.displayName + " board";
    m.contextAttrs = {{"hw_model", m.displayName + " (simulated)"}, {"local,kernel", "simboard"}};
    m.devices = {Receiver(paths), Transmitter(paths)};
    if (trigger)
        m.devices.push_back(TriggerDevice());
    return m;
}

}  // namespace

// The AD9081 and its triggering variant have four paths, the AD9082 two; only the last adds the
// trigger device.
std::vector<BoardModel> MakeAd9081Family() {
    return {Board("ad9081", "AD9081", 9, 4, false), Board("ad9082", "AD9082", 14, 2, false),
            Board("ad9081trigger", "AD9081 with Triggering", 27, 4, true)};
}

}  // namespace simboard
