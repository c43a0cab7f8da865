// Channels, buffers, capture and cyclic transmission.
#include <iio.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "core/CKScalar.h"
#include "transceiver/CKInstrIIOMultiXcvr.h"
#include "transceiver/CKInstrIIOSamples.h"

using namespace instr_iio;

namespace {

// IIOReceive clamps numSamples into this range and writes the result back. A request of 10 becomes
// 32, and one of 2,000,000 becomes 1048576.
constexpr int kMinRcvrSamples = 32;
constexpr int kMaxRcvrSamples = 1048576;

// How a model's receivers and transmitters map onto the channels of its receive and transmit devices.
enum class ChannelLayout {
    // The model has no channel mapping: the create functions return before touching any channel
    // arrays.
    kNone,
    kByPosition,  // channels 2i and 2i + 1 of the device's channel list
    kNamedIQ,     // "voltage%d_i" and "voltage%d_q"
    kNumbered,    // "voltage%d" numbered 2i (I) and 2i + 1 (Q)
    kReal,        // "voltage%d", one real channel
};

bool IsPositional(CKInstrModel model) {
    return IsAD9361Family(model) || model == kInstrModelAD9371 || model == kInstrModelADRV9009;
}

// Receive and transmit layouts differ per model. ADRV9002MIMO receives with named I/Q but
// transmits numbered channels, and AD9172 has a transmit layout only, so its receive side is
// kNone.
ChannelLayout RcvrLayout(CKInstrModel model) {
    if (IsPositional(model))
        return ChannelLayout::kByPosition;
    if (IsAD9081Family(model) || model == kInstrModelADRV9040 || model == kInstrModelADRV9026 ||
        model == kInstrModelADRV9002MIMO)
        return ChannelLayout::kNamedIQ;
    if (model == kInstrModelFMCDAQ2)
        return ChannelLayout::kReal;
    return ChannelLayout::kNone;
}

ChannelLayout XmtrLayout(CKInstrModel model) {
    if (IsPositional(model))
        return ChannelLayout::kByPosition;
    if (IsAD9081Family(model) || model == kInstrModelADRV9040 || model == kInstrModelADRV9026 ||
        model == kInstrModelAD9172)
        return ChannelLayout::kNamedIQ;
    if (model == kInstrModelADRV9002MIMO)
        return ChannelLayout::kNumbered;
    if (model == kInstrModelFMCDAQ2)
        return ChannelLayout::kReal;
    return ChannelLayout::kNone;
}

// The 32-character buffer bounds the result: snprintf truncates a longer name instead of writing
// past it. ("voltage%d_i", 3) gives "voltage3_i".
std::string Name(const char* format, int number) {
    char name[32];
    std::snprintf(name, sizeof(name), format, number);
    return name;
}

// Finds the I and Q channels of entry i; Q stays null for a real channel. Either may come back null.
void FindChannels(iio_device* device, ChannelLayout layout, int i, bool output, iio_channel** chanI,
                  iio_channel** chanQ) {
    *chanI = nullptr;
    *chanQ = nullptr;
    // For i = 1 the cases give: channels 2 and 3 by index, "voltage1_i"/"voltage1_q",
    // "voltage2"/"voltage3", or "voltage1" alone.
    switch (layout) {
        case ChannelLayout::kByPosition:
            *chanI = iio_device_get_channel(device, 2 * i);
            *chanQ = iio_device_get_channel(device, 2 * i + 1);
            break;
        case ChannelLayout::kNamedIQ:
            *chanI = iio_device_find_channel(device, Name("voltage%d_i", i).c_str(), output);
            *chanQ = iio_device_find_channel(device, Name("voltage%d_q", i).c_str(), output);
            break;
        case ChannelLayout::kNumbered:
            *chanI = iio_device_find_channel(device, Name("voltage%d", 2 * i).c_str(), output);
            *chanQ = iio_device_find_channel(device, Name("voltage%d", 2 * i + 1).c_str(), output);
            break;
        case ChannelLayout::kReal:
            *chanI = iio_device_find_channel(device, Name("voltage%d", i).c_str(), output);
            break;
        case ChannelLayout::kNone:
            break;
    }
}

// Volts per count of a receiver before the model, calibration and gain corrections.
double BaseRcvrFactor(CKInstrModel model, float channelScale) {
    // For FMCDAQ2 the factor is proportional to channelScale, so a zero scale would give zero.
    // IIOCreateReceive therefore keeps 1.0 unless the channel's data format carries a scale.
    switch (model) {
        case kInstrModelAD9371:
        case kInstrModelADRV9009:
        case kInstrModelADRV9040:
        case kInstrModelADRV9026:
        case kInstrModelADRV9002MIMO:
            return 1.0 / 8192.0;
        case kInstrModelAD9081:
        case kInstrModelAD9082:
        case kInstrModelAD9081Trigger:
            return 6.0474118e-5;
        case kInstrModelFMCDAQ2:
            return channelScale / 0.125732 * 1.03 / 16536.0;
        default:
            return 1.0 / 2048.0;
    }
}

}  // namespace

