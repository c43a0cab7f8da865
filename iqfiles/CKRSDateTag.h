// The "{DATE:...}" tag that both R&S writers write: the writer's date, or the current UTC time (whole
// seconds) when it has none or it is all zero.
#pragma once

#include <cmath>
#include <string>

#include "core/CKDate.h"
#include "iqfiles/CKIQTextScan.h"
#include "platform/Time.h"

namespace ckiqio {

inline std::string RSDateTag(const CKDateTime* date) {
    const bool zero =
        !date || (date->date.IsZero() && date->hour == 0 && date->minute == 0 && date->seconds == 0.0);
    if (zero) {
        const plat::SystemTime now = plat::GetSystemTime();
        return FormatC("{DATE:%d-%d-%d;%02d:%02d:%02d}", now.year, now.month, now.day, now.hour, now.minute,
                       now.second);
    }
    const double seconds = std::isfinite(date->seconds) ? std::trunc(date->seconds) : 0.0;
    return FormatC("{DATE:%d-%d-%d;%02d:%02d:%02d}", date->date.year, date->date.month, date->date.day,
                   date->hour, date->minute, static_cast<int>(std::fmin(std::fmax(seconds, 0.0), 99.0)));
}

}  // namespace ckiqio
