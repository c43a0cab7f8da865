/*
 * Tests the LFM receiver manager's settings record: its defaults, the path factor and speed chosen
 * by equipment type, exact and tolerant comparison, and saving and recalling it through a
 * CKAppSettings file. The file tests share a fixture that makes a fresh temporary directory before
 * each test, names a file in it for the settings object, and removes the directory afterwards. A
 * save writes the record's keys under the "LFMRcvr:" prefix in a fixed order. A recall reads only
 * the keys it finds and keeps the record's own value for any key that is missing or unreadable.
 */
#include "dsp/CKLFMRcvrMgrSettings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/CKAppSettings.h"
#include "core/CKError.h"

namespace fs = std::filesystem;

namespace {

class LFMSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in the buffer itself, so pattern holds the created
        // directory's name afterwards. If creation fails, the assertion stops the test before any
        // path is used.
        std::string pattern = (fs::temp_directory_path() / "lfmsettings_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "lfm.config";
        // The settings object takes a wide-character file name, hence wstring.
        settings.SetFileName(file.wstring().c_str());
        settings.ResetContents();
    }
    // Removes the directory and every file the test wrote in it.
    void TearDown() override { fs::remove_all(dir); }

    // If the file cannot be opened, nothing is streamed and the result is an empty string.
    std::string Contents() const {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next call reads it.
    void Write(const std::string& text) const { std::ofstream(file) << text; }

    fs::path dir;
    fs::path file;
    CKAppSettings settings;
};

// Every field differs from the fresh record's default (10 vs 4, 12.5 vs 0, 1500 vs 200, true vs
// false, -2.25 vs 0, type 2 vs 1), so a recall that drops a field shows up in the comparison.
CKLFMRcvrMgrSettings Sample() {
    CKLFMRcvrMgrSettings s;
    s.oversampleRate = 10;
    s.rangeMin = 12.5f;
    s.rangeMax = 1500.0f;
    s.useRangeCal = true;
    s.rangeCal = -2.25f;
    s.equipmentType = kLFMEquipmentSplitter;
    return s;
}

}  // namespace

TEST(LFMRcvrMgrSettings, FreshRecordHoldsTheDefaults) {
    CKLFMRcvrMgrSettings s;
    EXPECT_EQ(s.oversampleRate, 4);
    EXPECT_EQ(s.rangeMin, 0.0f);
    EXPECT_EQ(s.rangeMax, 200.0f);
    EXPECT_FALSE(s.useRangeCal);
    EXPECT_EQ(s.rangeCal, 0.0f);
    EXPECT_EQ(s.equipmentType, 1);
}

// The speed is the speed of light divided by the path factor, e.g. 299792458 / 2 = 149896229. Only
// type 2 gets factor 1, while types 0, 1 and 3 all get factor 2.
TEST(LFMRcvrMgrSettings, PathFactorAndSpeedFollowTheEquipment) {
    struct Case {
        int type;
        float factor;
        double speed;
    } cases[] = {
        {1, 2.0f, 149896229.0}, {2, 1.0f, 299792458.0}, {3, 2.0f, 149896229.0}, {0, 2.0f, 149896229.0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CKLFMRcvrMgrSettings::GetPathFactor(c.type), c.factor) << c.type;
        EXPECT_EQ(CKLFMRcvrMgrSettings::GetPathSpeed(c.type), c.speed) << c.type;
    }
}

// == compares exactly. IsApproxEqual accepts a 0.09 shift in rangeMax but not a 0.2 shift in
// rangeMin or rangeCal, and needs the integer and boolean fields to match exactly.
TEST(LFMRcvrMgrSettings, ComparisonsUseTheRangeTolerance) {
    const CKLFMRcvrMgrSettings a = Sample();
    CKLFMRcvrMgrSettings b = a;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.IsApproxEqual(b));

    b.rangeMax += 0.09f;
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a.IsApproxEqual(b));
    b = a;
    b.rangeMin += 0.2f;
    EXPECT_FALSE(a.IsApproxEqual(b));
    b = a;
    b.rangeCal -= 0.2f;
    EXPECT_FALSE(a.IsApproxEqual(b));
    b = a;
    b.oversampleRate = 8;
    EXPECT_FALSE(a.IsApproxEqual(b));
    b = a;
    b.useRangeCal = false;
    EXPECT_FALSE(a.IsApproxEqual(b));
    b = a;
    b.equipmentType = kLFMEquipmentAntennas;
    EXPECT_FALSE(a.IsApproxEqual(b));
}

// The header line comes first, floats are written in exponent form with six fraction digits, and
// the boolean is written as 1.
TEST_F(LFMSettingsFile, SavesTheKeysInOrder) {
    Sample().SaveSettings(&settings);
    EXPECT_EQ(Contents(),
              "Settings File v1\n"
              "LFMRcvr:Oversample rate = 10\n"
              "LFMRcvr:Range min = 1.250000e+01\n"
              "LFMRcvr:Range max = 1.500000e+03\n"
              "LFMRcvr:Use range cal factor = 1\n"
              "LFMRcvr:Range cal factor = -2.250000e+00\n"
              "LFMRcvr:Equipment type = 2\n");
}

