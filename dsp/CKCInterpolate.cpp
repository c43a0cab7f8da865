#include "dsp/CKCInterpolate.h"

#include <climits>
#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "core/CKArrayMath.h"
#include "core/CKArrayObject.h"
#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "dsp/CKInterpFilterTaps.h"

namespace {

// The output of a long capture is tens of megabytes written once from start to end: taken afresh, each
// 4 KB page costs a fault, which in the first computation of a run costs more than the filtering. Large
// pages cut the faults 512-fold. Only advice: where the system ignores it nothing changes.
void AdviseLargePages(CKComplex* data, int n) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const std::uintptr_t bytes = sizeof(CKComplex) * static_cast<std::uintptr_t>(n > 0 ? n : 0);
    if (!data || bytes < 4 * kLargePage)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kLargePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)n;
#endif
}

struct StageFilter {
    int factor;
    const float* taps;
    int numTaps;
    const char* name;
};

// The factors in the order the stages run.
const StageFilter kStageFilters[] = {
    {2, kInterpFilterTaps2, kInterpFilterLength2, "CKCInterpolate::InterpolateBy2"},
    {3, kInterpFilterTaps3, kInterpFilterLength3, "CKCInterpolate::InterpolateBy3"},
    {5, kInterpFilterTaps5, kInterpFilterLength5, "CKCInterpolate::InterpolateBy5"},
    {7, kInterpFilterTaps7, kInterpFilterLength7, "CKCInterpolate::InterpolateBy7"},
};

const StageFilter& StageFilterOf(int factor) {
    for (const StageFilter& stage : kStageFilters)
        if (stage.factor == factor)
            return stage;
    return kStageFilters[3];
}

}  // namespace

CKCInterpolate::~CKCInterpolate() {
    CKArrayMath::Free(m_work);
    delete m_output;
}

bool CKCInterpolate::FactorInterpolationRate(int rate, int* twos, int* threes, int* fives, int* sevens) {
    int counts[4] = {0, 0, 0, 0};
    const int factors[4] = {7, 5, 3, 2};
    int rest = rate;
    if (rest > 0) {
        for (int f = 0; f < 4; ++f) {
            while (rest % factors[f] == 0) {
                rest /= factors[f];
                ++counts[f];
            }
        }
    }
    if (sevens)
        *sevens = counts[0];
    if (fives)
        *fives = counts[1];
    if (threes)
        *threes = counts[2];
    if (twos)
        *twos = counts[3];
    return rest == 1;
}

bool CKCInterpolate::IsValidInterpolationRate(int rate) {
    return FactorInterpolationRate(rate, nullptr, nullptr, nullptr, nullptr);
}

bool CKCInterpolate::SetInterpolationRate(int rate) {
    int twos = 0, threes = 0, fives = 0, sevens = 0;
    if (!FactorInterpolationRate(rate, &twos, &threes, &fives, &sevens))
        return false;
    m_rate = rate;
    m_twos = twos;
    m_threes = threes;
    m_fives = fives;
    m_sevens = sevens;
    return true;
}

void CKCInterpolate::SetHelpers(CWHelperThreads* helpers) {
    for (CKCFIR& filter : m_filters)
        filter.SetHelpers(helpers);
}

void CKCInterpolate::GetStageCounts(int* twos, int* threes, int* fives, int* sevens) const {
    *twos = m_twos;
    *threes = m_threes;
    *fives = m_fives;
    *sevens = m_sevens;
}

int CKCInterpolate::GetEdgePoints() const {
    // A stage's filter reaches half its length past an output on either side, in points of its output;
    // the points its input already had wrong at an end spread by its factor.
    const int counts[4] = {m_twos, m_threes, m_fives, m_sevens};
    long long points = 0;
    for (int f = 0; f < 4; ++f)
        for (int i = 0; i < counts[f] && points <= INT_MAX; ++i)
            points = points * kStageFilters[f].factor + kStageFilters[f].numTaps / 2;
    return points > INT_MAX ? INT_MAX : static_cast<int>(points);
}

void CKCInterpolate::ReserveWork(int n) {
    if (n > m_workCapacity) {
        CKComplex* fresh = CKArrayMath::AllocComplex(n);
        CKArrayMath::Free(m_work);
        m_work = fresh;
        m_workCapacity = n;
    }
}

