// The configuration frame shared by the families: checked and unchecked attribute writes, the comparison of
// receivers and transmitters against the applied settings, the gain, attenuation and DDS writes, and the
// calibration of the boards that track their own offsets.
#include "transceiver/CKInstrIIOConfig.h"

#include <iio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/CKError.h"
#include "core/CKScalar.h"

namespace {

// Message for a required phy channel that cannot be found.
const char* const kNoChannelText = "Error finding an IIO channel. Is the device type correct?";

// Shared by the three checked writes so that a refused write of any type gives the same message
// naming the attribute.
[[noreturn]] void ThrowWriteError(const char* attr) {
    const std::string text = std::string("Error writing the IIO attribute \"") + attr + "\".";
    throw new CKError(text.c_str());
}

// Fills a printf-style format with one number into a 32-character buffer; longer results are cut
// by snprintf and stay terminated.
std::string Name(const char* format, int number) {
    char name[32];
    std::snprintf(name, sizeof(name), format, number);
    return name;
}

}  // namespace

// libiio returns a negative value when a write fails; any such value throws, and the caller must
// not record the value as applied.
void CKInstrIIOWriteLongLong(iio_channel* channel, const char* attr, long long value) {
    if (iio_channel_attr_write_longlong(channel, attr, value) < 0)
        ThrowWriteError(attr);
}

void CKInstrIIOWriteDouble(iio_channel* channel, const char* attr, double value) {
    if (iio_channel_attr_write_double(channel, attr, value) < 0)
        ThrowWriteError(attr);
}

void CKInstrIIOWriteText(iio_channel* channel, const char* attr, const char* value) {
    if (iio_channel_attr_write(channel, attr, value) < 0)
        ThrowWriteError(attr);
}

// Unchecked: a null channel is skipped and the write's result is ignored, so these never throw.
void CKInstrIIOTryLongLong(iio_channel* channel, const char* attr, long long value) {
    if (channel)
        (void)iio_channel_attr_write_longlong(channel, attr, value);
}

void CKInstrIIOTryBool(iio_channel* channel, const char* attr, bool value) {
    if (channel)
        (void)iio_channel_attr_write_bool(channel, attr, value);
}

void CKInstrIIOTryText(iio_channel* channel, const char* attr, const char* value) {
    if (channel)
        (void)iio_channel_attr_write(channel, attr, value);
}

// Any failure, whether a null channel, a failed read or a value of 0 or below, gives 0.0, which
// callers use as "not read yet" or check against.
double CKInstrIIOReadRate(iio_channel* channel) {
    long long value = 0;
    if (!channel || iio_channel_attr_read_longlong(channel, "sampling_frequency", &value) < 0 || value <= 0)
        return 0.0;
    return static_cast<double>(value);
}

// One place names each model's family block, so that the models run and the models supported are one list.
CKInstrIIOConfig::Block CKInstrIIOConfig::BlockOf(CKInstrModel model) {
    // The family tests come first, so every model in the AD9361 or AD9081 family reaches its block
    // even when it also appears in the switch.
    if (IsAD9361Family(model))
        return &CKInstrIIOConfig::AD9361;
    if (IsAD9081Family(model))
        return &CKInstrIIOConfig::AD9081;
    switch (model) {
        case kInstrModelAD9371:
        case kInstrModelADRV9009:
        case kInstrModelADRV9040:
        case kInstrModelADRV9026:
            return &CKInstrIIOConfig::ADIPhy;
        case kInstrModelFMCDAQ2:
            return &CKInstrIIOConfig::FMCDAQ2;
        case kInstrModelAD9172:
            return &CKInstrIIOConfig::AD9172;
        case kInstrModelADRV9002MIMO:
            return &CKInstrIIOConfig::ADRV9002;
        // Null here is what makes IsSupported false and makes Run throw.
        default:
            return nullptr;
    }
}

bool CKInstrIIOConfig::IsSupported(CKInstrModel model) {
    return BlockOf(model) != nullptr;
}

// Nothing is written to the board before the model is checked, so an unsupported model leaves
// every setting as it was.
void CKInstrIIOConfig::Run() {
    const CKInstrModel model = t.applied->model;
    const Block block = BlockOf(model);
    if (!block)
        throw new CKError("Unsupported instrument model.");
    // For every model but the triggering AD9081, the trigger advances are copied into the applied
    // settings so that they never count as changed; AD9081Trigger compares them itself.
    if (model != kInstrModelAD9081Trigger) {
        t.applied->trgrXmtrAdvance = t.current->trgrXmtrAdvance;
        t.applied->trgrRcvrAdvance = t.current->trgrRcvrAdvance;
    }
    (this->*block)();
}

// A no-op when the driver gave no status callback.
void CKInstrIIOConfig::Status(const wchar_t* text) const {
    if (t.showStatus)
        t.showStatus(text);
}

iio_channel* CKInstrIIOConfig::PhyChannel(const char* format, int number, bool output, bool required) const {
    return NamedPhyChannel(Name(format, number).c_str(), output, required);
}

