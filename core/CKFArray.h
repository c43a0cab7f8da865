// Float values with their count: magnitudes, levels, phases and other real-valued results. Buffers are
// 64-byte aligned and owned; an array holds values exactly when it has a buffer. Arrays are not copied
// by value: MakeCopy makes a new one.
#pragma once

#include "core/CKArrayObject.h"

class CKFArray {
public:
    CKFArray() = default;
    ~CKFArray();  // not virtual: an array is deleted through its own class
    CKFArray(const CKFArray&) = delete;
    CKFArray& operator=(const CKFArray&) = delete;

    // count values, all 0; the buffer is reused for an unchanged count.
    void Create(int count);
    void Set(const float* data, int count);
    // Room for count values, not initialised; 0 empties the array.
    void SetSize(int count);

    virtual void FreeData();
    virtual void PrependZeroData(int n);
    virtual void AppendZeroData(int n);
    virtual void SkipNumPoints(int n);
    virtual void LimitToNumPoints(int n);

    int GetNumPoints() const { return numPoints; }
    float* GetData() { return data; }
    const float* GetData() const { return data; }

    // A new array the caller deletes.
    CKFArray* MakeCopy() const;

protected:
    int numPoints = 0;
    float* data = nullptr;
};
