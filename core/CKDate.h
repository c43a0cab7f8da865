// The wall-clock date and time of a recording's first sample. Plain value types with the calendar rule of
// the system: February has 29 days in every year divisible by 4 (there is no century exception).
#pragma once

struct CKDate {
    int day = 0;    // 1 to 31 when valid
    int month = 0;  // 1 (January) to 12
    int year = 0;   // 1 or more when valid; all three 0 mean that no date is known

    // Writes "%02d-%s-%04d" with the month's three-letter name (a month outside 1 to 12 is written as "Jan")
    // into a buffer of at least kTextSize characters; returns the number of characters written (0 for a
    // null buffer).
    static constexpr int kTextSize = 32;
    int GetDD_Mon_YYYY(wchar_t* buffer) const;

    bool IsValid() const;
    bool IsZero() const { return day == 0 && month == 0 && year == 0; }

    // Brings an out-of-range day or month into the calendar, carrying into month and year; a year that ends
    // below 1 becomes 1. A date of all zeros and a valid date are left alone.
    void Normalize();

    // "Jan" to "Dec"; "Jan" for a month outside 1 to 12.
    static const wchar_t* GetMonthName(int month);
};

struct CKDateTime {
    CKDate date;
    int hour = 0;          // 0 to 23 when normalised
    int minute = 0;        // 0 to 59 when normalised
    double seconds = 0.0;  // 0 to below 60 when normalised

    void Set(const CKDateTime* source);

    // Brings seconds, minutes and hours into range and returns the days carried, which the caller adds to
    // the day before it normalises the date. Seconds within 1e-9 below a full minute count as that minute.
    // Seconds that are not finite, or so large that the day carry would not fit an int, leave the time
    // unchanged and return 0.
    int NormalizeTime();
};
