// Cyclic transmission: one waveform per enabled transmitter, scaled to 16-bit codes and pushed once into a
// cyclic buffer that the board repeats until the buffer is destroyed.
#include <iio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/CKArrayMath.h"
#include "core/CKCArrayTD.h"
#include "core/CKCIArrayTD.h"
#include "core/CKError.h"
#include "core/CKScalar.h"
#include "transceiver/CKInstrIIOMultiXcvr.h"
#include "transceiver/CKInstrIIOSamples.h"

using namespace instr_iio;

namespace {

constexpr int kMaxXmtrSamples = 2097152;

std::string RateMismatchText(double xmtrSampleRate) {
    char text[512];
    std::snprintf(
        text, sizeof(text),
        "The sample rate of the transmit waveform does not match that of the instrument (%.3lf Msps).\n"
        "Make sure the sample rate configuration for the instrument, matches the input file.\n"
        "Is it possible that some transmitter waveform processing is inadvertently selected?",
        xmtrSampleRate / 1e6);
    return text;
}

// The automatic backoff of each model in dB; negative: the model uses the stored backoff.
float AutoBackoffdB(CKInstrModel model) {
    switch (model) {
        case kInstrModelADRV9361:
        case kInstrModelAD9371:
        case kInstrModelFMCOMMS3:
        case kInstrModelPluto2Rx2Tx:
        case kInstrModelZynqSDR:
            return 2.0f;
        case kInstrModelADRV9009:
        case kInstrModelAD9081:
        case kInstrModelFMCDAQ2:
        case kInstrModelAD9082:
        case kInstrModelAD9172:
        case kInstrModelADRV9040:
        case kInstrModelADRV9026:
        case kInstrModelAD9081Trigger:
            return 5.0f;
        default:
            return -1.0f;
    }
}

// Truncates toward zero; NaN gives 0 and values beyond the 16-bit range saturate.
int16_t ToCode(float value) {
    if (std::isnan(value))
        return 0;
    return static_cast<int16_t>(std::clamp(value, -32768.0f, 32767.0f));
}

// Folds the smallest and largest I or Q value of the waveform into low and high.
void FoldMinMax(const CKCArrayTD& waveform, float* low, float* high) {
    const auto* values = reinterpret_cast<const float*>(waveform.GetData());
    int64_t remaining = 2 * static_cast<int64_t>(waveform.GetNumPoints());
    while (remaining > 0) {
        const int n = static_cast<int>(std::min<int64_t>(remaining, std::numeric_limits<int>::max() / 2));
        float lo = 0.0f;
        float hi = 0.0f;
        CKArrayMath::FindMinMax(values, n, &lo, &hi);
        *low = std::min(*low, lo);
        *high = std::max(*high, hi);
        values += n;
        remaining -= n;
    }
}

// The length every transmitter sends: the waveforms' common length (cut to the board's maximum), after
// checking each one's rate against the transmit rate. "No data to transmit." when it is 0: sending nothing
// would leave the board silent while reporting success.
template <typename Array>
int CommonTransmitLength(const std::vector<int>& xmtrs, const std::vector<std::unique_ptr<Array>>& data,
                         double xmtrSampleRate) {
    int length = -1;
    for (int i : xmtrs) {
        const Array& waveform = *data[i];
        if (!IsApproxEqual(waveform.GetSampleRate(), xmtrSampleRate, 1.0))
            throw new CKError(RateMismatchText(xmtrSampleRate).c_str());
        const int points = std::min(waveform.GetNumPoints(), kMaxXmtrSamples);
        if (length >= 0 && points != length)
            throw new CKError(
                "The number of samples in each transmit waveform is not the same.\nMake sure the "
                "number of samples is the same for all transmit waveform files.");
        length = points;
    }
    if (length <= 0)
        throw new CKError("No data to transmit.");
    return length;
}

}  // namespace

