// How the recording harnesses cut one fuzz input: the formats that come as a header and a data file take
// the first byte as the header's share of the rest, and the windowed readers take a small read window
// from the last two bytes. Every CKError a reader raises is deleted; nothing else may escape.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/CKError.h"
#include "platform/Text.h"
#include "tests/iqfiles/fuzz/FuzzTarget.h"

namespace iqfuzz {

struct Split {
    const uint8_t* header;
    size_t headerSize;
    const uint8_t* body;
    size_t bodySize;
};

// Header: (size - 1) x data[0] / 255 bytes after the first; data file: the rest.
inline Split SplitInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return {data, 0, data, 0};
    const size_t rest = size - 1;
    const size_t headerSize = rest * data[0] / 255;
    return {data + 1, headerSize, data + 1 + headerSize, rest - headerSize};
}

// Writes both parts of a pair (headerName, dataName) and returns the wide name of the header.
inline std::wstring WritePair(const uint8_t* data, size_t size, const char* headerName,
                              const char* dataName) {
    const Split split = SplitInput(data, size);
    const std::string header = WriteInput(split.header, split.headerSize, headerName);
    WriteInput(split.body, split.bodySize, dataName);
    return plat::ToWide(header);
}

inline std::wstring WriteWhole(const uint8_t* data, size_t size, const char* name) {
    return plat::ToWide(WriteInput(data, size, name));
}

// A window of 1 to 256 samples starting at -64 to 191.
struct Window {
    int64_t start;
    int32_t count;
};

inline Window WindowOf(const uint8_t* data, size_t size) {
    if (size < 2)
        return {-1, 3};
    return {static_cast<int64_t>(data[size - 2]) - 64, static_cast<int32_t>(data[size - 1]) + 1};
}

template <typename F>
void Swallow(F&& f) {
    try {
        f();
    } catch (CKError* e) {
        delete e;
    }
}

// A whole read, then a window from the input, then windows past both ends of the int64 range.
template <typename Reader, typename Read>
void ReadWindows(Reader& reader, const uint8_t* data, size_t size, Read read) {
    const Window w = WindowOf(data, size);
    const struct {
        bool windowed;
        int64_t start;
        int32_t count;
    } reads[] = {{false, 0, 0}, {true, w.start, w.count}, {true, INT64_MAX, 2}, {true, INT64_MIN, 2}};
    for (const auto& r : reads) {
        Swallow([&] {
            reader.windowed = r.windowed;
            reader.start = r.start;
            reader.count = r.count;
            read();
        });
    }
}

}  // namespace iqfuzz
