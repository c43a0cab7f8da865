#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/CKArrayMath.h"
#include "dsp/CKFFT.h"
#include "dsp/CKFFTPlans.h"
#include "tests/support/WaitSupport.h"

namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "vexo-wisdom-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code error;
        fs::remove_all(path, error);
    }
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A transform of an impulse: every output point is 1.
void ExpectTransformWorks(int n) {
    std::vector<CKComplex> x(static_cast<size_t>(n));
    x[0] = CKComplex(1.0f, 0.0f);
    CKFFT fft;
    fft.Compute(x.data(), n, kFFTForward);
    for (int i = 0; i < n; ++i) {
        ASSERT_NEAR(fft.GetOutputPtr()[i].re, 1.0f, 1e-6f) << i;
        ASSERT_NEAR(fft.GetOutputPtr()[i].im, 0.0f, 1e-6f) << i;
    }
}

// Wisdom for one size made by FFTW directly, as another run of the application would have saved it.
std::string MeasuredWisdom(int n) {
    // FFTW set up as the project sets it up (with its threads): the wisdom's signature depends on it.
    CKFFT::GetPlan(16, kFFTForward);
    fftwf_complex* in = fftwf_alloc_complex(static_cast<size_t>(n));
    fftwf_complex* out = fftwf_alloc_complex(static_cast<size_t>(n));
    fftwf_plan plan = fftwf_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
    char* text = fftwf_export_wisdom_to_string();
    std::string wisdom = text;
    std::free(text);
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
    fftwf_forget_wisdom();
    return wisdom;
}

}  // namespace

TEST(CKFFTWisdom, BadWisdomFilesAreIgnoredAndTransformsGoOn) {
    TempDir dir;
    const std::string good = MeasuredWisdom(512);
    ASSERT_GT(good.size(), 40u);
    std::string foreign = good;
    foreign.replace(foreign.find("fftw-"), 5, "fftw-9");
    std::string doublePrecision = good;
    doublePrecision.replace(doublePrecision.find("fftwf_wisdom"), 12, "fftw_wisdom");
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"empty", ""},
        {"corrupt", "(this is not wisdom))) #x1234\n"},
        {"binary", std::string("\0\x01\xff(fftw", 8)},
        {"cut", good.substr(0, good.size() / 2)},
        {"another version", foreign},
        {"double precision", doublePrecision},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const fs::path path = dir.path / f.name;
        WriteAll(path, f.text);
        EXPECT_FALSE(CKFFT::LoadWisdom(path));
        ExpectTransformWorks(256);
    }
    EXPECT_FALSE(CKFFT::LoadWisdom(dir.path / "missing"));
    EXPECT_FALSE(CKFFT::LoadWisdom(dir.path));  // a directory
    // None of the bad files left wisdom behind: a size planned now is an estimated one.
    ExpectTransformWorks(512);
    EXPECT_FALSE(CKFFT::IsPlanMeasured(512, kFFTForward));
    const fs::path whole = dir.path / "whole";
    WriteAll(whole, good);
    EXPECT_TRUE(CKFFT::LoadWisdom(whole));
}

TEST(CKFFTWisdom, ASizeTheWisdomHoldsIsPlannedMeasuredAtOnce) {
    TempDir dir;
    const fs::path path = dir.path / "wisdom";
    WriteAll(path, MeasuredWisdom(1024));
    ASSERT_TRUE(CKFFT::LoadWisdom(path));
    ExpectTransformWorks(1024);
    EXPECT_TRUE(CKFFT::IsPlanMeasured(1024, kFFTForward));
    ExpectTransformWorks(2048);
    EXPECT_FALSE(CKFFT::IsPlanMeasured(2048, kFFTForward));
}

