// The AD9361 family (FMCOMMS3, ADRV9361 SoM, PLUTO 2Rx 2Tx, Zynq SDR): rates through a filter file, then
// receivers, receive LO, transmitters and transmit LO.
#include <iio.h>

#include <cstring>
#include <new>
#include <vector>

#include "core/CKError.h"
#include "core/CKScalar.h"
#include "transceiver/CKInstrIIOConfig.h"
#include "transceiver/CKInstrIIOMultiXcvr.h"

namespace {

// Holds the text of one filter file; ReadRateFile is given this size as the limit.
constexpr int kFilterBufferSize = 4096;
// Upper limit for manual receive gain in dB.
constexpr int kMaxGaindB = 70;
// Transmit attenuation is rounded to multiples of 0.25 dB and clamped to 0 to 88 dB.
constexpr double kAttenStepdB = 0.25;
constexpr double kMaxAttendB = 88.0;
// Sampling frequency in Hz written to every channel before the filter is loaded.
constexpr long long kFilterLoadRate = 30720000;
// Highest rate for Pluto 2Rx 2Tx; rates are compared with a 1 Hz tolerance.
constexpr double kPlutoMaxRate = 30.72e6;

// The rates that a filter brings, applied only once the board has taken the filter.
struct PendingRates {
    // Held in a local until the filter write succeeds, so a failed load never changes the driver's
    // rates.
    double rcvr = 0.0;
    double xmtr = 0.0;
    double span = 0.0;
};

// Clears the status text however the load ends.
class StatusGuard {
public:
    // Holds a reference to the callback, so the callback must outlive the guard; here it is the
    // configuration's own member.
    explicit StatusGuard(const std::function<void(const wchar_t*)>& show) : m_show(show) {}
    // Runs on normal exit and while an exception unwinds, so a failed filter write does not leave
    // the status text showing.
    ~StatusGuard() {
        if (m_show)
            m_show(L" ");
    }
    StatusGuard(const StatusGuard&) = delete;
    StatusGuard& operator=(const StatusGuard&) = delete;

private:
    const std::function<void(const wchar_t*)>& m_show;
};

}  // namespace

