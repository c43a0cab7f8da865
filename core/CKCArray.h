// Complex float samples with their count, a complex-data flag (clear when only the real parts carry the
// signal) and a units code. The buffer is 64-byte aligned and owned; an array holds samples exactly when
// it has a buffer. Arrays are not copied by value. The MakeCopyOf operations return new real-valued
// arrays that the caller deletes.
#pragma once

#include "core/CKArrayObject.h"
#include "core/CKComplex.h"

class CKFArray;

// The samples are volts: the power of a sample is |x|^2 / 100 watts.
constexpr int kUnitsVolts = 1;

class CKCArray {
public:
    CKCArray() = default;
    ~CKCArray();  // not virtual: an array is deleted through its own class
    CKCArray(const CKCArray&) = delete;
    CKCArray& operator=(const CKCArray&) = delete;

    // A null source or a count below 1 is no error: the array just ends up empty when the count differs.
    // The source may lie inside this array's own buffer.
    void Set(const CKComplex* data, int count);
    void Set(const float* re, const float* im, int count);
    // Room for count samples, not initialised; 0 empties the array.
    void SetSize(int count);
    void SetComplexFlag(bool isComplex) { complexData = isComplex; }

    virtual void FreeData();
    // An empty array becomes n zeros.
    virtual void PrependZeroData(int n);
    virtual void AppendZeroData(int n);

    void LimitToNumPoints(int n);

    bool GetComplexFlag() const { return complexData; }
    int GetNumPoints() const { return numPoints; }
    int GetUnits() const { return units; }
    CKComplex* GetData() { return data; }
    const CKComplex* GetData() const { return data; }

    CKFArray* MakeCopyOfReal() const;
    CKFArray* MakeCopyOfImag() const;
    CKFArray* MakeCopyOfMag() const;
    CKFArray* MakeCopyOfMagdB20() const;
    CKFArray* MakeCopyOfMagdBm() const;
    CKFArray* MakeCopyOfMagdBFS() const;
    CKFArray* MakeCopyOfPhaseDeg() const;
    CKFArray* MakeCopyOfUnwrappedPhaseDeg() const;

protected:
    bool complexData = true;
    int numPoints = 0;
    int units = kUnitsVolts;
    CKComplex* data = nullptr;

private:
    template <typename Compute>
    CKFArray* MakeCopyOf(const char* name, Compute compute) const;
};
