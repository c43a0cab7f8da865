/*
 * Computes an averaged power spectrum of the capture set by SetInputData, with Compute doing all
 * the work and writing each value it settles back into the settings. Compute checks the input,
 * then fixes the frequency limits, the RBW and window length, the frequency grid and the segment
 * hop, in that order, because each step uses the ones before it. It then sizes the Gaussian window
 * and the chirp-z transform, and each segment is copied, windowed and transformed, and its squared
 * magnitudes are added to a running sum. The sum is scaled and stored in the owned output. The
 * window is made in the constructor, while the transform and the output are made on the first
 * Compute and reused afterwards.
 */
#include "dsp/CKAvgSpectrum.h"

#include <climits>
#include <cstdint>
#include <new>

#include "core/CKArrayMath.h"
#include "core/CKArrayObject.h"
#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "core/CKFArrayFD.h"
#include "core/CKScalar.h"
#include "dsp/CKCZT.h"
#include "dsp/CKDSPWindow.h"

namespace {

// The averaged spectrum always uses the window with the lowest sidelobes, so that a strong tone does
// not hide weak ones far from it.
constexpr int kSpectrumWindowShape = kWindowGaussian100;

}  // namespace

CKAvgSpectrum::CKAvgSpectrum() {
    try {
        m_window = new CKDSPWindow;
        m_window->SetShape(kSpectrumWindowShape);
    } catch (const std::bad_alloc&) {
        // A failed allocation of the window is reported as a CKError, the error type every other
        // method throws.
        throw new CKError(kErrorAllocation, "CKAvgSpectrum::CKAvgSpectrum");
    }
}

CKAvgSpectrum::~CKAvgSpectrum() {
    delete m_output;
    CKArrayMath::Free(m_segment);
    CKArrayMath::Free(m_power);
    CKArrayMath::Free(m_powerSum);
    delete m_czt;
    delete m_window;
}

void CKAvgSpectrum::ReserveBuffers(int segmentLength, int numFreqs) {
    // Each new buffer is allocated before the old one is freed, so a failed allocation keeps the
    // old buffers and their capacities consistent.
    if (segmentLength > m_segmentCapacity) {
        CKComplex* fresh = CKArrayMath::AllocComplex(segmentLength);
        CKArrayMath::Free(m_segment);
        m_segment = fresh;
        m_segmentCapacity = segmentLength;
    }
    if (numFreqs > m_freqCapacity) {
        float* power = CKArrayMath::AllocFloat(numFreqs);
        float* sum = nullptr;
        try {
            sum = CKArrayMath::AllocFloat(numFreqs);
        } catch (CKError*) {
            // The first float buffer is freed when the second fails, so neither member is replaced
            // unless both allocations succeed.
            CKArrayMath::Free(power);
            throw;
        }
        CKArrayMath::Free(m_power);
        CKArrayMath::Free(m_powerSum);
        m_power = power;
        m_powerSum = sum;
        m_freqCapacity = numFreqs;
    }
}

