#include "tools/simboard/SliceEncoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace simboard {

namespace {

// Rounds half away from zero, as a converter's code for an exact half-step value. Plain loops over arrays,
// so that the compiler turns them into vector instructions: a slice is millions of values a second.
template <bool kNoisy>
void Quantise(const float* signal, const float* noise, float sigma, float gain, float bias, float low,
              float high, std::size_t count, int32_t* codes) {
    for (std::size_t n = 0; n < count; ++n) {
        float x = signal[n];
        if constexpr (kNoisy) {
            x += sigma * noise[n];
        }
        x = x * gain + bias;
        x = x < low ? low : x;
        x = x > high ? high : x;
        codes[n] = static_cast<int32_t>(x + std::copysign(0.5f, x));
    }
}

}  // namespace

SliceEncoder::SliceEncoder(const DeviceInfo& device, const SampleLayout& layout, bool complexSamples)
    : m_sampleSize(layout.SampleSize()) {
    std::size_t scanCount = 0;
    while (scanCount < device.channels.size() && device.channels[scanCount].scanIndex >= 0) {
        ++scanCount;
    }
    m_receivers = complexSamples ? (scanCount + 1) / 2 : scanCount;
    for (const LaidChannel& laid : layout.Channels()) {
        Lane lane;
        lane.laid = laid;
        const auto c = static_cast<std::size_t>(laid.channel);
        lane.receiver = complexSamples ? c / 2 : c;
        lane.quadrature = complexSamples && c % 2 == 1;
        const ScanFormat& f = laid.format;
        const double fullScale = std::ldexp(1.0, static_cast<int>(f.isSigned ? f.bits - 1 : f.bits));
        lane.gain = static_cast<float>(f.isSigned ? fullScale : fullScale / 2.0);
        lane.bias = static_cast<float>(f.isSigned ? 0.0 : fullScale / 2.0);
        lane.low = static_cast<float>(f.isSigned ? -fullScale : 0.0);
        lane.high = static_cast<float>(fullScale - 1.0);
        lane.direct = std::endian::native == std::endian::little && !f.bigEndian && f.length == 16 &&
                      f.repeat == 1 && f.shift == 0 && f.bits <= 16;
        m_lanes.push_back(lane);
    }
}

void SliceEncoder::Encode(const SceneSlice& slice, std::size_t count, uint8_t* out) {
    count = std::min(count, RadarScene::kMaxSlice);
    m_codes.resize(count);
    const ScenePeriod& period = *slice.period;
    const float* noise = RadarScene::NoiseTable();
    for (const Lane& lane : m_lanes) {
        const bool monitor = static_cast<int>(lane.receiver) == slice.monitorReceiver;
        const float* signal = monitor ? (lane.quadrature ? period.monitorIm : period.monitorRe).data()
                                      : (lane.quadrature ? period.returnIm : period.returnRe).data();
        signal += slice.start;
        const std::size_t noiseSlot = 2 * lane.receiver + (lane.quadrature ? 1 : 0);
        if (!monitor && slice.noiseSigma > 0.0f && noiseSlot < slice.noiseOffsets.size()) {
            Quantise<true>(signal, noise + slice.noiseOffsets[noiseSlot], slice.noiseSigma, lane.gain,
                           lane.bias, lane.low, lane.high, count, m_codes.data());
        } else {
            Quantise<false>(signal, nullptr, 0.0f, lane.gain, lane.bias, lane.low, lane.high, count,
                            m_codes.data());
        }
        uint8_t* at = out + lane.laid.offset;
        if (lane.direct) {
            for (std::size_t n = 0; n < count; ++n, at += m_sampleSize) {
                const auto word = static_cast<uint16_t>(m_codes[n]);
                std::memcpy(at, &word, sizeof(word));
            }
        } else {
            for (std::size_t n = 0; n < count; ++n) {
                SampleLayout::Store(out + n * m_sampleSize, lane.laid, m_codes[n]);
            }
        }
    }
}

}  // namespace simboard
