// The ADRV9002 in MIMO mode: configured by a profile pair (stream and json) from the baseband directory,
// then tracking, gains and attenuations, and its two LO pairs.
#include <iio.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/CKError.h"
#include "core/CKScalar.h"
#include "transceiver/CKInstrIIOConfig.h"
#include "transceiver/CKInstrIIOMultiXcvr.h"

namespace {

// The profile text must leave at least one zero byte in this buffer, so it holds at most 65535
// bytes.
constexpr int kProfileBufferSize = 65536;
// Timeouts apply to the whole context: 30 s while a profile loads, then 1 s again.
constexpr unsigned int kProfileTimeoutMs = 30000;
constexpr unsigned int kNormalTimeoutMs = 1000;
constexpr int kMaxGaindB = 34;
constexpr float kMaxAttendB = 36.0f;

// The long time-out of a profile load ends with the load, also when the board refuses a profile.
class ProfileTimeout {
public:
    // The destructor restores the normal timeout even when a write throws. A null context is left
    // alone.
    explicit ProfileTimeout(iio_context* context) : m_context(context) {
        if (m_context)
            (void)iio_context_set_timeout(m_context, kProfileTimeoutMs);
    }
    ~ProfileTimeout() {
        if (m_context)
            (void)iio_context_set_timeout(m_context, kNormalTimeoutMs);
    }
    ProfileTimeout(const ProfileTimeout&) = delete;
    ProfileTimeout& operator=(const ProfileTimeout&) = delete;

private:
    iio_context* m_context;
};

// Sends the text up to its first zero byte. It succeeds only when the device takes every byte, and
// fails on a null device.
bool WriteRawText(iio_device* device, const char* attr, const char* text) {
    const size_t length = std::strlen(text);
    return device && iio_device_attr_write_raw(device, attr, text, length) == static_cast<ssize_t>(length);
}

}  // namespace

// Rates 304 and 305 load no profile; instead the sample rates are read back from the enabled
// channels. Other rates load the stream file and then the json file through one buffer.
void CKInstrIIOConfig::ADRV9002Profile() {
    CKInstrIIOMultiXcvrSettings& cur = *t.current;
    CKInstrIIOMultiXcvrSettings& app = *t.applied;
    *t.xmtrDataChanged = true;
    if (cur.rateConfig == kXcvrRate304 || cur.rateConfig == kXcvrRate305) {
        for (int k = 0; k < t.usableRcvrs; ++k) {
            if (!cur.rcvr[k].on)
                continue;
            // If several receivers are on, the last one read sets the rates. The span is 0.8 of
            // the sample rate, for example 30.72e6 gives 24.576e6.
            if (iio_channel* channel = PhyChannel("voltage%d", k, false, false)) {
                *t.rcvrSampleRate = CKInstrIIOReadRate(channel);
                *t.rcvrSpan = 0.8 * *t.rcvrSampleRate;
            }
        }
        for (int i = 0; i < t.usableXmtrs; ++i)
            if (cur.xmtr[i].on)
                if (iio_channel* channel = PhyChannel("voltage%d", i, true, false))
                    *t.xmtrSampleRate = CKInstrIIOReadRate(channel);
    } else {
        std::vector<char> profile(kProfileBufferSize, 0);
        Status(L"Setting profile");
        struct Clear {
            const CKInstrIIOConfig* config;
            // Blanks the status on every way out of this block, including throws.
            ~Clear() { config->Status(L" "); }
        } clear{this};
        CKInstrIIOMultiXcvr::ReadStreamFile(cur.rateConfig, app.model, t.basebandDir, profile.data(),
                                            kProfileBufferSize);
        {
            ProfileTimeout timeout(t.context);
            if (!WriteRawText(t.phy, "stream_config", profile.data()))
                throw new CKError("Error setting stream configuration.");
            // The json read zero-fills the buffer again, so no stream text is left behind.
            CKInstrIIOMultiXcvr::ReadJsonFile(cur.rateConfig, app.model, t.basebandDir, profile.data(),
                                              kProfileBufferSize);
            if (!WriteRawText(t.phy, "profile_config", profile.data()))
                throw new CKError("Error setting profile configuration.");
        }
        SetTableRates(cur.rateConfig);
    }
    // These are reached only without a throw, so a failed load leaves the applied rate unchanged
    // and the profile is due again on the next call.
    app.rateConfig = cur.rateConfig;
    *t.profilePending = false;
    cur.reloadProfile = false;
}