void CKAvgSpectrum::Compute() {
    try {
        // Whatever happens below, the previous result is gone.
        if (m_output)
            m_output->FreeData();
        if (!m_input || !m_input->GetData())
            throw new CKError("Null pointer to input data.");
        const CKComplex* x = m_input->GetData();
        const int n = m_input->GetNumPoints();
        if (n < 1)
            throw new CKError("Invalid number of input points.");
        const double fs = m_input->GetSampleRate();
        // Written as a negation so that a NaN sample rate is rejected as well.
        if (!(fs > 0.0))
            throw new CKError("Invalid sample rate.");

        // Frequency limits.
        const double bandwidth = m_input->GetBandwidth();
        if (m_fullSpan) {
            // Full span: a complex capture covers -span/2 to +span/2, for example -50 to +50 MHz
            // at fs = 100 MHz with no bandwidth set. A real capture covers 0 to the bandwidth, or
            // to fs/2.
            if (m_input->GetComplexFlag()) {
                const double span = bandwidth > 0.0 ? bandwidth : fs;
                m_startFreq = -span / 2.0;
                m_stopFreq = span / 2.0;
            } else {
                m_startFreq = 0.0;
                m_stopFreq = bandwidth > 0.0 ? bandwidth : fs / 2.0;
            }
        } else {
            // User limits are clipped to plus or minus fs/2. A start of 60 MHz and a stop of 70
            // MHz at fs = 100 MHz clip the stop to 50 MHz, which is below the start, so the limits
            // are rejected.
            if (m_startFreq < -fs / 2.0)
                m_startFreq = -fs / 2.0;
            if (m_stopFreq > fs / 2.0)
                m_stopFreq = fs / 2.0;
            if (!(m_startFreq < m_stopFreq))
                throw new CKError("Invalid frequency limits.");
        }

        // Resolution bandwidth and window length. The length is found in double precision and limited
        // to the capture, so a tiny RBW gives the longest window the capture allows.
        if (m_autoRBW)
            m_rbw = fs / 400.0;
        else if (!(m_rbw > 0.0))
            throw new CKError("Invalid resolution bandwidth.");
        int length = CKDSPWindow::CalcNumPoints(fs, m_rbw, kSpectrumWindowShape);
        // The window gets at least 4 points and at most n, and the RBW is recomputed to match each
        // adjustment. A capture shorter than 4 points still ends up with a window of n points.
        if (length < 4) {
            m_rbw = CKDSPWindow::CalcRBW(fs, 4, kSpectrumWindowShape);
            length = 4;
        }
        if (n < length) {
            m_rbw = CKDSPWindow::CalcRBW(fs, n, kSpectrumWindowShape);
            length = n;
        }
        m_windowLength = length;
        m_actualRBW = CKDSPWindow::CalcRBW(fs, length, kSpectrumWindowShape);

        // Frequency grid.
        if (m_autoNumFreqs) {
            // Example: fs = 100 MHz with the automatic RBW of fs/400 = 250 kHz gives 4 * 400 + 1 =
            // 1601 frequencies.
            const int64_t m = 4 * static_cast<int64_t>(RoundToUInt(fs / m_rbw)) + 1;
            if (m > INT_MAX)
                throw new CKError(kErrorAllocation);
            m_numFreqs = static_cast<int>(m);
        } else if (m_numFreqs < 2) {
            throw new CKError("Invalid number of frequencies.");
        }
        const int numFreqs = m_numFreqs;
        // The count is at least 2 on the manual path, so the divisor is not zero there.
        m_freqStep = (m_stopFreq - m_startFreq) / (numFreqs - 1);

        // Segments.
        if (m_autoNumAverages)
            m_numAverages = 100;
        else if (m_numAverages < 1)
            m_numAverages = 1;
        // The segments are spread evenly over the capture. For n = 10000, a length of 1000 and 100
        // averages, hop = 90, and the last segment starts at 8910 and ends at 9910, within n. For
        // n = 1050 the hop would be 0, so every start from 0 to 50 is used instead: 51 averages
        // with a hop of 1.
        int hop = (n - length) / m_numAverages;
        if (hop < 1) {
            m_numAverages = n - length + 1;
            hop = 1;
        }
        const int numAverages = m_numAverages;
        m_hop = hop;

        if (!m_czt) {
            try {
                m_czt = new CKCZT;
            } catch (const std::bad_alloc&) {
                throw new CKError(kErrorAllocation);
            }
        }
        if (!m_output)
            m_output = CKNewArray<CKFArrayFD>();

        // The window is rebuilt every call, because its length can change with the RBW and the
        // capture.
        m_window->SetNumPoints(length);
        m_window->Make();
        m_noiseBW = m_window->ComputeNBW(fs);

        // The transform includes 1/L, and the window has a mean of 1: a tone of amplitude a gives
        // |X|^2 = a^2 at its frequency.
        m_czt->SetTimeParameters(0.0, 1.0 / fs, length);
        m_czt->SetFreqParameters(m_startFreq, m_freqStep, numFreqs);
        m_czt->Initialize(kCZTTimeToFreq);

        ReserveBuffers(length, numFreqs);
        // The sum is cleared on every call, since the buffers persist between calls.
        CKArrayMath::ZeroFill(m_powerSum, numFreqs);
        for (int i = 0; i < numAverages; ++i) {
            // The segment offset is computed in 64 bits so that i * hop cannot overflow.
            CKArrayMath::CopyArray(x + static_cast<int64_t>(i) * hop, m_segment, length);
            m_window->Apply(m_segment, length);
            m_czt->Compute(m_segment);
            CKArrayMath::MagSqr(m_czt->GetOutputPtr(), m_power, numFreqs);
            CKArrayMath::ArrayAdd(m_powerSum, m_power, numFreqs);
        }
        // Volts into a 50-ohm load: |x|^2 / 100 W (the peak amplitude's power is |x|^2 / 2 / 50).
        CKArrayMath::ArrayScalarMult(m_powerSum, static_cast<float>(1.0 / (100.0 * numAverages)), numFreqs);

        // The output's start frequency is absolute: the capture's centre frequency plus the
        // relative start.
        m_output->Set(m_powerSum, numFreqs, m_input->GetCenterFrequency() + m_startFreq, m_freqStep);
        m_output->SetResolutionBandwidth(m_actualRBW);
        m_output->SetNoiseBandwidth(m_noiseBW);
    } catch (CKError* e) {
        // A failure at any step also leaves the output empty.
        if (m_output)
            m_output->FreeData();
        e->AddToCallStack("CKAvgSpectrum::Compute");
        throw;
    }
}
