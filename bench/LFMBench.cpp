// The LFM range processing iteration (both correlations with interpolation, the range profile and its
// peak), served to bench/lfm_peer.py line by line on stdin so that the driver can alternate it with its
// numpy/scipy peer on the same data:
//   taps                                   the interpolation filters, one line per factor
//   wisdom PATH                            measured transform plans kept in PATH (as the application does)
//   threads N                              use N threads in all, as on a smaller machine (0: every core)
//   set NAME FS N T B INTERVAL RATE DIR    makes the scene, writes it to DIR, runs the first iteration
//   run K                                  K timed iterations
//   floor [K]                              the least work the iteration needs on at most the threads
//                                          the project uses, and on one core per correlation: the median
//                                          of K readings of each (9 when not given)
//   quit
// Every answer is one line of key=value fields.
#include <fftw3.h>
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif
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

// The floor's kernels, each compiled for the widest vectors the processor family has and chosen when the
// program loads (function multiversioning): the floor is what this processor can do, whatever the flags
// the project itself is built with.
//   MultiplyAddAndWrite writes out[0 .. n - 1] while doing at least `macs` real multiply-adds on
//     independent accumulators held in registers (latency hidden), spread evenly over the writing, as an
//     interpolation computes and writes its output at once;
//   Largest reads data[0 .. n - 1] once (the peak search and the magnitudes read the output once).
// They live outside the unnamed namespace: clang takes the versions of a function with internal linkage
// for unused ones.
}  // namespace

