// Plans live in one process-wide table; each CKFFT keeps only its grow-only buffers.
#include "dsp/CKFFT.h"

#include <fftw3.h>

#include <utility>

#include "core/CKArrayMath.h"
#include "core/CKError.h"
#include "dsp/CKFFTPlans.h"

namespace {

constexpr int kMaxLength = 1 << 30;
// Below this length a transform takes well under a millisecond and waking threads costs more than it
// saves.
constexpr int kMinThreadedLength = 1 << 17;

fftwf_plan FindOrMakePlan(int length, int direction, int threads = 1) {
    return ckfft::FindOrMakePlan(length, direction, threads);
}

void CheckDirection(int direction) {
    if (direction != kFFTForward && direction != kFFTInverse) {
        throw new CKError("Invalid FFT direction.");
    }
}

bool IsAligned(const void* p) {
    return fftwf_alignment_of(static_cast<float*>(const_cast<void*>(p))) == 0;
}

// Executes the shared plan from in to out (distinct, aligned) and applies the inverse's 1/L when asked.
void Execute(fftwf_plan plan, CKComplex* in, CKComplex* out, int length, int direction, bool scaled) {
    fftwf_execute_dft(plan, reinterpret_cast<fftwf_complex*>(in), reinterpret_cast<fftwf_complex*>(out));
    if (direction == kFFTInverse && scaled) {
        CKArrayMath::ArrayScalarMult(out, static_cast<float>(1.0 / length), length);
    }
}

}  // namespace

CKFFT::CKFFT() = default;

CKFFT::~CKFFT() {
    CKArrayMath::Free(m_input);
    CKArrayMath::Free(m_output);
}

int CKFFT::NextPowerOfTwo(int n) {
    if (n > kMaxLength) {
        throw new CKError("Too many points for an FFT.", "CKFFT::NextPowerOfTwo");
    }
    int p = 1;
    while (p < n) {
        p <<= 1;
    }
    return p;
}

const void* CKFFT::GetPlan(int length, int direction) {
    try {
        CheckDirection(direction);
        if (length < 1 || length > kMaxLength || NextPowerOfTwo(length) != length) {
            throw new CKError("Invalid number of input points.");
        }
        return FindOrMakePlan(length, direction);
    } catch (CKError* e) {
        e->AddToCallStack("CKFFT::GetPlan");
        throw;
    }
}

int CKFFT::GetPlanCount() {
    return ckfft::PlanCount();
}

bool CKFFT::UseWisdomFile(const std::filesystem::path& path) {
    const bool loaded = ckfft::LoadWisdom(path);
    ckfft::StartMeasuring(path);
    return loaded;
}

bool CKFFT::LoadWisdom(const std::filesystem::path& path) {
    return ckfft::LoadWisdom(path);
}

bool CKFFT::SaveWisdom(const std::filesystem::path& path) {
    return ckfft::SaveWisdom(path);
}

void CKFFT::WaitForMeasuredPlans() {
    ckfft::WaitForMeasuring();
}

bool CKFFT::IsPlanMeasured(int length, int direction, int threads) {
    return ckfft::IsMeasured(length, direction, threads);
}

int CKFFT::ThreadsFor(int length) const {
#if defined(VEXO_HAVE_FFTW_THREADS)
    return length >= kMinThreadedLength ? m_threads : 1;
#else
    (void)length;
    return 1;
#endif
}

void CKFFT::Reserve(int length) {
    if (length <= m_capacity) {
        return;
    }
    CKComplex* input = CKArrayMath::AllocComplex(length);
    CKComplex* output = nullptr;
    try {
        output = CKArrayMath::AllocComplex(length);
    } catch (CKError*) {
        CKArrayMath::Free(input);
        throw;
    }
    CKArrayMath::Free(m_input);
    CKArrayMath::Free(m_output);
    m_input = input;
    m_output = output;
    m_capacity = length;
}

void CKFFT::Compute(const CKComplex* in, int n, int direction) {
    try {
        if (n < 1) {
            throw new CKError("Invalid number of input points.");
        }
        if (in == nullptr) {
            throw new CKError("Null input pointer.");
        }
        CheckDirection(direction);
        int length = NextPowerOfTwo(n);
        fftwf_plan plan = FindOrMakePlan(length, direction, ThreadsFor(length));
        // The transform reads its input where it lies when that needs no padding and has the alignment
        // the shared plans were made for (an out-of-place complex plan leaves its input untouched).
        const CKComplex* source = in;
        if (in == m_output && n == length && length <= m_capacity) {
            // The previous result transformed again (the inverse after a product in place): the buffers
            // swap roles, which saves a copy of L points.
            std::swap(m_input, m_output);
            source = m_input;
        } else if (n == length && IsAligned(in)) {
            Reserve(length);
        } else {
            Reserve(length);
            CKArrayMath::CopyArray(in, m_input, n);
            if (n < length) {
                CKArrayMath::ZeroFill(m_input, n, length - 1);
            }
            source = m_input;
        }
        m_numPoints = n;
        m_length = length;
        Execute(plan, const_cast<CKComplex*>(source), m_output, length, direction, m_inverseScaled);
    } catch (CKError* e) {
        e->AddToCallStack("CKFFT::Compute");
        throw;
    }
}

void CKFFT::ComputeInPlace(CKComplex* data, int n, int direction) {
    CKComplex* temp = nullptr;
    CKComplex* source = nullptr;
    try {
        if (n < 1) {
            throw new CKError("Invalid number of input points.");
        }
        if (data == nullptr) {
            throw new CKError("Null input pointer.");
        }
        CheckDirection(direction);
        int length = NextPowerOfTwo(n);
        if (length != n) {
            throw new CKError("Input array is not of correct size for an in-place computation.");
        }
        fftwf_plan plan = FindOrMakePlan(length, direction, ThreadsFor(length));
        temp = CKArrayMath::AllocComplex(length);
        // The shared plan was made for aligned buffers; a caller's unaligned array goes through a copy.
        CKComplex* in = data;
        if (!IsAligned(data)) {
            source = CKArrayMath::AllocComplex(length);
            CKArrayMath::CopyArray(data, source, length);
            in = source;
        }
        Execute(plan, in, temp, length, direction, m_inverseScaled);
        CKArrayMath::CopyArray(temp, data, length);
        CKArrayMath::Free(source);
        CKArrayMath::Free(temp);
    } catch (CKError* e) {
        CKArrayMath::Free(source);
        CKArrayMath::Free(temp);
        e->AddToCallStack("CKFFT::ComputeInPlace");
        throw;
    }
}
