/*
 * Each unit code from 1 to 21 has a caption, a display text, a multiplier and a menu command, and
 * each command maps back to its code. Family menus list the units of one kind, largest first, with
 * consecutive commands. The automatic choice picks a unit within a family for a given value. The
 * formatters for time, frequency, engineering prefixes and bare values produce fixed texts, cut to
 * the given buffer size and never written past it. The small helpers format into a buffer of
 * kUnitTextBufferSize and return a wstring, so each case compares whole texts.
 */
#include "core/CKUnits.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <limits>
#include <string>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// FormatTimeWithUnits and FormatWithEngPrefix take no size, so their buffers are always
// kUnitTextBufferSize long.
std::wstring Time(double seconds) {
    wchar_t text[kUnitTextBufferSize];
    FormatTimeWithUnits(seconds, text);
    return text;
}

std::wstring Frequency(double hz) {
    wchar_t text[kUnitTextBufferSize];
    FormatFrequencyWithUnits(hz, text, kUnitTextBufferSize);
    return text;
}

std::wstring FrequencyWithResolution(double hz, double resolution) {
    wchar_t text[kUnitTextBufferSize];
    FormatFrequencyWithResolution(hz, text, kUnitTextBufferSize, resolution);
    return text;
}

std::wstring Eng(double x) {
    wchar_t text[kUnitTextBufferSize];
    FormatWithEngPrefix(x, text);
    return text;
}

}  // namespace

TEST(CKUnits, TableHoldsCaptionMultiplierAndCommand) {
    struct Row {
        int code;
        const wchar_t* caption;
        double multiplier;
        int command;
    } rows[] = {
        {kUnitSec, L"sec", 1, 36200},           {kUnitMsec, L"msec", 1e-3, 36201},
        {kUnitUsec, L"usec", 1e-6, 36202},      {kUnitNsec, L"nsec", 1e-9, 36203},
        {kUnitPsec, L"psec", 1e-12, 36204},     {kUnitHz, L"Hz", 1, 36208},
        {kUnitKHz, L"kHz", 1e3, 36207},         {kUnitMHz, L"MHz", 1e6, 36206},
        {kUnitGHz, L"GHz", 1e9, 36205},         {kUnitSps, L"sps", 1, 36212},
        {kUnitKsps, L"ksps", 1e3, 36211},       {kUnitMsps, L"Msps", 1e6, 36210},
        {kUnitGsps, L"Gsps", 1e9, 36209},       {kUnitSps2, L"sps", 1, 36216},
        {kUnitKsps2, L"ksps", 1e3, 36215},      {kUnitMsps2, L"Msps", 1e6, 36214},
        {kUnitGsps2, L"Gsps", 1e9, 36213},      {kUnitPoints, L"Points", 1, 36220},
        {kUnitKPoints, L"kPoints", 1e3, 36219}, {kUnitMPoints, L"MPoints", 1e6, 36218},
        {kUnitGPoints, L"GPoints", 1e9, 36217},
    };
    ASSERT_EQ(kUnitSec, 1);
    ASSERT_EQ(kUnitGPoints, 21);
    for (const Row& r : rows) {
        EXPECT_STREQ(GetUnitCaption(r.code), r.caption);
        // The only caption that differs from its display text is usec, which is shown with the
        // micro sign.
        EXPECT_STREQ(GetUnitText(r.code), r.code == kUnitUsec ? L"\u00B5sec" : r.caption);
        EXPECT_EQ(GetUnitMultiplier(r.code), r.multiplier);
        EXPECT_EQ(GetUnitCommand(r.code), r.command);
        EXPECT_EQ(GetUnitFromCommand(r.command), r.code);
        EXPECT_LE(std::wcslen(GetUnitText(r.code)), static_cast<size_t>(kMaxUnitTextLength));
    }
    // Codes outside 1 to 21 give null texts, a neutral multiplier of 1 and command 0.
    for (int code : {0, -1, 22, 1000}) {
        EXPECT_EQ(GetUnitCaption(code), nullptr);
        EXPECT_EQ(GetUnitText(code), nullptr);
        EXPECT_EQ(GetUnitMultiplier(code), 1.0);
        EXPECT_EQ(GetUnitCommand(code), 0);
    }
    // Commands just outside the command range map to no unit, code 0.
    EXPECT_EQ(GetUnitFromCommand(kUnitCommandFirst - 1), 0);
    EXPECT_EQ(GetUnitFromCommand(kUnitCommandLast + 1), 0);
    // A GHz button switched to kHz through its menu.
    EXPECT_STREQ(GetUnitCaption(kUnitGHz), L"GHz");
    EXPECT_EQ(GetUnitFromCommand(36207), kUnitKHz);
    EXPECT_EQ(GetUnitMultiplier(GetUnitFromCommand(36207)), 1000.0);
}

