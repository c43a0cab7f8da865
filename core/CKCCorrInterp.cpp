/*
 * Owns a correlator and an interpolator made in the constructor, and an output array made on the
 * first Compute and reused after. Compute checks the caller's two arrays, correlates them with
 * normalisation, then interpolates the correlation straight into the output, so a second call
 * overwrites what the first returned.
 */
#include "core/CKCCorrInterp.h"

#include <new>

#include "core/CKCArrayTD.h"
#include "core/CKCInterpolate.h"
#include "core/CKCorrelate.h"
#include "core/CKError.h"
#include "core/CKScalar.h"

CKCCorrInterp::CKCCorrInterp() {
    // m_correlate starts null, so deleting it is harmless when its own allocation is what failed.
    // A failing second allocation must delete the first, because the destructor does not run for a
    // constructor that throws.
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

CKCCorrInterp::~CKCCorrInterp() {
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

void CKCCorrInterp::Compute() {
    try {
        if (m_signal == nullptr || m_reference == nullptr) {
            throw new CKError("Null pointer to input array.");
        }
        // The rates must agree, because the interpolation is given only the signal's rate for the
        // combined output.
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
    } catch (CKError* e) {
        e->AddToCallStack("CKCCorrInterp::Compute");
        throw;
    }
}
