// The AD9081 family (AD9081, AD9082, AD9081 with Triggering): no gain or LO control, per-channel NCOs on
// the receive device, the rates as the board has them, and for the triggering model its TDD trigger.
#include <iio.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/CKError.h"
#include "core/CKScalar.h"
#include "transceiver/CKInstrIIOConfig.h"

namespace {

// Same helper as in the shared configuration file: fills the format into a 32-character buffer.
std::string Name(const char* format, int number) {
    char name[32];
    std::snprintf(name, sizeof(name), format, number);
    return name;
}

// Null when the device is absent or has no such channel, which the unchecked writes and
// CKInstrIIOReadRate accept.
iio_channel* FindChannel(iio_device* device, const char* format, int number, bool output) {
    return device ? iio_device_find_channel(device, Name(format, number).c_str(), output) : nullptr;
}

// |advance|, kept within the int range (|INT_MIN| is not).
int MagnitudeOf(int advance) {
    return advance == INT_MIN ? INT_MAX : std::abs(advance);
}

// Channels beyond the trigger device's count are skipped. Each channel is switched on at the
// advance and off one count later; the sum is taken in long long, so an advance of INT_MAX does
// not overflow.
void WriteTriggerChannel(iio_device* trigger, unsigned int index, int advance) {
    if (index >= iio_device_get_channels_count(trigger))
        return;
    iio_channel* channel = iio_device_get_channel(trigger, index);
    CKInstrIIOTryLongLong(channel, "on_raw", advance);
    CKInstrIIOTryLongLong(channel, "off_raw", static_cast<long long>(advance) + 1);
    CKInstrIIOTryText(channel, "polarity", "0");
    CKInstrIIOTryText(channel, "enable", "1");
}

}  // namespace