TEST(CKUnits, FamilyMenusRunFromLargestUnitWithConsecutiveCommands) {
    struct Family {
        int member;
        int firstCommand;
        std::wstring captions;
    } families[] = {
        {kUnitNsec, 36200, L"sec msec usec nsec psec"},
        {kUnitKHz, 36205, L"GHz MHz kHz Hz"},
        {kUnitSps, 36209, L"Gsps Msps ksps sps"},
        {kUnitGsps2, 36213, L"Gsps Msps ksps sps"},
        {kUnitMPoints, 36217, L"GPoints MPoints kPoints Points"},
    };
    for (const Family& f : families) {
        int codes[kMaxUnitsInFamily] = {};
        // Any member picks its whole family: nsec gives all five time units, from sec down to
        // psec, with commands running up by one.
        const int n = GetUnitFamilyMenu(f.member, codes);
        std::wstring captions;
        for (int i = 0; i < n; ++i) {
            captions += (i ? L" " : L"") + std::wstring(GetUnitCaption(codes[i]));
            EXPECT_EQ(GetUnitCommand(codes[i]), f.firstCommand + i);
        }
        EXPECT_EQ(captions, f.captions);
    }
    int codes[kMaxUnitsInFamily] = {};
    // An unknown code gives an empty menu.
    EXPECT_EQ(GetUnitFamilyMenu(0, codes), 0);
    EXPECT_EQ(GetUnitFamilyMenu(22, codes), 0);
}

TEST(CKUnits, AutoUnitsStayInTheFamily) {
    struct Case {
        int code;
        double value;
        int expected;
    } cases[] = {
        {kUnitSec, 0.0005, kUnitUsec},
        {kUnitPoints, 5e6, kUnitMPoints},
        {kUnitSec, 0.0, kUnitPsec},
        {kUnitSec, 9.99e-10, kUnitPsec},
        {kUnitPsec, 1e-9, kUnitNsec},
        {kUnitSec, 1e-6, kUnitUsec},
        {kUnitSec, 1e-3, kUnitMsec},
        {kUnitPsec, 1.0, kUnitSec},
        {kUnitSec, -2e-3, kUnitMsec},
        {kUnitGHz, 999.0, kUnitHz},
        {kUnitHz, 1e3, kUnitKHz},
        {kUnitHz, -2e6, kUnitMHz},
        {kUnitHz, 1e9, kUnitGHz},
        {kUnitMsps, 1e3, kUnitKsps},
        {kUnitKsps2, 1e9, kUnitGsps2},
        {kUnitGPoints, 12.0, kUnitPoints},
        {kUnitSec, kNaN, kUnitSec},
        {kUnitHz, kNaN, kUnitGHz},
        {kUnitHz, -kInf, kUnitGHz},
        {0, 5.0, 0},
        {22, 5.0, 22},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetAutoUnits(c.code, c.value), c.expected) << c.code << " " << c.value;
}