// Order matters: the profile is loaded before any channel writes, because loading it reconfigures
// the board.
void CKInstrIIOConfig::ADRV9002() {
    CKInstrIIOMultiXcvrSettings& cur = *t.current;
    CKInstrIIOMultiXcvrSettings& app = *t.applied;

    // 1. and 2. The rate configuration and whether a profile is due.
    if (cur.rateConfig < kXcvrRate300 || cur.rateConfig > kXcvrRate305)
        cur.rateConfig = kXcvrRate300;
    const bool rateChanged = cur.rateConfig != app.rateConfig;
    if (rateChanged)
        m_flags = {true, true, true, true};
    if (*t.xmtrDataChanged)
        m_flags.releaseXmtr = m_flags.createXmtr = true;
    // A profile is loaded on an explicit reload request, a pending profile, or a new rate.
    const bool profileDue = cur.reloadProfile || *t.profilePending || rateChanged;

    // 3. What changed.
    const bool rcvrsChanged = CompareRcvrs(false, false);
    const bool xmtrsChanged = CompareXmtrs(false);

    // 4. The profile.
    if (profileDue) {
        m_flags.releaseXmtr = m_flags.createXmtr = true;
        ADRV9002Profile();
    }

    // 5. The tone generators.
    if (!*t.ddsSilenced)
        SilenceDDS(8, false);

    // 6. Receivers.
    if (rcvrsChanged) {
        for (int k = 0; k < t.usableRcvrs; ++k) {
            CKInstrRcvrSettings& c = cur.rcvr[k];
            CKInstrRcvrSettings& a = app.rcvr[k];
            a.on = c.on;
            if (!c.on)
                continue;
            if (iio_channel* channel = PhyChannel("voltage%d", k, false, false)) {
                for (const char* tracking : {"dynamic_adc_switch_en", "hd_tracking_en",
                                             "quadrature_fic_tracking_en", "rfdc_tracking_en"})
                    CKInstrIIOTryBool(channel, tracking, true);
                CKInstrIIOTryText(channel, "digital_gain_control_mode", "Gain_Correction_automatic_control");
                // Manual mode clamps the gain to 0 to 34 dB before writing it. Modes other than
                // manual and automatic write no gain mode. The applied values are copied even when
                // the channel is not found.
                if (c.gainMode == kGainModeManual) {
                    c.gaindB = std::clamp(c.gaindB, 0, kMaxGaindB);
                    CKInstrIIOWriteText(channel, "gain_control_mode", "spi");
                    CKInstrIIOWriteLongLong(channel, "hardwaregain", c.gaindB);
                } else if (c.gainMode == kGainModeAutomatic) {
                    CKInstrIIOWriteText(channel, "gain_control_mode", "automatic");
                }
            }
            a.gainMode = c.gainMode;
            a.gaindB = c.gaindB;
            a.port = c.port;
        }
    }

    // 7. The receive LOs.
    if (!IsApproxEqual(cur.rcvrCenterFreq, app.rcvrCenterFreq, 1.0)) {
        // Both receive LOs, altvoltage0 and altvoltage1, get the same frequency. The per-channel
        // copy is bounded by the smaller of the two receiver counts.
        for (int n = 0; n < 2; ++n)
            if (iio_channel* lo = PhyChannel("altvoltage%d", n, true, false))
                CKInstrIIOWriteLongLong(lo, "frequency", RoundToInt64(cur.rcvrCenterFreq));
        app.rcvrCenterFreq = cur.rcvrCenterFreq;
        for (int k = 0; k < cur.numRcvrs && k < app.numRcvrs; ++k)
            app.rcvr[k].centerFreq = cur.rcvr[k].centerFreq;
    }

    // 8. Transmitters.
    if (xmtrsChanged) {
        for (int i = 0; i < t.usableXmtrs; ++i) {
            CKInstrXmtrSettings& c = cur.xmtr[i];
            CKInstrXmtrSettings& a = app.xmtr[i];
            a.on = c.on;
            if (!c.on)
                continue;
            c.attendB = std::clamp(c.attendB, 0.0f, kMaxAttendB);
            if (iio_channel* channel = PhyChannel("voltage%d", i, true, false)) {
                CKInstrIIOTryBool(channel, "lo_leakage_tracking_en", true);
                CKInstrIIOTryBool(channel, "quadrature_tracking_en", true);
                // Attenuation is written as negative gain: 10 dB becomes -10.
                CKInstrIIOWriteDouble(channel, "hardwaregain", -static_cast<double>(c.attendB));
            }
            a.attendB = c.attendB;
        }
    }

    // 9. The transmit LOs.
    if (!IsApproxEqual(cur.xmtrCenterFreq, app.xmtrCenterFreq, 1.0)) {
        // altvoltage2 and altvoltage3 are the transmit LOs.
        for (int n = 2; n < 4; ++n)
            if (iio_channel* lo = PhyChannel("altvoltage%d", n, true, false))
                CKInstrIIOWriteLongLong(lo, "frequency", RoundToInt64(cur.xmtrCenterFreq));
        app.xmtrCenterFreq = cur.xmtrCenterFreq;
        for (int i = 0; i < cur.numXmtrs && i < app.numXmtrs; ++i)
            app.xmtr[i].centerFreq = cur.xmtr[i].centerFreq;
    }
}
