#include "core/CKDate.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cwchar>

#include "core/CKError.h"

namespace {

const wchar_t* const kMonthNames[12] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                        L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};

// Four consecutive years always hold exactly one leap year.
constexpr int64_t kDaysPerFourYears = 4 * 365 + 1;

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

bool IsLeapYear(int64_t year) {
    return year % 4 == 0;
}

int DaysInMonth(int month, int64_t year) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return (month == 2 && IsLeapYear(year)) ? 29 : kDays[month - 1];
}

int DaysInYear(int64_t year) {
    return IsLeapYear(year) ? 366 : 365;
}

}  // namespace

const wchar_t* CKDate::GetMonthName(int month) {
    return (month >= 1 && month <= 12) ? kMonthNames[month - 1] : kMonthNames[0];
}

int CKDate::GetDD_Mon_YYYY(wchar_t* buffer) const {
    if (buffer == nullptr)
        return 0;
    // Two full-width ints and a name take at most 27 characters, so the text always fits.
    const int written = std::swprintf(buffer, kTextSize, L"%02d-%ls-%04d", day, GetMonthName(month), year);
    if (written < 0) {
        buffer[0] = L'\0';
        return 0;
    }
    return written;
}

bool CKDate::IsValid() const {
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(month, year);
}

// Calendar arithmetic in 64 bits instead of walking one month at a time, so a garbage day from a file
// header costs no more than a sensible one.
void CKDate::Normalize() {
    if (IsZero() || IsValid())
        return;
    const int64_t monthIndex = static_cast<int64_t>(month) - 1;
    const int64_t yearCarry = FloorDiv(monthIndex, 12);
    int64_t y = year + yearCarry;
    int m = static_cast<int>(monthIndex - 12 * yearCarry) + 1;

    // Day of the year y counted from 0, then whole four-year cycles, single years and months.
    int64_t n = static_cast<int64_t>(day) - 1;
    for (int k = 1; k < m; ++k)
        n += DaysInMonth(k, y);
    const int64_t cycles = FloorDiv(n, kDaysPerFourYears);
    y += 4 * cycles;
    n -= kDaysPerFourYears * cycles;
    while (n >= DaysInYear(y)) {
        n -= DaysInYear(y);
        ++y;
    }
    m = 1;
    while (n >= DaysInMonth(m, y)) {
        n -= DaysInMonth(m, y);
        ++m;
    }
    int d = static_cast<int>(n) + 1;

    if (y < 1)
        y = 1;
    if (y > INT_MAX)
        y = INT_MAX;
    // Moving the year can leave a 29 February in a common year: it becomes 1 March.
    if (d > DaysInMonth(m, y)) {
        d -= DaysInMonth(m, y);
        ++m;
    }
    day = d;
    month = m;
    year = static_cast<int>(y);
}

void CKDateTime::Set(const CKDateTime* source) {
    try {
        if (source == nullptr)
            throw new CKError("Null pointer to input date and time.");
        date.day = source->date.day;
        date.month = source->date.month;
        date.year = source->date.year;
        hour = source->hour;
        minute = source->minute;
        seconds = source->seconds;
    } catch (CKError* e) {
        e->AddToCallStack("CKDateTime::Set");
        throw;
    }
}

// Floor divisions give the carries at once; a loop of one minute per step never ends for an infinite value
// and overflows the minute for a huge one.
int CKDateTime::NormalizeTime() {
    constexpr double kMinuteTolerance = 1e-9;
    // Beyond this the day carry cannot fit an int whatever the minute and hour hold.
    constexpr double kMaxSeconds = 1e15;
    if (!std::isfinite(seconds) || std::fabs(seconds) >= kMaxSeconds)
        return 0;

    double s = seconds;
    int64_t minuteCarry = static_cast<int64_t>(std::floor((s + kMinuteTolerance) / 60.0));
    s -= static_cast<double>(minuteCarry) * 60.0;
    // The division may round across a whole minute; end in the range the stepwise rule gives.
    if (s + kMinuteTolerance < 0.0) {
        s += 60.0;
        --minuteCarry;
    } else if (s + kMinuteTolerance >= 60.0) {
        s -= 60.0;
        ++minuteCarry;
    }

    const int64_t totalMinutes = static_cast<int64_t>(minute) + minuteCarry;
    const int64_t hourCarry = FloorDiv(totalMinutes, 60);
    const int64_t totalHours = static_cast<int64_t>(hour) + hourCarry;
    const int64_t dayCarry = FloorDiv(totalHours, 24);
    if (dayCarry < INT_MIN || dayCarry > INT_MAX)
        return 0;

    seconds = s;
    minute = static_cast<int>(totalMinutes - 60 * hourCarry);
    hour = static_cast<int>(totalHours - 24 * dayCarry);
    return static_cast<int>(dayCarry);
}
