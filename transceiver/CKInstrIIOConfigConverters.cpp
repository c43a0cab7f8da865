// The converter boards without a physical device: the FMC-DAQ2, which takes nothing but its rates, and the
// transmit-only AD9172 with its channel NCO.
#include <iio.h>

#include <cstdio>
#include <string>

#include "core/CKError.h"
#include "core/CKScalar.h"
#include "transceiver/CKInstrIIOConfig.h"

namespace {

// Formats one integer into a 32-character buffer, for example "voltage%d" with 6 gives "voltage6";
// longer results are cut.
std::string Name(const char* format, int number) {
    char name[32];
    std::snprintf(name, sizeof(name), format, number);
    return name;
}

}  // namespace

// Writes nothing to the board. It loads rate tables, fixes gains and attenuations at 0 dB, and
// copies the settings into the applied state.
void CKInstrIIOConfig::FMCDAQ2() {
    CKInstrIIOMultiXcvrSettings& cur = *t.current;
    CKInstrIIOMultiXcvrSettings& app = *t.applied;
    m_flags.releaseXmtr = m_flags.createXmtr = *t.xmtrDataChanged;
    // Rates never set (a stored 0 that the applied 0 matches) would label every capture with a rate of 0.
    if (cur.rateConfig != app.rateConfig || *t.rcvrSampleRate <= 0.0) {
        SetTableRates(cur.rateConfig);
        app.rateConfig = cur.rateConfig;
        m_flags = {true, true, true, true};
    }
    for (int k = 0; k < t.usableRcvrs; ++k) {
        CKInstrRcvrSettings& c = cur.rcvr[k];
        CKInstrRcvrSettings& a = app.rcvr[k];
        // A receiver switched on or off needs a buffer of the new set.
        if (c.on != a.on)
            m_flags.releaseRcvr = m_flags.createRcvr = true;
        a.on = c.on;
        if (c.on) {
            c.gainMode = a.gainMode = kGainModeManual;
            c.gaindB = a.gaindB = 0;
            a.centerFreq = c.centerFreq;
        }
    }
    app.rcvrCenterFreq = cur.rcvrCenterFreq;
    for (int i = 0; i < t.usableXmtrs; ++i) {
        CKInstrXmtrSettings& c = cur.xmtr[i];
        CKInstrXmtrSettings& a = app.xmtr[i];
        if (c.on != a.on)
            m_flags.releaseXmtr = m_flags.createXmtr = true;
        a.on = c.on;
        if (c.on) {
            c.attendB = a.attendB = 0.0f;
            a.centerFreq = c.centerFreq;
        }
    }
    app.xmtrCenterFreq = cur.xmtrCenterFreq;
}

// The rate is always 800, so after the first application only a connection that is not yet
// silenced reloads the tables.
void CKInstrIIOConfig::AD9172() {
    CKInstrIIOMultiXcvrSettings& cur = *t.current;
    CKInstrIIOMultiXcvrSettings& app = *t.applied;
    cur.rateConfig = kXcvrRate800;
    m_flags.releaseXmtr = m_flags.createXmtr = *t.xmtrDataChanged;
    if (!*t.ddsSilenced || cur.rateConfig != app.rateConfig) {
        SetTableRates(cur.rateConfig);
        app.rateConfig = cur.rateConfig;
        m_flags.releaseXmtr = m_flags.createXmtr = true;
        if (!*t.ddsSilenced) {
            // Silences 8 tone channels and disables transmit channels voltage0 and voltage1; the
            // loop stops at once when there is no transmit device.
            SilenceDDS(8, true);
            for (int n = 0; n < 2 && t.tx; ++n)
                CKInstrIIOTryLongLong(iio_device_find_channel(t.tx, Name("voltage%d", n).c_str(), true),
                                      "enable", 0);
        }
    }
    for (int i = 0; i < t.usableXmtrs; ++i) {
        CKInstrXmtrSettings& c = cur.xmtr[i];
        CKInstrXmtrSettings& a = app.xmtr[i];
        // Transmitter i uses channel voltage(i+6), so transmitter 0 is voltage6.
        iio_channel* channel =
            t.tx ? iio_device_find_channel(t.tx, Name("voltage%d", i + 6).c_str(), true) : nullptr;
        if (c.on != a.on) {
            CKInstrIIOTryLongLong(channel, "enable", c.on ? 1 : 0);
            a.on = c.on;
            m_flags.releaseXmtr = m_flags.createXmtr = true;
        }
        // The NCO frequency is written only for a transmitter that is on and has moved by more
        // than 1 Hz.
        if (c.on && !IsApproxEqual(c.centerFreq, a.centerFreq, 1.0)) {
            if (channel)
                CKInstrIIOWriteLongLong(channel, "frequency", RoundToInt64(c.centerFreq));
            a.centerFreq = c.centerFreq;
        }
        c.attendB = a.attendB = 0.0f;
        c.phaseDeg = a.phaseDeg = 0.0f;
    }
    app.xmtrCenterFreq = cur.xmtrCenterFreq;
    app.syncNCOs = cur.syncNCOs;
}