TEST(CKFFTWisdom, EstimatedPlansAreMeasuredInTheBackgroundAndSaved) {
    TempDir dir;
    const fs::path path = dir.path / "wisdom";
    // A directory where the file should be: nothing is loaded, the run goes on and nothing is saved.
    fs::create_directory(path);
    EXPECT_FALSE(CKFFT::UseWisdomFile(path));
    ExpectTransformWorks(128);
    CKFFT::WaitForMeasuredPlans();
    EXPECT_TRUE(CKFFT::IsPlanMeasured(128, kFFTForward));
    EXPECT_TRUE(fs::is_directory(path));

    fs::remove(path);
    EXPECT_FALSE(CKFFT::UseWisdomFile(path));
    ExpectTransformWorks(4096);
    EXPECT_FALSE(CKFFT::IsPlanMeasured(4096, kFFTForward));  // served estimated, measured later
    CKFFT::WaitForMeasuredPlans();
    EXPECT_TRUE(CKFFT::IsPlanMeasured(4096, kFFTForward));
    ExpectTransformWorks(4096);
    const std::string saved = ReadAll(path);
    EXPECT_NE(saved.find("fftwf_wisdom"), std::string::npos);
    EXPECT_TRUE(CKFFT::LoadWisdom(path));
    for (const auto& entry : fs::directory_iterator(dir.path))
        EXPECT_EQ(entry.path().filename(), "wisdom");
}

// Written under any name the file system takes, also one whose temporary name would pass the longest name
// it takes; a longer name is not written, and nothing is left behind.
TEST(CKFFTWisdom, ANameOfAnyLengthTheFileSystemTakesIsWrittenWhole) {
    TempDir dir;
    for (size_t bytes : {200u, 244u, 250u, 255u}) {
        SCOPED_TRACE(bytes);
        const fs::path path = dir.path / std::string(bytes, 'w');
        EXPECT_TRUE(ckfft::WriteFileAtomically(path, "plans"));
        EXPECT_EQ(ReadAll(path), "plans");
        fs::remove(path);
    }
    EXPECT_FALSE(ckfft::WriteFileAtomically(dir.path / std::string(256, 'w'), "plans"));
    EXPECT_TRUE(fs::is_empty(dir.path));
}

TEST(CKFFTWisdom, TwoSaversAtOnceLeaveAWholeFile) {
    TempDir dir;
    const fs::path path = dir.path / "wisdom";
    const std::string text = MeasuredWisdom(256);
    ASSERT_TRUE(fftwf_import_wisdom_from_string(text.c_str()));
    // Each saver writes a different text, so a mixed file would show.
    const std::string other = text + std::string(5000, ' ');
    std::thread a([&] {
        for (int i = 0; i < 40; ++i)
            EXPECT_TRUE(ckfft::WriteFileAtomically(path, text));
    });
    std::thread b([&] {
        for (int i = 0; i < 40; ++i)
            EXPECT_TRUE(CKFFT::SaveWisdom(path));
        for (int i = 0; i < 40; ++i)
            EXPECT_TRUE(ckfft::WriteFileAtomically(path, other));
    });
    const std::string exported = [] {
        char* t = fftwf_export_wisdom_to_string();
        std::string s = t;
        std::free(t);
        return s;
    }();
    for (int i = 0; i < 200; ++i) {
        const std::string seen = ReadAll(path);
        EXPECT_TRUE(seen.empty() || seen == text || seen == other || seen == exported) << i;
    }
    test::JoinWithin(a, "the first thread that saves wisdom", 60000);
    test::JoinWithin(b, "the second thread that saves wisdom", 60000);
    const std::string last = ReadAll(path);
    EXPECT_TRUE(last == text || last == other);
    EXPECT_TRUE(CKFFT::LoadWisdom(path));
    for (const auto& entry : fs::directory_iterator(dir.path))
        EXPECT_EQ(entry.path().filename(), "wisdom");
    // A folder that does not exist: nothing written, nothing left.
    EXPECT_FALSE(ckfft::WriteFileAtomically(dir.path / "none" / "wisdom", text));
}
