/*
 * Builds the converter family's board models as plain data. Board fills the fields every board
 * shares, and FmcDaq2 and Ad9172 add devices, channels and buffer attributes through the build
 * helpers. Each board makes its sample-rate attribute once, as a shared read-only attribute in the
 * "rate" slot, and hands that same attribute to every scan channel so they all report one rate.
 * MakeConverterFamily returns the two boards with FMC-DAQ2 first.
 */
#include "tools/simboard/ConverterFamily.h"

#include <string>

#include "tools/simboard/ModelBuilders.h"

namespace simboard {

namespace {

using namespace build;

// Sample rates in Hz, turned into decimal text for the read-only sampling_frequency attributes;
// the AD9172 rate also sets the ±184320000 Hz bounds of its NCO and tone frequencies.
constexpr long long kDaq2Rate = 500000000;
constexpr long long kAd9172Rate = 368640000;

// Channel ids from a stem and an index, e.g. Numbered("voltage", 1) gives "voltage1".
std::string Numbered(const std::string& stem, int n) {
    return stem + std::to_string(n);
}

// Each call returns a fresh set: data_available reads "0", and length and watermark both accept 1
// to 16777216.
std::vector<AttrInfo> BufferAttrs() {
    return {ReadOnly("data_available", "0"), Integer("length", 4096, 1.0, 16777216.0),
            Integer("watermark", 2048, 1.0, 16777216.0)};
}

BoardModel Board(std::string key, std::string displayName, int modelId) {
    BoardModel m;
    m.key = std::move(key);
    m.displayName = std::move(displayName);
    m.modelId = modelId;
    m.description = "Simulated " + m.displayName + " board";
    // Every board announces a hw_model built from its display name, so FMC-DAQ2 shows "FMC-DAQ2
    // (simulated)".
    m.contextAttrs = {{"hw_model", m.displayName + " (simulated)"}, {"local,kernel", "simboard"}};
    return m;
}

BoardModel FmcDaq2() {
    BoardModel m = Board("fmcdaq2", "FMC-DAQ2", 10);
    // Real samples, so each receive and transmit path is one voltage channel rather than an I/Q
    // pair.
    m.complexSamples = false;
    const AttrInfo rate = Shared(InSlot(ReadOnly("sampling_frequency", std::to_string(kDaq2Rate)), "rate"));
    DeviceInfo rx;
    rx.id = "iio:device0";
    rx.name = "axi-ad9680-hpc";
    rx.role = DeviceRole::kReceive;
    for (int k = 0; k < 2; ++k) {
        // Scan indices 0 and 1 in each device; only the receive channels get a scale.
        ChannelInfo c = ScanChannel(Numbered("voltage", k), false, k, "le:S16/16>>0", {rate});
        c.scale = "0.125732";
        rx.channels.push_back(c);
    }
    rx.bufferAttrs = BufferAttrs();
    DeviceInfo tx;
    tx.id = "iio:device1";
    tx.name = "axi-ad9144-hpc";
    tx.role = DeviceRole::kTransmit;
    for (int i = 0; i < 2; ++i)
        tx.channels.push_back(ScanChannel(Numbered("voltage", i), true, i, "le:S16/16>>0", {rate}));
    tx.bufferAttrs = BufferAttrs();
    m.devices = {rx, tx};
    return m;
}

// One transmit path as an I/Q pair, its channel NCOs as the output channels "voltage0" to "voltage7", and
// the tone generators.
BoardModel Ad9172() {
    // Board leaves complexSamples at the model's default, so the I/Q channels below stand as they
    // are.
    BoardModel m = Board("ad9172", "AD9172", 15);
    const AttrInfo rate = Shared(InSlot(ReadOnly("sampling_frequency", std::to_string(kAd9172Rate)), "rate"));
    DeviceInfo tx;
    tx.id = "iio:device0";
    tx.name = "axi-ad9172-hpc";
    tx.role = DeviceRole::kTransmit;
    // Only these two channels carry a scan index, a sample format and the rate; the channels after
    // them are attribute-only.
    tx.channels.push_back(ScanChannel("voltage0_i", true, 0, "le:S16/16>>0", {rate}));
    tx.channels.push_back(ScanChannel("voltage0_q", true, 1, "le:S16/16>>0", {rate}));
    for (int n = 0; n < 8; ++n) {
        // Each NCO channel accepts a frequency from -rate/2 to +rate/2.
        tx.channels.push_back(Channel(
            Numbered("voltage", n), true,
            {Boolean("enable", true), Integer("frequency", 0, -kAd9172Rate / 2.0, kAd9172Rate / 2.0)}));
    }
    for (int k = 0; k < 8; ++k) {
        // Each tone channel starts at 9279985 Hz, and its frequency accepts 0 up to rate/2.
        tx.channels.push_back(Channel(
            Numbered("altvoltage", k), true,
            {Integer("frequency", 9279985, 0.0, kAd9172Rate / 2.0), Integer("phase", 0, 0.0, 360000.0),
             Boolean("raw", true), Real("scale", "0.250000", 0.0, 1.0, 0.0, "")}));
    }
    tx.bufferAttrs = BufferAttrs();
    m.devices = {tx};
    return m;
}

}  // namespace

// The order here is the order in which the family's boards are listed.
std::vector<BoardModel> MakeConverterFamily() {
    return {FmcDaq2(), Ad9172()};
}

}  // namespace simboard
