/*
 * Builds the single simulated ADRV9002 MIMO board as three IIO devices. The physical device holds
 * per-path gain, tracking and LO controls plus two configuration texts. The receive device has
 * four I/Q scan channels, and the transmit device has four scan channels and eight tone channels.
 * Every sampling_frequency is read-only at the same 15.36 MHz. It sits in slot "rate" for receive
 * or "txrate" for transmit, so it is shared across devices of one direction. The board's rateSlot
 * stays at its default "rate".
 */
#include "tools/simboard/Adrv9002Family.h"

#include <string>

#include "tools/simboard/ModelBuilders.h"

namespace simboard {

namespace {

using namespace build;

// One rate serves both directions. It also caps each transmit tone's frequency at half of it,
// 7680000 Hz.
constexpr long long kRate = 15360000;
const char* const kGainModes = "spi pin automatic";
const char* const kDigitalGainModes =
    "Gain_Compensation_manual_control Gain_Compensation_automatic_control Gain_Correction_manual_control "
    "Gain_Correction_automatic_control";

std::string Numbered(const std::string& stem, int n) {
    return stem + std::to_string(n);
}

std::vector<AttrInfo> BufferAttrs() {
    return {ReadOnly("data_available", "0"), Integer("length", 4096, 1.0, 16777216.0),
            Integer("watermark", 2048, 1.0, 16777216.0)};
}

// A text attribute switched to kProfile. A write keeps the whole text up to its first NUL, blanks
// included, and an empty write is refused. It starts as "none".
AttrInfo ProfileText(std::string name) {
    AttrInfo a = Text(std::move(name), "none");
    a.kind = AttrKind::kProfile;
    return a;
}

DeviceInfo Phy() {
    DeviceInfo d;
    d.id = "iio:device0";
    d.name = "adrv9002-phy";
    d.role = DeviceRole::kPhy;
    const AttrInfo rxRate = InSlot(ReadOnly("sampling_frequency", std::to_string(kRate)), "rate");
    const AttrInfo txRate = InSlot(ReadOnly("sampling_frequency", std::to_string(kRate)), "txrate");
    // Receive paths take 0 to 36 dB in 0.5 dB steps, so a write of 10.3 reads back as "10.000000
    // dB".
    for (int k = 0; k < 2; ++k) {
        d.channels.push_back(Channel(
            Numbered("voltage", k), false,
            {Boolean("dynamic_adc_switch_en", false), Boolean("hd_tracking_en", false),
             Boolean("quadrature_fic_tracking_en", false), Boolean("rfdc_tracking_en", false),
             Choice("digital_gain_control_mode", "Gain_Compensation_manual_control", kDigitalGainModes),
             Choice("gain_control_mode", "spi", kGainModes),
             Real("hardwaregain", "10.000000 dB", 0.0, 36.0, 0.5, " dB"), rxRate}));
    }
    // Transmit paths reuse the ids voltage0 and voltage1 and differ from the receive ones only by
    // the output flag. Their gain is an attenuation from -40 to 0 dB in 0.05 dB steps.
    for (int i = 0; i < 2; ++i) {
        d.channels.push_back(
            Channel(Numbered("voltage", i), true,
                    {Boolean("lo_leakage_tracking_en", false), Boolean("quadrature_tracking_en", false),
                     Real("hardwaregain", "-10.000000 dB", -40.0, 0.0, 0.05, " dB"), txRate}));
    }
    // The four LOs are output channels altvoltage0 to altvoltage3 carrying these extended names,
    // each tunable from 30 MHz to 6 GHz.
    const char* const loNames[4] = {"RX1_LO", "RX2_LO", "TX1_LO", "TX2_LO"};
    for (int n = 0; n < 4; ++n) {
        d.channels.push_back(Channel(Numbered("altvoltage", n), true,
                                     {Integer("frequency", 2400000000LL, 30000000.0, 6000000000.0)},
                                     loNames[n]));
    }
    d.attrs = {ProfileText("stream_config"), ProfileText("profile_config")};
    return d;
}

DeviceInfo Receiver() {
    DeviceInfo d;
    d.id = "iio:device1";
    d.name = "axi-adrv9002-rx-lpc";
    d.role = DeviceRole::kReceive;
    const AttrInfo rate = InSlot(ReadOnly("sampling_frequency", std::to_string(kRate)), "rate");
    for (int k = 0; k < 2; ++k) {
        d.channels.push_back(
            ScanChannel(Numbered("voltage", k) + "_i", false, 2 * k, "le:S16/16>>0", {rate}));
        d.channels.push_back(
            ScanChannel(Numbered("voltage", k) + "_q", false, 2 * k + 1, "le:S16/16>>0", {rate}));
    }
    d.bufferAttrs = BufferAttrs();
    return d;
}

DeviceInfo Transmitter() {
    DeviceInfo d;
    d.id = "iio:device2";
    d.name = "axi-adrv9002-tx-lpc";
    d.role = DeviceRole::kTransmit;
    const AttrInfo rate = InSlot(ReadOnly("sampling_frequency", std::to_string(kRate)), "txrate");
    // Transmit scan channels are named voltage0 to voltage3 with no _i/_q suffix, at indices 0 to
    // 3. NormaliseChannelOrder keeps them ahead of the tone channels.
    for (int n = 0; n < 4; ++n)
        d.channels.push_back(ScanChannel(Numbered("voltage", n), true, n, "le:S16/16>>0", {rate}));
    for (int k = 0; k < 8; ++k) {
        d.channels.push_back(Channel(Numbered("altvoltage", k), true,
                                     {Integer("frequency", 1000000, 0.0, kRate / 2.0), Boolean("raw", true),
                                      Real("scale", "0.250000", 0.0, 1.0, 0.0, "")}));
    }
    d.bufferAttrs = BufferAttrs();
    return d;
}

}  // namespace

std::vector<BoardModel> MakeAdrv9002Family() {
    BoardModel m;
    m.key = "adrv9002";
    m.displayName = "ADRV9002 MIMO";
    m.modelId = 23;
    m.description = "Simulated " + m.displayName + " board";
    m.contextAttrs = {{"hw_model", m.displayName + " (simulated)"}, {"local,kernel", "simboard"}};
    // The device ids iio:device0 to iio:device2 are set inside each builder, matching this order.
    m.devices = {Phy(), Receiver(), Transmitter()};
    return {m};
}

}  // namespace simboard
