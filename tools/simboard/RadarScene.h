// What the receivers of the simulated board see. While a waveform is transmitted cyclically, the monitor
// receiver sees that waveform, and every other receiver its copies delayed by the two-way path to each target
// and scaled by the target's level, plus white Gaussian noise. Values are relative to full scale (1.0).
#pragma once

#include <complex>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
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

class RadarScene {
public:
    using Samples = std::vector<std::complex<double>>;
    static constexpr double kSpeedOfLight = 299792458.0;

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
    void SetNoise(double noiseDb);

    // The next `count` samples of each of `receivers` receivers, at the given sample rate.
    void Generate(std::size_t receivers, std::size_t count, double sampleRate, std::vector<Samples>* out);

    // A periodic sequence delayed by a (fractional) number of samples, by windowed-sinc interpolation.
    static Samples DelayCyclic(const Samples& x, double delaySamples);

private:
    void UpdateReturn(double sampleRate);

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    SceneSettings m_settings;
    uint64_t m_owner = 0;
    bool m_claimed = false;
    Samples m_waveform;
    Samples m_return;
    uint64_t m_waveformVersion = 0;
    uint64_t m_returnVersion = ~uint64_t{0};
    double m_returnRate = 0.0;
    uint64_t m_position = 0;
    std::mt19937_64 m_random;
    std::normal_distribution<double> m_normal;
};

}  // namespace simboard