// Turns on/off states from m_current into channel state for the first m_usableRcvrs receivers,
// using the layout of the connected model in m_applied. Receivers switched off lose their
// channels, and receivers switched on but not yet held are looked up and enabled.
void CKInstrIIOMultiXcvr::IIOCreateReceive() {
    try {
        const CKInstrModel model = m_applied.model;
        const ChannelLayout layout = RcvrLayout(model);
        if (!m_rxDev || layout == ChannelLayout::kNone)
            return;
        // The arrays are sized to m_numRcvrs only while empty; IIODestroyReceive clears them, so
        // the next call sizes them again. Indexing up to m_usableRcvrs requires m_usableRcvrs not
        // to exceed m_numRcvrs.
        if (m_rxChanI.empty()) {
            m_rxChanI.assign(m_numRcvrs, nullptr);
            m_rxChanQ.assign(m_numRcvrs, nullptr);
        }
        for (int k = 0; k < m_usableRcvrs; ++k) {
            if (!m_current.rcvr[k].on) {
                // A channel left enabled would stay in the next buffer and shift the others' samples.
                DisableChannel(m_rxChanI[k]);
                DisableChannel(m_rxChanQ[k]);
                m_rcvrScale[k] = 1.0f;
                continue;
            }
            // A stored channel was enabled when it was stored, so it needs no new lookup.
            if (m_rxChanI[k])
                continue;
            iio_channel* chanI = nullptr;
            iio_channel* chanQ = nullptr;
            FindChannels(m_rxDev, layout, k, false, &chanI, &chanQ);
            if (layout == ChannelLayout::kReal) {
                if (!chanI)
                    throw new CKError("Error finding IIO receive channel.");
            } else {
                if (!chanI)
                    throw new CKError("Error finding IIO receive channel I.");
                if (!chanQ)
                    throw new CKError("Error finding IIO receive channel Q.");
            }
            // Pointers are stored only after every required channel was found. A throw leaves the
            // entry null, and the next call searches for it again.
            iio_channel_enable(chanI);
            if (chanQ)
                iio_channel_enable(chanQ);
            m_rxChanI[k] = chanI;
            m_rxChanQ[k] = chanQ;
            m_rcvrScale[k] = 1.0f;
            if (model == kInstrModelFMCDAQ2) {
                // Without a scale in the scan element the field is 0, which would zero every capture.
                const iio_data_format* format = iio_channel_get_data_format(chanI);
                if (format && format->with_scale)
                    m_rcvrScale[k] = static_cast<float>(format->scale);
            }
        }
    } catch (CKError* e) {
        e->AddToCallStack("CKInstrIIOMultiXcvr::IIOCreateReceive");
        throw;
    }
}

