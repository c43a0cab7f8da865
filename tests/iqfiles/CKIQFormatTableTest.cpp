#include "iqfiles/CKIQFormatTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "core/CKCArrayTD.h"
#include "iqfiles/CKCaptureRecord.h"
#include "iqfiles/CKDataMgr.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKIQReader.h"
#include "platform/Text.h"
#include "tests/iqfiles/IQTempDir.h"

namespace {

TEST(CKIQFormatTable, EveryTypeHasOneRowAndEveryReaderServesOne) {
    std::set<int> types;
    std::set<int> readers;
    for (const CKIQFormat& format : CKIQFormatTable::Rows()) {
        EXPECT_TRUE(types.insert(format.type).second) << format.type;
        EXPECT_EQ(CKIQFormatTable::Find(format.type), &format);
        readers.insert(format.reader);
    }
    EXPECT_EQ(types, (std::set<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(readers.size(), static_cast<size_t>(kReaderCount));
    EXPECT_EQ(CKIQFormatTable::Find(kFileTypeNone), nullptr);
    EXPECT_EQ(CKIQFormatTable::Find(20), nullptr);
}

// The names the system gives a format's files are classified as that format.
TEST(CKIQFormatTable, ARowsOwnNamesAreOfItsType) {
    for (const CKIQFormat& format : CKIQFormatTable::Rows()) {
        for (const char* extension : {format.extension, format.dataExtension}) {
            if (!extension)
                continue;
            std::wstring name = plat::ToWide(std::string("rec") + extension);
            EXPECT_EQ(CKFileType::Classify(name.c_str(), format.type), format.type) << extension;
        }
    }
}

// How a format keeps the samples written to it, in the test's own terms: the values read back are
// written × gain (a format that keeps the shape but not the level has a gain of 1 / the largest |I| or
// |Q|), each within absolute + relative × |value| of it.
struct Quantisation {
    int type;
    bool shapeOnly;   // stored at full scale: the largest |I| or |Q| reads back as 1
    double absolute;  // in volts as read back; a negative value: half the file's own step (dataScale)
    double relative;
};

// 16-bit formats: rounding to the nearest step, so half a step (plus the float arithmetic of the scaling);
// text: seven significant digits ("%.6e" and "%e"), so half a unit of the seventh; .iqbin: the floats
// themselves.
const Quantisation kQuantisation[] = {
    // The level of the .wvh header, from which the step is read back, is written to 0.01 dB: the gain
    // may be off by up to 0.005 dB.
    {kFileTypeRSWvdh, false, -1.0, 5.8e-4},
    {kFileTypeRSWv, true, 0.5 / 32767.0, 1e-6},
    {kFileTypeIQBin, false, 0.0, 0.0},
    {kFileTypeIQTxt, false, 0.0, 5.000001e-7},
    {kFileTypeADIVSATxt, false, 0.0, 5.000001e-7},
};

const Quantisation* QuantisationOf(int type) {
    for (const Quantisation& q : kQuantisation) {
        if (q.type == type)
            return &q;
    }
    return nullptr;
}

// What a row's writer stores, the data manager reads back by the row's type: the same number of samples,
// rate and centre frequency, and every sample equal to the one written within the format's quantisation.
TEST(CKIQFormatTable, EveryWriterIsReadBackByItsRow) {
    iqtest::TempDir dir;
    CKCArrayTD data;
    constexpr int kCount = 64;
    CKComplex samples[kCount];
    float largest = 0.0f;
    for (int i = 0; i < kCount; ++i) {
        // Both signs, many magnitudes (down to 1e-4 of the largest) and values that no step divides.
        const double k = static_cast<double>(i);
        samples[i] = {static_cast<float>(0.83 * std::sin(0.7 * k) * std::pow(10.0, -(i % 5))),
                      static_cast<float>(-0.41 * std::cos(1.3 * k + 0.2))};
        largest = std::max({largest, std::fabs(samples[i].re), std::fabs(samples[i].im)});
    }
    data.Set(samples, kCount, 2e6, 0.0);
    data.SetCenterFrequency(1e9);
    int written = 0;
    for (const CKIQFormat& format : CKIQFormatTable::Rows()) {
        if (!format.write)
            continue;
        ++written;
        SCOPED_TRACE(format.extension);
        const Quantisation* quantisation = QuantisationOf(format.type);
        ASSERT_NE(quantisation, nullptr) << "a row that writes needs its quantisation here";
        const std::wstring path = dir.Wide(std::string("w") + format.extension);
        format.write(path.c_str(), &data);
        CKDataMgr mgr;
        if (format.byTextType)
            mgr.SetTxtFileType(format.type);
        mgr.SetFileName(path.c_str());
        EXPECT_EQ(mgr.GetFileType(), format.type);
        CKCaptureRecord record;
        record.windowed = false;
        float step = 0.0f;
        auto error = iqtest::ErrorOf([&] {
            std::unique_ptr<CKFileInfo> info(mgr.GetFileInfo());
            step = info->dataScale;
            mgr.ReadFileData(&record);
        });
        ASSERT_TRUE(error.first.empty()) << plat::ToUtf8(error.first) << " " << error.second;
        ASSERT_EQ(record.data->GetNumPoints(), kCount);
        EXPECT_NEAR(record.sampleRate, 2e6, 1e-3);
        EXPECT_NEAR(record.centerFrequency, 1e9, 1.0);

        const double gain = quantisation->shapeOnly ? 1.0 / largest : 1.0;
        const double absolute = quantisation->absolute < 0.0 ? 0.5 * step : quantisation->absolute;
        const CKComplex* back = record.data->GetData();
        for (int i = 0; i < kCount; ++i) {
            const double re = samples[i].re * gain;
            const double im = samples[i].im * gain;
            EXPECT_NEAR(back[i].re, re, absolute + quantisation->relative * std::fabs(re)) << "sample " << i;
            EXPECT_NEAR(back[i].im, im, absolute + quantisation->relative * std::fabs(im)) << "sample " << i;
        }
    }
    EXPECT_EQ(written, 5);
}

}  // namespace