namespace lfmfloor {

#if defined(__GNUC__) && defined(__x86_64__)

__attribute__((target("avx512f"))) const char* KernelTarget() {
    return "avx512f";
}
__attribute__((target("avx2,fma"))) const char* KernelTarget() {
    return "avx2+fma";
}
__attribute__((target("default"))) const char* KernelTarget() {
    return "sse2";
}

// Block b of the `blocks` blocks of output ends after the multiply-add round RoundsUntil(b): the rounds
// are spread evenly over the blocks, and the ones left over before the first block.
static long long RoundsUntil(long long rounds, size_t b, size_t blocks) {
    return rounds * static_cast<long long>(b + 1) / static_cast<long long>(blocks + 1);
}

// Sixteen accumulators of sixteen lanes: two fused multiply-adds issued per cycle with a latency of four
// cycles need eight independent ones; the 32 vector registers hold them all.
__attribute__((target("avx512f"))) void MultiplyAddAndWrite(float* out, size_t n, long long macs) {
    constexpr int kAcc = 16;
    constexpr size_t kWidth = 16;
    constexpr size_t kBlock = kAcc * kWidth;
    const __m512 h = _mm512_set1_ps(0.9999f);
    const __m512 c = _mm512_set1_ps(1e-4f);
    __m512 a[kAcc];
#pragma GCC unroll 16
    for (int k = 0; k < kAcc; ++k)
        a[k] = _mm512_set1_ps(0.5f + 0.01f * static_cast<float>(k));
    const size_t blocks = n / kBlock;
    const long long rounds = (macs + static_cast<long long>(kBlock) - 1) / static_cast<long long>(kBlock);
    long long done = 0;
    for (size_t b = 0; b <= blocks; ++b) {
        for (const long long until = RoundsUntil(rounds, b, blocks); done < until; ++done) {
#pragma GCC unroll 16
            for (int k = 0; k < kAcc; ++k)
                a[k] = _mm512_fmadd_ps(a[k], h, c);
        }
        if (b == blocks)
            break;
#pragma GCC unroll 16
        for (int k = 0; k < kAcc; ++k)
            _mm512_storeu_ps(out + b * kBlock + k * kWidth, a[k]);
    }
    const float last = _mm512_cvtss_f32(a[kAcc - 1]);
    for (size_t i = blocks * kBlock; i < n; ++i)
        out[i] = last;
}

// Twelve accumulators of eight lanes: with the two constants they fill 14 of the 16 registers.
__attribute__((target("avx2,fma"))) void MultiplyAddAndWrite(float* out, size_t n, long long macs) {
    constexpr int kAcc = 12;
    constexpr size_t kWidth = 8;
    constexpr size_t kBlock = kAcc * kWidth;
    const __m256 h = _mm256_set1_ps(0.9999f);
    const __m256 c = _mm256_set1_ps(1e-4f);
    __m256 a[kAcc];
#pragma GCC unroll 12
    for (int k = 0; k < kAcc; ++k)
        a[k] = _mm256_set1_ps(0.5f + 0.01f * static_cast<float>(k));
    const size_t blocks = n / kBlock;
    const long long rounds = (macs + static_cast<long long>(kBlock) - 1) / static_cast<long long>(kBlock);
    long long done = 0;
    for (size_t b = 0; b <= blocks; ++b) {
        for (const long long until = RoundsUntil(rounds, b, blocks); done < until; ++done) {
#pragma GCC unroll 12
            for (int k = 0; k < kAcc; ++k)
                a[k] = _mm256_fmadd_ps(a[k], h, c);
        }
        if (b == blocks)
            break;
#pragma GCC unroll 12
        for (int k = 0; k < kAcc; ++k)
            _mm256_storeu_ps(out + b * kBlock + k * kWidth, a[k]);
    }
    const float last = _mm256_cvtss_f32(a[kAcc - 1]);
    for (size_t i = blocks * kBlock; i < n; ++i)
        out[i] = last;
}

// Without fused multiply-adds a multiply and an add per lane, on twelve accumulators of four lanes.
__attribute__((target("default"))) void MultiplyAddAndWrite(float* out, size_t n, long long macs) {
    constexpr int kAcc = 12;
    constexpr size_t kWidth = 4;
    constexpr size_t kBlock = kAcc * kWidth;
    const __m128 h = _mm_set1_ps(0.9999f);
    const __m128 c = _mm_set1_ps(1e-4f);
    __m128 a[kAcc];
#pragma GCC unroll 12
    for (int k = 0; k < kAcc; ++k)
        a[k] = _mm_set1_ps(0.5f + 0.01f * static_cast<float>(k));
    const size_t blocks = n / kBlock;
    const long long rounds = (macs + static_cast<long long>(kBlock) - 1) / static_cast<long long>(kBlock);
    long long done = 0;
    for (size_t b = 0; b <= blocks; ++b) {
        for (const long long until = RoundsUntil(rounds, b, blocks); done < until; ++done) {
#pragma GCC unroll 12
            for (int k = 0; k < kAcc; ++k)
                a[k] = _mm_add_ps(_mm_mul_ps(a[k], h), c);
        }
        if (b == blocks)
            break;
#pragma GCC unroll 12
        for (int k = 0; k < kAcc; ++k)
            _mm_storeu_ps(out + b * kBlock + k * kWidth, a[k]);
    }
    const float last = _mm_cvtss_f32(a[kAcc - 1]);
    for (size_t i = blocks * kBlock; i < n; ++i)
        out[i] = last;
}

// Four accumulators, so that two loads per cycle are not held up by the latency of the maximum.
// The masked form: the plain one's undefined pass-through trips GCC 12's uninitialised-value warning.
__attribute__((target("avx512f"))) static inline __m512 Max512(__m512 a, __m512 b) {
    return _mm512_maskz_max_ps(0xffff, a, b);
}

__attribute__((target("avx512f"))) float Largest(const float* data, size_t n) {
    constexpr size_t kWidth = 16;
    __m512 m0 = _mm512_set1_ps(-INFINITY), m1 = m0, m2 = m0, m3 = m0;
    size_t i = 0;
    for (; i + 4 * kWidth <= n; i += 4 * kWidth) {
        m0 = Max512(m0, _mm512_loadu_ps(data + i));
        m1 = Max512(m1, _mm512_loadu_ps(data + i + kWidth));
        m2 = Max512(m2, _mm512_loadu_ps(data + i + 2 * kWidth));
        m3 = Max512(m3, _mm512_loadu_ps(data + i + 3 * kWidth));
    }
    const __m512 m = Max512(Max512(m0, m1), Max512(m2, m3));
    alignas(64) float lanes[kWidth];
    _mm512_store_ps(lanes, m);
    float largest = *std::max_element(lanes, lanes + kWidth);
    for (; i < n; ++i)
        largest = std::max(largest, data[i]);
    return largest;
}

__attribute__((target("avx2,fma"))) float Largest(const float* data, size_t n) {
    constexpr size_t kWidth = 8;
    __m256 m0 = _mm256_set1_ps(-INFINITY), m1 = m0, m2 = m0, m3 = m0;
    size_t i = 0;
    for (; i + 4 * kWidth <= n; i += 4 * kWidth) {
        m0 = _mm256_max_ps(m0, _mm256_loadu_ps(data + i));
        m1 = _mm256_max_ps(m1, _mm256_loadu_ps(data + i + kWidth));
        m2 = _mm256_max_ps(m2, _mm256_loadu_ps(data + i + 2 * kWidth));
        m3 = _mm256_max_ps(m3, _mm256_loadu_ps(data + i + 3 * kWidth));
    }
    const __m256 m = _mm256_max_ps(_mm256_max_ps(m0, m1), _mm256_max_ps(m2, m3));
    alignas(32) float lanes[kWidth];
    _mm256_store_ps(lanes, m);
    float largest = *std::max_element(lanes, lanes + kWidth);
    for (; i < n; ++i)
        largest = std::max(largest, data[i]);
    return largest;
}

__attribute__((target("default"))) float Largest(const float* data, size_t n) {
    constexpr size_t kWidth = 4;
    __m128 m0 = _mm_set1_ps(-INFINITY), m1 = m0, m2 = m0, m3 = m0;
    size_t i = 0;
    for (; i + 4 * kWidth <= n; i += 4 * kWidth) {
        m0 = _mm_max_ps(m0, _mm_loadu_ps(data + i));
        m1 = _mm_max_ps(m1, _mm_loadu_ps(data + i + kWidth));
        m2 = _mm_max_ps(m2, _mm_loadu_ps(data + i + 2 * kWidth));
        m3 = _mm_max_ps(m3, _mm_loadu_ps(data + i + 3 * kWidth));
    }
    const __m128 m = _mm_max_ps(_mm_max_ps(m0, m1), _mm_max_ps(m2, m3));
    alignas(16) float lanes[kWidth];
    _mm_store_ps(lanes, m);
    float largest = *std::max_element(lanes, lanes + kWidth);
    for (; i < n; ++i)
        largest = std::max(largest, data[i]);
    return largest;
}

#else

const char* KernelTarget() {
    return "generic";
}

void MultiplyAddAndWrite(float* out, size_t n, long long macs) {
    float a[16];
    for (int k = 0; k < 16; ++k)
        a[k] = 0.5f + 0.01f * static_cast<float>(k);
    const long long rounds = (macs + 15) / 16;
    for (long long r = 0; r < rounds; ++r)
        for (float& v : a)
            v = v * 0.9999f + 1e-4f;
    for (size_t i = 0; i < n; ++i)
        out[i] = a[i % 16];
}

float Largest(const float* data, size_t n) {
    return n ? *std::max_element(data, data + n) : -INFINITY;
}

#endif

}  // namespace lfmfloor