// Follows the same steps as IIOCreateReceive over m_usableXmtrs and m_current.xmtr, without scale
// bookkeeping.
void CKInstrIIOMultiXcvr::IIOCreateTransmit() {
    try {
        const ChannelLayout layout = XmtrLayout(m_applied.model);
        if (!m_txDev || layout == ChannelLayout::kNone)
            return;
        if (m_txChanI.empty()) {
            m_txChanI.assign(m_numXmtrs, nullptr);
            m_txChanQ.assign(m_numXmtrs, nullptr);
        }
        for (int i = 0; i < m_usableXmtrs; ++i) {
            if (!m_current.xmtr[i].on) {
                DisableChannel(m_txChanI[i]);
                DisableChannel(m_txChanQ[i]);
                continue;
            }
            if (m_txChanI[i])
                continue;
            iio_channel* chanI = nullptr;
            iio_channel* chanQ = nullptr;
            FindChannels(m_txDev, layout, i, true, &chanI, &chanQ);
            if (!chanI)
                throw new CKError("Error finding IIO transmit channel I.");
            // A real layout never has a Q channel, so only other layouts require one.
            if (!chanQ && layout != ChannelLayout::kReal)
                throw new CKError("Error finding IIO transmit channel Q.");
            iio_channel_enable(chanI);
            if (chanQ)
                iio_channel_enable(chanQ);
            m_txChanI[i] = chanI;
            m_txChanQ[i] = chanQ;
        }
    } catch (CKError* e) {
        e->AddToCallStack("CKInstrIIOMultiXcvr::IIOCreateTransmit");
        throw;
    }
}

// Clears the buffer bookkeeping along with the buffer, so the next IIOReceive always creates a new
// one.
void CKInstrIIOMultiXcvr::IIODestroyReceive() {
    ReleaseBuffer(m_rxBuffer);
    m_rxBufferSize = 0;
    m_rxBufferRcvrs.clear();
    for (iio_channel*& channel : m_rxChanI)
        DisableChannel(channel);
    m_rxChanI.clear();
    for (iio_channel*& channel : m_rxChanQ)
        DisableChannel(channel);
    m_rxChanQ.clear();
}

// Destroying the cyclic buffer stops the board's transmission.
void CKInstrIIOMultiXcvr::IIODestroyTransmit() {
    for (iio_channel*& channel : m_txChanI)
        DisableChannel(channel);
    m_txChanI.clear();
    for (iio_channel*& channel : m_txChanQ)
        DisableChannel(channel);
    m_txChanQ.clear();
    ReleaseBuffer(m_txBuffer);
    m_txBufferSize = 0;
}

