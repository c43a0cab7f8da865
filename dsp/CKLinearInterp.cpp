/*
 * Resamples an input array onto the stored uniform grid by linear interpolation between
 * neighbouring input points. The setters only mark the index table stale. Compute checks the input
 * and the grid, rebuilds the table through BuildIndexTable when the grid or the input axis differs
 * from the one it was built for, then applies the two-point formula to each output point. The
 * output array is created at the first Compute and is owned by the object.
 */
#include "dsp/CKLinearInterp.h"

#include <cstdint>

#include "core/CKArrayMath.h"
#include "core/CKArrayObject.h"
#include "core/CKError.h"
#include "core/CKFArrayLD.h"
#include "core/CKScalar.h"

CKLinearInterp::~CKLinearInterp() {
    CKArrayMath::Free(m_index);
    delete m_output;
}

void CKLinearInterp::SetNumPoints(int n) {
    // Only a changed count marks the table stale; setting the same count again keeps it.
    if (n != m_numPoints) {
        m_numPoints = n;
        m_rebuild = true;
    }
}

bool CKLinearInterp::SetStart(double start, double tolerance) {
    // Within the tolerance, the stored start and the table both stay as they are, so GetStart then
    // returns the old start, not the requested one.
    if (IsApproxEqual(start, m_start, tolerance))
        return true;
    m_start = start;
    m_rebuild = true;
    return false;
}

bool CKLinearInterp::SetDelta(double step, double tolerance) {
    if (IsApproxEqual(step, m_step, tolerance))
        return true;
    m_step = step;
    m_rebuild = true;
    return false;
}

void CKLinearInterp::BuildIndexTable(int inCount, double inStart, double inStep) {
    // The buffer only grows: a smaller grid reuses it, and m_tableCapacity keeps its length.
    if (m_numPoints > m_tableCapacity) {
        int32_t* fresh = CKArrayMath::AllocInt(m_numPoints);
        CKArrayMath::Free(m_index);
        m_index = fresh;
        m_tableCapacity = m_numPoints;
    }
    // Each entry is the left end l of a segment [l, l+1], so l is at most inCount - 2. An output
    // point on the last input point therefore uses the last segment, with all its weight on the
    // right end.
    const int lastSegment = inCount - 2;
    for (int j = 0; j < m_numPoints; ++j) {
        // Example: input start 0 and step 2, output start 3 and step 1. Point j = 2 lies at 5, its
        // position is 2.5, and its segment is 2.
        const double position = (j * m_step + m_start - inStart) / inStep;
        // Positions before the input start clamp to segment 0; the cast truncates toward zero.
        int l = position > 0.0 ? static_cast<int>(position) : 0;
        if (l > lastSegment)
            l = lastSegment;
        m_index[j] = l;
    }
    // Records the input axis the table was built for, so that Compute can detect a change.
    m_tableSize = m_numPoints;
    m_tableInCount = inCount;
    m_tableInStart = inStart;
    m_tableInStep = inStep;
    m_rebuild = false;
}

bool CKLinearInterp::Compute(const CKFArrayLD* in) {
    try {
        if (!m_output)
            m_output = CKNewArray<CKFArrayLD>();
        if (!in)
            throw new CKError("Null pointer to input array.");
        const float* y = in->GetData();
        if (!y)
            throw new CKError("Null pointer to input data.");
        const int inCount = in->GetNumPoints();
        if (inCount <= 0)
            throw new CKError("Invalid number of input points for an array.");
        const int n = m_numPoints;
        if (n < 1)
            throw new CKError("Invalid number of output points.");
        const double x0 = in->GetStart();
        const double dx = in->GetDelta();
        // A grid starting before the input, or ending after its last point, lies outside the axis:
        // false is returned with no error, and the output's data and axis are left untouched.
        if (x0 > m_start)
            return false;
        if (m_step <= 0.0)
            throw new CKError("Invalid output delta value.");
        // Example: start 10, step 0.5 and n 5 give outLast 12, which must not exceed x0 + (inCount
        // - 1) * dx.
        const double outLast = m_start + (n - 1) * m_step;
        if (outLast > x0 + (inCount - 1) * dx)
            return false;

        if (inCount == 1) {
            // A single input point has no segment: the only grid inside its axis is that point itself.
            m_output->SetSize(n);
            CKArrayMath::ValueFill(y[0], m_output->GetData(), n);
        } else {
            // An axis that does not increase has no segments to interpolate in.
            if (!(dx > 0.0))
                return false;
            // The table is rebuilt on an explicit stale mark, and also when the size or the input
            // axis differs from the one it was built for.
            if (m_rebuild || n != m_tableSize || inCount != m_tableInCount || x0 != m_tableInStart ||
                dx != m_tableInStep)
                BuildIndexTable(inCount, x0, dx);
            m_output->SetSize(n);
            float* out = m_output->GetData();
            for (int j = 0; j < n; ++j) {
                const int l = m_index[j];
                const double y0 = y[l];
                const double y1 = y[l + 1];
                // The offset from the segment's left point, divided by dx, is the weight of y1.
                // The arithmetic is in double and rounded to float only at the store.
                out[j] = static_cast<float>(y0 + (y1 - y0) * (j * m_step + m_start - (l * dx + x0)) / dx);
            }
        }
        m_output->SetStart(static_cast<float>(m_start));
        m_output->SetDelta(static_cast<float>(m_step));
        m_output->SetTimeValue(in->GetTimeValue());
        return true;
    } catch (CKError* e) {
        // The same error pointer is rethrown with this method added to its call stack.
        e->AddToCallStack("CKLinearInterp::Compute");
        throw;
    }
}
