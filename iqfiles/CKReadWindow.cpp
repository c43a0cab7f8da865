#include "iqfiles/CKReadWindow.h"

#include <cmath>
#include <cstdint>

#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "iqfiles/CKIQTextScan.h"

namespace {
const char* const kOutOfRange = "The time of the read window is out of range.";
}  // namespace

CKReadWindow CKReadWindow::Plan(bool windowed, int64_t start, int32_t count, int64_t fileNumSamples,
                                double sampleRate, double fileTimeOrigin) {
    CKReadWindow plan;
    int64_t n = fileNumSamples;
    if (!ckiqio::IsValidRate(sampleRate))
        throw new CKError("Invalid sample rate.", "CKReadWindow::Plan");
    if (!windowed) {
        if (n < 1)
            throw new CKError("Invalid number of data points in the file.", "CKReadWindow::Plan");
        // An array holds at most INT32_MAX samples.
        if (n > INT32_MAX)
            throw new CKError("The file holds more samples than can be read at once.", "CKReadWindow::Plan");
        if (!std::isfinite(fileTimeOrigin))
            throw new CKError(kOutOfRange, "CKReadWindow::Plan");
        plan.numRead = n;
        plan.timeOrigin = fileTimeOrigin;
        return plan;
    }
    if (count < 1)
        throw new CKError("Invalid number of points.", "CKReadWindow::Plan");
    int64_t s = start;
    int64_t c = count;
    // Every comparison is arranged so that nothing overflows for any start.
    if (s >= n) {
        plan.zerosAfter = c;
    } else if (s < 0 && s <= -c) {
        plan.zerosBefore = c;
    } else if (s >= 0) {
        plan.first = s;
        plan.numRead = (c <= n - s) ? c : n - s;
        plan.zerosAfter = c - plan.numRead;
    } else {
        plan.zerosBefore = -s;
        plan.first = 0;
        int64_t wanted = c + s;  // samples of the window from sample 0 on, at least 1
        plan.numRead = wanted <= n ? wanted : n;
        plan.zerosAfter = wanted - plan.numRead;
    }
    plan.timeOrigin = static_cast<double>(s + plan.zerosBefore) / sampleRate + fileTimeOrigin;
    // Far enough from the file, at a low enough rate or a large enough file origin, the window's time
    // exceeds what a double holds: no array may carry an origin that is not finite, so such a window is
    // refused rather than read. The second origin is the one AddZeros leaves after prepending.
    const double windowOrigin = plan.timeOrigin - static_cast<double>(plan.zerosBefore) / sampleRate;
    if (!std::isfinite(plan.timeOrigin) || !std::isfinite(windowOrigin))
        throw new CKError(kOutOfRange, "CKReadWindow::Plan");
    return plan;
}

void CKReadWindow::AddZeros(CKCArrayTD* result, double centerFrequency) const {
    result->SetCenterFrequency(centerFrequency);
    if (zerosBefore > 0)
        result->PrependZeroData(static_cast<int>(zerosBefore));
    if (zerosAfter > 0)
        result->AppendZeroData(static_cast<int>(zerosAfter));
}

void CKReadWindow::SetEmpty(CKCArrayTD* result, double sampleRate) const {
    result->FreeData();
    result->SetSampleRate(sampleRate);
    result->SetTimeOrigin(timeOrigin);
}