void CKInstrIIOMultiXcvr::IIOReceive() {
    const char* const kReceiveError = "Error receiving samples from receiver.";
    try {
        // The model the connection was made for: a model chosen since takes effect at the next connection.
        const CKInstrModel model = m_applied.model;
        // n counts receivers switched on in m_applied. It sets the minimum byte count of a refill
        // and, at 0, skips the capture entirely.
        int n = 0;
        for (int k = 0; k < m_usableRcvrs; ++k)
            n += m_applied.rcvr[k].on ? 1 : 0;
        if (n == 0)
            return;
        FreeCaptures();
        IIOCreateReceive();
        // AD9172 has no receive layout, so no channels were set up and there is nothing to
        // capture.
        if (model == kInstrModelAD9172 || !m_rxDev)
            return;
        const int N = std::clamp(m_current.numSamples, kMinRcvrSamples, kMaxRcvrSamples);
        m_current.numSamples = N;

        // The buffer holds the channels that were enabled when it was made: make it again when that set or
        // the number of samples changes.
        std::vector<char> enabled(m_numRcvrs, 0);
        int enabledCount = 0;
        for (int k = 0; k < static_cast<int>(m_rxChanI.size()); ++k) {
            enabled[k] = m_rxChanI[k] ? 1 : 0;
            enabledCount += enabled[k];
        }
        // Two receivers at N = 4096 give m_rxBufferSize 8192. Switching a third receiver on, or
        // changing N, fails the comparison and forces a new buffer.
        if (!m_rxBuffer || enabled != m_rxBufferRcvrs || m_rxBufferSize != enabledCount * N) {
            ReleaseBuffer(m_rxBuffer);
            m_rxBufferSize = 0;
            m_rxBufferRcvrs.clear();
            // N is the sample count per channel, and false asks for a non-cyclic buffer.
            m_rxBuffer = iio_device_create_buffer(m_rxDev, static_cast<size_t>(N), false);
            if (!m_rxBuffer)
                throw new CKError("Error creating receive buffer.");
            m_rxBufferSize = enabledCount * N;
            m_rxBufferRcvrs = enabled;
        }
        if (model == kInstrModelAD9081Trigger && m_trgrDev) {
            // Starts a TDD frame.
            const ssize_t written = iio_device_attr_write(m_trgrDev, "sync_soft", "1");
            (void)written;
        }
        const bool real = model == kInstrModelFMCDAQ2;
        const ptrdiff_t sampleBytes = real ? 2 : 4;
        const ssize_t bytes = iio_buffer_refill(m_rxBuffer);
        // The refill must cover n * N samples. For two complex receivers at N = 1024 that is at
        // least 8192 bytes.
        if (bytes < 0 || bytes / sampleBytes < static_cast<ssize_t>(n) * N)
            throw new CKError(kReceiveError);
        const ptrdiff_t step = EvenStep(m_rxBuffer);

        // Each receiver's factor is its base factor times the model factor and calibration,
        // divided by the gain ratio. Non-manual gain modes pass 0 dB instead of the stored gain.
        const float calibration = dBToRatio(m_applied.calFactordB);
        const float modelFactor = CKInstrADI::GetRcvrScaleFactor(model);
        for (int k = 0; k < m_usableRcvrs; ++k) {
            const CKInstrRcvrSettings& entry = m_applied.rcvr[k];
            if (!entry.on)
                continue;
            // The size check keeps an index past the channel array from being read; a null channel
            // makes SampleRun fail.
            iio_channel* channel = k < static_cast<int>(m_rxChanI.size()) ? m_rxChanI[k] : nullptr;
            // SampleRun returns null unless all N samples at this step lie inside the buffer, so
            // the loop below cannot read past its end.
            const uint8_t* p = SampleRun(m_rxBuffer, channel, N, step, sampleBytes);
            if (!p)
                throw new CKError(kReceiveError);
            const float gain =
                dBToRatio(entry.gainMode == kGainModeManual ? static_cast<float>(entry.gaindB) : 0.0f);
            const auto factor =
                static_cast<float>(BaseRcvrFactor(model, m_rcvrScale[k]) * modelFactor * calibration / gain);
            CKCArrayTD* capture = m_rcvrData[k].get();
            capture->SetSize(N);
            CKComplex* out = capture->GetData();
            for (int i = 0; i < N; ++i, p += step) {
                out[i].re = GetInt16(p) * factor;
                out[i].im = real ? 0.0f : GetInt16(p + 2) * factor;
            }
            capture->SetSampleRate(m_rcvrSampleRate);
            capture->SetBandwidth(m_rcvrSpan);
            // AD9081-family captures take each receiver's own center frequency, real captures take
            // 0, and all others share rcvrCenterFreq.
            if (IsAD9081Family(model))
                capture->SetCenterFrequency(entry.centerFreq);
            else if (real)
                capture->SetCenterFrequency(0.0);
            else
                capture->SetCenterFrequency(m_applied.rcvrCenterFreq);
            capture->SetComplexFlag(!real);
        }
    } catch (CKError* e) {
        e->AddToCallStack("CKInstrIIOMultiXcvr::IIOReceive");
        throw;
    }
}
