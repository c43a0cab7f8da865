/*
 * Turns the interleaved in-phase/quadrature floats of a scene slice into the bytes of a receive
 * buffer. The constructor groups the layout's enabled elements by receiver (two consecutive scan
 * elements per receiver when samples are complex), fixes one quantiser per receiver and picks a
 * fast path for it. Encode then takes, for each enabled receiver, the monitor or echo signal, adds
 * noise from the shared table, and hands either 16-bit codes or float values to Store. Store
 * copies codes straight into the buffer where the element format allows, and otherwise quantises
 * and packs each element through SampleLayout::Store. m_codes and m_values are scratch vectors
 * reused between calls, which is why Encode is not const.
 */
#include "tools/simboard/SliceEncoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace simboard {

namespace {

// Maps a value in full-scale units to a converter code: value * gain + bias, held within [low,
// high].
struct Quantiser {
    float gain = 1.0f;
    float bias = 0.0f;
    float low = 0.0f;
    float high = 0.0f;
};

// For signed 12 bits, fullScale = 2^11 = 2048, giving gain 2048, bias 0 and range [-2048, 2047],
// so 1.0 clips to 2047. For unsigned 12 bits, fullScale = 4096, giving gain 2048, bias 2048 and
// range [0, 4095], so 0.0 lands on the mid code 2048.
Quantiser QuantiserFor(const ScanFormat& f) {
    const double fullScale = std::ldexp(1.0, static_cast<int>(f.isSigned ? f.bits - 1 : f.bits));
    Quantiser q;
    q.gain = static_cast<float>(f.isSigned ? fullScale : fullScale / 2.0);
    q.bias = static_cast<float>(f.isSigned ? 0.0 : fullScale / 2.0);
    q.low = static_cast<float>(f.isSigned ? -fullScale : 0.0);
    q.high = static_cast<float>(fullScale - 1.0);
    return q;
}

// Builds the quantiser afresh for each value, then clamps and rounds half away from zero, which
// gives the same codes as Quantise below.
long long QuantiseOne(double value, const ScanFormat& f) {
    const Quantiser q = QuantiserFor(f);
    const double code =
        std::clamp(value * q.gain + q.bias, static_cast<double>(q.low), static_cast<double>(q.high));
    return static_cast<long long>(std::round(code));
}

// True when a 16-bit code can be copied unchanged into the element: a native little-endian,
// unrepeated, unshifted 16-bit word holding at most 16 significant bits.
bool IsDirect16(const ScanFormat& f) {
    return std::endian::native == std::endian::little && !f.bigEndian && f.length == 16 && f.repeat == 1 &&
           f.shift == 0 && f.bits <= 16;
}

// The loops below are plain loops over arrays, so that the compiler makes vector instructions of them: a
// stream is hundreds of millions of values a second.

// Signal plus noise; `noise` is null for none.
void AddNoise(const float* signal, const float* noise, float sigma, std::size_t count, float* values) {
    if (noise == nullptr) {
        std::copy_n(signal, count, values);
        return;
    }
    // sigma scales the table's unit noise to the slice's noise level.
    for (std::size_t n = 0; n < count; ++n) {
        values[n] = signal[n] + sigma * noise[n];
    }
}

// Signal plus noise as 16-bit codes, rounded half away from zero as a converter codes an exact half step.
template <bool kNoisy>
void Quantise(const float* signal, const float* noise, float sigma, const Quantiser& q, std::size_t count,
              int16_t* codes) {
    for (std::size_t n = 0; n < count; ++n) {
        float x = signal[n];
        if constexpr (kNoisy) {
            x += sigma * noise[n];
        }
        // Clamping before the integer conversion keeps it within int32. Adding copysign(0.5, x)
        // and then truncating toward zero rounds half away from zero: 2.5 gives 3, -2.5 gives -3,
        // and 2.4 gives 2. Unsigned codes up to 65535 pass through uint16 into the int16 word.
        x = x * q.gain + q.bias;
        x = x < q.low ? q.low : x;
        x = x > q.high ? q.high : x;
        // Unsigned 16-bit codes keep their bits in the signed word.
        codes[n] =
            static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(x + std::copysign(0.5f, x))));
    }
}

}  // namespace

