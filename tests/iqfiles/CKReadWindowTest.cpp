#include "iqfiles/CKReadWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "tests/iqfiles/IQTempDir.h"

using iqtest::ErrorOf;

namespace {

TEST(CKReadWindow, PlansEveryWindowPosition) {
    struct Case {
        int64_t start;
        int32_t count;
        int64_t first, numRead, before, after;
    };
    // A file of 50 samples.
    const Case cases[] = {
        {0, 50, 0, 50, 0, 0},
        {10, 20, 10, 20, 0, 0},
        {40, 30, 40, 10, 0, 20},
        {50, 5, 0, 0, 0, 5},
        {-10, 5, 0, 0, 5, 0},
        {-5, 5, 0, 0, 5, 0},
        {-5, 20, 0, 15, 5, 0},
        {-30, 100, 0, 50, 30, 20},
        {INT64_MAX, 3, 0, 0, 0, 3},
        {INT64_MIN, 3, 0, 0, 3, 0},
        {INT64_MIN + 1, INT32_MAX, 0, 0, INT32_MAX, 0},
    };
    for (const Case& c : cases) {
        CKReadWindow p = CKReadWindow::Plan(true, c.start, c.count, 50, 10.0, 1.0);
        EXPECT_EQ(p.first, c.first) << c.start;
        EXPECT_EQ(p.numRead, c.numRead) << c.start;
        EXPECT_EQ(p.zerosBefore, c.before) << c.start;
        EXPECT_EQ(p.zerosAfter, c.after) << c.start;
        EXPECT_EQ(p.numRead + p.zerosBefore + p.zerosAfter, c.count);
        // After the zeros before are prepended, the origin is that of the window's start.
        EXPECT_DOUBLE_EQ(p.timeOrigin - static_cast<double>(p.zerosBefore) / 10.0,
                         1.0 + static_cast<double>(c.start) / 10.0);
    }
    CKReadWindow whole = CKReadWindow::Plan(false, 99, 0, 50, 10.0, 1.0);
    EXPECT_EQ(whole.numRead, 50);
    EXPECT_EQ(whole.timeOrigin, 1.0);
}

TEST(CKReadWindow, RefusesWhatCannotBeRead) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        bool windowed;
        int32_t count;
        int64_t n;
        double rate;
        const wchar_t* text;
    } cases[] = {
        {true, 0, 50, 1.0, L"Invalid number of points."},
        {true, -4, 50, 1.0, L"Invalid number of points."},
        {false, 0, 0, 1.0, L"Invalid number of data points in the file."},
        {false, 0, int64_t{INT32_MAX} + 1, 1.0, L"The file holds more samples than can be read at once."},
        {true, 5, 50, 0.0, L"Invalid sample rate."},
        {false, 0, 50, nan, L"Invalid sample rate."},
        {true, 5, 50, 5e-324, L"Invalid sample rate."},   // 1 / rate is not finite
        {false, 0, 50, 2e-308, L"Invalid sample rate."},  // subnormal: 1 / rate is, two steps are not
    };
    for (const auto& c : cases) {
        auto [text, stack] = ErrorOf([&] { CKReadWindow::Plan(c.windowed, 0, c.count, c.n, c.rate, 0.0); });
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(stack, "CKReadWindow::Plan\n");
    }
}

// A window whose time a double cannot hold, before or after its leading zeros, is refused; one just inside
// the range is planned. Each row: the origin of the window's start is start / rate + origin.
TEST(CKReadWindow, RefusesAWindowWhoseTimeIsOutOfRange) {
    const double max = std::numeric_limits<double>::max();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        bool windowed;
        int64_t start;
        double rate;
        double origin;
        bool refused;
    } cases[] = {
        {true, 5, 3e-308, 0.0, false},         // 1.7e308 s
        {true, 6, 3e-308, 0.0, true},          // 2e308 s: past the largest double
        {true, -5, 3e-308, 0.0, false},        // read from zeros: the start's time is -1.7e308 s
        {true, -6, 3e-308, 0.0, true},         // ... and -2e308 s
        {true, INT64_MAX, 1e-300, 0.0, true},  // far beyond the file at a low rate
        {true, INT64_MIN, 1e-300, 0.0, true},  // and far before it
        {true, INT64_MAX, 1.0, 0.0, false},    // at an ordinary rate every start has a time
        {true, 1, 1e-300, max, true},          // an origin at the limit leaves no room ...
        {true, 1, 1.0, max, false},            // ... unless the step is below its precision
        {true, -1, 1e-300, -max, true},        // the same before the file
        {false, 0, 1.0, inf, true},            // a whole read keeps the file's origin
        {false, 0, 1.0, std::numeric_limits<double>::quiet_NaN(), true},
    };
    for (const auto& c : cases) {
        CKReadWindow plan;
        auto [text, stack] =
            ErrorOf([&] { plan = CKReadWindow::Plan(c.windowed, c.start, 3, 10, c.rate, c.origin); });
        if (c.refused) {
            EXPECT_EQ(text, L"The time of the read window is out of range.") << c.start << " " << c.rate;
            EXPECT_EQ(stack, "CKReadWindow::Plan\n");
        } else {
            EXPECT_EQ(text, L"") << c.start << " " << c.rate;
            EXPECT_TRUE(std::isfinite(plan.timeOrigin - static_cast<double>(plan.zerosBefore) / c.rate));
        }
    }
}

}  // namespace