// Family block for the AD9081 boards: reads the rates back once, silences tones and transmit NCOs,
// writes NCO frequencies where they changed, optionally arms a synchronised NCO start, and for the
// triggering model writes the TDD trigger.
void CKInstrIIOConfig::AD9081() {
    CKInstrIIOMultiXcvrSettings& cur = *t.current;
    CKInstrIIOMultiXcvrSettings& app = *t.applied;
    const CKInstrModel model = app.model;

    // 1. The rates as the board has them.
    cur.rateConfig = kXcvrRate1100;
    // The transmit buffer is rebuilt whenever the driver says the transmit data changed, even if
    // nothing else did.
    m_flags.releaseXmtr = m_flags.createXmtr = *t.xmtrDataChanged;
    // The id is always 1100, so this branch runs only while the applied id differs, normally on
    // the first pass; a throw below leaves the applied id unchanged, so the next pass reads again.
    if (cur.rateConfig != app.rateConfig) {
        // A rate change replaces the transmit-only flags and rebuilds every channel and buffer.
        m_flags = {true, true, true, true};
        double rcvrRate = 0.0;
        // The rate is taken from the first receiver that is on and gives a nonzero value; later
        // receivers are only tried while the rate is still 0.
        for (int k = 0; k < t.usableRcvrs && rcvrRate == 0.0; ++k)
            if (cur.rcvr[k].on)
                rcvrRate = CKInstrIIOReadRate(FindChannel(t.rx, "voltage%d_i", k, false));
        double xmtrRate = 0.0;
        // Transmit channels are looked up as output channels of t.rx, under the same voltage%d_i
        // names as the receivers.
        for (int i = 0; i < t.usableXmtrs && xmtrRate == 0.0; ++i)
            if (cur.xmtr[i].on)
                xmtrRate = CKInstrIIOReadRate(FindChannel(t.rx, "voltage%d_i", i, true));
        // A capture labelled with a rate of 0 would mislead every measurement made from it.
        bool anyRcvr = false;
        // Checks whether any receiver or transmitter is on, so that a zero rate is an error only
        // when something would use it.
        for (int k = 0; k < t.usableRcvrs; ++k)
            anyRcvr = anyRcvr || cur.rcvr[k].on;
        bool anyXmtr = false;
        for (int i = 0; i < t.usableXmtrs; ++i)
            anyXmtr = anyXmtr || cur.xmtr[i].on;
        // Example: every receiver off and a receive rate of 0 passes, while one receiver on with a
        // rate of 0 throws before anything is stored.
        if ((rcvrRate == 0.0 && anyRcvr) || (xmtrRate == 0.0 && anyXmtr))
            throw new CKError("Error reading the sample rate from the instrument.");
        *t.rcvrSampleRate = rcvrRate;
        *t.rcvrSpan = 0.8 * rcvrRate;
        *t.xmtrSampleRate = xmtrRate;
        // Recorded as applied only after both rates have been read and stored.
        app.rateConfig = cur.rateConfig;
    }

    // 2. The tone generators and the transmitters' own NCOs, once per connection.
    if (!*t.ddsSilenced) {
        // The AD9082 has 8 tone generators and the other models 16; SilenceDDS sets the silenced
        // flag, so this block runs once until the driver clears it.
        SilenceDDS(model == kInstrModelAD9082 ? 8 : 16, true);
        for (int i = 0; i < t.usableXmtrs; ++i) {
            // Transmit channels are disabled and their NCOs set to 0 here; step 5 enables again
            // each transmitter that is on.
            iio_channel* channel = FindChannel(t.rx, "voltage%d_i", i, true);
            CKInstrIIOTryLongLong(channel, "en", 0);
            CKInstrIIOTryLongLong(channel, "main_nco_frequency", 0);
        }
    }

    // 3. and 4. Receivers.
    bool ncosChanged = false;
    // A receiver's NCO is written only when it is on and its centre frequency differs from the
    // applied one by more than 1 Hz; the applied frequency is updated even if the channel is
    // missing.
    for (int k = 0; k < t.usableRcvrs; ++k) {
        CKInstrRcvrSettings& c = cur.rcvr[k];
        CKInstrRcvrSettings& a = app.rcvr[k];
        a.on = c.on;
        if (c.on && !IsApproxEqual(c.centerFreq, a.centerFreq, 1.0)) {
            // Main and channel NCO writes are checked, so a refused write throws before the new
            // frequency is recorded as applied.
            if (iio_channel* channel = FindChannel(t.rx, "voltage%d_i", k, false)) {
                CKInstrIIOWriteLongLong(channel, "main_nco_frequency", RoundToInt64(c.centerFreq));
                CKInstrIIOWriteLongLong(channel, "channel_nco_frequency", 0);
            }
            a.centerFreq = c.centerFreq;
            ncosChanged = true;
        }
        // This family has no gain control, so gain is pinned to manual 0 dB on both sides and
        // never shows as changed.
        c.gainMode = a.gainMode = kGainModeManual;
        c.gaindB = a.gaindB = 0;
    }
    // The family has no LO, so the LO frequencies are recorded as applied without being written.
    app.rcvrCenterFreq = cur.rcvrCenterFreq;

    // 5. and 6. Transmitters.
    for (int i = 0; i < t.usableXmtrs; ++i) {
        CKInstrXmtrSettings& c = cur.xmtr[i];
        CKInstrXmtrSettings& a = app.xmtr[i];
        // Found before the on/off test because both the enable write and the NCO writes use it.
        iio_channel* channel = FindChannel(t.rx, "voltage%d_i", i, true);
        // Enabling is unchecked, but the transmit buffer is rebuilt regardless, so the change is
        // always taken up.
        if (c.on != a.on) {
            CKInstrIIOTryLongLong(channel, "en", c.on ? 1 : 0);
            a.on = c.on;
            // The transmit buffer must carry the new set of transmitters.
            m_flags.releaseXmtr = m_flags.createXmtr = true;
        }
        // Same 1 Hz test and recording as for the receivers; transmitters also get a channel NCO
        // gain scale of 0.5.
        if (c.on && !IsApproxEqual(c.centerFreq, a.centerFreq, 1.0)) {
            if (channel) {
                CKInstrIIOWriteLongLong(channel, "main_nco_frequency", RoundToInt64(c.centerFreq));
                CKInstrIIOWriteLongLong(channel, "channel_nco_frequency", 0);
                CKInstrIIOWriteDouble(channel, "channel_nco_gain_scale", 0.5);
            }
            a.centerFreq = c.centerFreq;
            ncosChanged = true;
        }
        // No attenuation control in this family, so attenuation is pinned to 0 dB on both sides.
        c.attendB = a.attendB = 0.0f;
    }
    app.xmtrCenterFreq = cur.xmtrCenterFreq;

    // 7. The NCOs of both converters start together.
    if (ncosChanged && cur.syncNCOs && t.rx && t.tx) {
        (void)iio_device_attr_write(t.rx, "jesd204_fsm_ctrl", "1");
        (void)iio_device_attr_write(t.rx, "sync_start_enable", "arm");
        (void)iio_device_attr_write(t.tx, "sync_start_enable", "arm");
        (void)iio_device_attr_write(t.tx, "sync_start_enable", "trigger_manual");
    }
    // The sync setting is recorded even when no NCO changed and nothing was armed.
    app.syncNCOs = cur.syncNCOs;

    // 9. The trigger.
    if (model == kInstrModelAD9081Trigger)
        AD9081Trigger();
}

