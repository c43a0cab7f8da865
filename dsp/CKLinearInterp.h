// Resamples a real array on a length axis linearly onto a uniform output grid (start, step, number of
// points). The segment of each output point is found once per grid and input axis (the index table);
// each call then costs the two-point formula per output point.
#pragma once

class CKFArrayLD;

class CKLinearInterp {
public:
    CKLinearInterp() = default;
    ~CKLinearInterp();
    CKLinearInterp(const CKLinearInterp&) = delete;
    CKLinearInterp& operator=(const CKLinearInterp&) = delete;

    void SetNumPoints(int n);
    // True, with nothing changed, when the value equals the stored one within the tolerance; otherwise
    // the value is stored and false returned.
    bool SetStart(double start, double tolerance);
    bool SetDelta(double step, double tolerance);
    double GetStart() const { return m_start; }
    double GetDelta() const { return m_step; }

    // True when the output was computed; false, with the output unchanged, when the output grid does
    // not lie inside the input's axis (no error).
    bool Compute(const CKFArrayLD* in);
    // Owned by the object; null before the first Compute.
    CKFArrayLD* GetOutput() const { return m_output; }

private:
    void BuildIndexTable(int inCount, double inStart, double inStep);

    bool m_rebuild = true;
    int m_numPoints = 0;
    double m_start = 0.0;
    double m_step = 0.0;
    // The table depends on the input axis as well as on the output grid: it is rebuilt when either changes.
    int m_tableSize = 0;
    int m_tableCapacity = 0;
    int m_tableInCount = 0;
    double m_tableInStart = 0.0;
    double m_tableInStep = 0.0;
    int* m_index = nullptr;
    CKFArrayLD* m_output = nullptr;
};