// With a null phy device the result is null, and it throws only when required is set.
iio_channel* CKInstrIIOConfig::NamedPhyChannel(const char* name, bool output, bool required) const {
    iio_channel* channel = t.phy ? iio_device_find_channel(t.phy, name, output) : nullptr;
    if (!channel && required)
        throw new CKError(kNoChannelText);
    return channel;
}

// All three values are read before any is stored, so a failing lookup leaves the driver's rates
// unchanged.
void CKInstrIIOConfig::SetTableRates(CKInstrRateConfig id) {
    const double rcvrRate = CKInstrADI::GetRcvrSampleRate(id);
    const double xmtrRate = CKInstrADI::GetXmtrSampleRate(id);
    const double span = CKInstrADI::GetSpan(id);
    *t.rcvrSampleRate = rcvrRate;
    *t.xmtrSampleRate = xmtrRate;
    *t.rcvrSpan = span;
}

// Returns true when any usable receiver or, with withLO, the receive LO differs from the applied
// settings. A receiver switched on or off also asks for its channels and buffer to be released and
// created again.
bool CKInstrIIOConfig::CompareRcvrs(bool withPorts, bool withLO) {
    bool changed = false;
    for (int k = 0; k < t.usableRcvrs; ++k) {
        const CKInstrRcvrSettings& cur = t.current->rcvr[k];
        const CKInstrRcvrSettings& app = t.applied->rcvr[k];
        // Gain mode, manual gain and port count only for a receiver that is on in both settings; a
        // manual gain is compared only in manual mode.
        if (cur.on != app.on) {
            m_flags.releaseRcvr = m_flags.createRcvr = true;
            changed = true;
        } else if (cur.on && (cur.gainMode != app.gainMode ||
                              (cur.gainMode == kGainModeManual && cur.gaindB != app.gaindB) ||
                              (withPorts && cur.port != app.port))) {
            changed = true;
        }
    }
    // A receive LO within 1 Hz of the applied one counts as unchanged.
    if (withLO && !IsApproxEqual(t.current->rcvrCenterFreq, t.applied->rcvrCenterFreq, 1.0))
        changed = true;
    return changed;
}

// Like CompareRcvrs, but it compares attenuation with a 0.1 dB tolerance, so a change smaller than
// that does not trigger a write.
bool CKInstrIIOConfig::CompareXmtrs(bool withLO) {
    bool changed = false;
    for (int i = 0; i < t.usableXmtrs; ++i) {
        const CKInstrXmtrSettings& cur = t.current->xmtr[i];
        const CKInstrXmtrSettings& app = t.applied->xmtr[i];
        if (cur.on != app.on) {
            m_flags.releaseXmtr = m_flags.createXmtr = true;
            changed = true;
        } else if (cur.on && !IsApproxEqual(cur.attendB, app.attendB, 0.1f)) {
            changed = true;
        }
    }
    // A transmit LO within 1 Hz of the applied one counts as unchanged.
    if (withLO && !IsApproxEqual(t.current->xmtrCenterFreq, t.applied->xmtrCenterFreq, 1.0))
        changed = true;
    return changed;
}

// A DDS scale of 0 switches that tone generator off; a missing tone channel is skipped.
void CKInstrIIOConfig::SilenceDDS(int count, bool withFrequency) {
    // The loop ends at once when there is no transmit device, yet the silenced flag is still set
    // afterwards, so no later pass tries again.
    for (int k = 0; k < count && t.tx; ++k) {
        // The tone channels are output channels of the transmit device, named altvoltage0,
        // altvoltage1 and so on.
        iio_channel* channel = iio_device_find_channel(t.tx, Name("altvoltage%d", k).c_str(), true);
        if (withFrequency)
            CKInstrIIOTryLongLong(channel, "frequency", 1);
        CKInstrIIOTryLongLong(channel, "scale", 0);
    }
    *t.ddsSilenced = true;
}

