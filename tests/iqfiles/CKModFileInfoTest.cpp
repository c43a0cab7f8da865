#include "iqfiles/CKModFileInfo.h"

#include <gtest/gtest.h>

#include <cstring>

#include "iqfiles/CKCaptureRecord.h"
#include "iqfiles/CKFileInfo.h"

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
