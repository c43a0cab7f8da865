#include "tools/simboard/RadarScene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace simboard {

namespace {

// Half the interpolator's length: a Blackman-windowed sinc of 64 taps passes a chirp of up to 0.9 times the
// sample rate with well under 0.1 dB of error.
constexpr int kHalfTaps = 32;

double Sinc(double x) {
    if (std::fabs(x) < 1e-12) {
        return 1.0;
    }
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

// Beyond full scale every value clips; bounding them keeps the arithmetic of a slice finite and in range.
constexpr double kMaxLevel = 4.0;
constexpr double kMaxSigma = 1000.0;

float Bounded(double value) {
    return std::isfinite(value) ? static_cast<float>(std::clamp(value, -kMaxLevel, kMaxLevel)) : 0.0f;
}

double Blackman(double x) {
    // x in [-1, 1]
    return 0.42 + 0.5 * std::cos(std::numbers::pi * x) + 0.08 * std::cos(2.0 * std::numbers::pi * x);
}

}  // namespace

RadarScene::RadarScene(SceneSettings settings) : m_settings(std::move(settings)), m_random(m_settings.seed) {
    NoiseTable();  // made now rather than in the first slice of a paced stream
}

bool RadarScene::ClaimTransmitter(uint64_t owner) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // A client that cancels a buffer shuts its connection down without a CLOSE; the board sees the end of
    // that connection a moment later. Give it that moment before refusing a new transmit buffer.
    m_released.wait_for(lock, std::chrono::milliseconds(1000),
                        [&] { return !m_claimed || m_owner == owner; });
    if (m_claimed && m_owner != owner) {
        return false;
    }
    m_claimed = true;
    m_owner = owner;
    return true;
}

void RadarScene::ReleaseTransmitter(uint64_t owner) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_claimed || m_owner != owner) {
        return;
    }
    m_claimed = false;
    m_waveform.clear();
    ++m_sceneVersion;
    m_released.notify_all();
}

void RadarScene::SetWaveform(uint64_t owner, Samples waveform) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_claimed || m_owner != owner) {
        return;
    }
    m_waveform = std::move(waveform);
    ++m_sceneVersion;
}

bool RadarScene::IsTransmitting() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_waveform.empty();
}

RadarScene::Samples RadarScene::Waveform() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waveform;
}

void RadarScene::SetTargets(std::vector<SimTarget> targets) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings.targets = std::move(targets);
    ++m_sceneVersion;
}

RadarScene::Samples RadarScene::DelayCyclic(const Samples& x, double delaySamples) {
    const std::size_t length = x.size();
    Samples y(length);
    if (length == 0 || !std::isfinite(delaySamples)) {
        return y;
    }
    double d = std::fmod(delaySamples, static_cast<double>(length));
    if (d < 0.0) {
        d += static_cast<double>(length);
    }
    const auto whole = static_cast<std::size_t>(std::floor(d));
    const double fraction = d - std::floor(d);
    if (fraction < 1e-9) {
        for (std::size_t n = 0; n < length; ++n) {
            y[(n + whole) % length] = x[n];
        }
        return y;
    }
    // y[n] = sum over k of x[n - whole - k] * h(k - fraction), k from -kHalfTaps + 1 to kHalfTaps.
    double taps[2 * kHalfTaps];
    for (int k = -kHalfTaps + 1; k <= kHalfTaps; ++k) {
        const double t = k - fraction;
        taps[k + kHalfTaps - 1] = Sinc(t) * Blackman(t / kHalfTaps);
    }
    const std::size_t L = length;
    for (std::size_t n = 0; n < L; ++n) {
        std::complex<double> sum = 0.0;
        // Index of x[n - whole - k] for k = -kHalfTaps + 1, kept within [0, L).
        std::size_t base = (n + L - whole % L + (kHalfTaps - 1) % L) % L;
        for (int i = 0; i < 2 * kHalfTaps; ++i) {
            sum += x[base] * taps[i];
            base = base == 0 ? L - 1 : base - 1;
        }
        y[n] = sum;
    }
    return y;
}

void RadarScene::UpdatePeriod(double sampleRate, std::size_t count) {
    m_continuation = std::max(m_continuation, std::min(count, kMaxSlice));
    if (m_period && m_periodVersion == m_sceneVersion && m_periodRate == sampleRate &&
        m_period->continuation >= m_continuation) {
        return;
    }
    // Made once per change and read by every slice after it: the cost of the interpolation is paid here.
    const std::size_t length = std::max<std::size_t>(m_waveform.size(), 1);
    Samples monitor(length, 0.0);
    Samples echo(length, 0.0);
    if (!m_waveform.empty()) {
        const double monitorGain = std::pow(10.0, m_settings.monitorLevelDb / 20.0);
        for (std::size_t n = 0; n < length; ++n) {
            monitor[n] = monitorGain * m_waveform[n];
        }
        for (const SimTarget& target : m_settings.targets) {
            const double delay = 2.0 * target.rangeM / kSpeedOfLight * sampleRate;
            const double amplitude = std::pow(10.0, target.levelDb / 20.0);
            const Samples copy = DelayCyclic(m_waveform, delay);
            for (std::size_t n = 0; n < length; ++n) {
                echo[n] += amplitude * copy[n];
            }
        }
    }
    auto period = std::make_shared<ScenePeriod>();
    period->length = length;
    period->continuation = m_continuation;
    const std::size_t total = length + m_continuation;
    auto fill = [&](const Samples& from, std::vector<float>* to) {
        to->resize(2 * total);
        for (std::size_t n = 0, k = 0; n < total; ++n, k = k + 1 == length ? 0 : k + 1) {
            (*to)[2 * n] = Bounded(from[k].real());
            (*to)[2 * n + 1] = Bounded(from[k].imag());
        }
    };
    fill(monitor, &period->monitor);
    fill(echo, &period->echo);
    m_period = std::move(period);
    m_periodVersion = m_sceneVersion;
    m_periodRate = sampleRate;
}

void RadarScene::NextSlice(std::size_t receivers, std::size_t count, double sampleRate, SceneSlice* slice) {
    std::lock_guard<std::mutex> lock(m_mutex);
    UpdatePeriod(sampleRate, count);
    slice->period = m_period;
    slice->start = static_cast<std::size_t>(m_position % m_period->length);
    slice->monitorReceiver = m_settings.monitorReceiver;
    // Each component carries half the noise power.
    const double sigma =
        m_settings.noiseDb > -300.0 ? std::pow(10.0, m_settings.noiseDb / 20.0) / std::numbers::sqrt2 : 0.0;
    slice->noiseSigma = static_cast<float>(std::min(sigma, kMaxSigma));
    slice->noiseOffsets.resize(receivers);
    for (uint32_t& offset : slice->noiseOffsets) {
        offset = static_cast<uint32_t>(m_random() % kNoiseLength);
    }
    m_position += std::min(count, kMaxSlice);
}

const float* RadarScene::NoiseTable() {
    static const std::vector<float> table = [] {
        std::vector<float> t(kNoiseLength + 2 * kMaxSlice);
        std::mt19937_64 random(20240601);
        std::normal_distribution<double> normal;
        for (std::size_t n = 0; n < kNoiseLength; ++n) {
            t[n] = static_cast<float>(normal(random));
        }
        std::copy_n(t.begin(), 2 * kMaxSlice, t.begin() + kNoiseLength);
        return t;
    }();
    return table.data();
}

}  // namespace simboard
