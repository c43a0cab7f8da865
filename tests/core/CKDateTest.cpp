/*
 * Tests CKDate and CKDateTime: the day-month-name-year text, validity under the every-fourth-year
 * leap rule, Normalize folding out-of-range fields into a valid date, and NormalizeTime bringing
 * hour, minute and seconds into range while returning a whole-day carry. Two local helpers serve
 * as independent references. SerialDay maps any day, month and year to one day count, so a
 * normalized date can be checked to be the same day. StepwiseNormalizeTime carries one unit at a
 * time and is compared against NormalizeTime. The last test shows the intended order: fold the
 * returned carry into the day, then call Normalize on the date.
 */
#include "core/CKDate.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cwchar>
#include <limits>

#include "core/CKError.h"

namespace {

// Day number counted from 1 January of year 1 (day 1) under the rule "every fourth year is a leap year",
// for any month and day: months are folded into the year first, the day is then a plain offset.
long long SerialDay(int day, int month, int year) {
    // Zero-based month, which may be negative or above 11 before folding.
    long long m = month - 1;
    long long y = year + (m >= 0 ? m / 12 : -((11 - m) / 12));
    // m is now 0..11, so it can index kBefore.
    m -= 12 * (y - year);
    // Days before each month in a year without 29 February.
    static const int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    // (y - 1) / 4 counts leap years before y when y is at least 1. For 1 Jan 2001: 365 * 2000 +
    // 500 + 0 + 1 = 730501. An out-of-range day is just added, so day 0 lands on the previous day.
    long long n = 365 * (y - 1) + (y - 1) / 4 + kBefore[m] + day;
    // The leap day counts only from March on, in a year divisible by 4.
    if (m >= 2 && y % 4 == 0)
        ++n;
    return n;
}

// The stepwise rules: one minute, hour and day at a time.
int StepwiseNormalizeTime(CKDateTime& t) {
    // Whole days moved out of the hour field, negative when going back.
    int carry = 0;
    while (t.seconds < 0) {
        t.seconds += 60;
        --t.minute;
    }
    // Seconds within 1e-9 below 60 still roll into a minute, which matches the tolerance the
    // NormalizeTime cases expect.
    while (t.seconds + 1e-9 >= 60) {
        t.seconds -= 60;
        ++t.minute;
    }
    while (t.minute < 0) {
        t.minute += 60;
        --t.hour;
    }
    while (t.minute > 59) {
        t.minute -= 60;
        ++t.hour;
    }
    // Only the hours feed the day carry; minutes and seconds have already been folded upward.
    while (t.hour < 0) {
        t.hour += 24;
        --carry;
    }
    while (t.hour > 23) {
        t.hour -= 24;
        ++carry;
    }
    return carry;
}

}  // namespace

