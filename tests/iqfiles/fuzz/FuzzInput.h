// How the fuzz harness turns one input into files and reads: the formats that come as a header and a data
// file take the first byte as the header's share of the rest, and a small read window comes from the last
// two bytes. Every CKError a reader raises is deleted; nothing else may escape.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/CKError.h"
#include "platform/Text.h"
#include "tests/iqfiles/IQTempDir.h"

namespace iqfuzz {

// Writes the input into a file of the given name in the private folder; returns its path.
inline std::string WriteInput(const uint8_t* data, size_t size, const std::string& name) {
    // A private folder for the input files of this process, removed at exit.
    static iqtest::TempDir folder;
    std::string path = folder.Narrow(name);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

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
inline std::wstring WritePair(const uint8_t* data, size_t size, const std::string& headerName,
                              const std::string& dataName) {
    const Split split = SplitInput(data, size);
    const std::string header = WriteInput(split.header, split.headerSize, headerName);
    WriteInput(split.body, split.bodySize, dataName);
    return plat::ToWide(header);
}

inline std::wstring WriteWhole(const uint8_t* data, size_t size, const std::string& name) {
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

}  // namespace iqfuzz