// An Engine key already in the file must not disturb the save or the recall of the LFMRcvr keys.
TEST_F(LFMSettingsFile, RecallGivesBackWhatWasSaved) {
    settings.SetValue(L"Engine:Repeat type", 3);
    Sample().SaveSettings(&settings);
    CKLFMRcvrMgrSettings recalled;
    recalled.RecallSettings(&settings);
    EXPECT_TRUE(recalled == Sample());
}

// "Engine:Range min" has the same key name under another prefix and must not be taken for
// rangeMin. Equipment type 2 reads back as the splitter, so only rangeMax ends up differing from
// Sample.
TEST_F(LFMSettingsFile, MissingKeysLeaveTheRecordAndOtherSectionsAreIgnored) {
    Write(
        "Settings File v1\n"
        "Engine:Range min = 7.0\n"
        "LFMRcvr:Range max = 3.000000e+02\n"
        "LFMRcvr:Equipment type = 2\n");
    CKLFMRcvrMgrSettings s = Sample();
    s.equipmentType = kLFMEquipmentAntennas;
    s.RecallSettings(&settings);
    CKLFMRcvrMgrSettings expected = Sample();
    expected.rangeMax = 300.0f;
    EXPECT_TRUE(s == expected);
}

// After a recall, the same settings object still finds keys of other sections.
TEST_F(LFMSettingsFile, RecallLiftsTheSectionRestriction) {
    Write(
        "Settings File v1\n"
        "LFMRcvr:Oversample rate = 5\n"
        "Engine:Repeat number = 17\n");
    CKLFMRcvrMgrSettings s;
    s.RecallSettings(&settings);
    EXPECT_EQ(s.oversampleRate, 5);
    int repeat = 0;
    EXPECT_TRUE(settings.GetValue(L"Engine:Repeat number", &repeat));
    EXPECT_EQ(repeat, 17);
}

// With no file name set, RecallSettings throws a CKError pointer, which the catcher must delete;
// the call stack names RecallSettings. Naming the file afterwards makes other sections readable,
// so the failure leaves no restriction behind.
TEST_F(LFMSettingsFile, FailedRecallKeepsTheRecordAndLeavesLookUpsFree) {
    Write("Settings File v1\nEngine:Repeat number = 17\n");
    CKAppSettings unnamed;
    CKLFMRcvrMgrSettings s = Sample();
    try {
        s.RecallSettings(&unnamed);
        FAIL() << "no error";
    } catch (CKError* e) {
        const std::string stack = e->GetCallStack();
        EXPECT_NE(stack.find("CKLFMRcvrMgrSettings::RecallSettings\n"), std::string::npos) << stack;
        delete e;
    }
    EXPECT_TRUE(s == Sample());
    unnamed.SetFileName(file.wstring().c_str());
    int repeat = 0;
    EXPECT_TRUE(unnamed.GetValue(L"Engine:Repeat number", &repeat));
    EXPECT_EQ(repeat, 17);
}

// A null settings object makes both calls return without touching the record.
TEST_F(LFMSettingsFile, NullSettingsObjectDoesNothing) {
    CKLFMRcvrMgrSettings s = Sample();
    s.SaveSettings(nullptr);
    s.RecallSettings(nullptr);
    EXPECT_TRUE(s == Sample());
}

// A maximum range typed as 1e400 is an infinity in the float field. Every key that a save writes reads
// back in a recall; the infinity is not written, so a recall keeps the value it starts from. A file that
// holds such a number reads it as no number: the record keeps its value, as for any unreadable value.
TEST_F(LFMSettingsFile, ARangeBeyondFloatIsNeitherWrittenNorRecalled) {
    CKLFMRcvrMgrSettings huge = Sample();
    huge.rangeMax = std::strtof("1e400", nullptr);
    ASSERT_TRUE(std::isinf(huge.rangeMax));
    huge.SaveSettings(&settings);
    EXPECT_EQ(Contents().find("Range max"), std::string::npos) << Contents();
    CKLFMRcvrMgrSettings recalled;
    recalled.RecallSettings(&settings);
    CKLFMRcvrMgrSettings expected = Sample();
    // recalled started as a fresh record, and the save skipped rangeMax, so the default is kept.
    expected.rangeMax = CKLFMRcvrMgrSettings().rangeMax;
    EXPECT_TRUE(recalled == expected);

    // For each value that is out of float range or not a number, recall leaves rangeMax at the
    // default 200 and still reads the Range min line after it.
    for (const char* value : {"1e400", "-1e39", "-nan", "inf"}) {
        Write(std::string("Settings File v1\nLFMRcvr:Range max = ") + value + "\nLFMRcvr:Range min = 1.5\n");
        CKLFMRcvrMgrSettings s;
        s.RecallSettings(&settings);
        EXPECT_EQ(s.rangeMax, 200.0f) << value;
        EXPECT_EQ(s.rangeMin, 1.5f) << value;
    }
}
