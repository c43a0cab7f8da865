// Small helpers shared by the driver's capture and transmission code: releasing IIO handles that may be
// null, and walking the samples of one channel in a buffer without leaving it.
#pragma once

#include <iio.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace instr_iio {

inline void DisableChannel(iio_channel*& channel) {
    if (channel)
        iio_channel_disable(channel);
    channel = nullptr;
}

inline void ReleaseBuffer(iio_buffer*& buffer) {
    if (buffer) {
        iio_buffer_cancel(buffer);
        iio_buffer_destroy(buffer);
    }
    buffer = nullptr;
}

// The first of n samples of one channel, step bytes apart, each sampleBytes long, when all of them lie
// within the buffer; null when they do not (a channel that the buffer does not hold, or a buffer shorter
// than expected).
inline uint8_t* SampleRun(iio_buffer* buffer, iio_channel* channel, int n, ptrdiff_t step,
                          ptrdiff_t sampleBytes) {
    if (!buffer || !channel || n < 1 || step < sampleBytes)
        return nullptr;
    auto* first = static_cast<uint8_t*>(iio_buffer_first(buffer, channel));
    auto* end = static_cast<uint8_t*>(iio_buffer_end(buffer));
    if (!first || !end || first >= end || end - first < sampleBytes)
        return nullptr;
    if (static_cast<ptrdiff_t>(n - 1) > (end - first - sampleBytes) / step)
        return nullptr;
    return first;
}

// Samples on the wire are 16-bit little-endian words, which the host order of every supported machine is.
inline int16_t GetInt16(const uint8_t* p) {
    int16_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

inline void PutInt16(uint8_t* p, int16_t value) {
    std::memcpy(p, &value, sizeof(value));
}

// Even byte steps only: I and Q are 16-bit words.
inline ptrdiff_t EvenStep(iio_buffer* buffer) {
    return iio_buffer_step(buffer) & ~static_cast<ptrdiff_t>(1);
}

}  // namespace instr_iio