void CKCInterpolate::Compute(const CKComplex* in, int n, double sampleRate) {
    try {
        // The output keeps its buffer while the result's length stays the same.
        if (!m_output && in && n >= 1 && sampleRate > 0.0 && m_rate > 0)
            m_output = CKNewArray<CKCArrayTD>();
        ComputeInto(in, n, sampleRate, m_output);
    } catch (CKError* e) {
        if (m_output)
            m_output->FreeData();
        e->AddToCallStack("CKCInterpolate::Compute");
        throw;
    }
}

void CKCInterpolate::Compute(const CKComplex* in, int n, double sampleRate, CKCArrayTD* output) {
    try {
        if (!output)
            throw new CKError("Null pointer to output array.");
        ComputeInto(in, n, sampleRate, output);
        // The stages must not work later on an array the object does not own.
        m_current = nullptr;
        m_numPoints = 0;
    } catch (CKError* e) {
        // No partial result is left behind.
        if (output)
            output->FreeData();
        e->AddToCallStack("CKCInterpolate::Compute");
        throw;
    }
}

void CKCInterpolate::ComputeInto(const CKComplex* in, int n, double sampleRate, CKCArrayTD* output) {
    try {
        if (!in)
            throw new CKError("Null pointer to input data.");
        if (n < 1)
            throw new CKError("Invalid number of input points.");
        if (!(sampleRate > 0.0))
            throw new CKError("Invalid input sample rate.");
        if (m_rate <= 0)
            throw new CKError("Coding error: Call SetInterpolationRate() first.");
        // Each stage would otherwise take a buffer up to L times its input's before the one whose result
        // no longer fits fails: gigabytes for a rate in the millions.
        if (static_cast<int64_t>(n) * m_rate > INT_MAX)
            throw new CKError(kErrorAllocation);
        m_numPoints = 0;
        m_current = nullptr;
        m_sampleRate = sampleRate;
        // The first stage reads the input where it lies, unless the output's buffer holds it: sizing the
        // output could then free it, so it is copied first.
        const auto begin = reinterpret_cast<std::uintptr_t>(output->GetData());
        const auto end = begin + sizeof(CKComplex) * static_cast<std::size_t>(output->GetNumPoints());
        const auto at = reinterpret_cast<std::uintptr_t>(in);
        if (at + sizeof(CKComplex) * static_cast<std::size_t>(n) > begin && at < end) {
            ReserveWork(n);
            CKArrayMath::CopyArray(in, m_work, n);
            in = m_work;
        }
        m_current = in;
        m_numPoints = n;

        int stages[32];
        int numStages = 0;
        const int counts[4] = {m_twos, m_threes, m_fives, m_sevens};
        for (int f = 0; f < 4; ++f)
            for (int i = 0; i < counts[f]; ++i)
                stages[numStages++] = kStageFilters[f].factor;
        if (numStages == 0) {
            output->Set(in, n, m_sampleRate, 0.0);
            m_current = output->GetData();
            return;
        }
        for (int s = 0; s < numStages; ++s) {
            CKComplex* dest = nullptr;
            if (s == numStages - 1) {
                const int64_t total = static_cast<int64_t>(m_numPoints) * stages[s];
                output->SetSize(total > INT_MAX ? -1 : static_cast<int>(total));
                dest = output->GetData();
                AdviseLargePages(dest, output->GetNumPoints());
            }
            Stage(stages[s], dest);
        }
        output->SetSampleRate(m_sampleRate);
        output->SetTimeOrigin(0.0);
    } catch (CKError* e) {
        m_numPoints = 0;
        m_current = nullptr;
        throw;
    }
}

void CKCInterpolate::Stage(int factor, CKComplex* dest) {
    const StageFilter& stage = StageFilterOf(factor);
    try {
        if (!m_current)
            throw new CKError("Null pointer to input data.");
        if (m_numPoints <= 0)
            throw new CKError("Invalid number of input points.");
        CKCFIR& filter = m_current == m_filters[0].GetOutputPtr() ? m_filters[1] : m_filters[0];
        filter.SetTaps(stage.taps, stage.numTaps);
        // The gain L keeps the amplitude: the stuffed signal has only every L-th point non-zero.
        const float gain = m_gainApplied ? 1.0f : static_cast<float>(factor);
        filter.ApplyInterpolating(m_current, m_numPoints, factor, gain, dest);
        m_current = dest ? dest : filter.GetOutputPtr();
        m_numPoints *= factor;
        m_sampleRate *= factor;
    } catch (CKError* e) {
        e->AddToCallStack(stage.name);
        throw;
    }
}

void CKCInterpolate::InterpolateBy2() {
    Stage(2, nullptr);
}

void CKCInterpolate::InterpolateBy3() {
    Stage(3, nullptr);
}
