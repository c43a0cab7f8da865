#include "dsp/CKCCorrInterp.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "core/CKArrayMath.h"
#include "core/CKArrayMathKernels.h"
#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "core/CKScalar.h"
#include "dsp/CKCInterpolate.h"
#include "dsp/CKCorrelate.h"
#include "dsp/CWHelperThreads.h"

CKCCorrInterp::CKCCorrInterp() {
    try {
        m_correlate = new CKCorrelate;
        m_interpolate = new CKCInterpolate;
    } catch (const std::bad_alloc&) {
        delete m_correlate;
        throw new CKError(kErrorAllocation, "CKCCorrInterp::CKCCorrInterp");
    } catch (CKError*) {
        delete m_correlate;
        throw;
    }
}

namespace {

// Points per piece of a scaling pass: small enough that the magnitudes read the scaled points from the
// cache.
constexpr int kScalePiece = 8192;

}  // namespace

CKCCorrInterp::~CKCCorrInterp() {
    // The helpers go first: none may still work on the buffers.
    m_helpers.reset();
    delete m_output;
    delete m_correlate;
    delete m_interpolate;
}

void CKCCorrInterp::SetNormalizationType(int type) {
    m_correlate->SetNormalizationType(type);
}

bool CKCCorrInterp::SetInterpolationRate(int rate) {
    return m_interpolate->SetInterpolationRate(rate);
}

void CKCCorrInterp::SetNumThreads(int threads) {
    try {
        threads = std::max(threads, 1);
        if (threads != m_threads) {
            m_interpolate->SetHelpers(nullptr);
            m_correlate->SetHelpers(nullptr);
            m_helpers.reset();
            m_threads = 1;
            if (threads > 1) {
                try {
                    m_helpers = std::make_unique<CWHelperThreads>(threads - 1);
                } catch (const std::bad_alloc&) {
                    throw new CKError(kErrorAllocation);
                }
            }
            m_threads = threads;
        }
        m_interpolate->SetHelpers(m_helpers.get());
        m_correlate->SetHelpers(m_helpers.get());
        m_correlate->SetNumThreads(m_threads);
    } catch (CKError* e) {
        e->AddToCallStack("CKCCorrInterp::SetNumThreads");
        throw;
    }
}

void CKCCorrInterp::ScaleOutput(float scale, int from, float* magnitudes) {
    try {
        if (m_output == nullptr || m_output->GetNumPoints() < 1)
            throw new CKError("No correlation coefficients.");
        CKComplex* data = m_output->GetData();
        const int n = m_output->GetNumPoints();
        const int parts = m_helpers ? m_helpers->PartsFor(n) : 1;
        auto part = [&](int p) {
            const int end = CWHelperThreads::PartStart(n, p + 1, parts);
            for (int a = CWHelperThreads::PartStart(n, p, parts); a < end; a += kScalePiece) {
                const int b = std::min(end, a + kScalePiece);
                CKArrayMath::ArrayScalarMult(data + a, scale, b - a);
                const int m = std::max(a, from);
                if (magnitudes != nullptr && m < b)
                    ckmath::Magnitudes(data + m, magnitudes + (m - from), static_cast<size_t>(b - m));
            }
        };
        if (parts > 1)
            m_helpers->Run(parts, part);
        else
            part(0);
    } catch (CKError* e) {
        e->AddToCallStack("CKCCorrInterp::ScaleOutput");
        throw;
    }
}

void CKCCorrInterp::Compute() {
    try {
        if (m_signal == nullptr || m_reference == nullptr) {
            throw new CKError("Null pointer to input array.");
        }
        if (!IsApproxEqual(m_signal->GetSampleRate(), m_reference->GetSampleRate(), 1.0)) {
            throw new CKError("The input waveforms have different sample rates.");
        }
        if (m_output == nullptr) {
            try {
                m_output = new CKCArrayTD;
            } catch (const std::bad_alloc&) {
                throw new CKError(kErrorAllocation);
            }
        }
        m_correlate->SetFindMax(false);
        // The interpolation's gain (the rate) joins the correlation's normalisation pass.
        m_correlate->SetOutputScale(static_cast<float>(m_interpolate->GetInterpolationRate()));
        m_interpolate->SetGainApplied(true);
        const int signalPoints = m_signal->GetNumPoints();
        const int referencePoints = m_reference->GetNumPoints();
        m_correlate->ComputeWithNormalization(m_signal->GetData(), signalPoints, m_reference->GetData(),
                                              referencePoints);
        // Straight into the output: a copy of a long interpolated correlation costs as much as a stage.
        m_interpolate->Compute(m_correlate->GetOutputPtr(), m_correlate->GetNumPoints(),
                               m_signal->GetSampleRate(), m_output);
        if (m_peakSearchDuration > 0.0) {
            const int64_t n = RoundToInt64(m_output->GetSampleRate() * m_peakSearchDuration);
            const int64_t total = m_output->GetNumPoints();
            // A peak within the interpolation's reach of an end is drawn out of place by the other end
            // (standing in for the lags before the first, which the correlation lacks), and a pulse there
            // would misplace range zero. A whole span clear of the edges still holds one pulse's peak.
            const int64_t edge = m_interpolate->GetEdgePoints();
            m_peakSearchClear = n >= 1 && edge + n <= total - edge;
            if (m_peakSearchClear)
                FindPeak(static_cast<int>(edge), static_cast<int>(n));
            else
                FindPeak(0, static_cast<int>(n < total ? n : total));
        }
    } catch (CKError* e) {
        e->AddToCallStack("CKCCorrInterp::Compute");
        throw;
    }
}

int CKCCorrInterp::GetEdgePoints() const {
    return m_interpolate->GetEdgePoints();
}

// The first index of the largest magnitude, as one pass from the start would find it: each part finds
// its own, and a later part wins only with a strictly larger one.
void CKCCorrInterp::FindPeak(int first, int n) {
    const CKComplex* data = m_output->GetData() + first;
    const int parts = m_helpers ? m_helpers->PartsFor(n) : 1;
    std::vector<int> index(static_cast<size_t>(parts), 0);
    std::vector<float> peak(static_cast<size_t>(parts), 0.0f);
    auto part = [&](int p) {
        const int a = CWHelperThreads::PartStart(n, p, parts);
        peak[static_cast<size_t>(p)] = CKArrayMath::FindMaxMag(
            data + a, CWHelperThreads::PartStart(n, p + 1, parts) - a, &index[static_cast<size_t>(p)]);
        index[static_cast<size_t>(p)] += a;
    };
    if (parts > 1)
        m_helpers->Run(parts, part);
    else
        part(0);
    size_t best = 0;
    for (size_t p = 1; p < peak.size(); ++p)
        if (peak[p] > peak[best])
            best = p;
    m_peakIndex = first + index[best];
    m_peakMagnitude = peak[best];
    m_peakSearchEnd = first + n;
}
