// I/Q samples as 16-bit integer pairs with a scale factor carried alongside: the form some recordings
// store and the transceiver transmits. The buffer is 64-byte aligned and owned; an array holds pairs
// exactly when it has a buffer. Arrays are not copied by value.
#pragma once

#include "core/CKArrayObject.h"
#include "core/CKComplex.h"

class CKCIArray {
public:
    CKCIArray() = default;
    ~CKCIArray();  // not virtual: an array is deleted through its own class
    CKCIArray(const CKCIArray&) = delete;
    CKCIArray& operator=(const CKCIArray&) = delete;

    // count pairs; the source may lie inside this array's own buffer.
    void Set(const CKIComplex* data, int count);

    // An empty array becomes n zero pairs.
    virtual void PrependZeroData(int n);
    virtual void AppendZeroData(int n);
    // Cuts front pairs at the start and back pairs at the end; cutting everything empties the array.
    virtual void RemoveData(int front, int back);
    virtual void SkipNumPoints(int n);
    virtual void LimitToNumPoints(int n);

    void FreeData();
    bool GetComplexFlag() const { return complexData; }
    void SetComplexFlag(bool isComplex) { complexData = isComplex; }
    int GetNumPoints() const { return numPoints; }
    float GetScale() const { return scale; }
    void SetScale(float value) { scale = value; }
    CKIComplex* GetData() { return data; }
    const CKIComplex* GetData() const { return data; }

protected:
    bool complexData = true;
    int numPoints = 0;
    float scale = 1.0f;
    CKIComplex* data = nullptr;
};