SliceEncoder::SliceEncoder(const DeviceInfo& device, const SampleLayout& layout, bool complexSamples)
    : m_layout(layout), m_sampleSize(layout.SampleSize()) {
    std::size_t scanCount = 0;
    // Counts scan elements from the front until the first channel with a negative scan index. With
    // complex samples each receiver owns two of them, so 3 elements give (3 + 1) / 2 = 2
    // receivers.
    while (scanCount < device.channels.size() && device.channels[scanCount].scanIndex >= 0) {
        ++scanCount;
    }
    m_receivers = complexSamples ? (scanCount + 1) / 2 : scanCount;
    // Only adjacent laid channels with the same receiver index are joined into one Receiver. With
    // complex samples an odd channel number is the quadrature element.
    for (const LaidChannel& laid : m_layout.Channels()) {
        const auto c = static_cast<std::size_t>(laid.channel);
        const std::size_t index = complexSamples ? c / 2 : c;
        if (m_enabled.empty() || m_enabled.back().index != index) {
            m_enabled.push_back(Receiver{});
            m_enabled.back().index = index;
        }
        Receiver& r = m_enabled.back();
        (complexSamples && c % 2 == 1 ? r.quadrature : r.in) = &laid;
    }
    for (Receiver& r : m_enabled) {
        // The quantiser comes from the in-phase element when it is enabled, and from the
        // quadrature element otherwise.
        const LaidChannel* first = r.in != nullptr ? r.in : r.quadrature;
        const Quantiser q = QuantiserFor(first->format);
        r.gain = q.gain;
        r.bias = q.bias;
        r.low = q.low;
        r.high = q.high;
        // sameFormat stays true only when every enabled element has at most 16 bits and the first
        // element's bit count and signedness, so one set of int16 codes can serve both.
        for (const LaidChannel* e : {r.in, r.quadrature}) {
            if (e != nullptr) {
                const ScanFormat& f = e->format;
                r.sameFormat = r.sameFormat && f.bits <= 16 && f.bits == first->format.bits &&
                               f.isSigned == first->format.isSigned;
            }
        }
        // The quadrature word must sit exactly 2 bytes after the in-phase word, so that one 4-byte
        // copy of an adjacent code pair fills both.
        r.directPair = r.sameFormat && r.in != nullptr && r.quadrature != nullptr &&
                       IsDirect16(r.in->format) && IsDirect16(r.quadrature->format) &&
                       r.quadrature->offset == r.in->offset + 2;
    }
}

void SliceEncoder::Encode(const SceneSlice& slice, std::size_t count, uint8_t* out) {
    const ScenePeriod& period = *slice.period;
    // At most kMaxSlice samples, and no more than the period has left, are written, whatever the
    // caller asks for.
    count = std::min({count, RadarScene::kMaxSlice, period.continuation});
    const std::size_t values = 2 * count;
    for (const Receiver& r : m_enabled) {
        const bool monitor = static_cast<int>(r.index) == slice.monitorReceiver;
        // Samples are I/Q float pairs, so sample `start` begins at float 2 * start.
        const float* signal = (monitor ? period.monitor : period.echo).data() + 2 * slice.start;
        const float* noise = nullptr;
        // The monitor receiver never gets noise. Any other receiver gets noise only when sigma is
        // positive and the slice has an offset for its index; each receiver reads the shared table
        // from its own offset.
        if (!monitor && slice.noiseSigma > 0.0f && r.index < slice.noiseOffsets.size()) {
            noise = RadarScene::NoiseTable() + slice.noiseOffsets[r.index];
        }
        // With mixed formats the noisy floats are kept and quantised per element in Store.
        if (!r.sameFormat) {
            m_values.resize(values);
            AddNoise(signal, noise, slice.noiseSigma, values, m_values.data());
            Store(r, nullptr, m_values.data(), count, out);
            continue;
        }
        m_codes.resize(values);
        const Quantiser q{r.gain, r.bias, r.low, r.high};
        // Choosing the template outside the loop keeps the noise test out of the per-value work.
        if (noise != nullptr) {
            Quantise<true>(signal, noise, slice.noiseSigma, q, values, m_codes.data());
        } else {
            Quantise<false>(signal, nullptr, 0.0f, q, values, m_codes.data());
        }
        Store(r, m_codes.data(), nullptr, count, out);
    }
}

void SliceEncoder::Store(const Receiver& r, const int16_t* codes, const float* values, std::size_t count,
                         uint8_t* out) const {
    // Store is given either codes or values, never both; the direct path assumes codes, which
    // directPair only allows with sameFormat.
    if (r.directPair) {
        // One 32-bit copy a sample: the codes are already in the order of the buffer.
        uint8_t* at = out + r.in->offset;
        for (std::size_t n = 0; n < count; ++n, at += m_sampleSize) {
            std::memcpy(at, codes + 2 * n, 4);
        }
        return;
    }
    for (const LaidChannel* e : {r.in, r.quadrature}) {
        if (e == nullptr) {
            continue;
        }
        // In the interleaved arrays, index 2n holds sample n's in-phase part and 2n + 1 its
        // quadrature part.
        const std::size_t part = e == r.in ? 0 : 1;
        if (codes != nullptr && IsDirect16(e->format)) {
            uint8_t* at = out + e->offset;
            for (std::size_t n = 0; n < count; ++n, at += m_sampleSize) {
                std::memcpy(at, codes + 2 * n + part, 2);
            }
            continue;
        }
        for (std::size_t n = 0; n < count; ++n) {
            long long code = 0;
            if (codes == nullptr) {
                code = QuantiseOne(values[2 * n + part], e->format);
            } else {
                const int16_t word = codes[2 * n + part];
                // An unsigned code such as 40000, held in the int16 word as -25536, is read back
                // through uint16 as 40000.
                code = e->format.isSigned ? word : static_cast<uint16_t>(word);
            }
            SampleLayout::Store(out + n * m_sampleSize, *e, code);
        }
    }
}

}  // namespace simboard
