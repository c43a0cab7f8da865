#include "tests/iqfiles/fuzz/FuzzIQFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/CKCArrayTD.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKIQFormatTable.h"
#include "iqfiles/CKIQReader.h"
#include "tests/iqfiles/fuzz/FuzzInput.h"

namespace iqfuzz {

namespace {

// What the text-file settings supply to the formats that need them.
constexpr double kSampleRate = 1e6;
constexpr double kCenterFrequency = 0.0;

void FuzzFormat(const CKIQFormat& format, const uint8_t* data, size_t size) {
    const std::string name = std::string("input") + format.extension;
    const std::wstring path = format.dataExtension
                                  ? WritePair(data, size, name, std::string("input") + format.dataExtension)
                                  : WriteWhole(data, size, name);
    std::unique_ptr<CKIQReader> reader = CKIQReader::Make(format.reader);
    bool described = false;
    Swallow([&] {
        CKFileInfo info;
        reader->SetFileName(path.c_str());
        reader->SetUp(format, kSampleRate, kCenterFrequency);
        reader->GetFileInfo(&info);
        described = true;
    });
    if (!described)
        return;
    const Window w = WindowOf(data, size);
    const int64_t n = reader->GetFileNumSamples();
    const struct {
        bool windowed;
        int64_t start;
        int32_t count;
    } reads[] = {{false, 0, 0},        {true, -3, 7},       {true, n - 2, 5}, {true, w.start, w.count},
                 {true, INT64_MAX, 2}, {true, INT64_MIN, 2}};
    CKCArrayTD out;
    for (const auto& r : reads)
        Swallow([&] { reader->Read(r.windowed, r.start, r.count, &out); });
}

}  // namespace

int FuzzReader(int kind, const uint8_t* data, size_t size) {
    for (const CKIQFormat& format : CKIQFormatTable::Rows()) {
        if (format.reader == kind)
            FuzzFormat(format, data, size);
    }
    return 0;
}

}  // namespace iqfuzz

#ifdef VEXO_FUZZ_READER
namespace {

int ReaderNamed(const char* name) {
    for (int kind = 0; kind < kReaderCount; ++kind) {
        if (std::strcmp(CKIQReader::Name(kind), name) == 0)
            return kind;
    }
    std::fprintf(stderr, "No IQ file reader is named %s.\n", name);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int kind = ReaderNamed(VEXO_FUZZ_READER);
    return iqfuzz::FuzzReader(kind, data, size);
}
#endif
