// What the receivers of the simulated board see. While a waveform is transmitted cyclically, the monitor
// receiver sees that waveform, and every other receiver its copies delayed by the two-way path to each target
// and scaled by the target's level, plus white Gaussian noise. Values are relative to full scale (1.0).
//
// The scene is periodic in the waveform, so one period of the monitor and of the return is made whenever the
// waveform, the sample rate or the targets change; every slice of samples is then read from it, and the noise
// from a long table of Gaussian samples at offsets drawn from the seeded generator. A slice depends only on
// the seed and the slices asked for before it.
#pragma once

#include <complex>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

namespace simboard {

struct SimTarget {
    double rangeM = 0.0;
    double levelDb = 0.0;  // amplitude of the return relative to the transmitted waveform
};

struct SceneSettings {
    std::vector<SimTarget> targets;
    double noiseDb = -60.0;  // power of the complex noise relative to full scale; below -300: none
    double monitorLevelDb = 0.0;
    int monitorReceiver = 0;
    uint64_t seed = 1;
};

// One period of the monitor and of the return, each sample as its real and imaginary parts side by side. Each
// array holds `length` samples and then the first `continuation` samples that follow them, so that a slice of
// up to `continuation` samples never wraps.
struct ScenePeriod {
    std::size_t length = 1;
    std::size_t continuation = 0;
    std::vector<float> monitor, echo;
};

// What one slice of `count` samples is made of.
struct SceneSlice {
    std::shared_ptr<const ScenePeriod> period;
    std::size_t start = 0;    // index in the period of the slice's first sample
    int monitorReceiver = 0;  // the receiver without noise
    float noiseSigma = 0.0f;  // of each component; 0 for none
    // Per receiver, where its noise starts in NoiseTable(): in-phase and quadrature values alternate.
    std::vector<uint32_t> noiseOffsets;
};

class RadarScene {
public:
    using Samples = std::vector<std::complex<double>>;
    static constexpr double kSpeedOfLight = 299792458.0;
    static constexpr std::size_t kMaxSlice = 65536;
    static constexpr std::size_t kNoiseLength = std::size_t{1} << 20;

    explicit RadarScene(SceneSettings settings);
    RadarScene(const RadarScene&) = delete;
    RadarScene& operator=(const RadarScene&) = delete;

    // One transmit buffer at a time: false when another owner holds the transmitter.
    bool ClaimTransmitter(uint64_t owner);
    // Ends the owner's transmission, if it holds the transmitter.
    void ReleaseTransmitter(uint64_t owner);
    // The waveform that the owner's buffer now repeats; ignored when the owner does not hold the transmitter.
    void SetWaveform(uint64_t owner, Samples waveform);
    bool IsTransmitting() const;
    Samples Waveform() const;

    void SetTargets(std::vector<SimTarget> targets);

    // The next `count` (at most kMaxSlice) samples of `receivers` receivers at the given sample rate.
    void NextSlice(std::size_t receivers, std::size_t count, double sampleRate, SceneSlice* slice);

    // kNoiseLength + 2 * kMaxSlice values of unit Gaussian noise, the same in every board.
    static const float* NoiseTable();

    // A periodic sequence delayed by a (fractional) number of samples, by windowed-sinc interpolation.
    static Samples DelayCyclic(const Samples& x, double delaySamples);

private:
    // Makes the period again when the scene or the rate has changed, or when it is too short for a slice of
    // `count` samples.
    void UpdatePeriod(double sampleRate, std::size_t count);

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    SceneSettings m_settings;
    uint64_t m_owner = 0;
    bool m_claimed = false;
    Samples m_waveform;
    std::shared_ptr<const ScenePeriod> m_period;
    uint64_t m_sceneVersion = 0;
    uint64_t m_periodVersion = ~uint64_t{0};
    double m_periodRate = 0.0;
    // The longest slice asked for so far. The period continues only that far: a client reads it before its
    // first samples arrive, and under load a period made for the longest possible slice took longer than the
    // client waits for a reply.
    std::size_t m_continuation = 0;
    uint64_t m_position = 0;
    std::mt19937_64 m_random;
};

}  // namespace simboard
