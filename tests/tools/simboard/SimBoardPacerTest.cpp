// The pacing schedule on a clock the test drives: due times count from the start of the stream, so the time
// spent making each slice is overlapped and never accumulates, and a pause or a new rate starts it again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "tools/simboard/Pacer.h"

namespace simboard {
namespace {

using Clock = Pacer::Clock;
using Seconds = std::chrono::duration<double>;

double Since(Clock::time_point from, Clock::time_point to) {
    return Seconds(to - from).count();
}

TEST(SimBoardPacerTest, DueTimesCountFromTheStartWhateverTheMakingTakes) {
    const struct {
        double rate;
        std::size_t slice;
        double making;  // of the slice's own time, before the board asks when it is due
    } cases[] = {{1e6, 65536, 0.9}, {30.72e6, 65536, 0.5}, {61.44e6, 4096, 0.99}, {3e6, 1000, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        Pacer pacer;
        const Clock::time_point start = Clock::now();
        Clock::time_point now = start;
        Clock::time_point due;
        uint64_t samples = 0;
        for (int n = 0; n < 20000; ++n) {
            due = pacer.Next(c.slice, c.rate, 4 * c.slice, now);
            samples += c.slice;
            // The slice is sent when due; the next one is made in the time after it.
            now = due + std::chrono::duration_cast<Clock::duration>(Seconds(c.making * c.slice / c.rate));
        }
        // Delivered samples over the whole stretch equal the rate times the time, to the clock's resolution.
        EXPECT_NEAR(Since(start, due) * c.rate, static_cast<double>(samples), 1e-9 * c.rate + 1e-6);
    }
}

TEST(SimBoardPacerTest, ALateSliceIsCaughtUpWithinTheBacklog) {
    Pacer pacer;
    const Clock::time_point start = Clock::now();
    const double rate = 10e6;
    pacer.Next(100000, rate, 400000, start);  // due at 10 ms
    // Sent 20 ms late, within the 40 ms that four buffers hold: the schedule keeps its start.
    const Clock::time_point late = start + std::chrono::milliseconds(30);
    EXPECT_NEAR(Since(start, pacer.Next(100000, rate, 400000, late)), 0.020, 1e-9);
}

TEST(SimBoardPacerTest, APauseOrANewRateStartsTheScheduleAgain) {
    const double rate = 10e6;
    const struct {
        const char* what;
        std::chrono::milliseconds pause;  // after the first slice was due
        double nextRate;
    } cases[] = {
        {"a pause beyond the backlog and 50 ms", std::chrono::milliseconds(200), rate},
        {"a new rate", std::chrono::milliseconds(0), 20e6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pacer pacer;
        const Clock::time_point start = Clock::now();
        const Clock::time_point due = pacer.Next(100000, rate, 100000, start);
        const Clock::time_point now = due + c.pause;
        EXPECT_NEAR(Since(now, pacer.Next(100000, c.nextRate, 100000, now)), 100000 / c.nextRate, 1e-9);
    }
}

}  // namespace
}  // namespace simboard
