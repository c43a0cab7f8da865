// Per-point array routines beside a memcpy of the bytes they read, so that the ratio to memory bandwidth
// shows whether a routine is vectorised.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "core/CKArrayMath.h"

namespace {

// Aligned buffers for one run, filled with a tone so that every routine sees realistic values.
struct Buffers {
    // Allocates every buffer with n points through CKArrayMath. z holds unit phasors, f a sine of
    // amplitude 1000, and watts is |f| scaled by 1e-6, so it peaks at 1e-3 and is 0 at i = 0 (so
    // WattsTodBm meets a zero input). z2, f2 and s are only written by the routines.
    explicit Buffers(int n)
        : n(n),
          z(CKArrayMath::AllocComplex(n)),
          z2(CKArrayMath::AllocComplex(n)),
          f(CKArrayMath::AllocFloat(n)),
          f2(CKArrayMath::AllocFloat(n)),
          watts(CKArrayMath::AllocFloat(n)),
          s(CKArrayMath::AllocShortInt(n)) {
        for (int i = 0; i < n; ++i) {
            z[i] = CKComplex(std::cos(0.01 * i), std::sin(0.01 * i));
            f[i] = static_cast<float>(1000.0 * std::sin(0.003 * i));
            watts[i] = std::fabs(f[i]) * 1e-6f;
        }
    }
    // Each buffer goes back through CKArrayMath::Free, pairing with the Alloc calls in the
    // constructor.
    ~Buffers() {
        CKArrayMath::Free(z);
        CKArrayMath::Free(z2);
        CKArrayMath::Free(f);
        CKArrayMath::Free(f2);
        CKArrayMath::Free(watts);
        CKArrayMath::Free(s);
    }
    // A copy would hold the same pointers, and both destructors would then free them.
    Buffers(const Buffers&) = delete;
    Buffers& operator=(const Buffers&) = delete;

    int n;
    CKComplex* z;
    CKComplex* z2;
    float* f;
    float* f2;
    float* watts;
    int16_t* s;
};

// The buffers are made and filled before the timed loop, so the timing leaves out allocation and
// setup. ClobberMemory keeps the compiler from dropping the routine's writes. The rate counts only
// the bytes read per point, which makes each routine comparable with the memcpy of the same
// element type.
template <typename Routine>
void Run(benchmark::State& state, std::size_t bytesRead, Routine routine) {
    const int n = static_cast<int>(state.range(0));
    Buffers b(n);
    for (auto _ : state) {
        routine(b);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n * static_cast<int64_t>(bytesRead));
}

void MemcpyComplex(benchmark::State& state) {
    Run(state, sizeof(CKComplex), [](Buffers& b) { std::memcpy(b.z2, b.z, b.n * sizeof(CKComplex)); });
}
void Magnitude(benchmark::State& state) {
    Run(state, sizeof(CKComplex), [](Buffers& b) { CKArrayMath::Magnitude(b.z, b.f2, b.n); });
}
void MagSqr(benchmark::State& state) {
    Run(state, sizeof(CKComplex), [](Buffers& b) { CKArrayMath::MagSqr(b.z, b.f2, b.n); });
}
void LogMagdB20(benchmark::State& state) {
    Run(state, sizeof(CKComplex), [](Buffers& b) { CKArrayMath::LogMagdB20(b.z, b.f2, b.n, -200.0f); });
}
void LogMagdBm(benchmark::State& state) {
    Run(state, sizeof(CKComplex), [](Buffers& b) { CKArrayMath::LogMagdBm(b.z, b.f2, b.n, -200.0f); });
}
void ComplexMult(benchmark::State& state) {
    // z is passed as both operands, so each point reads two complex values, hence twice the byte
    // count.
    Run(state, 2 * sizeof(CKComplex), [](Buffers& b) { CKArrayMath::ArrayMult(b.z, b.z, b.z2, b.n); });
}
void Conjugate(benchmark::State& state) {
    Run(state, sizeof(CKComplex), [](Buffers& b) { CKArrayMath::Conjugate(b.z, b.z2, b.n); });
}
void MemcpyFloat(benchmark::State& state) {
    Run(state, sizeof(float), [](Buffers& b) { std::memcpy(b.f2, b.f, b.n * sizeof(float)); });
}
void WattsTodBm(benchmark::State& state) {
    Run(state, sizeof(float), [](Buffers& b) { CKArrayMath::WattsTodBm(b.watts, b.f2, b.n); });
}
void FloatToShort(benchmark::State& state) {
    // Converts floats to int16. The rate is counted by the float bytes read, which keeps it
    // comparable with MemcpyFloat.
    Run(state, sizeof(float), [](Buffers& b) { CKArrayMath::CopyArray(b.f, b.s, b.n); });
}

// 1 << 20 is 1,048,576 points per buffer in every benchmark.
constexpr int kPoints = 1 << 20;

}  // namespace

BENCHMARK(MemcpyComplex)->Arg(kPoints);
BENCHMARK(Magnitude)->Arg(kPoints);
BENCHMARK(MagSqr)->Arg(kPoints);
BENCHMARK(LogMagdB20)->Arg(kPoints);
BENCHMARK(LogMagdBm)->Arg(kPoints);
BENCHMARK(ComplexMult)->Arg(kPoints);
BENCHMARK(Conjugate)->Arg(kPoints);
BENCHMARK(MemcpyFloat)->Arg(kPoints);
BENCHMARK(WattsTodBm)->Arg(kPoints);
BENCHMARK(FloatToShort)->Arg(kPoints);

// Supplies main, which parses the benchmark flags and runs each registered benchmark.
BENCHMARK_MAIN();
