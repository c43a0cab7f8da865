/*
 * Keeps a complex time–frequency grid in one block of cells stored row after row, with linear time
 * and frequency axes set by the header's limit setters. SetSize sizes the block and zeroes it,
 * GetRowPtr gives a row to fill in place, and GetValue maps a time and frequency to the nearest
 * cell through those axes. Each method that checks its input throws a CKError pointer and adds its
 * own name to the call stack before rethrowing.
 */
#include "dsp/CKAltTDSpgmArray.h"

#include <climits>
#include <cstdint>

#include "core/CKArrayMath.h"
#include "core/CKError.h"
#include "core/CKScalar.h"

CKAltTDSpgmArray::~CKAltTDSpgmArray() {
    CKArrayMath::Free(m_cells);
}

void CKAltTDSpgmArray::SetSize(int rows, int columns) {
    try {
        if (rows <= 0)
            throw new CKError("Invalid number of time domain points.");
        if (columns <= 0)
            throw new CKError("Invalid number of frequency domain points.");
        // The same size with cells already present returns at once, so the existing contents are
        // kept and not zeroed.
        if (rows == m_rows && columns == m_columns && m_cells)
            return;
        // The product is formed in 64 bits: 50000 rows by 50000 columns gives 2.5e9 cells, above
        // INT_MAX.
        const int64_t count = static_cast<int64_t>(rows) * columns;
        // The old cells are released and the size reset before the new allocation, so if the
        // allocation throws the object is left with no cells and zero rows and columns, and
        // GetRowPtr and GetValue then throw.
        CKArrayMath::Free(m_cells);
        m_cells = nullptr;
        m_rows = 0;
        m_columns = 0;
        // A count above INT_MAX is passed as -1 instead of a truncated positive count.
        m_cells = CKArrayMath::AllocComplex(count > INT_MAX ? -1 : static_cast<int>(count));
        CKArrayMath::ZeroFill(m_cells, static_cast<int>(count));
        m_rows = rows;
        m_columns = columns;
    } catch (CKError* e) {
        e->AddToCallStack("CKAltTDSpgmArray::SetSize");
        throw;
    }
}

CKComplex* CKAltTDSpgmArray::GetRowPtr(int row) {
    try {
        if (!m_cells)
            throw new CKError("Null pointer to internal data array.");
        if (row < 0 || row >= m_rows)
            throw new CKError("Invalid row index.");
        // The offset is computed in 64 bits, since row * columns can exceed INT_MAX.
        return m_cells + static_cast<int64_t>(row) * m_columns;
    } catch (CKError* e) {
        e->AddToCallStack("CKAltTDSpgmArray::GetRowPtr");
        throw;
    }
}

namespace {

// The index of the grid point nearest to value on an axis of count points; -1 when it lies outside
// and clamp is off.
int NearestIndex(double value, double start, double step, int count, bool clamp) {
    // A single point, or a zero step from equal limits, gives index 0 for every value.
    if (count == 1 || step == 0.0)
        return 0;
    int i = RoundToUInt((value - start) / step);
    if (i >= 0 && i < count)
        return i;
    if (!clamp)
        return -1;
    // With clamp, a value before the start gives the first index and one past the end gives the
    // last.
    return i < 0 ? 0 : count - 1;
}

}  // namespace

CKComplex CKAltTDSpgmArray::GetValue(double time, double frequency, double* cellTime, double* cellFrequency,
                                     bool clamp) const {
    try {
        // The outputs are cleared first, so any error leaves them at 0.
        if (cellTime)
            *cellTime = 0.0;
        if (cellFrequency)
            *cellFrequency = 0.0;
        if (!m_cells)
            throw new CKError("NULL pointer to output array.");
        if (m_rows == 0)
            throw new CKError("Invalid number of time domain points.");
        if (m_columns == 0)
            throw new CKError("Invalid number of frequency domain points.");
        // Example: start 0, stop 1e-5 and 11 rows give dt = 1e-6, so time 3.4e-6 maps to row 3
        // with cell time 3e-6.
        const double dt = m_rows > 1 ? (m_stopTime - m_startTime) / (m_rows - 1) : 0.0;
        const double df = m_columns > 1 ? (m_stopFreq - m_startFreq) / (m_columns - 1) : 0.0;
        const int i = NearestIndex(time, m_startTime, dt, m_rows, clamp);
        if (i < 0)
            throw new CKError("Desired time out of the range of available values.");
        if (cellTime)
            *cellTime = m_startTime + i * dt;
        const int j = NearestIndex(frequency, m_startFreq, df, m_columns, clamp);
        if (j < 0)
            throw new CKError("Desired frequency out of the range of available values.");
        if (cellFrequency)
            *cellFrequency = m_startFreq + j * df;
        // Cell (i, j) sits at i * columns + j.
        return m_cells[static_cast<int64_t>(i) * m_columns + j];
    } catch (CKError* e) {
        e->AddToCallStack("CKAltTDSpgmArray::GetValue");
        throw;
    }
}
