// The checks that the .iqbin and .iqtxt writers make before they create a file: the same messages in the
// same order for both, and no file when a check fails.
#include "iqfiles/CKWriterInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "core/CKCArrayTD.h"
#include "iqfiles/CKIQBinFile.h"
#include "iqfiles/CKIQTxtFile.h"
#include "tests/iqfiles/IQTempDir.h"

namespace {

using iqtest::ErrorOf;

// Each call builds a fresh writer and sets a name only when one is given, then returns
// WriteToFile's error text.
template <typename Writer>
std::wstring Write(const iqtest::TempDir& dir, const char* name, const CKCArrayTD* data) {
    Writer writer;
    if (name)
        writer.SetFileName(dir.Wide(name).c_str());
    return ErrorOf([&] { writer.WriteToFile(data); }).first;
}

// The rows are in check order: a null array, then an empty array, then the sample rate, and only
// then the name.
TEST(CKWriterInput, BothWritersRefuseTheSameInputsInTheSameOrder) {
    iqtest::TempDir dir;
    const CKComplex one[1] = {{1.0f, -1.0f}};
    CKCArrayTD empty;
    auto withRate = [&](double rate) {
        auto* a = new CKCArrayTD();
        a->Set(one, 1, 10.0, 0.0);
        a->SetSampleRate(rate);
        return a;
    };
    // Each array holds one sample, and its rate is then replaced by SetSampleRate.
    const std::unique_ptr<CKCArrayTD> zero(withRate(0.0)), negative(withRate(-1.0)),
        nan(withRate(std::nan(""))), inf(withRate(INFINITY)), good(withRate(10.0));
    const struct {
        const CKCArrayTD* data;
        bool named;
        const wchar_t* message;
    } cases[] = {
        {nullptr, false, L"Null pointer to the input data array."},
        {&empty, false, L"Null pointer to the input data."},
        {zero.get(), false, L"Invalid sample rate."},
        {negative.get(), true, L"Invalid sample rate."},
        {nan.get(), true, L"Invalid sample rate."},
        {inf.get(), true, L"Invalid sample rate."},
        {good.get(), false, L"Null pointer to file name."},
    };
    // Rows that are named still fail on the rate, which shows the rate is checked before the name
    // is used.
    for (const auto& c : cases) {
        const char* bin = c.named ? "x.iqbin" : nullptr;
        const char* txt = c.named ? "x.iqtxt" : nullptr;
        EXPECT_EQ(Write<CKIQBinFile>(dir, bin, c.data), c.message);
        EXPECT_EQ(Write<CKIQTxtFile>(dir, txt, c.data), c.message);
        // The shared check gives the same message as both writers.
        EXPECT_EQ(ErrorOf([&] { ckiqio::CheckWriterInput(c.data, c.named); }).first, c.message);
    }
    // No failing case creates a file.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
    EXPECT_EQ(Write<CKIQBinFile>(dir, "x.iqbin", good.get()), L"");
    EXPECT_EQ(Write<CKIQTxtFile>(dir, "x.iqtxt", good.get()), L"");
}

}  // namespace
