/*
 * Wraps the standard clocks, thread calls and gmtime_r in the Win32-style functions the header
 * declares.
 */
#include "platform/Time.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace plat {

void Sleep(uint32_t milliseconds) {
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint32_t GetTickCount() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Keeps only the low 32 bits of the steady clock's milliseconds, which is where the wrap comes
    // from.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

SystemTime GetSystemTime() {
    auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // Splits the millisecond count so gmtime_r gets whole seconds and the remainder fills
    // milliseconds.
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    SystemTime time{};
    time.year = utc.tm_year + 1900;
    time.month = utc.tm_mon + 1;
    time.day = utc.tm_mday;
    time.hour = utc.tm_hour;
    time.minute = utc.tm_min;
    time.second = utc.tm_sec;
    time.milliseconds = static_cast<int>(ms % 1000);
    return time;
}

int GetProcessorCount() {
    unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency returns 0 when the count is unknown; callers then get 1.
    return n == 0 ? 1 : static_cast<int>(n);
}

}  // namespace plat
