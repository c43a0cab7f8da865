/*
 * Computes a sliding-window spectrogram of a stored complex capture into the rows of the inherited
 * array. SetParameters and SetInputData only store; Compute checks the settings, derives an odd
 * window length from the RBW and window shape, sets the array's size and limits, then copies,
 * windows and chirp-z transforms one segment per row. The window, the transform and the input and
 * segment buffers are kept between calls.
 */
#include "dsp/CKAltTDSpgm.h"

#include <cstdint>
#include <new>

#include "core/CKArrayMath.h"
#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "core/CKScalar.h"
#include "dsp/CKCZT.h"
#include "dsp/CKDSPWindow.h"

// m_window starts null, so this cleanup covers a failure of either allocation; a throwing
// constructor never reaches the destructor.
CKAltTDSpgm::CKAltTDSpgm() {
    try {
        m_window = new CKDSPWindow;
        m_window->SetShape(kWindowGaussian70);
        m_czt = new CKCZT;
    } catch (const std::bad_alloc&) {
        delete m_window;
        throw new CKError(kErrorAllocation, "CKAltTDSpgm::CKAltTDSpgm");
    } catch (CKError* e) {
        delete m_window;
        e->AddToCallStack("CKAltTDSpgm::CKAltTDSpgm");
        throw;
    }
}

CKAltTDSpgm::~CKAltTDSpgm() {
    CKArrayMath::Free(m_input);
    CKArrayMath::Free(m_segment);
    delete m_czt;
    delete m_window;
}

void CKAltTDSpgm::SetParameters(bool stepByOne, int desiredRows, int freqPoints, double startFreq,
                                double stopFreq, double timeRange, double rbw) {
    m_stepByOne = stepByOne;
    m_desiredRows = desiredRows;
    m_numFreqPoints = freqPoints;
    m_settingStartFreq = startFreq;
    m_settingStopFreq = stopFreq;
    m_timeRange = timeRange;
    m_rbw = rbw;
}

void CKAltTDSpgm::SetDSPWindowShape(int shape) {
    try {
        m_window->SetShape(shape);
    } catch (CKError* e) {
        e->AddToCallStack("CKAltTDSpgm::SetDSPWindowShape");
        throw;
    }
}

int CKAltTDSpgm::GetDSPWindowShape() const {
    return m_window->GetShape();
}

void CKAltTDSpgm::SetInputData(const CKComplex* data, int n, double sampleRate, double startTime,
                               double centerFrequency) {
    try {
        if (!data)
            throw new CKError("Null pointer to input data.");
        if (n <= 0)
            throw new CKError("Invalid number of input points.");
        if (!(sampleRate > 0.0))
            throw new CKError("Invalid input sample rate.");
        if (n > m_inputCapacity) {
            // A failed copy leaves no input rather than the previous capture.
            CKArrayMath::Free(m_input);
            m_input = nullptr;
            m_inputCapacity = 0;
            m_numInput = 0;
            m_input = CKArrayMath::AllocComplex(n);
            m_inputCapacity = n;
        }
        CKArrayMath::CopyArray(data, m_input, n);
        m_numInput = n;
        m_inputSampleRate = sampleRate;
        m_inputStartTime = startTime;
        m_inputCenterFreq = centerFrequency;
    } catch (CKError* e) {
        e->AddToCallStack("CKAltTDSpgm::SetInputData");
        throw;
    }
}

void CKAltTDSpgm::SetInputData(const CKCArrayTD* input) {
    if (!input) {
        CKError* e = new CKError("Null pointer to input data.");
        e->AddToCallStack("CKAltTDSpgm::SetInputData");
        throw e;
    }
    // The capture's time origin becomes the start time that the rows are timed from.
    SetInputData(input->GetData(), input->GetNumPoints(), input->GetSampleRate(), input->GetTimeOrigin(),
                 input->GetCenterFrequency());
}

int CKAltTDSpgm::CalcTimeStepIncrement(int desiredPoints, double timeRange, double sampleRate) {
    try {
        if (desiredPoints <= 0)
            throw new CKError("Invalid desired number of plot points.");
        if (!(timeRange > 0.0))
            throw new CKError("Invalid time range.");
        if (!(sampleRate > 0.0))
            throw new CKError("Invalid sample rate.");
        // One row needs no step (and the formula would divide by zero).
        if (desiredPoints == 1)
            return 1;
        // Rows spread evenly: 1 ms at 1 MHz over 101 rows gives 1000 / 100 = 10 samples. A step
        // that rounds to 0 or below becomes 1.
        const int d = RoundToUInt(timeRange * sampleRate / (desiredPoints - 1));
        return d > 0 ? d : 1;
    } catch (CKError* e) {
        e->AddToCallStack("CKAltTDSpgm::CalcTimeStepIncrement");
        throw;
    }
}

