/*
 * Computes absolute due times from an origin, a rate and a running sample total, and restarts from
 * now when the rate changes or the schedule lags too far.
 */
#include "tools/simboard/Pacer.h"

#include <algorithm>

namespace simboard {

namespace {

constexpr std::chrono::milliseconds kMinimumSlack{50};

}  // namespace

// For example, 1000 samples at 1e6 Hz are due 1 ms after the origin.
Pacer::Clock::time_point Pacer::Due(uint64_t samples) const {
    return m_origin + std::chrono::duration_cast<Clock::duration>(
                          std::chrono::duration<double>(static_cast<double>(samples) / m_rate));
}

Pacer::Clock::time_point Pacer::Next(std::size_t count, double rate, std::size_t backlog,
                                     Clock::time_point now) {
    if (m_started && rate == m_rate) {
        // The slack is the backlog's duration at this rate, or 50 ms if that is longer.
        const Clock::duration slack = std::max<Clock::duration>(kMinimumSlack, Due(backlog) - m_origin);
        if (now - Due(m_samples) > slack) {
            m_started = false;
        }
    }
    if (!m_started || rate != m_rate) {
        m_origin = now;
        m_rate = rate;
        m_samples = 0;
        m_started = true;
    }
    m_samples += count;
    return Due(m_samples);
}

}  // namespace simboard