// Writes the TDD trigger only when it has not been written yet or an advance changed; without a
// trigger device it does nothing.
void CKInstrIIOConfig::AD9081Trigger() {
    CKInstrIIOMultiXcvrSettings& cur = *t.current;
    CKInstrIIOMultiXcvrSettings& app = *t.applied;
    if (!t.trgr)
        return;
    // Run does not copy the advances for this model, so a difference here is a real change the
    // user asked for.
    if (app.trgrXmtrAdvance != cur.trgrXmtrAdvance || app.trgrRcvrAdvance != cur.trgrRcvrAdvance)
        *t.trgrWritten = false;
    // The trigger is disabled, written and enabled again as a whole, never changed in place.
    if (*t.trgrWritten)
        return;
    (void)iio_device_attr_write_bool(t.trgr, "enable", false);
    (void)iio_device_attr_write_longlong(t.trgr, "burst_count", 0);
    (void)iio_device_attr_write_longlong(t.trgr, "startup_delay_raw", 0);
    (void)iio_device_attr_write_longlong(t.trgr, "frame_length_raw", cur.numSamples);
    (void)iio_device_attr_write_bool(t.trgr, "sync_external", true);
    // Negative advances are stored as their magnitude in the current settings, so the applied
    // values compare equal next time; INT_MIN becomes INT_MAX.
    cur.trgrXmtrAdvance = MagnitudeOf(cur.trgrXmtrAdvance);
    WriteTriggerChannel(t.trgr, 0, cur.trgrXmtrAdvance);
    cur.trgrRcvrAdvance = MagnitudeOf(cur.trgrRcvrAdvance);
    WriteTriggerChannel(t.trgr, 1, cur.trgrRcvrAdvance);
    // Channels 2 to 5, where the device has them, are enabled with zero on and off times and
    // polarity 1.
    for (unsigned int index = 2; index <= 5 && index < iio_device_get_channels_count(t.trgr); ++index) {
        iio_channel* channel = iio_device_get_channel(t.trgr, index);
        CKInstrIIOTryText(channel, "on_raw", "0");
        CKInstrIIOTryText(channel, "off_raw", "0");
        CKInstrIIOTryText(channel, "polarity", "1");
        CKInstrIIOTryText(channel, "enable", "1");
    }
    (void)iio_device_attr_write_bool(t.trgr, "enable", true);
    // The applied advances are updated only after every write, matching the trigger-written flag
    // set below.
    app.trgrXmtrAdvance = cur.trgrXmtrAdvance;
    app.trgrRcvrAdvance = cur.trgrRcvrAdvance;
    *t.trgrWritten = true;
}
