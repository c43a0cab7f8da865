// A grid of complex values over time (rows) and frequency (columns) with linear axes: row i lies at
// startTime + i * (stopTime - startTime) / (rows - 1), column j likewise between the frequency limits.
// The cells are stored row after row.
#pragma once

#include "core/CKComplex.h"

class CKAltTDSpgmArray {
public:
    CKAltTDSpgmArray() = default;
    ~CKAltTDSpgmArray();
    CKAltTDSpgmArray(const CKAltTDSpgmArray&) = delete;
    CKAltTDSpgmArray& operator=(const CKAltTDSpgmArray&) = delete;

    // The same size keeps the cells; another size gives new cells, all zero.
    void SetSize(int rows, int columns);
    void SetTimeLimits(double start, double stop) {
        m_startTime = start;
        m_stopTime = stop;
    }
    void SetFreqLimits(double start, double stop) {
        m_startFreq = start;
        m_stopFreq = stop;
    }
    double GetStartTime() const { return m_startTime; }
    double GetStopTime() const { return m_stopTime; }
    double GetStartFreq() const { return m_startFreq; }
    double GetStopFreq() const { return m_stopFreq; }
    int GetNumRows() const { return m_rows; }
    int GetNumColumns() const { return m_columns; }

    // The row's cells, one per column.
    CKComplex* GetRowPtr(int row);
    // The cell nearest to (time, frequency), with that cell's own time and frequency. With clamp, a point
    // outside the grid gives the nearest edge cell; without, it is an error. A grid of one row (or one
    // column) has that row (column) for every time (frequency).
    CKComplex GetValue(double time, double frequency, double* cellTime, double* cellFrequency,
                       bool clamp) const;

protected:
    int m_rows = 0;
    int m_columns = 0;
    double m_startTime = 0.0;
    double m_stopTime = 1e-5;
    double m_startFreq = -1e6;
    double m_stopFreq = 1e6;
    CKComplex* m_cells = nullptr;
};