void CKAltTDSpgm::ReserveSegment(int n) {
    if (n > m_segmentCapacity) {
        // Allocates before freeing, so a failed allocation leaves the old segment and its capacity
        // matching.
        CKComplex* fresh = CKArrayMath::AllocComplex(n);
        CKArrayMath::Free(m_segment);
        m_segment = fresh;
        m_segmentCapacity = n;
    }
}

void CKAltTDSpgm::Compute() {
    try {
        if (!m_input || m_inputCapacity == 0)
            throw new CKError("Null pointer to input data.");
        const int n = m_numInput;
        if (n <= 0)
            throw new CKError("Invalid number of input points.");
        const double fs = m_inputSampleRate;
        if (!(fs > 0.0))
            throw new CKError("Invalid input sample rate.");
        if (!(m_rbw > 0.0))
            throw new CKError("The resolution bandwidth is <= 0.\nPlease set it to a positive value.");
        const int numFreqs = m_numFreqPoints;
        if (numFreqs <= 0)
            throw new CKError("The number of frequency points is <= 0.\nPlease set it to a positive value.");

        // The length is found in double precision and saturates, so a far too small RBW is reported as
        // too small rather than wrapping round into "too large".
        const int shape = m_window->GetShape();
        const int d = CKDSPWindow::CalcNumPoints(fs, m_rbw, shape);
        if (d < 2)
            throw new CKError("Resolution bandwidth too large.");
        // An odd window has a centre sample to time the row by.
        int length = d;
        // An even length grows by one unless that would pass the capture: d = 512 gives 513, but
        // with n = 512 it gives 511.
        if (d % 2 == 0)
            length = d == n ? d - 1 : d + 1;
        if (length > n)
            throw new CKError("Resolution bandwidth too small for the number of input data points.");
        m_windowLength = length;

        m_rowStep = m_stepByOne ? 1 : CalcTimeStepIncrement(m_desiredRows, m_timeRange, fs);
        m_actualRBW = CKDSPWindow::CalcRBW(fs, length, shape);
        m_timeResolution = CKDSPWindow::CalcTimeResolution(fs, length, shape);

        // Full windows that fit at this step, capped at the requested rows: n = 10000, length 513
        // and step 10 give 9487 / 10 + 1 = 949 rows.
        int rows = (n - length) / m_rowStep + 1;
        if (rows > m_desiredRows)
            rows = m_desiredRows;
        SetSize(rows, numFreqs);
        // length / 2 is the index of the odd window's centre sample, 256 for 513, so at 1 MHz the
        // first row sits 256 µs after the start.
        const double firstRowTime = m_inputStartTime + (length / 2) / fs;
        // Each later row is one row step later, so the last is rows - 1 steps after the first.
        SetTimeLimits(firstRowTime, firstRowTime + static_cast<double>(rows - 1) * m_rowStep / fs);
        SetFreqLimits(m_settingStartFreq, m_settingStopFreq);

        m_window->SetNumPoints(length);
        m_window->Make();
        // A single frequency point gets step 0 and sits at the start frequency.
        const double df = numFreqs > 1 ? (m_settingStopFreq - m_settingStartFreq) / (numFreqs - 1) : 0.0;
        m_czt->SetTimeParameters(0.0, 1.0 / fs, length);
        m_czt->SetFreqParameters(m_settingStartFreq, df, numFreqs);
        // Set up once per Compute and reused for every row, since each segment has the same length
        // and sample spacing.
        m_czt->Initialize(kCZTTimeToFreq);

        ReserveSegment(length);
        for (int i = 0; i < rows; ++i) {
            // Row i starts i row steps in; the 64-bit product keeps the offset from overflowing
            // int, and the last window ends at or before sample n.
            CKArrayMath::CopyArray(m_input + static_cast<int64_t>(i) * m_rowStep, m_segment, length);
            m_window->Apply(m_segment, length);
            m_czt->Compute(m_segment);
            // The row takes a copy of the transform output before the next segment is computed.
            CKArrayMath::CopyArray(m_czt->GetOutputPtr(), GetRowPtr(i), numFreqs);
        }
    } catch (CKError* e) {
        e->AddToCallStack("CKAltTDSpgm::Compute");
        throw;
    }
}