namespace {

using lfmfloor::KernelTarget;
using lfmfloor::Largest;
using lfmfloor::MultiplyAddAndWrite;

// Real multiply-adds of one correlation's interpolation: a stage of factor f meets each of its input
// points with every tap once, as complex-by-real products.
double InterpolationMacs(int corrPoints, int rate) {
    const int factors[4] = {2, 3, 5, 7};
    const int lengths[4] = {kInterpFilterLength2, kInterpFilterLength3, kInterpFilterLength5,
                            kInterpFilterLength7};
    double points = corrPoints;
    double macs = 0;
    for (int f = 0; f < 4; ++f) {
        while (rate % factors[f] == 0) {
            rate /= factors[f];
            macs += points * lengths[f] * 2.0;
            points *= factors[f];
        }
    }
    return macs;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The least work of an iteration on `threads` cores per correlation, spread as the project spreads it:
// the two correlations on two workers at once, each splitting its work over its own threads. Per
// correlation: the forward and the inverse transform at the length the project uses, with the project's
// own plans and threads (the reference spectrum is kept, as the project keeps it); the interpolation's
// multiply-adds at the cores' peak rate while its output is written; and one read of that output (the
// peak search and the magnitudes).
class Floor {
public:
    Floor(int fftLength, int corrPoints, int rate, int threads) : m_length(fftLength), m_threads(threads) {
        const size_t outPoints = static_cast<size_t>(corrPoints) * static_cast<size_t>(rate);
        m_outFloats = 2 * outPoints;
        // Split as the project splits its interpolation: a part has at least that many outputs.
        m_parts = static_cast<int>(
            std::clamp<size_t>(outPoints / kMinPartOutputs, 1, static_cast<size_t>(threads)));
        m_macs = InterpolationMacs(corrPoints, rate);
        for (int i = 0; i < 2; ++i) {
            m_in[i].reset(fftwf_alloc_complex(static_cast<size_t>(m_length)));
            m_out[i].reset(fftwf_alloc_real(m_outFloats));
            if (!m_in[i] || !m_out[i])
                throw new CKError(kErrorAllocation);
            std::fill_n(&m_in[i][0][0], 2 * static_cast<size_t>(m_length), 0.25f);
            // Touched before the first reading, as the project's output is after its first iteration.
            std::fill_n(m_out[i].get(), m_outFloats, 0.0f);
            m_fft[i].SetNumThreads(threads);
            // The project folds the inverse's 1/L into a pass it makes anyway.
            m_fft[i].SetInverseScaled(false);
            if (threads > 1)
                m_helpers[i] = std::make_unique<CWHelperThreads>(threads - 1);
        }
    }
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

    int GetThreads() const { return m_threads; }

    // One iteration's floor, in milliseconds: the longer correlation's work, each timed on its own
    // worker. The two run at once and share the memory's bandwidth as the project's do; the waking of
    // the workers is the project's cost, not the work's, and on a busy machine it alone can outlast a
    // short iteration's work.
    double MeasureOnce() {
        m_workers.Run(2, [this](int i) {
            const auto start = Clock::now();
            Correlation(i);
            m_ms[i] = MsSince(start);
        });
        return std::max(m_ms[0], m_ms[1]);
    }

private:
    static constexpr size_t kMinPartOutputs = size_t{1} << 17;

    void Correlation(int i) {
        CKComplex* in = reinterpret_cast<CKComplex*>(m_in[i].get());
        m_fft[i].Compute(in, m_length, kFFTForward);
        m_fft[i].Compute(m_fft[i].GetOutputPtr(), m_length, kFFTInverse);
        float* out = m_out[i].get();
        const size_t floats = m_outFloats;
        const int parts = m_parts;
        const double macs = m_macs;
        std::vector<float> largest(static_cast<size_t>(parts));
        auto part = [&](int p) {
            // Part starts at whole complex points.
            const size_t a = 2 * (floats / 2 * static_cast<size_t>(p) / static_cast<size_t>(parts));
            const size_t b = 2 * (floats / 2 * static_cast<size_t>(p + 1) / static_cast<size_t>(parts));
            MultiplyAddAndWrite(out + a, b - a, static_cast<long long>(std::ceil(macs / parts)));
            largest[static_cast<size_t>(p)] = Largest(out + a, b - a);
        };
        if (parts > 1)
            m_helpers[i]->Run(parts, part);
        else
            part(0);
        m_sink[i] = *std::max_element(largest.begin(), largest.end());
    }

    int m_length = 0;
    int m_threads = 1;
    int m_parts = 1;
    size_t m_outFloats = 0;
    double m_macs = 0;
    struct FftwFree {
        void operator()(void* p) const { fftwf_free(p); }
    };
    // Declared before the threads, which therefore end first.
    std::unique_ptr<fftwf_complex[], FftwFree> m_in[2];
    std::unique_ptr<float[], FftwFree> m_out[2];
    CKFFT m_fft[2];
    volatile float m_sink[2] = {0, 0};
    double m_ms[2] = {0, 0};
    std::unique_ptr<CWHelperThreads> m_helpers[2];
    CWHelperThreads m_workers{1};  // started once, as the project's workers are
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
        m_floor1.reset();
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

    // Both floors, the median of `trials` readings of each taken in turns, the one on the project's threads
    // last, next to the project's iteration that the driver asks for after it.
    void MeasureFloor(int trials) {
        if (!m_mgr)
            throw new CKError("No scene: the floor follows a set command.");
        if (!m_floor)
            MakeFloors();
        std::vector<double> all, one;
        for (int t = 0; t < trials; ++t) {
            if (m_floor1)
                one.push_back(m_floor1->MeasureOnce());
            all.push_back(m_floor->MeasureOnce());
        }
        // The project may use fewer threads than it has where that is quicker: so may its floor.
        const double oneMs = m_floor1 ? Median(one) : Median(all);
        const double allMs = std::min(Median(all), oneMs);
        std::printf("floor floor_ms=%.4f floor1_ms=%.4f threads=%d rss_mb=%.1f kernels=%s\n", allMs, oneMs,
                    2 * m_floor->GetThreads(), m_peakMb, KernelTarget());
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
    void MakeFloors() {
        // The project's peak memory, read before the floors take their own buffers.
        m_peakMb = PeakMemoryMb();
        const int referencePoints = static_cast<int>(std::lround(m_scene.duration * m_scene.fs));
        const int corrPoints = m_scene.n - referencePoints + 1;
        const int length = CKFFT::NextPowerOfTwo(corrPoints + referencePoints - 1);
        const int threads = m_mgr->GetThreadsPerCorrelation();
        m_floor = std::make_unique<Floor>(length, corrPoints, m_scene.rate, threads);
        if (threads > 1)
            m_floor1 = std::make_unique<Floor>(length, corrPoints, m_scene.rate, 1);
        // The one-core floor's transforms may use plans the project has not: they are measured in the
        // background, as the project's were, before any reading counts.
        m_floor->MeasureOnce();
        if (m_floor1)
            m_floor1->MeasureOnce();
        CKFFT::WaitForMeasuredPlans();
    }

    double Range() const { return m_mgr->IsRangeValid() ? m_mgr->GetResultsPtr()->rangeAtPeak : NAN; }

    Scene m_scene;
    std::unique_ptr<CWLFMRcvrMgr> m_mgr;
    // On the threads per correlation the project uses, and on one where that is more.
    std::unique_ptr<Floor> m_floor;
    std::unique_ptr<Floor> m_floor1;
    int m_threads = 0;
    double m_peakMb = NAN;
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
                int trials = 9;
                if (!(args >> trials) || trials < 1)
                    trials = 9;
                server.MeasureFloor(trials);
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
