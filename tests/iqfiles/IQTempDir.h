// A private temporary folder for the IQ file tests, removed with everything in it, and small helpers to
// write files byte by byte.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/CKError.h"
#include "platform/Text.h"

namespace iqtest {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexo-iq-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()))
            path = buffer.data();
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string Narrow(const std::string& name) const { return path + "/" + name; }
    std::wstring Wide(const std::string& name) const { return plat::ToWide(Narrow(name)); }

    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(Narrow(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream out(Narrow(name), std::ios::binary);
        out << text;
    }
    std::vector<uint8_t> Read(const std::string& name) const {
        std::ifstream in(Narrow(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string path;
};

// Appends little-endian values: the byte order is spelt out here, independently of the readers.
struct Bytes {
    std::vector<uint8_t> data;
    Bytes& U(uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes& I32(int32_t v) { return U(static_cast<uint32_t>(v), 4); }
    Bytes& F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return U(bits, 4);
    }
    Bytes& F64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return U(bits, 8);
    }
    Bytes& Zeros(size_t n) {
        data.insert(data.end(), n, 0);
        return *this;
    }
};

// The message of the CKError that f raises (empty when it raises none), and its call stack.
template <typename F>
std::pair<std::wstring, std::string> ErrorOf(F&& f) {
    try {
        f();
    } catch (CKError* e) {
        std::pair<std::wstring, std::string> r(e->GetMessage() ? e->GetMessage() : L"",
                                               e->GetCallStack() ? e->GetCallStack() : "");
        delete e;
        return r;
    }
    return {};
}

}  // namespace iqtest
