// The radar scene through real IIO buffers: a cyclic transmission, the monitor receiver that sees it and the
// return receiver that sees its delayed, scaled copies, checked against an exact periodic delay computed by
// the discrete Fourier transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "tests/tools/simboard/SimBoardStreamSupport.h"

namespace simboard {
namespace {

using testing::Complex;
using testing::Connect;
using testing::Context;
using testing::DelayedCopy;
using testing::ErrorDb;
using testing::ExactDelay;
using testing::ExpectedReturn;
using testing::FindOffset;
using testing::kLength;
using testing::MonitorCodes;
using testing::QuietConfig;
using testing::RangeForDelay;
using testing::Rotate;
using testing::StreamFixture;

// Reuses `StreamFixture`'s Start, Transmit and Receive. TearDown calls Stop, which frees whatever
// a test leaves open.
class SimBoardStreamTest : public StreamFixture {};

// A delay of 37.3 samples is turned into a range with `RangeForDelay`, at a level of -6 dB.
TEST_F(SimBoardStreamTest, TheMonitorSeesTheWaveformAndTheReturnItsDelayedScaledCopy) {
    const double delay = 37.3;
    const double level = -6.0;
    SimBoardConfig config = QuietConfig();
    config.targets = {{RangeForDelay(delay), level}};
    Start(config);
    std::vector<Complex> sent = Transmit();
    ASSERT_EQ(sent.size(), kLength);
    EXPECT_TRUE(m_board->IsTransmitting());

    std::vector<Complex> monitor;
    std::vector<Complex> echo;
    // Two periods are captured so that the second can be checked against the first.
    Receive(2 * kLength, &monitor, &echo);

    // 16-bit transmit codes become 12-bit receive codes: a sixteenth, rounded.
    std::vector<Complex> expectedMonitor;
    for (const Complex& c : sent) {
        expectedMonitor.emplace_back(std::round(c.real() / 16.0), std::round(c.imag() / 16.0));
    }
    // The receive buffer may start anywhere in the cycle. `FindOffset` returns the k for which
    // monitor[n] equals the expected codes at (n + k) mod 1024.
    const int offset = FindOffset(monitor, expectedMonitor);
    ASSERT_GE(offset, 0) << "the monitor does not repeat the transmitted waveform";
    // A cyclic transmission must repeat the first period exactly, sample for sample.
    for (std::size_t n = kLength; n < 2 * kLength; ++n) {
        ASSERT_EQ(monitor[n], monitor[n - kLength]) << "the transmission is not cyclic at " << n;
    }

    // Correlation with the monitor over one period peaks at the two-way delay.
    std::vector<double> correlation(kLength);
    // The monitor is periodic, so the lagged index can wrap within one period.
    for (std::size_t lag = 0; lag < kLength; ++lag) {
        Complex sum = 0.0;
        for (std::size_t n = 0; n < kLength; ++n) {
            sum += echo[n] * std::conj(monitor[(n + kLength - lag) % kLength]);
        }
        correlation[lag] = std::abs(sum);
    }
    const auto peak = static_cast<std::size_t>(std::max_element(correlation.begin(), correlation.end()) -
                                               correlation.begin());
    // The integer peak of a 37.3-sample delay is expected at lag 37.
    EXPECT_EQ(peak, 37u);
    const double a = correlation[peak - 1];
    const double b = correlation[peak];
    const double c = correlation[peak + 1];
    // A parabola through the values at lags 36, 37 and 38 has its vertex at peak + 0.5(a - c)/(a -
    // 2b + c). That vertex must lie within 0.15 of 37.3.
    EXPECT_NEAR(static_cast<double>(peak) + 0.5 * (a - c) / (a - 2.0 * b + c), delay, 0.15);

    // Against the exact delay of what was sent: the level, and nothing else in the return.
    std::vector<Complex> fullScale;
    for (const Complex& s : sent) {
        // Scaling by 2048/32768, a sixteenth, maps transmit full scale to receive full scale
        // without rounding.
        fullScale.push_back(s / 32768.0 * 2048.0);
    }
    // Rotating by the offset aligns the exact periodic delay with the first sample of the capture.
    const std::vector<Complex> reference =
        Rotate(ExactDelay(fullScale, delay), static_cast<std::size_t>(offset));
    Complex cross = 0.0;
    double power = 0.0;
    for (std::size_t n = 0; n < kLength; ++n) {
        cross += echo[n] * std::conj(reference[n]);
        power += std::norm(reference[n]);
    }
    // `cross / power` is the least-squares complex gain of the echo on the reference. Its
    // magnitude gives the level and its angle any phase error.
    const Complex gain = cross / power;
    EXPECT_NEAR(20.0 * std::log10(std::abs(gain)), level, 0.5);
    EXPECT_NEAR(std::arg(gain), 0.0, 0.01);
    double residual = 0.0;
    for (std::size_t n = 0; n < kLength; ++n) {
        residual += std::norm(echo[n] - gain * reference[n]);
    }
    // What is left after removing the fitted copy must be 50 dB below that copy.
    EXPECT_LT(10.0 * std::log10(residual / (std::norm(gain) * power)), -50.0);
}

TEST_F(SimBoardStreamTest, TheReturnOfSeveralTargetsIsTheSumOfTheirCopies) {
    // The last one beyond one period.
    const std::vector<DelayedCopy> targets = {{12.0, -10.0}, {200.75, -3.0}, {1500.5, -20.0}};
    SimBoardConfig config = QuietConfig();
    for (const DelayedCopy& t : targets) {
        config.targets.push_back({RangeForDelay(t.delay), t.level});
    }
    Start(config);
    std::vector<Complex> sent = Transmit();
    ASSERT_EQ(sent.size(), kLength);
    std::vector<Complex> monitor;
    std::vector<Complex> echo;
    Receive(kLength, &monitor, &echo);
    const int offset = FindOffset(monitor, MonitorCodes(sent));
    ASSERT_GE(offset, 0);
    EXPECT_LT(ErrorDb(echo, ExpectedReturn(sent, static_cast<std::size_t>(offset), targets)), -50.0);
}

// Nothing is transmitted here, so the echo holds only noise. Its mean power, normalized to full
// scale 2048, must be within 0.5 dB of -30 dB.
TEST_F(SimBoardStreamTest, NoiseHasItsLevelAndItsSeed) {
    SimBoardConfig config = QuietConfig();
    config.noiseDb = -30.0;
    config.seed = 7;
    Start(config);
    std::vector<Complex> monitor;
    std::vector<Complex> echo;
    Receive(16384, &monitor, &echo);
    double power = 0.0;
    for (const Complex& e : echo) {
        power += std::norm(e / 2048.0);
    }
    EXPECT_NEAR(10.0 * std::log10(power / static_cast<double>(echo.size())), -30.0, 0.5);
    EXPECT_TRUE(std::all_of(monitor.begin(), monitor.end(), [](const Complex& m) { return m == 0.0; }))
        << "nothing is transmitted, so the monitor sees nothing";

    // Each seed gets a second board and client. Seed 7 must reproduce the first capture's echo
    // exactly, and seed 8 must not.
    for (uint64_t seed : {7u, 8u}) {
        config.seed = seed;
        SimBoard other(config);
        ASSERT_TRUE(other.Start());
        Context context = Connect(other);
        iio_device* rx = iio_context_find_device(context.get(), "cf-ad9361-lpc");
        for (unsigned c = 0; c < 4; ++c) {
            iio_channel_enable(iio_device_get_channel(rx, c));
        }
        iio_buffer* buffer = iio_device_create_buffer(rx, 16384, false);
        ASSERT_NE(buffer, nullptr);
        ASSERT_EQ(iio_buffer_refill(buffer), 16384 * 8);
        const auto* p = static_cast<const int16_t*>(iio_buffer_start(buffer));
        bool same = true;
        for (std::size_t n = 0; n < echo.size() && same; ++n) {
            same = Complex(p[4 * n + 2], p[4 * n + 3]) == echo[n];
        }
        EXPECT_EQ(same, seed == 7u) << "seed " << seed;
        iio_buffer_destroy(buffer);
    }
}

TEST_F(SimBoardStreamTest, SamplesAreTwelveBitsAndClipAtFullScale) {
    SimBoardConfig config = QuietConfig();
    // A +20 dB return of a half-scale chirp needs about 10240 codes, far beyond 2047. The echo
    // must clip at exactly -2048 and 2047, the 12-bit limits.
    config.targets = {{RangeForDelay(3.0), 20.0}};
    Start(config);
    Transmit();
    std::vector<Complex> monitor;
    std::vector<Complex> echo;
    Receive(kLength, &monitor, &echo);
    double low = 0.0;
    double high = 0.0;
    for (const Complex& e : echo) {
        low = std::min({low, e.real(), e.imag()});
        high = std::max({high, e.real(), e.imag()});
    }
    EXPECT_EQ(low, -2048.0);
    EXPECT_EQ(high, 2047.0);
}

TEST_F(SimBoardStreamTest, DestroyingTheTransmitBufferEndsTheTransmission) {
    Start(QuietConfig());
    Transmit();
    ASSERT_TRUE(m_board->IsTransmitting());
    EXPECT_EQ(m_board->TransmittedWaveform().size(), kLength);

    // One transmit buffer at a time, as the hardware has one.
    Context second = Connect(*m_board);
    iio_device* tx = iio_context_find_device(second.get(), "cf-ad9361-dds-core-lpc");
    iio_channel_enable(iio_device_get_channel(tx, 2));
    errno = 0;
    EXPECT_EQ(iio_device_create_buffer(tx, 64, true), nullptr);
    EXPECT_EQ(errno, EBUSY);

    // Once the only transmit buffer is gone, the board stops transmitting, and the next capture's
    // monitor must be all zeros.
    iio_buffer_destroy(m_txBuffer);
    m_txBuffer = nullptr;
    EXPECT_FALSE(m_board->IsTransmitting());
    std::vector<Complex> monitor;
    std::vector<Complex> echo;
    Receive(256, &monitor, &echo);
    EXPECT_TRUE(std::all_of(monitor.begin(), monitor.end(), [](const Complex& m) { return m == 0.0; }));
}

}  // namespace
}  // namespace simboard
