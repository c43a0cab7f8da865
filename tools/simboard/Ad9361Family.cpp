/*
 * Describes four simulated AD9361-based boards, each assembled from the same device builders.
 * These are the ad9361-phy, the receive and transmit converter cores and a carrier ADC, plus a
 * power monitor on the PLUTO variant. The boards differ only in key, model id and the order, and
 * hence the iio:deviceN ids, of their devices. The phy's writable sampling_frequency and the
 * converters' read-only one are all Shared and sit in the "rate" slot. The rate the phy is set to
 * thus appears on the converter channels too. Each board builds its own device copies by calling
 * the builders afresh.
 */
#include "tools/simboard/Ad9361Family.h"

#include <string>

#include "tools/simboard/ModelBuilders.h"

namespace simboard {

namespace {

using namespace build;

// The starting rate, 30.72 Msps, lies inside the writable range below.
constexpr long long kInitialRate = 30720000;
constexpr double kMinRate = 520833.0;
constexpr double kMaxRate = 61440000.0;
// Lists the same minimum and maximum as kMinRate and kMaxRate, with a step of 1; changing one
// without the other makes them disagree.
const char* const kRateAvailable = "[520833 1 61440000]";
const char* const kGainModes = "manual fast_attack slow_attack hybrid";
const char* const kRxPorts =
    "A_BALANCED B_BALANCED C_BALANCED A_N A_P B_N B_P C_N C_P TX_MONITOR1 TX_MONITOR2 TX_MONITOR1_2";

// Writable on the phy within kMinRate to kMaxRate. Shared and slotted as "rate" alike with the
// converters' read-only copy.
AttrInfo RateAttr() {
    return Shared(InSlot(Integer("sampling_frequency", kInitialRate, kMinRate, kMaxRate), "rate"));
}

// The converters follow the transceiver's clock: they show its rate and refuse to set it.
AttrInfo ConverterRateAttr() {
    return Shared(InSlot(ReadOnly("sampling_frequency", std::to_string(kInitialRate)), "rate"));
}

// Most attributes are Shared across both receive channels. gain_control_mode, hardwaregain and
// rssi are not, so each path keeps its own. Gain starts at 71 dB, the top of -3 to 71 in 1 dB
// steps.
ChannelInfo PhyReceiver(const std::string& id) {
    return Channel(
        id, false,
        {Shared(Boolean("bb_dc_offset_tracking_en", true)), Shared(Boolean("filter_fir_en", false)),
         Choice("gain_control_mode", "slow_attack", kGainModes),
         Shared(ReadOnly("gain_control_mode_available", kGainModes)),
         Real("hardwaregain", "71.000000 dB", -3.0, 71.0, 1.0, " dB"),
         Shared(ReadOnly("hardwaregain_available", "[-3 1 71]")),
         Shared(Boolean("quadrature_tracking_en", true)),
         Shared(Integer("rf_bandwidth", 18000000, 200000.0, 56000000.0)),
         Shared(ReadOnly("rf_bandwidth_available", "[200000 1 56000000]")),
         Shared(Boolean("rf_dc_offset_tracking_en", true)),
         Shared(Choice("rf_port_select", "A_BALANCED", kRxPorts)),
         Shared(ReadOnly("rf_port_select_available", kRxPorts)), ReadOnly("rssi", "100.25 dB"), RateAttr(),
         Shared(ReadOnly("sampling_frequency_available", kRateAvailable))});
}

// Transmit gain runs from -89.75 to 0 dB in 0.25 dB steps, starting at -10. Its RF bandwidth tops
// out at 40 MHz, against 56 MHz on receive.
ChannelInfo PhyTransmitter(const std::string& id) {
    return Channel(id, true,
                   {Shared(Boolean("filter_fir_en", false)),
                    Real("hardwaregain", "-10.000000 dB", -89.75, 0.0, 0.25, " dB"),
                    Shared(ReadOnly("hardwaregain_available", "[-89.750000 0.250000 0.000000]")),
                    Shared(Integer("rf_bandwidth", 18000000, 200000.0, 40000000.0)),
                    Shared(ReadOnly("rf_bandwidth_available", "[200000 1 40000000]")),
                    Shared(Choice("rf_port_select", "A", "A B")),
                    Shared(ReadOnly("rf_port_select_available", "A B")), ReadOnly("rssi", "0.00 dB"),
                    RateAttr(), Shared(ReadOnly("sampling_frequency_available", kRateAvailable))});
}

ChannelInfo PhyLocalOscillator(const std::string& id, const std::string& name, double minimum) {
    return Channel(
        id, true,
        {Boolean("external", false), Integer("fastlock_recall", 0, 0.0, 15.0),
         Integer("fastlock_store", 0, 0.0, 15.0), Integer("frequency", 2400000000LL, minimum, 6000000000.0),
         ReadOnly("frequency_available",
                  "[" + std::to_string(static_cast<long long>(minimum)) + " 1 6000000000]"),
         Boolean("powerdown", false)},
        name);
}

DeviceInfo Phy(const std::string& id) {
    DeviceInfo d;
    d.id = id;
    d.name = "ad9361-phy";
    d.role = DeviceRole::kPhy;
    // Receive and transmit paths reuse the ids voltage0 and voltage1 and are told apart only by
    // direction. voltage2 likewise appears once as input and once as output.
    d.channels = {PhyReceiver("voltage0"),
                  PhyReceiver("voltage1"),
                  PhyTransmitter("voltage0"),
                  PhyTransmitter("voltage1"),
                  PhyLocalOscillator("altvoltage0", "RX_LO", 70000000.0),
                  PhyLocalOscillator("altvoltage1", "TX_LO", 46875001.0),
                  Channel("voltage2", false,
                          {ReadOnly("offset", "57"), ReadOnly("raw", "2342"), ReadOnly("scale", "0.305250")}),
                  Channel("voltage2", true, {Integer("raw", 0, 0.0, 4095.0), ReadOnly("scale", "1.000000")}),
                  Channel("voltage3", true, {Integer("raw", 0, 0.0, 4095.0), ReadOnly("scale", "1.000000")}),
                  Channel("temp0", false, {ReadOnly("input", "31862")}),
                  Channel("out", false, {Boolean("voltage_filter_fir_en", false)})};
    const char* const calibModes = "auto manual manual_tx_quad tx_quad rf_dc_offs rssi_gain_step";
    // The kind is set so that this attribute is treated as the filter configuration rather than
    // ordinary text; its starting text holds no taps.
    AttrInfo filter = Text("filter_fir_config", "FIR Rx: 0,0 Tx: 0,0");
    filter.kind = AttrKind::kFilterConfig;
    d.attrs = {Choice("calib_mode", "auto", calibModes),
               ReadOnly("calib_mode_available", calibModes),
               Integer("dcxo_tune_coarse", 8, 0.0, 63.0),
               ReadOnly("dcxo_tune_coarse_available", "[0 1 63]"),
               Integer("dcxo_tune_fine", 5920, 0.0, 8191.0),
               ReadOnly("dcxo_tune_fine_available", "[0 1 8191]"),
               Choice("ensm_mode", "fdd", "sleep wait alert rx tx fdd tdd pinctrl pinctrl_fdd_indep"),
               ReadOnly("ensm_mode_available", "sleep wait alert fdd pinctrl pinctrl_fdd_indep"),
               filter,
               Choice("trx_rate_governor", "nominal", "nominal highest_osr"),
               ReadOnly("trx_rate_governor_available", "nominal highest_osr"),
               Integer("xo_correction", 40000000, 39992000.0, 40008000.0),
               ReadOnly("xo_correction_available", "[39992000 1 40008000]")};
    // Debug attributes; loopback accepts 0 to 2, initialize 0 or 1, and bist_prbs 0 to 3.
    d.debugAttrs = {Integer("loopback", 0, 0.0, 2.0), Integer("initialize", 0, 0.0, 1.0),
                    Integer("bist_prbs", 0, 0.0, 3.0), Text("bist_tone", "0 0 0 0"),
                    Text("direct_reg_access", "0x0")};
    return d;
}

std::vector<AttrInfo> BufferAttrs() {
    return {ReadOnly("data_available", "0"), Integer("length", 4096, 1.0, 16777216.0),
            Integer("watermark", 2048, 1.0, 16777216.0)};
}

DeviceInfo Receiver(const std::string& id) {
    DeviceInfo d;
    d.id = id;
    d.name = "cf-ad9361-lpc";
    d.role = DeviceRole::kReceive;
    // Four scan channels at indices 0 to 3 with the "le:S12/16>>0" format. calibbias spans -2048
    // to 2047.
    for (int i = 0; i < 4; ++i) {
        d.channels.push_back(ScanChannel(
            "voltage" + std::to_string(i), false, i, "le:S12/16>>0",
            {Integer("calibbias", 0, -2048.0, 2047.0), Real("calibphase", "0.000000", -1.0, 1.0, 0.0, ""),
             Real("calibscale", "1.000000", 0.0, 1.999999, 0.0, ""), ConverterRateAttr()}));
    }
    d.bufferAttrs = BufferAttrs();
    return d;
}

DeviceInfo Transmitter(const std::string& id) {
    DeviceInfo d;
    d.id = id;
    d.name = "cf-ad9361-dds-core-lpc";
    d.role = DeviceRole::kTransmit;
    // Four scan channels at indices 0 to 3, with the 16-bit "le:S16/16>>0" format, unlike the
    // receiver's S12.
    for (int i = 0; i < 4; ++i) {
        d.channels.push_back(
            ScanChannel("voltage" + std::to_string(i), true, i, "le:S16/16>>0",
                        {Real("calibphase", "0.000000", -1.0, 1.0, 0.0, ""),
                         Real("calibscale", "1.000000", 0.0, 1.999999, 0.0, ""), ConverterRateAttr()}));
    }
    const char* const toneNames[8] = {"TX1_I_F1", "TX1_I_F2", "TX1_Q_F1", "TX1_Q_F2",
                                      "TX2_I_F1", "TX2_I_F2", "TX2_Q_F1", "TX2_Q_F2"};
    for (int i = 0; i < 8; ++i) {
        const bool inPhase = (i / 2) % 2 == 0;
        d.channels.push_back(
            Channel("altvoltage" + std::to_string(i), true,
                    {Integer("frequency", 9279985, 0.0, kMaxRate / 2.0),
                     Integer("phase", inPhase ? 90000 : 0, 0.0, 360000.0), Boolean("raw", true),
                     ConverterRateAttr(), Real("scale", "0.250000", 0.0, 1.0, 0.0, "")},
                    toneNames[i]));
    }
    d.bufferAttrs = BufferAttrs();
    return d;
}

DeviceInfo CarrierAdc(const std::string& id) {
    DeviceInfo d;
    d.id = id;
    d.name = "carrier-adc";
    d.channels = {
        Channel("temp0", false,
                {ReadOnly("offset", "-2219"), ReadOnly("raw", "2623"), ReadOnly("scale", "123.040771")})};
    // A fixed rate and fixed readings; nothing here is writable.
    d.attrs = {ReadOnly("sampling_frequency", "961538")};
    return d;
}

DeviceInfo PowerMonitor(const std::string& id) {
    DeviceInfo d;
    d.id = id;
    d.name = "power-monitor";
    d.channels = {Channel("voltage0", false, {ReadOnly("raw", "1260"), ReadOnly("scale", "6.433105")}),
                  Channel("current0", false, {ReadOnly("raw", "118"), ReadOnly("scale", "0.516601")})};
    return d;
}

// Besides the shared hw_model and kernel attributes, every member of this family reports ad9361 as
// its phy's model.
BoardModel Family(std::string key, std::string displayName, int modelId) {
    BoardModel m;
    m.key = std::move(key);
    m.displayName = std::move(displayName);
    m.modelId = modelId;
    m.description = "Simulated " + m.displayName + " board";
    m.contextAttrs = {{"hw_model", m.displayName + " (simulated)"},
                      {"local,kernel", "simboard"},
                      {"ad9361-phy,model", "ad9361"}};
    return m;
}

}  // namespace

std::vector<BoardModel> MakeAd9361Family() {
    std::vector<BoardModel> models;

    // SoM and FMCOMMS3 put the phy at iio:device0. PLUTO puts it at iio:device1 behind the power
    // monitor, and Zynq SDR at iio:device1 behind the carrier ADC.
    BoardModel som = Family("adrv9361", "ADRV9361 SoM", 2);
    som.devices = {Phy("iio:device0"), CarrierAdc("iio:device1"), Transmitter("iio:device2"),
                   Receiver("iio:device3")};
    models.push_back(som);

    BoardModel fmcomms3 = Family("fmcomms3", "FMCOMMS3", 12);
    fmcomms3.devices = {Phy("iio:device0"), CarrierAdc("iio:device1"), Transmitter("iio:device2"),
                        Receiver("iio:device3")};
    models.push_back(fmcomms3);

    BoardModel pluto = Family("pluto2rx2tx", "PLUTO 2Rx 2Tx", 16);
    pluto.devices = {PowerMonitor("iio:device0"), Phy("iio:device1"), CarrierAdc("iio:device2"),
                     Transmitter("iio:device3"), Receiver("iio:device4")};
    models.push_back(pluto);

    BoardModel zynq = Family("zynqsdr", "Zynq SDR", 26);
    zynq.devices = {CarrierAdc("iio:device0"), Phy("iio:device1"), Transmitter("iio:device2"),
                    Receiver("iio:device3")};
    models.push_back(zynq);

    return models;
}

}  // namespace simboard
