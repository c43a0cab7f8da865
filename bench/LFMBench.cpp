// The LFM range processing iteration (both correlations with interpolation, the range profile and its
// peak), served to bench/lfm_peer.py line by line on stdin so that the driver can alternate it with its
// numpy/scipy peer on the same data:
//   taps                                   the interpolation filters, one line per factor
//   set NAME FS N T B INTERVAL RATE DIR    makes the scene, writes it to DIR, runs the first iteration
//   run K                                  K timed iterations
//   floor                                  the bare transforms and multiply-adds the iteration needs
//   quit
// Every answer is one line of key=value fields.
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/CWLFMRcvrMgr.h"
#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "core/CKInterpFilterTaps.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr double kPi = 3.14159265358979323846;
constexpr int kRangePoints = 1001;

struct Scene {
    std::string name;
    double fs = 0;
    int n = 0;
    double duration = 0;
    double bandwidth = 0;
    double interval = 0;
    int rate = 0;
    // Derived: antennas, range 0 .. 0.8 of the maximum range, target at 0.37 of it.
    double speed = CKLFMRcvrMgrSettings::GetPathSpeed(kLFMEquipmentAntennas);
    float rangeMax = 0;
    double target = 0;
    double monitorStart = 0;
};

// The chirp at time t after its start, zero outside it.
CKComplex ChirpAt(const Scene& s, double t) {
    if (t < 0.0 || t >= s.duration)
        return CKComplex(0.0f, 0.0f);
    const double u = t - s.duration / 2.0;
    const double phase = kPi * s.bandwidth / s.duration * u * u;
    return CKComplex(std::cos(phase), std::sin(phase));
}

// Pulses every interval from `first` seconds on, scaled, with a little noise.
std::vector<CKComplex> PulseTrain(const Scene& s, double first, float amplitude, unsigned seed) {
    std::vector<CKComplex> x(s.n);
    std::mt19937 gen(seed);
    std::normal_distribution<float> noise(0.0f, 0.005f);
    for (int i = 0; i < s.n; ++i) {
        const double t = i / s.fs - first;
        const double inPulse = t - std::floor(t / s.interval) * s.interval;
        const CKComplex v = t >= 0.0 ? ChirpAt(s, inPulse) : CKComplex(0.0f, 0.0f);
        x[i] = CKComplex(amplitude * v.re + noise(gen), amplitude * v.im + noise(gen));
    }
    return x;
}

void WriteComplex(const std::string& path, const std::vector<CKComplex>& x) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(x.data()),
              static_cast<std::streamsize>(x.size() * sizeof(CKComplex)));
}

// Real multiply-adds per second of one core on data in the first-level cache.
double MeasureMacRate() {
    constexpr int kBlock = 1024;
    constexpr int kTaps = 64;
    std::vector<float> x(kBlock + kTaps, 0.5f), y(kBlock, 0.0f), h(kTaps, 1e-3f);
    double best = 0;
    for (int trial = 0; trial < 5; ++trial) {
        const auto start = Clock::now();
        constexpr int kRepeats = 400;
        for (int r = 0; r < kRepeats; ++r) {
            for (int k = 0; k < kTaps; ++k) {
                const float c = h[k];
                const float* xs = x.data() + k;
                for (int i = 0; i < kBlock; ++i)
                    y[i] += c * xs[i];
            }
        }
        const double seconds = MsSince(start) / 1000.0;
        volatile float sink = y[kBlock / 2];
        (void)sink;
        best = std::max(best, static_cast<double>(kRepeats) * kTaps * kBlock / seconds);
    }
    return best;
}

// Real multiply-adds of one correlation's interpolation: each output of a stage of factor f takes about
// taps / f complex-by-real products.
double InterpolationMacs(int corrPoints, int rate) {
    const int factors[4] = {2, 3, 5, 7};
    const int lengths[4] = {kInterpFilterLength2, kInterpFilterLength3, kInterpFilterLength5,
                            kInterpFilterLength7};
    double points = corrPoints;
    double macs = 0;
    for (int f = 0; f < 4; ++f) {
        while (rate % factors[f] == 0) {
            rate /= factors[f];
            points *= factors[f];
            macs += points * std::ceil(static_cast<double>(lengths[f]) / factors[f]) * 2.0;
        }
    }
    return macs;
}

// The transforms both correlations need at the smallest length that holds every full-overlap lag (the
// reference's spectrum once, then a forward and an inverse transform per capture on the two workers),
// plus each worker's interpolation at the measured rate.
class Floor {
public:
    Floor(int n, int corrPoints, int rate, double macRate) {
        m_length = 1;
        while (m_length < n)
            m_length *= 2;
        for (auto& b : m_buffers) {
            b = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * m_length));
            std::fill_n(&b[0][0], 2 * static_cast<size_t>(m_length), 0.25f);
        }
        m_forward = fftwf_plan_dft_1d(m_length, m_buffers[0], m_buffers[0], FFTW_FORWARD, FFTW_MEASURE);
        m_inverse = fftwf_plan_dft_1d(m_length, m_buffers[0], m_buffers[0], FFTW_BACKWARD, FFTW_MEASURE);
        m_macMs = InterpolationMacs(corrPoints, rate) / macRate * 1000.0;
    }
    ~Floor() {
        fftwf_destroy_plan(m_forward);
        fftwf_destroy_plan(m_inverse);
        for (auto& b : m_buffers)
            fftwf_free(b);
    }
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

    double Measure() {
        std::vector<double> times;
        for (int trial = 0; trial < 5; ++trial) {
            const auto start = Clock::now();
            fftwf_execute_dft(m_forward, m_buffers[0], m_buffers[0]);
            std::thread other([this] { Transforms(m_buffers[2]); });
            Transforms(m_buffers[1]);
            other.join();
            times.push_back(MsSince(start));
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2] + m_macMs;
    }