// A month outside 1..12 (0 or 13) prints as "Jan". A negative day keeps its sign. The year is
// padded to four characters, sign included, so -12 becomes "-012".
TEST(CKDate, TextIsDayMonthNameYear) {
    struct Case {
        CKDate date;
        const wchar_t* expected;
    } cases[] = {
        {{5, 3, 2021}, L"05-Mar-2021"},   {{31, 12, 999}, L"31-Dec-0999"},
        {{1, 1, 2000}, L"01-Jan-2000"},   {{15, 0, 2020}, L"15-Jan-2020"},
        {{15, 13, 2020}, L"15-Jan-2020"}, {{0, 0, 0}, L"00-Jan-0000"},
        {{-5, 2, -12}, L"-5-Feb--012"},   {{INT_MIN, 7, INT_MIN}, L"-2147483648-Jul--2147483648"},
    };
    for (const Case& c : cases) {
        wchar_t text[CKDate::kTextSize];
        // The return value is the number of characters written, not counting the terminator.
        EXPECT_EQ(c.date.GetDD_Mon_YYYY(text), static_cast<int>(std::wcslen(c.expected)));
        EXPECT_STREQ(text, c.expected);
    }
    const wchar_t* names[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                              L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
    for (int m = 1; m <= 12; ++m)
        EXPECT_STREQ(CKDate::GetMonthName(m), names[m - 1]);
    // A null buffer writes nothing and returns 0.
    EXPECT_EQ(CKDate{}.GetDD_Mon_YYYY(nullptr), 0);
}

// Every year divisible by 4 has 29 February, 1900 included. Day 0, month 0 or 13, and year 0 are
// all invalid, while 1 January of year 1 is valid.
TEST(CKDate, ValidityFollowsEveryFourthYearRule) {
    struct Case {
        CKDate date;
        bool valid;
    } cases[] = {
        {{29, 2, 2024}, true},  {{29, 2, 2000}, true},  {{29, 2, 1900}, true},   {{29, 2, 2023}, false},
        {{28, 2, 2023}, true},  {{30, 2, 2024}, false}, {{30, 4, 2023}, true},   {{31, 4, 2023}, false},
        {{31, 6, 2023}, false}, {{31, 9, 2023}, false}, {{31, 11, 2023}, false}, {{31, 12, 2023}, true},
        {{31, 1, 2023}, true},  {{0, 1, 2023}, false},  {{1, 0, 2023}, false},   {{1, 13, 2023}, false},
        {{1, 1, 1}, true},      {{1, 1, 0}, false},     {{0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.date.IsValid(), c.valid) << c.date.day << "." << c.date.month << "." << c.date.year;
    }
}

// A day past the month's end carries into the next month. Day 0 is the last day of the previous
// month, and month 0 is December of the previous year. For example, {0, 3, 2024} becomes 29 Feb
// because 2024 is a leap year.
TEST(CKDate, NormalizeCarriesIntoMonthAndYear) {
    struct Case {
        CKDate in, out;
    } cases[] = {
        {{32, 1, 2023}, {1, 2, 2023}},
        {{0, 3, 2024}, {29, 2, 2024}},
        {{1, 13, 2023}, {1, 1, 2024}},
        {{0, 3, 2023}, {28, 2, 2023}},
        {{0, 1, 2024}, {31, 12, 2023}},
        {{0, 4, 2023}, {31, 3, 2023}},
        {{0, 2, 2023}, {31, 1, 2023}},
        {{29, 2, 2023}, {1, 3, 2023}},
        {{1, 0, 2024}, {1, 12, 2023}},
        {{1, -12, 2024}, {1, 12, 2022}},
        {{1, 25, 2023}, {1, 1, 2025}},
        {{-365, 1, 2024}, {31, 12, 2022}},
        {{397, 1, 2024}, {31, 1, 2025}},
        {{1461001, 1, 2001}, {1, 1, 6001}},
        // A year that ends below 1 becomes 1.
        {{15, 3, 0}, {15, 3, 1}},
        {{0, 1, 1}, {31, 12, 1}},
        {{29, 2, 0}, {1, 3, 1}},
        // Left alone: all zeros and valid dates.
        {{0, 0, 0}, {0, 0, 0}},
        {{29, 2, 2024}, {29, 2, 2024}},
    };
    // Each case normalizes a copy, so the input stays available for the failure message.
    for (const Case& c : cases) {
        CKDate d = c.in;
        d.Normalize();
        EXPECT_EQ(d.day, c.out.day) << c.in.day << "." << c.in.month << "." << c.in.year;
        EXPECT_EQ(d.month, c.out.month) << c.in.day << "." << c.in.month << "." << c.in.year;
        EXPECT_EQ(d.year, c.out.year) << c.in.day << "." << c.in.month << "." << c.in.year;
    }
}

// About 230 days across 61 months in leap and non-leap years. Each result must be valid and have
// the same SerialDay as the raw fields, which also checks carries of many months and of more than
// a year of days.
TEST(CKDate, NormalizeKeepsTheSameDayOverAWideSweep) {
    for (int year : {1999, 2000, 2001, 2003}) {
        for (int month = -30; month <= 30; ++month) {
            for (int day = -800; day <= 800; day += 7) {
                CKDate d{day, month, year};
                d.Normalize();
                ASSERT_TRUE(d.IsValid()) << day << "." << month << "." << year;
                ASSERT_EQ(SerialDay(d.day, d.month, d.year), SerialDay(day, month, year))
                    << day << "." << month << "." << year;
            }
        }
    }
}

// Day, month or year at INT_MAX or INT_MIN must still end in a valid date.
TEST(CKDate, NormalizeOfExtremeValuesEndsValid) {
    const CKDate cases[] = {{INT_MAX, 1, 1},
                            {INT_MIN, 1, 2000},
                            {1, INT_MAX, INT_MAX},
                            {INT_MAX, INT_MAX, INT_MAX},
                            {INT_MIN, INT_MIN, INT_MIN}};
    for (CKDate d : cases) {
        d.Normalize();
        EXPECT_TRUE(d.IsValid()) << d.day << "." << d.month << "." << d.year;
    }
    // The carry from INT_MAX months cannot raise the year above INT_MAX, so the year stays at
    // INT_MAX.
    CKDate top{1, INT_MAX, INT_MAX};
    top.Normalize();
    EXPECT_EQ(top.year, INT_MAX);
}

// Set copies date, hour, minute and seconds. A null source throws a heap CKError pointer with code
// 0 and a call stack naming Set, which the catcher deletes.
TEST(CKDateTime, SetCopiesAllFieldsAndRejectsNull) {
    const CKDateTime source{{5, 3, 2021}, 13, 45, 7.25};
    CKDateTime t;
    t.Set(&source);
    EXPECT_EQ(t.date.day, 5);
    EXPECT_EQ(t.date.month, 3);
    EXPECT_EQ(t.date.year, 2021);
    EXPECT_EQ(t.hour, 13);
    EXPECT_EQ(t.minute, 45);
    EXPECT_EQ(t.seconds, 7.25);
    try {
        t.Set(nullptr);
        FAIL() << "no error raised";
    } catch (CKError* e) {
        EXPECT_EQ(e->GetCode(), 0);
        EXPECT_STREQ(e->GetMessage(), L"Null pointer to input date and time.");
        EXPECT_STREQ(e->GetCallStack(), "CKDateTime::Set\n");
        delete e;
    }
    // The failed Set left the fields as they were.
    EXPECT_EQ(t.hour, 13);
}

// NormalizeTime leaves hour in 0..23, minute in 0..59 and seconds in [0, 60), returns the day
// carry and never touches the date. For example, 12:00 with -3600.5 s is -61 minutes plus 59.5 s,
// which gives 10:59:59.5 and carry 0.
TEST(CKDateTime, NormalizeTimeCarriesIntoDays) {
    struct Case {
        int hour, minute;
        double seconds;
        int outHour, outMinute;
        double outSeconds;
        int carry;
    } cases[] = {
        {23, 59, 61.5, 0, 0, 1.5, 1},
        {0, 0, -1.0, 23, 59, 59.0, -1},
        {12, 0, -3600.5, 10, 59, 59.5, 0},
        {0, 0, 3 * 86400.0 + 5.0, 0, 0, 5.0, 3},
        {25, 61, 0.0, 2, 1, 0.0, 1},
        {-1, -1, 0.0, 22, 59, 0.0, -1},
        {10, 30, 59.9999999995, 10, 31, 0.0, 0},  // within 1e-9 below a full minute counts as a minute
        {10, 30, 59.99999999, 10, 30, 59.99999999, 0},
        {0, 0, 1e6 * 86400.0, 0, 0, 0.0, 1000000},
        {0, 0, -1e6 * 86400.0 + 0.25, 0, 0, 0.25, -1000000},
    };
    for (const Case& c : cases) {
        CKDateTime t{{1, 1, 2024}, c.hour, c.minute, c.seconds};
        EXPECT_EQ(t.NormalizeTime(), c.carry) << c.seconds;
        EXPECT_EQ(t.hour, c.outHour) << c.seconds;
        EXPECT_EQ(t.minute, c.outMinute) << c.seconds;
        EXPECT_NEAR(t.seconds, c.outSeconds, 1e-9) << c.seconds;
        EXPECT_EQ(t.date.day, 1);
    }
}

// A grid of negative and overlong fields, where each NormalizeTime result must match the
// one-step-at-a-time reference exactly, carry included.
TEST(CKDateTime, NormalizeTimeMatchesStepwiseRules) {
    for (int hour = -30; hour <= 30; hour += 3) {
        for (int minute = -70; minute <= 70; minute += 7) {
            for (double seconds = -200.25; seconds <= 200.0; seconds += 9.5) {
                CKDateTime expected{{}, hour, minute, seconds};
                const int carry = StepwiseNormalizeTime(expected);
                CKDateTime t{{}, hour, minute, seconds};
                ASSERT_EQ(t.NormalizeTime(), carry) << hour << ":" << minute << ":" << seconds;
                ASSERT_EQ(t.hour, expected.hour);
                ASSERT_EQ(t.minute, expected.minute);
                ASSERT_NEAR(t.seconds, expected.seconds, 1e-9);
            }
        }
    }
}

// For infinite or NaN seconds, or a day count beyond int (3e9 days), NormalizeTime returns 0 and
// changes nothing.
TEST(CKDateTime, NormalizeTimeLeavesUnusableSecondsAlone) {
    const double cases[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(), 1e300,
                            86400.0 * 3e9};  // a day carry beyond the range of int
    for (double s : cases) {
        CKDateTime t{{1, 1, 2024}, 5, 6, s};
        EXPECT_EQ(t.NormalizeTime(), 0) << s;
        EXPECT_EQ(t.hour, 5);
        EXPECT_EQ(t.minute, 6);
        // NaN never equals itself, so it is checked with isnan instead.
        EXPECT_TRUE(std::isnan(s) ? std::isnan(t.seconds) : t.seconds == s);
    }
}

// 23:59:60.5 on 31 Dec gives carry 1, which makes day 32. Normalize then turns that into 1 Jan of
// the next year.
TEST(CKDateTime, CarryThenNormalizeMovesTheDate) {
    CKDateTime t{{31, 12, 2023}, 23, 59, 59.5};
    t.seconds += 1.0;
    t.date.day += t.NormalizeTime();
    t.date.Normalize();
    EXPECT_EQ(t.date.day, 1);
    EXPECT_EQ(t.date.month, 1);
    EXPECT_EQ(t.date.year, 2024);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.minute, 0);
    EXPECT_DOUBLE_EQ(t.seconds, 0.5);
}
