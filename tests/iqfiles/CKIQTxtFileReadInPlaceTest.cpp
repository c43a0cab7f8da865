// The .iqtxt reader reads its samples straight into its result: a large file of short lines takes the
// memory of the samples once, not a second copy beside them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKIQTxtFile.h"
#include "tests/core/ChildProcessSupport.h"
#include "tests/iqfiles/IQTempDir.h"

namespace {

std::string Header(int numSamples) {
    return "IQTxt v1\nNumSamples " + std::to_string(numSamples) + "\nSampleRate 1000.000\nCenterFreq 5.000\n";
}

// Four million empty sample lines (zeros) take 32 MB as samples; the read's peak, in a child process of
// its own, stays within a quarter more than that, where a copy beside the result would take twice as much.
TEST(CKIQTxtFileReadInPlaceTest, ALargeFileTakesTheMemoryOfItsSamplesOnce) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's own bookkeeping would count in the peak";
#endif
    constexpr int kSamples = 4000000;
    constexpr long kSamplesKb = kSamples * 8L / 1024;
    iqtest::TempDir dir;
    dir.Write("empty.iqtxt", Header(kSamples) + std::string(kSamples, '\n'));
    const std::string wrong = test::RunInChild([&]() -> std::string {
        CKIQTxtFile file;
        file.SetFileName(dir.Wide("empty.iqtxt").c_str());
        CKFileInfo info;
        file.GetFileInfo(file.GetNarrowName(), &info);
        const long before = test::StatusKb("VmRSS");
        try {
            file.ReadFromFile();
        } catch (CKError* e) {
            return "read failed";
        }
        const long growth = test::StatusKb("VmHWM") - before;
        const CKCArrayTD* r = file.GetResult();
        std::string found;
        if (r->GetNumPoints() != kSamples || r->GetSampleRate() != 1000.0 || r->GetCenterFrequency() != 5.0 ||
            !r->GetComplexFlag())
            found += "the result differs; ";
        for (int i = 0; i < r->GetNumPoints(); ++i)
            if (r->GetData()[i].re != 0.0f || r->GetData()[i].im != 0.0f) {
                found += "a sample is not 0; ";
                break;
            }
        if (before <= 0 || growth > kSamplesKb + kSamplesKb / 4)
            found += "the peak grew by " + std::to_string(growth) + " kB for " + std::to_string(kSamplesKb) +
                     " kB of samples";
        return found;
    });
    EXPECT_EQ(wrong, "");
}

// A file that ends before its samples do fails the read, and leaves no samples of an earlier read behind.
TEST(CKIQTxtFileReadInPlaceTest, AReadThatFailsPartWayLeavesNoSamples) {
    iqtest::TempDir dir;
    dir.Write("good.iqtxt", Header(3) + "1 2\n3 4\n5 6\n");
    // Enough bytes for five lines, but two lines only.
    dir.Write("short.iqtxt", Header(5) + "1 2\n3 4 5 6 7 8 9\n");
    CKIQTxtFile file;
    CKFileInfo info;
    file.SetFileName(dir.Wide("good.iqtxt").c_str());
    file.GetFileInfo(file.GetNarrowName(), &info);
    file.ReadFromFile();
    ASSERT_EQ(file.GetResult()->GetNumPoints(), 3);
    file.SetFileName(dir.Wide("short.iqtxt").c_str());
    file.GetFileInfo(file.GetNarrowName(), &info);
    try {
        file.ReadFromFile();
        ADD_FAILURE() << "no error raised";
    } catch (CKError* e) {
        EXPECT_STREQ(e->GetMessage(), L"Error reading data from IQTxt file.");
        delete e;
    }
    EXPECT_EQ(file.GetResult()->GetNumPoints(), 0);
}

}  // namespace
