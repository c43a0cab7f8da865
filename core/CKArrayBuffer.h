// Buffer handling shared by the array classes: every change of size takes a new aligned buffer first,
// fills it completely, and only then releases the old one, so a failure leaves the old values in place
// and a source inside the array's own buffer is still readable while it is copied.
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/CKArrayMath.h"

namespace ckarray {

// A count beyond the int range cannot be allocated: the allocator reports it as its own failure.
inline int CountOrInvalid(int64_t count) {
    return count > INT_MAX ? -1 : static_cast<int>(count);
}

template <typename T>
T* Alloc(int64_t count) {
    const int n = CountOrInvalid(count);
    if constexpr (std::is_same_v<T, float>) {
        return CKArrayMath::AllocFloat(n);
    } else if constexpr (std::is_same_v<T, double>) {
        return CKArrayMath::AllocDouble(n);
    } else if constexpr (std::is_same_v<T, CKComplex>) {
        return CKArrayMath::AllocComplex(n);
    } else {
        static_assert(std::is_same_v<T, CKIComplex>, "no allocator for this element type");
        return CKArrayMath::AllocIComplex(n);
    }
}

template <typename T>
void Copy(T* dst, const T* src, int64_t count) {
    std::memmove(static_cast<void*>(dst), src, static_cast<std::size_t>(count) * sizeof(T));
}

template <typename T>
void Zero(T* dst, int64_t count) {
    std::memset(static_cast<void*>(dst), 0, static_cast<std::size_t>(count) * sizeof(T));
}

template <typename T>
void Release(T*& data, int& numPoints) {
    CKArrayMath::Free(data);
    data = nullptr;
    numPoints = 0;
}

// Swaps in a complete new buffer.
template <typename T>
void Replace(T*& data, int& numPoints, T* fresh, int count) {
    CKArrayMath::Free(data);
    data = fresh;
    numPoints = count;
}

// Copies count values (count >= 1, src not null) into the array. The buffer is reused for an unchanged
// count; otherwise a failed allocation leaves the array empty.
template <typename T>
void Assign(T*& data, int& numPoints, const T* src, int count) {
    if (count == numPoints && data) {
        Copy(data, src, count);
        return;
    }
    T* fresh = nullptr;
    try {
        fresh = Alloc<T>(count);
    } catch (CKError*) {
        Release(data, numPoints);
        throw;
    }
    Copy(fresh, src, count);
    Replace(data, numPoints, fresh, count);
}

// Room for count values (count >= 0), contents undefined; an unchanged count keeps everything.
template <typename T>
void Resize(T*& data, int& numPoints, int count) {
    if (count == numPoints)
        return;
    Release(data, numPoints);
    if (count > 0) {
        data = Alloc<T>(count);
        numPoints = count;
    }
}

// n (>= 1) zero values before (atFront) or after the existing ones, which may be none.
template <typename T>
void AddZeros(T*& data, int& numPoints, int n, bool atFront) {
    const int64_t total = static_cast<int64_t>(numPoints) + n;
    T* fresh = Alloc<T>(total);
    Zero(fresh, total);
    if (numPoints > 0)
        Copy(fresh + (atFront ? n : 0), data, numPoints);
    Replace(data, numPoints, fresh, static_cast<int>(total));
}

// Keeps count (>= 1) values from position first onwards, in a new buffer.
template <typename T>
void Keep(T*& data, int& numPoints, int first, int count) {
    T* fresh = Alloc<T>(count);
    Copy(fresh, data + first, count);
    Replace(data, numPoints, fresh, count);
}

}  // namespace ckarray