// Family block for the AD9361 boards: works out the rate change, compares receivers and
// transmitters, silences tones, loads a filter when a table rate changed, then writes receivers,
// receive LO, transmitters and transmit LO in that order.
void CKInstrIIOConfig::AD9361() {
    CKInstrIIOMultiXcvrSettings& cur = *t.current;
    CKInstrIIOMultiXcvrSettings& app = *t.applied;
    const CKInstrModel model = app.model;

    // 1. The rate configuration.
    if (cur.rateConfig < 1 || cur.rateConfig > 26)
        cur.rateConfig = kXcvrRate20Msps;
    // The transmit buffer is rebuilt whenever the driver says the transmit data changed, even if
    // nothing else did.
    m_flags.releaseXmtr = m_flags.createXmtr = *t.xmtrDataChanged;
    bool loadFilter = false;
    PendingRates pending;
    // Ids outside 1 to 26 were turned into id 6 above, so only a real difference between current
    // and applied ids reaches this point.
    if (cur.rateConfig != app.rateConfig) {
        // A rate change releases and creates every channel and buffer.
        m_flags = {true, true, true, true};
        // Id 23 takes its rates from the first on receiver and the first on transmitter that give
        // a nonzero value, with a span of 0.8 times the receive rate, and needs no filter.
        if (cur.rateConfig == kXcvrRate23) {
            double rcvrRate = 0.0;
            for (int k = 0; k < t.usableRcvrs && rcvrRate == 0.0; ++k)
                if (cur.rcvr[k].on)
                    rcvrRate = CKInstrIIOReadRate(PhyChannel("voltage%d", k, false, false));
            double xmtrRate = 0.0;
            for (int i = 0; i < t.usableXmtrs && xmtrRate == 0.0; ++i)
                if (cur.xmtr[i].on)
                    xmtrRate = CKInstrIIOReadRate(PhyChannel("voltage%d", i, true, false));
            *t.rcvrSampleRate = rcvrRate;
            *t.rcvrSpan = 0.8 * rcvrRate;
            *t.xmtrSampleRate = xmtrRate;
            app.rateConfig = cur.rateConfig;
        } else {
            // The lookups throw for an id without rates, before any write to the board.
            pending.rcvr = CKInstrADI::GetRcvrSampleRate(cur.rateConfig);
            pending.xmtr = CKInstrADI::GetXmtrSampleRate(cur.rateConfig);
            pending.span = CKInstrADI::GetSpan(cur.rateConfig);
            // Checked before any filter or sampling write, so a rate above 30.72 Msps on this
            // model changes nothing on the board.
            if (model == kInstrModelPluto2Rx2Tx && (!IsLessOrApproxEqual(pending.rcvr, kPlutoMaxRate, 1.0) ||
                                                    !IsLessOrApproxEqual(pending.xmtr, kPlutoMaxRate, 1.0)))
                throw new CKError("The maximum sample rate for Pluto 2Rx 2Tx, is 30.72 Msps.");
            // Only a table rate change loads a filter; with an unchanged id the filter block is
            // skipped.
            loadFilter = true;
        }
    }

    // 2. What else changed.
    const bool rcvrsChanged = CompareRcvrs(true, false);
    const bool xmtrsChanged = CompareXmtrs(false);

    // 3. The tone generators.
    if (!*t.ddsSilenced)
        SilenceDDS(8, true);

    // 4. The filter, and with it the new rates. Until the board has taken it, the old rate stays applied,
    // so that the next configuration tries again.
    if (loadFilter) {
        // Zero-filled, so the text stays terminated for strlen below as long as ReadRateFile
        // leaves the last byte alone.
        std::vector<char> filter(kFilterBufferSize, 0);
        // Reads the filter file for the id from the baseband directory into the buffer.
        CKInstrIIOMultiXcvr::ReadRateFile(cur.rateConfig, t.basebandDir, filter.data(), kFilterBufferSize);
        // Transmitters come first and receivers after them, so receiver k is at index usableXmtrs
        // + k; missing channels are kept as null to hold the positions.
        std::vector<iio_channel*> channels;
        for (int i = 0; i < t.usableXmtrs; ++i)
            channels.push_back(PhyChannel("voltage%d", i, true, false));
        for (int k = 0; k < t.usableRcvrs; ++k)
            channels.push_back(PhyChannel("voltage%d", k, false, false));
        for (iio_channel* channel : channels)
            CKInstrIIOTryBool(channel, "filter_fir_en", false);
        // Every channel found is set to the load rate with a checked write, so a refused rate
        // stops the load before the filter is sent.
        for (iio_channel* channel : channels)
            if (channel)
                CKInstrIIOWriteLongLong(channel, "sampling_frequency", kFilterLoadRate);
        {
            Status(L"Setting baseband configuration");
            // Declared after the status text is shown, so the text is cleared when this block
            // ends, whether the write succeeds or throws.
            StatusGuard clear(t.showStatus);
            // The filter is written as text, without its terminating zero.
            const size_t length = std::strlen(filter.data());
            // Anything but a full write of the text, or a missing phy device, throws, and the
            // applied id stays as it was so that the next pass tries again.
            if (!t.phy || iio_device_attr_write_raw(t.phy, "filter_fir_config", filter.data(), length) !=
                              static_cast<ssize_t>(length))
                throw new CKError("Error setting baseband configuration.");
            // The FIR filter is switched on again only for the channels that are on.
            for (int i = 0; i < t.usableXmtrs; ++i)
                if (cur.xmtr[i].on)
                    CKInstrIIOTryBool(channels[i], "filter_fir_en", true);
            for (int k = 0; k < t.usableRcvrs; ++k)
                if (cur.rcvr[k].on)
                    CKInstrIIOTryBool(channels[t.usableXmtrs + k], "filter_fir_en", true);
        }
        *t.rcvrSampleRate = pending.rcvr;
        *t.xmtrSampleRate = pending.xmtr;
        *t.rcvrSpan = pending.span;
        // Recorded as applied only after the filter has been taken, together with the pending
        // rates.
        app.rateConfig = cur.rateConfig;
    }

    // 5. Receivers, receive LO, transmitters, transmit LO.
    if (rcvrsChanged)
        WriteRcvrs(kMaxGaindB, true, true);
    // The receive LO is written when it differs from the applied one by more than 1 Hz, whether or
    // not a receiver changed.
    if (!IsApproxEqual(cur.rcvrCenterFreq, app.rcvrCenterFreq, 1.0)) {
        // The LO is an output channel of the phy device and is required, so a missing RX_LO
        // throws.
        iio_channel* lo = NamedPhyChannel("RX_LO", true, true);
        CKInstrIIOWriteLongLong(lo, "frequency", RoundToInt64(cur.rcvrCenterFreq));
        app.rcvrCenterFreq = cur.rcvrCenterFreq;
        // Per-receiver centre frequencies follow the shared LO; only indices below both receiver
        // counts are copied.
        for (int k = 0; k < cur.numRcvrs && k < app.numRcvrs; ++k)
            app.rcvr[k].centerFreq = cur.rcvr[k].centerFreq;
    }
    if (xmtrsChanged)
        WriteXmtrs(kAttenStepdB, kMaxAttendB, true);
    if (!IsApproxEqual(cur.xmtrCenterFreq, app.xmtrCenterFreq, 1.0)) {
        // Like the receive LO, but the per-transmitter frequencies are not copied.
        iio_channel* lo = NamedPhyChannel("TX_LO", true, true);
        CKInstrIIOWriteLongLong(lo, "frequency", RoundToInt64(cur.xmtrCenterFreq));
        app.xmtrCenterFreq = cur.xmtrCenterFreq;
    }
}
