#include "iqfiles/CKIQFormatTable.h"

#include <gtest/gtest.h>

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

// What a row's writer stores, the data manager reads back by the row's type.
TEST(CKIQFormatTable, EveryWriterIsReadBackByItsRow) {
    iqtest::TempDir dir;
    CKCArrayTD data;
    CKComplex samples[16];
    for (int i = 0; i < 16; ++i)
        samples[i] = {0.5f * static_cast<float>(i % 4) / 4.0f, -0.25f};
    data.Set(samples, 16, 2e6, 0.0);
    data.SetCenterFrequency(1e9);
    int written = 0;
    for (const CKIQFormat& format : CKIQFormatTable::Rows()) {
        if (!format.write)
            continue;
        ++written;
        const std::wstring path = dir.Wide(std::string("w") + format.extension);
        format.write(path.c_str(), &data);
        CKDataMgr mgr;
        if (format.byTextType)
            mgr.SetTxtFileType(format.type);
        mgr.SetFileName(path.c_str());
        EXPECT_EQ(mgr.GetFileType(), format.type);
        CKCaptureRecord record;
        record.windowed = false;
        auto error = iqtest::ErrorOf([&] {
            delete mgr.GetFileInfo();
            mgr.ReadFileData(&record);
        });
        ASSERT_TRUE(error.first.empty()) << plat::ToUtf8(error.first) << " " << error.second;
        EXPECT_EQ(record.data->GetNumPoints(), 16) << format.extension;
        EXPECT_NEAR(record.sampleRate, 2e6, 1e-3) << format.extension;
        EXPECT_NEAR(record.centerFrequency, 1e9, 1.0) << format.extension;
    }
    EXPECT_EQ(written, 5);
}

}  // namespace