// Precondition: call this only after CompareRcvrs has reported a change. For each usable receiver
// it records on/off, then writes gain mode, gain and, with withPorts, the port, recording them as
// applied only after the checked writes succeed.
void CKInstrIIOConfig::WriteRcvrs(int maxGain, bool withPorts, bool required) {
    for (int k = 0; k < t.usableRcvrs; ++k) {
        CKInstrRcvrSettings& cur = t.current->rcvr[k];
        CKInstrRcvrSettings& app = t.applied->rcvr[k];
        app.on = cur.on;
        // An off receiver keeps its old applied gain and port, so they are compared again when it
        // is switched back on.
        if (!cur.on)
            continue;
        // Without required, a missing channel skips the writes but the settings are still recorded
        // as applied.
        iio_channel* channel = PhyChannel("voltage%d", k, false, required);
        if (channel) {
            if (cur.gainMode == kGainModeManual) {
                // The clamped gain is written back into the current settings, so the caller sees
                // the value that was applied; for example, 80 with maxGain 70 becomes 70.
                cur.gaindB = std::clamp(cur.gaindB, 0, maxGain);
                CKInstrIIOWriteText(channel, "gain_control_mode", "manual");
                CKInstrIIOWriteLongLong(channel, "hardwaregain", cur.gaindB);
            } else if (cur.gainMode == kGainModeAutomatic) {
                CKInstrIIOWriteText(channel, "gain_control_mode", "slow_attack");
            }
            if (withPorts) {
                std::string port;
                switch (cur.port) {
                    case kRcvrPortB:
                        port = "B_BALANCED";
                        break;
                    case kRcvrPortC:
                        port = "C_BALANCED";
                        break;
                    case kRcvrPortTxMonitor:
                        // Monitor ports are numbered from 1, so receiver 0 uses TX_MONITOR1.
                        port = Name("TX_MONITOR%d", k + 1);
                        break;
                    default:
                        port = "A_BALANCED";
                        break;
                }
                CKInstrIIOWriteText(channel, "rf_port_select", port.c_str());
            }
        }
        app.gainMode = cur.gainMode;
        app.gaindB = cur.gaindB;
        app.port = cur.port;
    }
}

// Precondition: call this only after CompareXmtrs has reported a change. Attenuation is rounded to
// the nearest step, clamped to between 0 and maxAtten, written back to the current settings and
// written to the channel as negative hardware gain.
void CKInstrIIOConfig::WriteXmtrs(double step, double maxAtten, bool required) {
    for (int i = 0; i < t.usableXmtrs; ++i) {
        CKInstrXmtrSettings& cur = t.current->xmtr[i];
        CKInstrXmtrSettings& app = t.applied->xmtr[i];
        app.on = cur.on;
        if (!cur.on)
            continue;
        iio_channel* channel = PhyChannel("voltage%d", i, true, required);
        // Example with step 0.25: 10.1 dB is 40.4 steps, rounded to 40, giving 10.0 dB.
        const double steps = static_cast<double>(RoundToInt64(static_cast<double>(cur.attendB) / step));
        cur.attendB = static_cast<float>(std::clamp(steps * step, 0.0, maxAtten));
        // The driver takes attenuation as a negative gain, so 10.0 dB is written as -10.0.
        if (channel)
            CKInstrIIOWriteDouble(channel, "hardwaregain", -static_cast<double>(cur.attendB));
        app.attendB = cur.attendB;
    }
}

// Tracking off, the one-off calibration, then tracking on again, on what is on in the applied settings.
void CKInstrIIOConfig::Calibrate() {
    // Only channels that are on in the applied settings are touched, so this must run after the
    // receivers and transmitters have been written.
    for (int k = 0; k < t.usableRcvrs; ++k) {
        if (!t.applied->rcvr[k].on)
            continue;
        iio_channel* channel = PhyChannel("voltage%d", k, false, false);
        // Every write in the calibration is unchecked, so a missing channel or attribute never
        // stops it.
        CKInstrIIOTryBool(channel, "bb_dc_offset_tracking_en", true);
        CKInstrIIOTryBool(channel, "quadrature_tracking_en", false);
    }
    // The receive QEC calibration is switched off on the device before the one-off calibration
    // runs.
    if (t.phy)
        (void)iio_device_attr_write_bool(t.phy, "calibrate_rx_qec_en", false);
    for (int i = 0; i < t.usableXmtrs; ++i) {
        if (!t.applied->xmtr[i].on)
            continue;
        iio_channel* channel = PhyChannel("voltage%d", i, true, false);
        CKInstrIIOTryBool(channel, "lo_leakage_tracking_en", false);
        CKInstrIIOTryBool(channel, "quadrature_tracking_en", false);
    }
    if (t.phy)
        (void)iio_device_attr_write_bool(t.phy, "calibrate_tx_qec_en", false);
    // The status text stays on the screen while the calibrate write is in progress and is cleared
    // afterwards.
    Status(L"Calibrating");
    if (t.phy)
        (void)iio_device_attr_write_bool(t.phy, "calibrate", true);
    Status(L" ");
    for (int k = 0; k < t.usableRcvrs; ++k) {
        if (!t.applied->rcvr[k].on)
            continue;
        iio_channel* channel = PhyChannel("voltage%d", k, false, false);
        CKInstrIIOTryBool(channel, "bb_dc_offset_tracking_en", true);
        CKInstrIIOTryBool(channel, "quadrature_tracking_en", true);
    }
    // Transmit tracking is switched back on only after the receive tracking, in the same
    // per-channel way as before the calibration.
    for (int i = 0; i < t.usableXmtrs; ++i) {
        if (!t.applied->xmtr[i].on)
            continue;
        iio_channel* channel = PhyChannel("voltage%d", i, true, false);
        CKInstrIIOTryBool(channel, "lo_leakage_tracking_en", true);
        CKInstrIIOTryBool(channel, "quadrature_tracking_en", true);
    }
}
