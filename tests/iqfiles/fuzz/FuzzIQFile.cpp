/*
 * Drives one reader kind through every row of the format table that names it. FuzzReader walks the
 * rows and hands each to FuzzFormat, which writes the input under the row's file names, names the
 * reader, sets it up, asks it to describe the file, and then runs a fixed list of reads. The Check
 * functions abort on any delivered value that is not finite. FuzzOutcome's counts add up over all
 * rows: rows grows even when the file is refused, while described and reads grow only past the
 * points that succeed.
 */
#include "tests/iqfiles/fuzz/FuzzIQFile.h"

#include <cmath>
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

// A value that is not finite, delivered by a reader that did not refuse the file, is a fault of the reader
// whatever the input: no caller could use it. It ends the run with what and where, so that the fuzzer
// keeps the input and the replay fails on it.
[[noreturn]] void Fail(const char* reader, const char* whose, const char* what, double value) {
    std::fprintf(stderr, "%s delivered %s%s = %g, a value no caller can use.\n", reader, whose, what, value);
    std::abort();
}

void CheckFinite(const char* reader, const char* whose, const char* what, double value) {
    if (!std::isfinite(value))
        Fail(reader, whose, what, value);
}

// A rate must be above 0 with a finite time step, or every time after the first sample is not finite.
void CheckRate(const char* reader, const char* whose, double rate) {
    // Written as a negation so that NaN, which compares false with everything, fails here along
    // with 0 and negative rates.
    if (!(rate > 0.0))
        Fail(reader, whose, "sample rate (not above 0)", rate);
    CheckFinite(reader, whose, "sample rate", rate);
    // A positive rate can be finite while its reciprocal is not: for a subnormal such as 1e-320,
    // 1.0 / rate overflows to infinity.
    CheckFinite(reader, whose, "time step (1 / sample rate)", 1.0 / rate);
}

void CheckInfo(const char* reader, const CKFileInfo& info) {
    const char* whose = "the description's ";
    CheckRate(reader, whose, info.sampleRate);
    CheckFinite(reader, whose, "centre frequency", info.centerFrequency);
    CheckFinite(reader, whose, "span", info.span);
    CheckFinite(reader, whose, "time origin", info.timeOrigin);
    CheckFinite(reader, whose, "data scale", info.dataScale);
}

void CheckArray(const char* reader, const char* whose, const CKCArrayTD* array) {
    if (!array)
        return;
    CheckRate(reader, whose, array->GetSampleRate());
    CheckFinite(reader, whose, "time origin", array->GetTimeOrigin());
    CheckFinite(reader, whose, "centre frequency", array->GetCenterFrequency());
    CheckFinite(reader, whose, "bandwidth", array->GetBandwidth());
    const CKComplex* samples = array->GetData();
    // A null buffer with a nonzero point count skips the loop instead of dereferencing it.
    for (int k = 0; samples && k < array->GetNumPoints(); ++k) {
        CheckFinite(reader, whose, "sample I", samples[k].re);
        CheckFinite(reader, whose, "sample Q", samples[k].im);
    }
}

void FuzzFormat(const CKIQFormat& format, const uint8_t* data, size_t size, FuzzOutcome* outcome) {
    const std::string name = std::string("input") + format.extension;
    const std::wstring path = format.dataExtension
                                  ? WritePair(data, size, name, std::string("input") + format.dataExtension)
                                  : WriteWhole(data, size, name);
    std::unique_ptr<CKIQReader> reader = CKIQReader::Make(format.reader);
    const char* readerName = CKIQReader::Name(format.reader);
    bool described = false;
    Swallow([&] {
        CKFileInfo info;
        reader->SetFileName(path.c_str());
        reader->SetUp(format, kSampleRate, kCenterFrequency);
        reader->GetFileInfo(&info);
        described = true;
        CheckInfo(readerName, info);
    });
    // Counted whether or not the description threw, so every row the reader serves shows in rows.
    ++outcome->rows;
    if (!described)
        return;
    ++outcome->described;
    CheckRate(readerName, "its own ", reader->GetSampleRate());
    CheckFinite(readerName, "its own ", "centre frequency", reader->GetCenterFrequency());
    const Window w = WindowOf(data, size);
    // The windows below are taken relative to this count. For n = 10, {n - 2, 5} asks for samples
    // 8 to 12, which crosses the file's end.
    const int64_t n = reader->GetFileNumSamples();
    // The first entry reads the whole file. {-3, 7} crosses the start. The INT64_MAX and INT64_MIN
    // starts put the reader's window arithmetic at the edges of the int64 range.
    const struct {
        bool windowed;
        int64_t start;
        int32_t count;
    } reads[] = {{false, 0, 0},        {true, -3, 7},       {true, n - 2, 5}, {true, w.start, w.count},
                 {true, INT64_MAX, 2}, {true, INT64_MIN, 2}};
    CKCArrayTD out;
    for (const auto& r : reads) {
        Swallow([&] {
            // out is reused across reads. Freeing it first means a read that throws before filling
            // it cannot leave the previous read's samples to be checked or counted.
            out.FreeData();
            reader->Read(r.windowed, r.start, r.count, &out);
            CheckArray(readerName, "a read's ", &out);
            CheckArray(readerName, "its held result's ", reader->GetResult());
            // A read counts only if it delivered at least one point and reached here without
            // throwing.
            if (out.GetNumPoints() > 0)
                ++outcome->reads;
        });
    }
}

}  // namespace

FuzzOutcome FuzzReader(int kind, const uint8_t* data, size_t size) {
    FuzzOutcome outcome;
    for (const CKIQFormat& format : CKIQFormatTable::Rows()) {
        if (format.reader == kind)
            FuzzFormat(format, data, size, &outcome);
    }
    return outcome;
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
    // Static, so the name is looked up once per process. A name no reader has aborts on the first
    // input.
    static const int kind = ReaderNamed(VEXO_FUZZ_READER);
    iqfuzz::FuzzReader(kind, data, size);
    return 0;
}
#endif
