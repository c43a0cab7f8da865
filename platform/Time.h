// Sleeps, the millisecond tick count, the system time and the processor count.
#pragma once

#include <cstdint>

namespace plat {

// A sleep of 0 gives up the rest of the time slice.
void Sleep(uint32_t milliseconds);

// Milliseconds since an arbitrary start; wraps after about 49.7 days like its Win32 model.
uint32_t GetTickCount();

struct SystemTime {
    int year;
    int month;  // 1 to 12
    int day;
    int hour;
    int minute;
    int second;
    int milliseconds;
};

// The current time in UTC.
SystemTime GetSystemTime();

int GetProcessorCount();

}  // namespace plat
