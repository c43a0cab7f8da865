// Double values with their count: time and frequency axes, and a scrolling history that fills from
// index 0 and, once full, drops its oldest value for each new one.
#pragma once

#include "core/CKArrayObject.h"

class CKDArray {
public:
    CKDArray() = default;
    ~CKDArray();  // not virtual: an array is deleted through its own class
    CKDArray(const CKDArray&) = delete;
    CKDArray& operator=(const CKDArray&) = delete;

    // The buffer is reused for an unchanged count; the write index stays as it is.
    void Set(const double* data, int count);
    // Room for count values, not initialised; 0 empties the array.
    void SetSize(int count);
    void AddValueForward(double value);
    double GetValue(int index) const;
    void ZeroFill();

    virtual void PrependZeroData(int n);
    virtual void AppendZeroData(int n);
    virtual void SkipNumPoints(int n);
    virtual void LimitToNumPoints(int n);

    int GetNumPoints() const { return numPoints; }
    double* GetData() { return data; }
    const double* GetData() const { return data; }
    // How many history values have been written (up to the count), and a restart of the history.
    int GetWriteIndex() const { return writeIndex; }
    void SetWriteIndex(int index) { writeIndex = index; }

protected:
    int numPoints = 0;
    int writeIndex = 0;
    double* data = nullptr;
};