TEST(CKUnits, SignificantDecimals) {
    struct Case {
        double x;
        int expected;
    } cases[] = {
        {2.5, 1},    {1234, 0},  {0.125, 3}, {1.0 / 3.0, 4}, {0, 0},    {1e-5, 0}, {2e-5, 4},
        {-2.5, 1},   {0.001, 3}, {100, 0},   {0.5, 1},       {1.05, 2}, {12.5, 1}, {999.99999, 0},
        {999.99, 2}, {1e300, 0}, {kInf, 0},  {-kInf, 0},     {kNaN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetNumSignificantDecimals(c.x), c.expected) << c.x;
}

TEST(CKUnits, TimeTexts) {
    struct Case {
        double seconds;
        const wchar_t* expected;
    } cases[] = {
        {0.0, L"0.0 sec"},       {-0.0, L"0.0 sec"},     {2.5e-6, L"2.5 \u00B5sec"},
        {1.5, L"1.5 sec"},       {-0.002, L"-2 msec"},   {1.5e-9, L"1.5 nsec"},
        {-1.5e-9, L"-1.5 nsec"}, {1e-9, L"1 nsec"},      {9.99e-10, L"999 psec"},
        {2.5e-12, L"2.5 psec"},  {1e-15, L"0.001 psec"}, {1e-18, L"0 psec"},
        {1e-6, L"1 \u00B5sec"},  {1e-3, L"1 msec"},      {0.999, L"999 msec"},
        {1.0, L"1 sec"},         {3600.0, L"3600 sec"},  {1.0 / 3.0, L"333.3333 msec"},
        {kInf, L"inf sec"},      {-kInf, L"-inf sec"},   {kNaN, L"nan sec"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Time(c.seconds), c.expected) << c.seconds;
}

TEST(CKUnits, FrequencyTexts) {
    struct Case {
        double hz;
        const wchar_t* expected;
    } cases[] = {
        {2.4e9, L"2.4 GHz"},
        {999, L"999 Hz"},
        {1000, L"1 kHz"},
        {0, L"0 Hz"},
        {999990, L"999.99 kHz"},
        // Within a relative 1e-6 of the next power of ten counts as that power.
        {999999, L"1000 kHz"},
        {1e6, L"1 MHz"},
        {-2.5e6, L"-2.5 MHz"},
        {1.23456789e9, L"1.2346 GHz"},
        {30.72e6, L"30.72 MHz"},
        {5e12, L"5000 GHz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Frequency(c.hz), c.expected) << c.hz;
}

TEST(CKUnits, FrequencyWithResolutionTexts) {
    struct Case {
        double hz, resolution;
        const wchar_t* expected;
    } cases[] = {
        {2.4e9, 1000, L"2.400000 GHz"},
        {2.4e9, 1, L"2.400000000 GHz"},
        {2.4e9, -1000, L"2.400000 GHz"},
        {1.5e6, 1e3, L"1.500 MHz"},
        {999, 1, L"999 Hz"},
        {1234.5, 0.1, L"1.2345 kHz"},
        {5e6, 1e7, L"5 MHz"},
        {2.4e9, 1e-9, L"2.400000000000000 GHz"},  // more than 15 decimals are not shown
        {2.4e9, 0, L"2 GHz"},
        {2.4e9, kNaN, L"2 GHz"},
        {2.4e9, kInf, L"2 GHz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrequencyWithResolution(c.hz, c.resolution), c.expected) << c.resolution;
}

TEST(CKUnits, EngineeringPrefixTexts) {
    struct Case {
        double x;
        const wchar_t* expected;
    } cases[] = {
        {0, L"0 p"},       {500, L"500 "},     {1, L"1 "},       {1.5e-9, L"1.5 n"}, {2.5e-6, L"2.5 \u00B5"},
        {0.25, L"250 m"},  {-0.004, L"-4 m"},  {1500, L"1.5 k"}, {2e6, L"2 M"},      {3e9, L"3 G"},
        {5e-13, L"0.5 p"}, {999.5, L"999.5 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eng(c.x), c.expected) << c.x;
}

TEST(CKUnits, ValueInUnitsHasNoUnit) {
    struct Case {
        double value;
        int code;
        const wchar_t* expected;
    } cases[] = {
        {0.0005, kUnitUsec, L"500"},
        {2.5e6, kUnitMHz, L"2.5"},
        {1234, 0, L"1234"},
        {0.125, kUnitSec, L"0.125"},
    };
    for (const Case& c : cases) {
        wchar_t text[kUnitTextBufferSize];
        FormatValueInUnits(c.value, c.code, text, kUnitTextBufferSize);
        EXPECT_STREQ(text, c.expected);
    }
}

TEST(CKUnits, TextsAreTruncatedToTheBuffer) {
    // 1e80 seconds has 81 digits: the text is cut at 63 characters and the terminator.
    wchar_t text[kUnitTextBufferSize + 8];
    std::wmemset(text, L'x', kUnitTextBufferSize + 8);
    FormatTimeWithUnits(1e80, text);
    EXPECT_EQ(std::wcslen(text), static_cast<size_t>(kUnitTextBufferSize - 1));
    EXPECT_EQ(std::wstring(text, 3), L"100");
    // The eight slots past the buffer size must stay 'x', so no write went past the end.
    for (int i = kUnitTextBufferSize; i < kUnitTextBufferSize + 8; ++i)
        EXPECT_EQ(text[i], L'x');

    std::wmemset(text, L'x', kUnitTextBufferSize + 8);
    // The negative engineering text is cut the same way.
    FormatWithEngPrefix(-1e80, text);
    EXPECT_EQ(std::wcslen(text), static_cast<size_t>(kUnitTextBufferSize - 1));
    for (int i = kUnitTextBufferSize; i < kUnitTextBufferSize + 8; ++i)
        EXPECT_EQ(text[i], L'x');

    wchar_t small[8];
    std::wmemset(small, L'x', 8);
    // A size of 5 leaves four characters and the terminator: "2.4 " is kept, GHz is cut off, and
    // small[5] is untouched.
    FormatFrequencyWithUnits(2.4e9, small, 5);
    EXPECT_STREQ(small, L"2.4 ");
    EXPECT_EQ(small[5], L'x');
    // A size of 1 holds only the terminator.
    FormatFrequencyWithResolution(2.4e9, small, 1, 1.0);
    EXPECT_STREQ(small, L"");
    // A size of 4 keeps three digits of "123456".
    FormatValueInUnits(123456.0, kUnitHz, small, 4);
    EXPECT_STREQ(small, L"123");

    // With size 0, none of these calls may touch the first slot.
    small[0] = L'x';
    FormatFrequencyWithUnits(2.4e9, small, 0);
    FormatFrequencyWithResolution(2.4e9, small, 0, 1.0);
    FormatValueInUnits(2.4e9, kUnitHz, small, 0);
    EXPECT_EQ(small[0], L'x');
    // These calls pass a null buffer, and the test only requires that they return.
    FormatTimeWithUnits(1.0, nullptr);
    FormatWithEngPrefix(1.0, nullptr);
    FormatFrequencyWithUnits(1.0, nullptr, 8);
}
