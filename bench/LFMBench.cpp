// The LFM range processing iteration (both correlations with interpolation, the range profile and its
// peak), served to bench/lfm_peer.py line by line on stdin so that the driver can alternate it with its
// numpy/scipy peer on the same data:
//   taps                                   the interpolation filters, one line per factor
//   wisdom PATH                            measured transform plans kept in PATH (as the application does)
//   threads N                              use N threads in all, as on a smaller machine (0: every core)
//   set NAME FS N T B INTERVAL RATE DIR    makes the scene, writes it to DIR, runs the first iteration
//   run K                                  K timed iterations
//   floor                                  the least work the iteration needs, one core per correlation
//   quit
// Every answer is one line of key=value fields.
#include <fftw3.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "dsp/CKFFT.h"
#include "dsp/CKInterpFilterTaps.h"
#include "dsp/CWHelperThreads.h"
#include "dsp/CWLFMRcvrMgr.h"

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

// Real multiply-adds per second of one core at its peak: independent single-precision multiplies and
// adds on registers, with the widest vectors the processor has (AVX, else SSE).
#if defined(__GNUC__) && defined(__x86_64__)
template <typename V>
double PeakLoop(int repeats) {
    V acc[12];
    const V h = V{} + 1.000001f;
    for (auto& a : acc)
        a = V{} + 0.5f;
    const auto start = Clock::now();
    for (int r = 0; r < repeats; ++r)
        for (auto& a : acc)
            a = a * h + h;
    const double seconds = MsSince(start) / 1000.0;
    volatile float sink = 0;
    for (auto& a : acc)
        sink = sink + a[0];
    return repeats * 12.0 * (sizeof(V) / sizeof(float)) / seconds;
}
typedef float Float8 __attribute__((vector_size(32)));
typedef float Float4 __attribute__((vector_size(16)));
__attribute__((target("avx"))) double PeakAvx(int repeats) {
    return PeakLoop<Float8>(repeats);
}
#endif

