/*
 * Converts between blocks of little-endian 16-bit I/Q pairs and complex floats, keeping three
 * buffers: raw holds the bytes and re and im hold the floats. Read fills raw from the stream,
 * decodes it into re and im, and hands those to result. Encode checks the samples, fills raw, and
 * Bytes exposes raw to the writer. Fit sizes each buffer, which can leave one larger than n, so
 * every loop stops at n.
 */
#include "iqfiles/CKInt16Block.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "core/CKCArrayTD.h"
#include "core/CKComplex.h"
#include "core/CKError.h"
#include "iqfiles/CKFileStream.h"
#include "iqfiles/CKLittleEndian.h"

namespace {

template <typename T>
void Fit(std::vector<T>& buffer, std::size_t needed) {
    // When the size is 1000, a need of 400 replaces the buffer because 1000 > 800, while a need of
    // 600 keeps it. The swap frees the old memory and does not keep its contents.
    if (buffer.size() < needed || buffer.size() > 2 * needed) {
        std::vector<T> fresh(needed);
        buffer.swap(fresh);
    }
}

}  // namespace

void CKInt16Block::Reserve(int64_t n) {
    try {
        const auto count = static_cast<std::size_t>(n);
        Fit(raw, 4 * count);
        Fit(re, count);
        Fit(im, count);
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation);
    } catch (const std::length_error&) {
        throw new CKError(kErrorAllocation);
    }
}

void CKInt16Block::Read(CKFileStream& stream, int n, float scale, CKCArrayTD* result, double sampleRate,
                        double timeOrigin, const char* readError) {
    Reserve(n);
    if (!stream.Read(raw.data(), 4 * static_cast<std::size_t>(n)))
        throw new CKError(readError);
    // The check comes after the bytes are in and before any are decoded into result.
    ckiqio::CheckUnchangedWhileRead(stream);
    const uint8_t* p = raw.data();
    for (int k = 0; k < n; ++k, p += 4) {
        re[k] = static_cast<float>(lei::GetI16(p)) * scale;
        im[k] = static_cast<float>(lei::GetI16(p + 2)) * scale;
    }
    result->Set(re.data(), im.data(), n, sampleRate, timeOrigin);
}

bool CKInt16Block::FiniteMaximum(const CKComplex* samples, int n, float* largest) {
    float peak = 0.0f;
    for (int k = 0; k < n; ++k) {
        if (!std::isfinite(samples[k].re) || !std::isfinite(samples[k].im))
            return false;
        peak = std::max(peak, std::max(std::fabs(samples[k].re), std::fabs(samples[k].im)));
    }
    if (largest)
        *largest = peak;
    return true;
}

void CKInt16Block::Encode(const CKComplex* samples, int n, float first, float second) {
    if (!FiniteMaximum(samples, n, nullptr))
        throw new CKError("Invalid input data.");
    Reserve(n);
    uint8_t* p = raw.data();
    auto convert = [&](float x) {
        // A NaN product (0 times infinity from an extreme factor) is taken as 0.
        float v = (x * first) * second;
        // The clamp is symmetric, so -32768 is never written. With x = 2, first = 20000 and second
        // = 1, the product 40000 is clamped to 32767.
        v = std::isnan(v) ? 0.0f : std::clamp(v, -32767.0f, 32767.0f);
        return static_cast<int16_t>(std::nearbyint(v));
    };
    for (int k = 0; k < n; ++k, p += 4) {
        lei::PutI16(p, convert(samples[k].re));
        lei::PutI16(p + 2, convert(samples[k].im));
    }
}

bool CKInt16Block::ScaleKeepsSamplesFinite(float scale) {
    // -32768 has the largest magnitude of any 16-bit value, so if it stays finite every value
    // does.
    return std::isfinite(scale * -32768.0f);
}
