// Blocks of little-endian 16-bit I/Q pairs, the sample layout of the SIQ, R&S and Agilent binary files:
// reading a block into complex floats, and the reusable buffers that the readers and writers keep between
// calls. A buffer is replaced only when it is smaller than needed or more than twice as large.
#pragma once

#include <cstdint>
#include <vector>

struct CKComplex;
class CKCArrayTD;
class CKFileStream;

class CKInt16Block {
public:
    // Room for n samples; running out of memory raises code 1.
    void Reserve(int64_t n);

    // Reads n (>= 1) pairs from the stream's position into result, each value times scale (in single
    // precision), with the given sample rate and time origin. A short read raises readError; a file that
    // was rewritten while it was read raises "The file was replaced or changed after it was described.",
    // and result keeps what it held.
    void Read(CKFileStream& stream, int n, float scale, CKCArrayTD* result, double sampleRate,
              double timeOrigin, const char* readError);

    // The 4 n bytes that Encode filled, for writing.
    const unsigned char* Bytes() const { return raw.data(); }
    // Each I and Q of the n samples times first, then times second (in single precision), clamped to
    // -32767 to 32767, rounded to the nearest integer (halves to even) and stored little-endian in
    // Bytes(). Every sample must be finite; raises "Invalid input data." otherwise, before encoding.
    void Encode(const CKComplex* samples, int n, float first, float second);

    // True when any 16-bit value times scale is finite: a scale read from a header must not make a
    // sample infinite.
    static bool ScaleKeepsSamplesFinite(float scale);

    // True when every I and Q of the n samples is finite; largest is the largest absolute value.
    static bool FiniteMaximum(const CKComplex* samples, int n, float* largest);

private:
    std::vector<unsigned char> raw;
    std::vector<float> re;
    std::vector<float> im;
};