private:
    void Transforms(fftwf_complex* b) {
        fftwf_execute_dft(m_forward, b, b);
        fftwf_execute_dft(m_inverse, b, b);
    }

    int m_length = 0;
    fftwf_complex* m_buffers[3] = {nullptr, nullptr, nullptr};
    fftwf_plan m_forward = nullptr;
    fftwf_plan m_inverse = nullptr;
    double m_macMs = 0;
};

class Server {
public:
    void Taps() const {
        const float* taps[4] = {kInterpFilterTaps2, kInterpFilterTaps3, kInterpFilterTaps5,
                                kInterpFilterTaps7};
        const int lengths[4] = {kInterpFilterLength2, kInterpFilterLength3, kInterpFilterLength5,
                                kInterpFilterLength7};
        const int factors[4] = {2, 3, 5, 7};
        for (int f = 0; f < 4; ++f) {
            std::printf("taps factor=%d", factors[f]);
            for (int k = 0; k < lengths[f]; ++k)
                std::printf(" %.9g", static_cast<double>(taps[f][k]));
            std::printf("\n");
        }
    }

    void Set(std::istringstream& args) {
        Scene s;
        std::string dir;
        args >> s.name >> s.fs >> s.n >> s.duration >> s.bandwidth >> s.interval >> s.rate >> dir;
        s.rangeMax = static_cast<float>(0.8 * s.speed * s.interval);
        s.target = 0.37 * s.rangeMax;
        // A start off the sample grid, so that neither peak falls on a sample.
        s.monitorStart = 0.1 * s.interval + 0.3 / s.fs;
        m_scene = s;

        CKCArrayTD chirp, monitor, ret;
        std::vector<CKComplex> reference(static_cast<size_t>(std::lround(s.duration * s.fs)));
        for (size_t i = 0; i < reference.size(); ++i)
            reference[i] = ChirpAt(s, i / s.fs);
        const auto xm = PulseTrain(s, s.monitorStart, 1.0f, 1u);
        const auto xr = PulseTrain(s, s.monitorStart + s.target / s.speed, 0.1f, 2u);
        WriteComplex(dir + "/" + s.name + "_chirp.c64", reference);
        WriteComplex(dir + "/" + s.name + "_monitor.c64", xm);
        WriteComplex(dir + "/" + s.name + "_return.c64", xr);
        chirp.Set(reference.data(), static_cast<int>(reference.size()), s.fs, 0.0);
        monitor.Set(xm.data(), s.n, s.fs, 0.0);
        ret.Set(xr.data(), s.n, s.fs, 0.0);

        m_mgr = std::make_unique<CWLFMRcvrMgr>();
        CKLFMRcvrMgrSettings settings;
        settings.oversampleRate = s.rate;
        settings.rangeMin = 0.0f;
        settings.rangeMax = s.rangeMax;
        m_mgr->SetParams(&settings);
        m_mgr->SetChirpData(&chirp);
        m_mgr->SetXmtrData(&monitor);
        m_mgr->SetRcvrData(&ret);
        m_mgr->SetPulseDuration(s.duration);
        m_mgr->SetPulseInterval(s.interval);
        m_mgr->SetNumRangePoints(kRangePoints);

        // The first iteration of a run pays for the workers, the transform plans and the buffers.
        const auto start = Clock::now();
        m_mgr->ComputeAll();
        const double firstMs = MsSince(start);
        m_floor.reset();
        std::printf(
            "ready first_ms=%.3f rmin=0 rmax=%.9g npts=%d step=%.9g pathfactor=%g target=%.9g range=%.9g\n",
            firstMs, static_cast<double>(s.rangeMax), kRangePoints,
            static_cast<double>(m_mgr->GetRangeStep()), static_cast<double>(m_mgr->GetPathFactor()), s.target,
            Range());
    }

    void Run(int count) {
        std::printf("times");
        for (int i = 0; i < count; ++i) {
            const auto start = Clock::now();
            m_mgr->ComputeAll();
            std::printf(" %.4f", MsSince(start));
        }
        std::printf(" range=%.9g\n", Range());
    }

    void MeasureFloor() {
        if (!m_floor) {
            const int corrPoints =
                m_scene.n - static_cast<int>(std::lround(m_scene.duration * m_scene.fs)) + 1;
            m_floor = std::make_unique<Floor>(m_scene.n, corrPoints, m_scene.rate, m_macRate);
        }
        std::printf("floor floor_ms=%.4f\n", m_floor->Measure());
    }

private:
    double Range() const { return m_mgr->IsRangeValid() ? m_mgr->GetResultsPtr()->rangeAtPeak : NAN; }

    Scene m_scene;
    std::unique_ptr<CWLFMRcvrMgr> m_mgr;
    std::unique_ptr<Floor> m_floor;
    double m_macRate = MeasureMacRate();
};

}  // namespace

int main() {
    Server server;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream args(line);
        std::string command;
        args >> command;
        try {
            if (command == "taps") {
                server.Taps();
            } else if (command == "set") {
                server.Set(args);
            } else if (command == "run") {
                int count = 1;
                args >> count;
                server.Run(count);
            } else if (command == "floor") {
                server.MeasureFloor();
            } else if (command == "quit") {
                break;
            } else {
                std::printf("error message=unknown command\n");
            }
        } catch (CKError* e) {
            std::printf("error message=%ls\n", e->GetMessage() ? e->GetMessage() : L"");
            delete e;
        }
        std::fflush(stdout);
    }
    return 0;
}
