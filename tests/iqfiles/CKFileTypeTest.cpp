/*
 * Tests for CKFileType::Classify, which maps a file name and a text type to a file kind. The cases
 * also show the related name tests of the readers and which text types count as valid. Markers are
 * looked for only in the last path component, in any letter case, and may be followed by more
 * text.
 */
#include "iqfiles/CKFileType.h"

#include <gtest/gtest.h>

#include "iqfiles/CKIQBinFile.h"
#include "iqfiles/CKIQTxtFile.h"

namespace {

struct Case {
    const wchar_t* name;
    int txtType;
    int expected;
};

TEST(CKFileType, ClassifiesNamesInTheFixedOrder) {
    // The first marker found in the order wins: ".siq" names before ".txt", ".wv" before ".iqbin",
    // and ".bin" before ".txt". A .txt name picks its kind from the text type, with 14 giving
    // none. A .csv name accepts only 14 or 17.
    const Case cases[] = {
        {nullptr, 11, kFileTypeNone},
        {L"", 11, kFileTypeNone},
        {L"rec.siqh", 11, kFileTypeSIQ},
        {L"REC.SiqD", 11, kFileTypeSIQ},
        {L"rec.siqd.txt", 11, kFileTypeSIQ},
        {L"wave.wvh", 11, kFileTypeRSWvdh},
        {L"wave.WVD", 11, kFileTypeRSWvdh},
        {L"wave.wv", 11, kFileTypeRSWv},
        {L"wave.wv2", 11, kFileTypeRSWv},
        {L"run.wv.iqbin", 11, kFileTypeRSWv},  // .WV comes before .IQBIN, for readers and writers alike
        {L"scope.bin", 11, kFileTypeAgilentBin},
        {L"scope.bin.txt", 13, kFileTypeAgilentBin},
        {L"a.iqtxt", 11, kFileTypeIQTxt},
        {L"a.IqTxT.old", 11, kFileTypeIQTxt},
        {L"a.iqbin", 11, kFileTypeIQBin},
        {L"a.IqBin", 11, kFileTypeIQBin},
        {L"a.iqbin.old", 11, kFileTypeIQBin},
        {L"a.txt", 10, kFileTypeAgilentVSATxt},
        {L"a.txt", 11, kFileTypeADIVSATxt},
        {L"a.txt", 12, kFileTypeADIVSATxtUsec},
        {L"a.txt", 13, kFileTypeGenericIQTxt},
        {L"a.txt", 15, kFileTypeGenericTimeIQTxt},
        {L"a.txt", 18, kFileTypeADIDpgTxtInterleaved},
        {L"a.txt", 19, kFileTypeADIDpgTxtBlocks},
        {L"a.txt", 14, kFileTypeNone},
        {L"a.txt.csv", 14, kFileTypeNone},  // the .CSV test is not made once .TXT matched
        {L"a.csv", 14, kFileTypeGenericIQCsv},
        {L"a.csv", 17, kFileTypeGenericTimeIQCsv},
        {L"a.csv", 13, kFileTypeNone},
        {L"a.dat", 11, kFileTypeNone},
        // Only the last component counts; both separators end a folder name.
        {L"/home/u/rec.bin.d/x.iqbin", 11, kFileTypeIQBin},
        {L"C:\\cache.wv\\x.iqtxt", 11, kFileTypeIQTxt},
        {L"/home/u/.wv-cache/run", 11, kFileTypeNone},
        {L"/data.iqbin/", 11, kFileTypeNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKFileType::Classify(c.name, c.txtType), c.expected) << (c.name ? c.name : L"(null)");
}

TEST(CKFileType, FormatTestsUseTheSameRule) {
    EXPECT_TRUE(CKIQBinFile::IsIQBinFileName(L"x.IqBin"));
    EXPECT_TRUE(CKIQBinFile::IsIQBinFileName(L"x.iqbin.bak"));
    EXPECT_FALSE(CKIQBinFile::IsIQBinFileName(L"x.bin"));
    EXPECT_FALSE(CKIQBinFile::IsIQBinFileName(L"d.iqbin/x"));
    EXPECT_FALSE(CKIQBinFile::IsIQBinFileName(nullptr));
    EXPECT_TRUE(CKIQTxtFile::IsIQTxtFileName(L"X.IQTXT"));
    EXPECT_FALSE(CKIQTxtFile::IsIQTxtFileName(L"x.txt"));
    // An empty marker never matches.
    EXPECT_FALSE(CKFileType::NameHasMarker(L"x.iqbin", ""));
}

TEST(CKFileType, TextTypesOfSettingsAndSets) {
    // The range -1 to 21 checks both sides of the valid band, which is 10 to 19 without 16.
    for (int t = -1; t <= 21; ++t)
        EXPECT_EQ(CKFileType::IsValidTxtFileType(t), t >= 10 && t <= 19 && t != 16) << t;
}

}  // namespace
