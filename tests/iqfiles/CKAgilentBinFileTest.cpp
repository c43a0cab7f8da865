/*
 * Tests for the Agilent bin reader, which reads a pair of files: a text header under the base name
 * plus ".bin.txt", and 16-bit I/Q pairs under the base name plus ".bin". The fixture writes both
 * files, names one of them, and asks for the file's description. Later calls to ReadData fill
 * GetResult, either as the whole file or as a window set through windowed, start and count. The
 * other tests cover short and relative names, header and call-order errors, and how a base name is
 * derived.
 */
#include "iqfiles/CKAgilentBinFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/CKCArrayTD.h"
#include "iqfiles/CKFileInfo.h"
#include "platform/Text.h"
#include "tests/iqfiles/IQTempDir.h"

using iqtest::Bytes;
using iqtest::ErrorOf;

namespace {

// XDelta is the sample period, so the rate is 1 / 0.5e-6 = 2e6. XStart becomes the time origin
// with its sign flipped, giving -1e-6. The negative YScale shows that the scale's sign is kept.
const std::string kHeader =
    "XDelta .5e-6\nYScale -0.25\nInputCenter 1e9\nFreqValidMin 0\nFreqValidMax 1e6\n"
    "XStart 1e-6\n";

struct BinFixture : ::testing::Test {
    // Both files are always written under the base "rec". The name argument only picks which one
    // of the pair is opened. The result is the error text, which is empty when the file is
    // described.
    std::wstring Describe(const std::string& header, int n = 4, const std::string& name = "rec.bin") {
        dir.Write("rec.bin.txt", header);
        Bytes b;
        for (int k = 0; k < n; ++k)
            b.U(static_cast<uint16_t>(k + 1), 2).U(static_cast<uint16_t>(-2 * (k + 1)), 2);
        dir.Write("rec.bin", b.data);
        info.Reset();
        return ErrorOf([&] {
                   file.SetFileName(dir.Wide(name).c_str());
                   file.GetFileInfo(&info);
               })
            .first;
    }
    iqtest::TempDir dir;
    CKAgilentBinFile file;
    CKFileInfo info;
};

TEST_F(BinFixture, DescribesAndReadsWindows) {
    ASSERT_EQ(Describe(kHeader, 4, "rec.bin.txt"), L"");
    EXPECT_EQ(info.numSamples, 4);
    EXPECT_DOUBLE_EQ(info.sampleRate, 2e6);  // ".5e-6" keeps its point
    EXPECT_EQ(info.dataScale, -0.25f);       // and YScale its sign
    EXPECT_EQ(info.centerFrequency, 1e9);
    EXPECT_EQ(info.span, 1e6);
    EXPECT_EQ(info.timeOrigin, -1e-6);
    EXPECT_FALSE(info.floatSamples);

    file.ReadData();
    const CKCArrayTD* r = file.GetResult();
    ASSERT_EQ(r->GetNumPoints(), 4);
    EXPECT_EQ(r->GetData()[3].re, -1.0f);
    EXPECT_EQ(r->GetData()[3].im, 2.0f);
    EXPECT_EQ(r->GetTimeOrigin(), -1e-6);

    const struct {
        int64_t start;
        int count;
        int firstNonZero;  // index in the window of sample 0 of the file, -1 for none
    } windows[] = {{-2, 3, 2}, {-10, 5, -1}, {4, 3, -1}, {INT64_MAX, 2, -1}, {INT64_MIN, 2, -1}};
    file.windowed = true;
    for (const auto& w : windows) {
        file.start = w.start;
        file.count = w.count;
        file.ReadData();
        ASSERT_EQ(r->GetNumPoints(), w.count);
        for (int k = 0; k < w.count; ++k)
            EXPECT_EQ(r->GetData()[k].re, k == w.firstNonZero ? -0.25f : 0.0f);
    }
    file.start = -2;
    file.count = 3;
    file.ReadData();
    // Starting two samples early moves the origin back two periods: -1e-6 - 2/2e6 = -2e-6.
    EXPECT_DOUBLE_EQ(r->GetTimeOrigin(), -1e-6 - 2 / 2e6);
    file.count = 0;
    EXPECT_EQ(ErrorOf([&] { file.ReadData(); }).first, L"Invalid number of points.");
}

// A pair reads whatever the length of its base, one character included, named by either file, as a whole
// path or relative to the working folder.
TEST_F(BinFixture, ShortNamesRead) {
    struct WorkIn {
        // The working folder changes for the test's span and is restored by the destructor, even
        // when an ASSERT leaves early. This lets the bare names resolve inside the temporary
        // folder.
        explicit WorkIn(const std::string& folder) : previous(std::filesystem::current_path()) {
            std::filesystem::current_path(folder);
        }
        ~WorkIn() { std::filesystem::current_path(previous); }
        std::filesystem::path previous;
    } workIn(dir.path);
    Bytes samples;
    for (int k = 0; k < 4; ++k)
        samples.U(static_cast<uint16_t>(k + 1), 2).U(static_cast<uint16_t>(-2 * (k + 1)), 2);
    for (const char* base : {"a", "ab", "rec"}) {
        dir.Write(std::string(base) + ".bin.txt", kHeader);
        dir.Write(std::string(base) + ".bin", samples.data);
        for (const std::string& folder : {std::string(), dir.path + "/"}) {
            for (const char* extension : {".bin", ".bin.txt"}) {
                const std::string name = folder + base + extension;
                CKAgilentBinFile pair;
                info.Reset();
                EXPECT_EQ(ErrorOf([&] {
                              pair.SetFileName(plat::ToWide(name).c_str());
                              pair.GetFileInfo(&info);
                              pair.ReadData();
                          }).first,
                          L"")
                    << name;
                EXPECT_EQ(info.numSamples, 4) << name;
                EXPECT_DOUBLE_EQ(info.sampleRate, 2e6) << name;
                ASSERT_NE(pair.GetResult(), nullptr) << name;
                ASSERT_EQ(pair.GetResult()->GetNumPoints(), 4) << name;
                EXPECT_EQ(pair.GetResult()->GetData()[3].im, 2.0f) << name;
            }
        }
    }
}

TEST_F(BinFixture, MalformedHeadersAndNames) {
    const struct {
        std::string header;
        const wchar_t* message;
    } cases[] = {
        {"YScale 1\n", L"The parameter \"XDelta\" was not found in the Agilent bin file."},
        {"XDelta 1\n", L"The parameter \"YScale\" was not found in the Agilent bin file."},
        {"XDelta 0\nYScale 1\n", L"Invalid sample rate for an Agilent bin file."},
        {"XDelta -1\nYScale 1\n", L"Invalid sample rate for an Agilent bin file."},
        {"XDelta 1\nYScale 0\n", L"Invalid data scale for an Agilent bin file."},
        {"XDelta 1\nYScale 1e99\n", L"Invalid data scale for an Agilent bin file."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(c.header), c.message) << c.header;

    // The file is still named rec.bin from the last case, so removing the data file makes the open
    // fail. other.bin has no other.bin.txt, so the header open fails too.
    std::filesystem::remove(dir.Narrow("rec.bin"));
    EXPECT_EQ(ErrorOf([&] { file.ReadNumDataPoints(); }).first, L"Error opening Agilent bin data file.");
    file.SetFileName(dir.Wide("other.bin").c_str());
    EXPECT_EQ(ErrorOf([&] { file.ReadHeader(); }).first, L"Error opening Agilent bin header file.");

    CKAgilentBinFile fresh;
    EXPECT_EQ(ErrorOf([&] { fresh.ReadHeader(); }).first,
              L"Programming error: file name must be set before calling ReadHeader().");
    EXPECT_EQ(ErrorOf([&] { fresh.ReadNumDataPoints(); }).first,
              L"Programming error: file name must be set before calling ReadNumDataPoints().");
    EXPECT_EQ(ErrorOf([&] { fresh.ReadData(); }).first,
              L"Programming error: file name must be set before calling ReadData().");
    // A name alone is not enough: ReadData refuses until ReadHeader has supplied the header
    // values.
    fresh.SetFileName(L"ab.bin");
    auto e = ErrorOf([&] { fresh.ReadData(); });
    EXPECT_EQ(e.first,
              L"Programming error: ReadHeader() must be called before calling ReadData() for Agilent bin "
              L"data files.");
    EXPECT_EQ(e.second, "CKAgilentBinFile::ReadData\n");

    const struct {
        const wchar_t* name;
        const wchar_t* base;
    } names[] = {{L"rec.bin", L"rec"},
                 {L"rec.bin.txt", L"rec"},
                 {L"REC.BIN.TXT", L"REC"},
                 {L"/d.bin/rec.txt", L"/d.bin/rec.txt"},
                 {L"a.bin.b.bin", L"a.bin.b"}};
    for (const auto& n : names) {
        std::wstring name = n.name;
        // One trailing ".bin" or ".bin.txt" is stripped, in any case. A last component with
        // neither suffix is left whole, and only the final suffix goes.
        CKAgilentBinFile::MakeBaseFileName(&name);
        EXPECT_EQ(name, n.base) << n.name;
    }
    EXPECT_TRUE(CKAgilentBinFile::IsAgilentBinFileName(L"x.bin.txt"));
    // ".bin" in a folder name does not make the file an Agilent one.
    EXPECT_FALSE(CKAgilentBinFile::IsAgilentBinFileName(L"/rec.bin.d/x.iqbin"));
}

}  // namespace
