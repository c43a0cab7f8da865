// When the samples of a stream are due. The hardware makes them at the sample rate from the moment the stream
// starts, whatever the time taken to produce and send them, so every due time is counted from that start:
// the time spent making a slice overlaps the wait for it, and rounding never adds up to a drift.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace simboard {

class Pacer {
public:
    using Clock = std::chrono::steady_clock;

    // The time at which `count` more samples are complete at `rate` (Hz). A schedule lagging `now` by more
    // than `backlog` samples (what the hardware's buffers hold) or 50 ms starts again from now: the client
    // paused, and what it did not take was overwritten.
    Clock::time_point Next(std::size_t count, double rate, std::size_t backlog, Clock::time_point now);

private:
    Clock::time_point Due(uint64_t samples) const;

    Clock::time_point m_origin;
    double m_rate = 0.0;
    uint64_t m_samples = 0;
    bool m_started = false;
};

}  // namespace simboard
