// The boards with a physical device and fixed rates: AD9371, ADRV9009, ADRV9040 and ADRV9026.
#include <iio.h>

#include <algorithm>

#include "core/CKError.h"
#include "core/CKScalar.h"
#include "transceiver/CKInstrIIOConfig.h"

namespace {

// Limits for each model family, passed to the shared writers: the rate configuration to fall back
// to, the receive gain ceiling, the transmit attenuation ceiling, how many tone-generator channels
// are silenced, and whether that silencing is followed by a calibration.
struct PhyFamily {
    CKInstrRateConfig rate;  // the rate configuration used; the ADRV9009 also keeps 201
    int maxGaindB;
    double maxAttendB;
    int ddsChannels;
    bool calibrates;
};

// Any model not named here, the ADRV9026 among them, takes the last entry: rate 1000, 32 dB
// attenuation, 16 tone channels and a calibration.
PhyFamily FamilyOf(CKInstrModel model) {
    switch (model) {
        case kInstrModelAD9371:
            return {kXcvrRate100, 30, 41.0, 8, false};
        case kInstrModelADRV9009:
            return {kXcvrRate200, 30, 41.0, 8, false};
        case kInstrModelADRV9040:
            return {kXcvrRate901, 30, 32.0, 32, true};
        default:
            return {kXcvrRate1000, 30, 32.0, 16, true};
    }
}

// Both AD9371 center frequencies are clamped to this range. For example, a request of 100e6
// becomes 300e6 and one of 7e9 becomes 6e9.
constexpr double kAD9371MinLO = 300e6;
constexpr double kAD9371MaxLO = 6e9;

}  // namespace

// Compares the current settings with the applied ones and writes only what differs. Each writer
// copies what it wrote into the applied settings, so a second call with unchanged settings writes
// nothing.
void CKInstrIIOConfig::ADIPhy() {
    CKInstrIIOMultiXcvrSettings& cur = *t.current;
    CKInstrIIOMultiXcvrSettings& app = *t.applied;
    const CKInstrModel model = app.model;
    const PhyFamily family = FamilyOf(model);
    const bool is9371 = model == kInstrModelAD9371;
    const bool oneLO = model == kInstrModelADRV9009 || model == kInstrModelADRV9040;

    // 1. The rate configuration.
    if (model != kInstrModelADRV9009 || (cur.rateConfig != kXcvrRate200 && cur.rateConfig != kXcvrRate201))
        cur.rateConfig = family.rate;
    // Transmit buffers are rebuilt when the transmit data changed; a new rate below overrides this
    // by setting all four flags.
    m_flags.releaseXmtr = m_flags.createXmtr = *t.xmtrDataChanged;
    // A new rate configuration reloads the rate tables and rebuilds both buffers. Recording it as
    // applied here keeps the next call from repeating this.
    if (cur.rateConfig != app.rateConfig) {
        m_flags = {true, true, true, true};
        SetTableRates(cur.rateConfig);
        app.rateConfig = cur.rateConfig;
    }
    if (is9371) {
        cur.rcvrCenterFreq = std::clamp(cur.rcvrCenterFreq, kAD9371MinLO, kAD9371MaxLO);
        cur.xmtrCenterFreq = std::clamp(cur.xmtrCenterFreq, kAD9371MinLO, kAD9371MaxLO);
    }
    // One LO serves both directions: the transmit LO is always the receive LO.
    if (oneLO)
        cur.xmtrCenterFreq = cur.rcvrCenterFreq;

    // 2. What changed.
    const bool rcvrsChanged = CompareRcvrs(false, is9371);
    // Both comparisons run after the frequency adjustments above, so they see the clamped and
    // copied values.
    const bool xmtrsChanged = CompareXmtrs(is9371);

    // 3. The tone generators, and with the first silencing of a connection the calibration.
    bool calibrate = false;
    // Silencing is done once per connection. The calibration it triggers is chosen only for
    // families that calibrate: the ADRV9040 and the default entry.
    if (!*t.ddsSilenced) {
        SilenceDDS(family.ddsChannels, false);
        calibrate = family.calibrates;
    }

    // 4. Receivers, LOs and transmitters; the ADRV9009 writes its one LO after both entry groups.
    if (rcvrsChanged)
        WriteRcvrs(family.maxGaindB, false, false);
    // Except on the ADRV9009, the receive LO is written before the transmitters; the ADRV9009
    // writes its shared LO after them.
    if (model != kInstrModelADRV9009)
        WriteRcvrLO();
    if (xmtrsChanged)
        WriteXmtrs(1.0, family.maxAttendB, false);
    if (model == kInstrModelADRV9009)
        WriteRcvrLO();
    else if (!oneLO)
        WriteXmtrLO();
    // The transmit LO writer never runs for one-LO models, so the applied transmit frequency is
    // mirrored here to keep later comparisons equal.
    if (oneLO)
        app.xmtrCenterFreq = app.rcvrCenterFreq;

    // 5. Calibration.
    if (calibrate)
        Calibrate();
}

// Skips any change within 1 Hz. The LO channel and attribute depend on the model. The applied
// value is updated even when the channel is not found, so the write is not retried until the
// frequency changes again.
void CKInstrIIOConfig::WriteRcvrLO() {
    CKInstrIIOMultiXcvrSettings& cur = *t.current;
    CKInstrIIOMultiXcvrSettings& app = *t.applied;
    if (IsApproxEqual(cur.rcvrCenterFreq, app.rcvrCenterFreq, 1.0))
        return;
    const CKInstrModel model = app.model;
    const char* channel = "LO1";
    const char* attr = "frequency";
    if (model == kInstrModelAD9371) {
        channel = "altvoltage0";
        attr = "RX_LO_frequency";
    } else if (model == kInstrModelADRV9009) {
        channel = "TRX_LO";
    }
    if (iio_channel* lo = NamedPhyChannel(channel, true, false))
        CKInstrIIOWriteLongLong(lo, attr, RoundToInt64(cur.rcvrCenterFreq));
    app.rcvrCenterFreq = cur.rcvrCenterFreq;
}

void CKInstrIIOConfig::WriteXmtrLO() {
    CKInstrIIOMultiXcvrSettings& cur = *t.current;
    CKInstrIIOMultiXcvrSettings& app = *t.applied;
    if (IsApproxEqual(cur.xmtrCenterFreq, app.xmtrCenterFreq, 1.0))
        return;
    const bool is9371 = app.model == kInstrModelAD9371;
    // The AD9371 uses altvoltage1 with TX_LO_frequency; other models use LO2 with frequency.
    if (iio_channel* lo = NamedPhyChannel(is9371 ? "altvoltage1" : "LO2", true, false))
        CKInstrIIOWriteLongLong(lo, is9371 ? "TX_LO_frequency" : "frequency",
                                RoundToInt64(cur.xmtrCenterFreq));
    app.xmtrCenterFreq = cur.xmtrCenterFreq;
}