template <typename Array, typename Prepare>
void CKInstrIIOMultiXcvr::SendWaveforms(const std::vector<std::unique_ptr<Array>>& data, Prepare prepare) {
    const bool real = m_applied.model == kInstrModelFMCDAQ2;
    IIOCreateTransmit();
    const std::vector<int> xmtrs = XmtrsToSend();
    const int length = CommonTransmitLength(xmtrs, data, m_xmtrSampleRate);
    ReleaseBuffer(m_txBuffer);
    m_txBufferSize = 0;
    const auto toCode = prepare(xmtrs);

    CreateZeroedTransmitBuffer(length);
    const ptrdiff_t sampleBytes = real ? 2 : 4;
    const ptrdiff_t step = EvenStep(m_txBuffer);
    for (int i : xmtrs) {
        uint8_t* p = SampleRun(m_txBuffer, TransmitChannel(i), length, step, sampleBytes);
        if (!p)
            throw new CKError("Error sending samples to transmitter.");
        const auto* in = data[i]->GetData();
        for (int k = 0; k < length; ++k, p += step) {
            PutInt16(p, toCode(in[k].re));
            if (!real)
                PutInt16(p + 2, toCode(in[k].im));
        }
    }
    PushTransmitBuffer(length, sampleBytes);
}

void CKInstrIIOMultiXcvr::IIOTransmit() {
    try {
        SendWaveforms(m_xmtrData, [this](const std::vector<int>& xmtrs) {
            const float autoBackoff = AutoBackoffdB(m_applied.model);
            if (m_xmtrAutoBackoff && autoBackoff >= 0.0f)
                m_xmtrBackoff = autoBackoff;
            else
                m_xmtrBackoff = std::fabs(m_xmtrBackoff);
            float scale = 32767.0f * dBToRatio(-m_xmtrBackoff);
            float low = 1e20f;
            float high = 0.0f;
            for (int i : xmtrs)
                FoldMinMax(*m_xmtrData[i], &low, &high);
            const float peak = std::max(std::fabs(low), std::fabs(high));
            if (peak != 0.0f)
                scale /= peak;
            return [scale](float value) { return ToCode(scale * value); };
        });
    } catch (CKError* e) {
        e->AddToCallStack("CKInstrIIOMultiXcvr::IIOTransmit");
        throw;
    }
}

// Integer waveforms go out unchanged: no backoff and no peak scaling.
void CKInstrIIOMultiXcvr::IIOTransmitInt16() {
    try {
        SendWaveforms(m_xmtrDataInt16,
                      [](const std::vector<int>&) { return [](int16_t value) { return value; }; });
    } catch (CKError* e) {
        e->AddToCallStack("CKInstrIIOMultiXcvr::IIOTransmitInt16");
        throw;
    }
}

void CKInstrIIOMultiXcvr::CreateZeroedTransmitBuffer(int length) {
    if (!m_txDev)
        throw new CKError("Error creating transmit buffer.");
    m_txBuffer = iio_device_create_buffer(m_txDev, static_cast<size_t>(length), true);
    if (!m_txBuffer)
        throw new CKError("Error creating transmit buffer.");
    m_txBufferSize = length;
    // The library does not clear its buffer: a channel without a waveform must send zeros, not old memory.
    auto* start = static_cast<uint8_t*>(iio_buffer_start(m_txBuffer));
    auto* end = static_cast<uint8_t*>(iio_buffer_end(m_txBuffer));
    if (start && end > start)
        std::memset(start, 0, static_cast<size_t>(end - start));
}

void CKInstrIIOMultiXcvr::PushTransmitBuffer(int length, ptrdiff_t sampleBytes) {
    const ssize_t sent = iio_buffer_push(m_txBuffer);
    if (sent < 0)
        throw new CKError("Error sending samples to transmitter.");
    if (sent / sampleBytes < length)
        throw new CKError("Error in number of samples sent to transmitter.");
    ShowStatusText(L"Transmitting");
    m_xmtrDataChanged = false;
}

iio_channel* CKInstrIIOMultiXcvr::TransmitChannel(int xmtrIndex) const {
    return xmtrIndex >= 0 && xmtrIndex < static_cast<int>(m_txChanI.size()) ? m_txChanI[xmtrIndex] : nullptr;
}
