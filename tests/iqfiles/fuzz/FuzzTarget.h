// The shared frame of the IQ file fuzz harnesses. Each harness is one Fuzz<Reader>.cpp file that defines
// a function taking the bytes of one input file and registers it with VEXO_FUZZ_TARGET(<Reader>, function).
// Built with VEXO_FUZZ_MAIN (clang, -DVEXO_FUZZ=ON) the macro makes the function the libFuzzer entry;
// otherwise it registers the function for the corpus replay test, which feeds it every file of
// corpus/<Reader>/. A harness lets a CKError pass silently and must never let anything else escape.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace iqfuzz {

using FuzzFunction = int (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name;
    FuzzFunction function;
};

inline std::vector<Target>& Targets() {
    static std::vector<Target> targets;
    return targets;
}

struct Registrar {
    Registrar(const char* name, FuzzFunction function) { Targets().push_back({name, function}); }
};

// A private folder for the input files of this process, removed at exit.
class InputFolder {
public:
    InputFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexo-fuzz-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()))
            path = buffer.data();
    }
    ~InputFolder() {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// Writes the input into a file of the given name in the private folder; returns its path.
inline std::string WriteInput(const uint8_t* data, size_t size, const char* name) {
    static InputFolder folder;
    std::string path = folder.path + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

}  // namespace iqfuzz

#ifdef VEXO_FUZZ_MAIN
#define VEXO_FUZZ_TARGET(name, function)                                      \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
        return function(data, size);                                          \
    }
#else
#define VEXO_FUZZ_TARGET(name, function) static iqfuzz::Registrar registrar##name(#name, function);
#endif
