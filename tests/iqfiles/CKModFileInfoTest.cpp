#include "iqfiles/CKModFileInfo.h"

#include <gtest/gtest.h>

#include <cstring>

#include <memory>
#include <string>

#include "iqfiles/CKCaptureRecord.h"
#include "iqfiles/CKDataMgr.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKIQBinFile.h"
#include "platform/Text.h"
#include "tests/iqfiles/IQTempDir.h"

namespace {

TEST(CKModFileInfo, ResetState) {
    CKModFileInfo r;
    r.modKind = 7;
    r.kindFields[3] = 9;
    r.Reset();
    EXPECT_EQ(r.tag, 1);
    EXPECT_EQ(r.modKind, 0);
    uint8_t bytes[96];
    r.Encode(bytes);
    uint8_t expected[96] = {1};
    EXPECT_EQ(std::memcmp(bytes, expected, 96), 0);
}

TEST(CKModFileInfo, DecodesTheLittleEndianLayout) {
    // Record bytes spelt out by hand: tag 3, kind 7, start 1 GHz (0x41CDCD6500000000), int32 at 80 =
    // 0x01020304.
    uint8_t bytes[96] = {};
    bytes[0] = 3;
    bytes[4] = 7;
    const uint8_t start[8] = {0x00, 0x00, 0x00, 0x00, 0x65, 0xCD, 0xCD, 0x41};
    std::memcpy(bytes + 48, start, 8);
    bytes[80] = 0x04, bytes[81] = 0x03, bytes[82] = 0x02, bytes[83] = 0x01;
    bytes[12] = 0xFF;  // padding is dropped
    CKModFileInfo r;
    r.Decode(bytes);
    EXPECT_EQ(r.tag, 3);
    EXPECT_EQ(r.modKind, kModKindLfm);
    EXPECT_EQ(r.GetStartFrequency(), 1e9);
    EXPECT_EQ(r.GetKindInt32(80), 0x01020304);
    uint8_t again[96];
    r.Encode(again);
    bytes[12] = 0;
    EXPECT_EQ(std::memcmp(bytes, again, 96), 0);
}

TEST(CKModFileInfo, SetCopiesOnlyTheBytesOfTheSourceKind) {
    CKModFileInfo source;
    source.Reset();
    source.modKind = kModKindLfm;
    source.symbolRate = 5.0;
    std::memset(source.kindFields, 0xAB, sizeof source.kindFields);
    CKModFileInfo destination;
    destination.Set(&source);
    for (size_t i = 0; i < CKModFileInfo::kKindFieldsSize; ++i)
        EXPECT_EQ(destination.kindFields[i], i < 36 ? 0xAB : 0) << "byte " << 48 + i;
    EXPECT_EQ(destination.symbolRate, 5.0);

    // Kind 4 takes byte 48 and bytes 52 to 55 only; kind 0 nothing.
    source.modKind = kModKind80211a;
    destination.Reset();
    destination.Set(&source);
    for (size_t i = 0; i < CKModFileInfo::kKindFieldsSize; ++i)
        EXPECT_EQ(destination.kindFields[i], (i == 0 || (i >= 4 && i < 8)) ? 0xAB : 0) << "byte " << 48 + i;
    source.modKind = 0;
    destination.Reset();
    destination.Set(&source);
    EXPECT_EQ(destination.kindFields[0], 0);
    destination.Set(nullptr);  // nothing happens
    EXPECT_EQ(destination.modKind, 0);
}

// The common fields, each with a value that no reset record holds, as the Input dialog lists them
// (modulation, symbol rate, filter and its parameter for kind 1; bit rate for kind 4) and the two it
// carries without showing.
struct CommonField {
    const char* name;
    void (*set)(CKModFileInfo&);
    bool (*holds)(const CKModFileInfo&);
};

const CommonField kCommonFields[] = {
    {"tag", [](CKModFileInfo& r) { r.tag = 3; }, [](const CKModFileInfo& r) { return r.tag == 3; }},
    {"modKind", [](CKModFileInfo& r) { r.modKind = kModKindPskQam; },
     [](const CKModFileInfo& r) { return r.modKind == kModKindPskQam; }},
    {"modulation", [](CKModFileInfo& r) { r.modulation = 6; },
     [](const CKModFileInfo& r) { return r.modulation == 6; }},
    {"symbolRate", [](CKModFileInfo& r) { r.symbolRate = 2.5e6; },
     [](const CKModFileInfo& r) { return r.symbolRate == 2.5e6; }},
    {"filter", [](CKModFileInfo& r) { r.filter = 2; }, [](const CKModFileInfo& r) { return r.filter == 2; }},
    {"filterParameter", [](CKModFileInfo& r) { r.filterParameter = 0.35f; },
     [](const CKModFileInfo& r) { return r.filterParameter == 0.35f; }},
    {"bitRate", [](CKModFileInfo& r) { r.bitRate = 54e6; },
     [](const CKModFileInfo& r) { return r.bitRate == 54e6; }},
    {"commonOpaque", [](CKModFileInfo& r) { r.commonOpaque = 0x01020304; },
     [](const CKModFileInfo& r) { return r.commonOpaque == 0x01020304; }},
};

TEST(CKModFileInfo, SetCopiesEveryCommonField) {
    for (const CommonField& field : kCommonFields) {
        SCOPED_TRACE(field.name);
        CKModFileInfo source;
        field.set(source);
        CKModFileInfo destination;
        ASSERT_FALSE(field.holds(destination));
        destination.Set(&source);
        EXPECT_TRUE(field.holds(destination));
        // and nothing besides: the two records hold the same bytes
        uint8_t expected[96];
        uint8_t copied[96];
        source.Encode(expected);
        destination.Encode(copied);
        EXPECT_EQ(std::memcmp(expected, copied, 96), 0);
    }
}

// The record as the Input dialog and the engine get it from an .iqbin file: the reader's record copied
// into a reset one. The file's record bytes are spelt out here: tag 3, kind 4 (802.11a), modulation 6,
// symbol rate 2.5e6, filter 2 with parameter 0.35, bit rate 54e6, the opaque int32 0x01020304, and 12
// symbols per frame at byte 52.
TEST(CKModFileInfo, AnIQBinFilesRecordReachesItsReadersWithEveryCommonField) {
    iqtest::Bytes record;
    record.I32(3).I32(kModKind80211a).I32(6).Zeros(4).F64(2.5e6).I32(2).F32(0.35f).F64(54e6).I32(0x01020304);
    record.Zeros(4).Zeros(4).I32(12).Zeros(40);
    ASSERT_EQ(record.data.size(), 96u);
    iqtest::Bytes file;
    file.I32(2).I32(1).F64(1e6).F64(0.0).F64(0.0);
    file.data.insert(file.data.end(), record.data.begin(), record.data.end());
    file.Zeros(1024 - 96).F32(1.0f).F32(0.0f);
    iqtest::TempDir dir;
    dir.Write("m.iqbin", file.data);

    // The Input dialog's way: its own reader, described by the file's name, copied into its record.
    CKIQBinFile reader;
    reader.SetFileName(dir.Wide("m.iqbin").c_str());
    CKFileInfo info;
    reader.GetFileInfo(dir.Narrow("m.iqbin").c_str(), &info);
    CKModFileInfo shown;
    shown.Set(&reader.GetModFileInfo());
    // The engine's way: through the data manager.
    CKDataMgr mgr;
    mgr.SetFileName(dir.Wide("m.iqbin").c_str());
    delete mgr.GetFileInfo();
    std::unique_ptr<CKModFileInfo> engine(mgr.GetModFileInfo());
    for (const CKModFileInfo* r : {&shown, engine.get()}) {
        for (const CommonField& field : kCommonFields) {
            if (std::string(field.name) == "modKind")
                EXPECT_EQ(r->modKind, kModKind80211a);
            else
                EXPECT_TRUE(field.holds(*r)) << field.name;
        }
        EXPECT_EQ(r->GetSymbolsPerFrame(), 12);
    }
}

TEST(CKCaptureRecord, StartsEmptyWithItsArrays) {
    CKCaptureRecord r;
    EXPECT_TRUE(r.windowed);
    EXPECT_EQ(r.start, 0);
    EXPECT_EQ(r.count, 0);
    ASSERT_NE(r.data, nullptr);
    ASSERT_NE(r.intData, nullptr);
    EXPECT_TRUE(r.data->GetComplexFlag());
    EXPECT_EQ(r.data->GetUnits(), kUnitsVolts);
    EXPECT_EQ(r.intData->GetScale(), 1.0f);
    CKFileInfo info;
    EXPECT_TRUE(info.complexData);
    EXPECT_FALSE(info.floatSamples);
    EXPECT_EQ(info.dataScale, 1.0f);
}

}  // namespace
