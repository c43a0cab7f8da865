/*
 * Builds four simulated transceiver boards from one table of traits. MakeAdrvFamily lists each
 * board's traits, and Board turns one record into a BoardModel. Phy, Receiver and Transmitter each
 * derive one of its three IIO devices from that same record. Device names come from the chip stem,
 * and channel counts and scan indices from the channel count. Rate attributes come from the fixed
 * rates, and the optional tracking, calibration and DDR FIFO attributes from the flags. Receive
 * and transmit rates sit in the "rate" and "txrate" slots, shared between the physical and data
 * devices.
 */
#include "tools/simboard/AdrvFamily.h"

#include <string>

#include "tools/simboard/ModelBuilders.h"

namespace simboard {

namespace {

using namespace build;

// The traits that set each board of the family apart: its names, chip, channel counts, rates, gains and
// local oscillators.
struct AdrvBoardTraits {
    // Fields are filled positionally in MakeAdrvFamily, so their order must match the initialisers
    // there. Moving one hands its value to another field without any error.
    std::string key;
    std::string displayName;
    int modelId;
    std::string chip;  // "ad9371": "ad9371-phy", "axi-ad9371-rx-hpc", "axi-ad9371-tx-hpc"
    int channels;      // receivers and transmitters
    int tones;         // DDS tone channels of the transmit device
    long long rxRate;
    long long txRate;
    // Space-separated words that serve both as the allowed gain_control_mode values and as the
    // read-only gain_control_mode_available text. Every board's list includes slow_attack, the Phy
    // default.
    std::string rxGainModes;
    double maxRxGain;
    // The transmit hardwaregain range runs from minus this value up to 0 dB.
    double maxAtten;
    bool tracking;  // per-channel tracking and the one-off calibration
    bool ddrFifo;   // the transmit device's "pl_ddr_fifo_enable" debug switch
    // Appended as they stand after the receive and transmit channels of the physical device.
    std::vector<ChannelInfo> los;
};

std::string Numbered(const std::string& stem, int n) {
    return stem + std::to_string(n);
}

// An output channel with an extended name and a frequency from 70 MHz to 6 GHz. The attribute name
// is passed in because boards differ: the AD9371 uses RX_LO_frequency where the others use
// frequency.
ChannelInfo LO(const std::string& id, const std::string& name, const std::string& attr) {
    return Channel(
        id, true, {Integer(attr, 2400000000LL, 70000000.0, 6000000000.0), Boolean("powerdown", false)}, name);
}

DeviceInfo Phy(const AdrvBoardTraits& s) {
    DeviceInfo d;
    d.id = "iio:device0";
    d.name = s.chip + "-phy";
    d.role = DeviceRole::kPhy;
    // Receive channels come first, then transmit channels with the same voltageN ids told apart by
    // the output flag, then the LOs. With no scan elements, this order survives
    // NormaliseChannelOrder.
    for (int k = 0; k < s.channels; ++k) {
        std::vector<AttrInfo> attrs = {
            Choice("gain_control_mode", "slow_attack", s.rxGainModes),
            Real("hardwaregain", "30.000000 dB", 0.0, s.maxRxGain, 0.5, " dB"),
            Shared(ReadOnly("gain_control_mode_available", s.rxGainModes)),
            Shared(InSlot(ReadOnly("sampling_frequency", std::to_string(s.rxRate)), "rate"))};
        if (s.tracking) {
            attrs.push_back(Boolean("bb_dc_offset_tracking_en", true));
            attrs.push_back(Boolean("quadrature_tracking_en", true));
        }
        d.channels.push_back(Channel(Numbered("voltage", k), false, attrs));
    }
    for (int i = 0; i < s.channels; ++i) {
        std::vector<AttrInfo> attrs = {
            Real("hardwaregain", "-10.000000 dB", -s.maxAtten, 0.0, 0.05, " dB"),
            Shared(InSlot(ReadOnly("sampling_frequency", std::to_string(s.txRate)), "txrate"))};
        if (s.tracking) {
            attrs.push_back(Boolean("lo_leakage_tracking_en", true));
            attrs.push_back(Boolean("quadrature_tracking_en", true));
        }
        d.channels.push_back(Channel(Numbered("voltage", i), true, attrs));
    }
    d.channels.insert(d.channels.end(), s.los.begin(), s.los.end());
    // Calibration switches appear only where tracking is set, which is ADRV9040 and ADRV9026.
    d.attrs = {Choice("ensm_mode", "radio_on", "radio_on radio_off")};
    if (s.tracking) {
        d.attrs.push_back(Boolean("calibrate", false));
        d.attrs.push_back(Boolean("calibrate_rx_qec_en", true));
        d.attrs.push_back(Boolean("calibrate_tx_qec_en", true));
    }
    return d;
}

std::vector<AttrInfo> BufferAttrs() {
    return {ReadOnly("data_available", "0"), Integer("length", 4096, 1.0, 16777216.0),
            Integer("watermark", 2048, 1.0, 16777216.0)};
}

DeviceInfo Receiver(const AdrvBoardTraits& s) {
    DeviceInfo d;
    d.id = "iio:device1";
    d.name = "axi-" + s.chip + "-rx-hpc";
    d.role = DeviceRole::kReceive;
    const AttrInfo rate = Shared(InSlot(ReadOnly("sampling_frequency", std::to_string(s.rxRate)), "rate"));
    // For the eight-channel ADRV9040 this yields sixteen scan channels, ending with voltage7_q at
    // index 15.
    for (int k = 0; k < s.channels; ++k) {
        d.channels.push_back(
            ScanChannel(Numbered("voltage", k) + "_i", false, 2 * k, "le:S16/16>>0", {rate}));
        d.channels.push_back(
            ScanChannel(Numbered("voltage", k) + "_q", false, 2 * k + 1, "le:S16/16>>0", {rate}));
    }
    d.bufferAttrs = BufferAttrs();
    return d;
}

DeviceInfo Transmitter(const AdrvBoardTraits& s) {
    DeviceInfo d;
    d.id = "iio:device2";
    d.name = "axi-" + s.chip + "-tx-hpc";
    d.role = DeviceRole::kTransmit;
    const AttrInfo rate = Shared(InSlot(ReadOnly("sampling_frequency", std::to_string(s.txRate)), "txrate"));
    for (int i = 0; i < s.channels; ++i) {
        d.channels.push_back(ScanChannel(Numbered("voltage", i) + "_i", true, 2 * i, "le:S16/16>>0", {rate}));
        d.channels.push_back(
            ScanChannel(Numbered("voltage", i) + "_q", true, 2 * i + 1, "le:S16/16>>0", {rate}));
    }
    // Tone frequency is capped at half the transmit rate, for example 122880000 Hz at 245.76 MHz.
    for (int k = 0; k < s.tones; ++k) {
        d.channels.push_back(Channel(Numbered("altvoltage", k), true,
                                     {Integer("frequency", 9279985, 0.0, static_cast<double>(s.txRate) / 2.0),
                                      Integer("phase", 0, 0.0, 360000.0), Boolean("raw", true),
                                      Real("scale", "0.250000", 0.0, 1.0, 0.0, "")}));
    }
    // Only ADRV9026 sets ddrFifo; the other boards get no debug attributes.
    if (s.ddrFifo)
        d.debugAttrs = {Boolean("pl_ddr_fifo_enable", false)};
    d.bufferAttrs = BufferAttrs();
    return d;
}

// Every board gets the device ids iio:device0 to iio:device2, plus a description and hw_model
// built from its display name.
BoardModel Board(const AdrvBoardTraits& s) {
    BoardModel m;
    m.key = s.key;
    m.displayName = s.displayName;
    m.modelId = s.modelId;
    m.description = "Simulated " + s.displayName + " board";
    m.contextAttrs = {{"hw_model", s.displayName + " (simulated)"}, {"local,kernel", "simboard"}};
    m.devices = {Phy(s), Receiver(s), Transmitter(s)};
    return m;
}

}  // namespace

std::vector<BoardModel> MakeAdrvFamily() {
    const std::string twoModes = "manual slow_attack";
    // The order here is this family's order within BoardModels. AD9371 alone has unequal receive
    // and transmit rates and a four-word gain mode list.
    const std::vector<AdrvBoardTraits> boards = {
        {"ad9371",
         "AD9371",
         4,
         "ad9371",
         2,
         8,
         122880000,
         245760000,
         "manual automatic hybrid slow_attack",
         30.0,
         41.95,
         false,
         false,
         {LO("altvoltage0", "RX_LO", "RX_LO_frequency"), LO("altvoltage1", "TX_LO", "TX_LO_frequency")}},
        {"adrv9009",
         "ADRV9009",
         5,
         "adrv9009",
         2,
         8,
         245760000,
         245760000,
         twoModes,
         30.0,
         41.95,
         false,
         false,
         {LO("altvoltage0", "TRX_LO", "frequency")}},
        {"adrv9040",
         "ADRV9040",
         19,
         "adrv904x",
         8,
         32,
         491520000,
         491520000,
         twoModes,
         30.0,
         32.0,
         true,
         false,
         {LO("altvoltage0", "LO1", "frequency")}},
        {"adrv9026",
         "ADRV9026",
         21,
         "adrv9025",
         4,
         16,
         245760000,
         245760000,
         twoModes,
         30.0,
         32.0,
         true,
         true,
         {LO("altvoltage0", "LO1", "frequency"), LO("altvoltage1", "LO2", "frequency")}},
    };
    std::vector<BoardModel> models;
    for (const AdrvBoardTraits& s : boards)
        models.push_back(Board(s));
    return models;
}

}  // namespace simboard