double MeasureMacRate() {
    double best = 0;
    for (int trial = 0; trial < 5; ++trial) {
#if defined(__GNUC__) && defined(__x86_64__)
        const double rate = __builtin_cpu_supports("avx") ? PeakAvx(2000000) : PeakLoop<Float4>(2000000);
#else
        double rate = 0;
#endif
        best = std::max(best, rate);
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

// The project's one-thread plan of a length, measured when the project measures plans (the wisdom
// command): asked for once, then again after the background measuring.
fftwf_plan ProjectPlan(int length, int direction) {
    CKFFT::GetPlan(length, direction);
    CKFFT::WaitForMeasuredPlans();
    return static_cast<fftwf_plan>(const_cast<void*>(CKFFT::GetPlan(length, direction)));
}

// The least work of an iteration with one core per correlation: on two threads at once, each
// correlation's forward and inverse transform at the length the project uses (the reference spectrum is
// kept, as the project keeps it; plans measured, as the project's best), the writing of its interpolated
// output and one read of it (the peak search and magnitudes); plus the interpolation's multiply-adds at
// the core's peak rate.
class Floor {
public:
    Floor(int fftLength, int corrPoints, int rate, double macRate) : m_length(fftLength) {
        m_outPoints = static_cast<size_t>(corrPoints) * static_cast<size_t>(rate);
        for (int i = 0; i < 2; ++i) {
            m_in[i] = fftwf_alloc_complex(static_cast<size_t>(m_length));
            m_out[i] = fftwf_alloc_complex(static_cast<size_t>(m_length));
            std::fill_n(&m_in[i][0][0], 2 * static_cast<size_t>(m_length), 0.25f);
            m_interp[i].assign(2 * m_outPoints, 0.0f);
        }
        m_forward = ProjectPlan(m_length, kFFTForward);
        m_inverse = ProjectPlan(m_length, kFFTInverse);
        m_macMs = InterpolationMacs(corrPoints, rate) / macRate * 1000.0;
    }
    ~Floor() {
        for (int i = 0; i < 2; ++i) {
            fftwf_free(m_in[i]);
            fftwf_free(m_out[i]);
        }
    }
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

    double Measure() {
        std::vector<double> times;
        for (int trial = 0; trial < 9; ++trial) {
            const auto start = Clock::now();
            m_helper.Run(2, [this](int part) { Work(part); });
            times.push_back(MsSince(start));
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2] + m_macMs;
    }

private:
    void Work(int i) {
        fftwf_execute_dft(m_forward, m_in[i], m_out[i]);
        fftwf_execute_dft(m_inverse, m_out[i], m_in[i]);
        float* out = m_interp[i].data();
        const float v = m_in[i][0][0];
        std::fill_n(out, 2 * m_outPoints, v);
        float largest = 0;
        for (size_t k = 0; k < 2 * m_outPoints; ++k)
            largest = std::max(largest, out[k]);
        m_sink[i] = largest;
    }

    int m_length = 0;
    size_t m_outPoints = 0;
    fftwf_complex* m_in[2] = {nullptr, nullptr};
    fftwf_complex* m_out[2] = {nullptr, nullptr};
    std::vector<float> m_interp[2];
    volatile float m_sink[2] = {0, 0};
    fftwf_plan m_forward = nullptr;
    fftwf_plan m_inverse = nullptr;
    double m_macMs = 0;
    CWHelperThreads m_helper{1};  // started once, as the project's workers are
};

// The process's peak resident memory since the last reset (Linux: VmHWM, reset through clear_refs).
// Memory the previous set freed but the allocator kept is returned first, so that it does not count.
void ResetPeakMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMemoryMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return NAN;
}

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

        // The set's peak memory is the project's alone: the previous set's processor and floor go first.
        m_mgr.reset();
        m_floor.reset();
        ResetPeakMemory();
        m_mgr = std::make_unique<CWLFMRcvrMgr>();
        m_mgr->SetNumThreads(m_threads);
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
        auto start = Clock::now();
        m_mgr->ComputeAll();
        const double firstMs = MsSince(start);
        // Sizes new to the wisdom are measured in the background now; the timed iterations wait for it so
        // that it does not take their cores. Then the first iteration of a run whose sizes have been seen.
        CKFFT::WaitForMeasuredPlans();
        auto fresh = std::make_unique<CWLFMRcvrMgr>();
        fresh->SetNumThreads(m_threads);
        fresh->SetParams(&settings);
        fresh->SetChirpData(&chirp);
        fresh->SetXmtrData(&monitor);
        fresh->SetRcvrData(&ret);
        fresh->SetPulseDuration(s.duration);
        fresh->SetPulseInterval(s.interval);
        fresh->SetNumRangePoints(kRangePoints);
        // The peak is counted from here: the processor that ran first is gone, and a run has one.
        m_mgr.reset();
        ResetPeakMemory();
        start = Clock::now();
        fresh->ComputeAll();
        const double seenFirstMs = MsSince(start);
        m_mgr = std::move(fresh);
        m_floor.reset();
        std::printf(
            "ready first_ms=%.3f seen_first_ms=%.3f threads=%d rmin=0 rmax=%.9g npts=%d step=%.9g "
            "pathfactor=%g "
            "target=%.9g range=%.9g\n",
            firstMs, seenFirstMs, 2 * m_mgr->GetThreadsPerCorrelation(), static_cast<double>(s.rangeMax),
            kRangePoints, static_cast<double>(m_mgr->GetRangeStep()),
            static_cast<double>(m_mgr->GetPathFactor()), s.target, Range());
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
        // Read before the floor takes its own buffers.
        const double peakMb = PeakMemoryMb();
        if (!m_floor) {
            const int corrPoints =
                m_scene.n - static_cast<int>(std::lround(m_scene.duration * m_scene.fs)) + 1;
            m_floor = std::make_unique<Floor>(CKFFT::NextPowerOfTwo(m_scene.n), corrPoints, m_scene.rate,
                                              m_macRate);
        }
        const double floorMs = m_floor->Measure();
        std::printf("floor floor_ms=%.4f rss_mb=%.1f\n", floorMs, peakMb);
    }

    void Wisdom(const std::string& path) {
        const bool loaded = CKFFT::UseWisdomFile(path);
        std::printf("wisdom loaded=%d\n", loaded ? 1 : 0);
    }

    void Threads(int n) {
        m_threads = n;
        std::printf("threads n=%d\n", n);
    }

private:
    double Range() const { return m_mgr->IsRangeValid() ? m_mgr->GetResultsPtr()->rangeAtPeak : NAN; }

    Scene m_scene;
    std::unique_ptr<CWLFMRcvrMgr> m_mgr;
    std::unique_ptr<Floor> m_floor;
    int m_threads = 0;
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
            } else if (command == "wisdom") {
                std::string path;
                args >> path;
                server.Wisdom(path);
            } else if (command == "threads") {
                int n = 0;
                args >> n;
                server.Threads(n);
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
