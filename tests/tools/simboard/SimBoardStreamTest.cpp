// The radar scene through real IIO buffers: a cyclic transmission, the monitor receiver that sees it and the
// return receiver that sees its delayed, scaled copies, checked against an exact periodic delay computed by
// the discrete Fourier transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

#include "tests/tools/simboard/SimBoardTestSupport.h"

namespace simboard {
namespace {

using testing::Connect;
using testing::Context;
using testing::QuietConfig;
using Complex = std::complex<double>;

constexpr std::size_t kLength = 1024;
constexpr double kRate = 30720000.0;

double RangeForDelay(double samples) {
    return samples * RadarScene::kSpeedOfLight / (2.0 * kRate);
}

std::vector<Complex> Dft(const std::vector<Complex>& x, double sign) {
    const std::size_t n = x.size();
    std::vector<Complex> twiddle(n);
    for (std::size_t i = 0; i < n; ++i) {
        twiddle[i] =
            std::polar(1.0, sign * 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
    }
    std::vector<Complex> y(n);
    for (std::size_t f = 0; f < n; ++f) {
        for (std::size_t t = 0; t < n; ++t) {
            y[f] += x[t] * twiddle[(f * t) % n];
        }
    }
    return y;
}

double SignedFrequency(std::size_t bin, std::size_t n) {
    return bin < n / 2 ? static_cast<double>(bin) : static_cast<double>(bin) - static_cast<double>(n);
}

// x delayed by d samples as a periodic band-limited signal: each frequency turned by its own phase.
std::vector<Complex> ExactDelay(const std::vector<Complex>& x, double d) {
    const std::size_t n = x.size();
    std::vector<Complex> spectrum = Dft(x, -1.0);
    for (std::size_t f = 0; f < n; ++f) {
        spectrum[f] *=
            std::polar(1.0 / static_cast<double>(n),
                       -2.0 * std::numbers::pi * SignedFrequency(f, n) * d / static_cast<double>(n));
    }
    return Dft(spectrum, 1.0);
}

// A periodic linear-FM chirp over +-0.4 of the sample rate, kept within +-0.42 of it (the sweep's wrap would
// spread a little of it up to the Nyquist frequency), at the given fraction of full scale.
std::vector<Complex> Chirp(std::size_t length, double amplitude) {
    std::vector<Complex> x(length);
    const double n = static_cast<double>(length);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i);
        x[i] = std::polar(1.0, 2.0 * std::numbers::pi * (-0.4 * t + 0.4 * t * t / n));
    }
    std::vector<Complex> spectrum = Dft(x, -1.0);
    for (std::size_t f = 0; f < length; ++f) {
        if (std::fabs(SignedFrequency(f, length)) > 0.42 * n) {
            spectrum[f] = 0.0;
        }
    }
    x = Dft(spectrum, 1.0);
    double peak = 0.0;
    for (const Complex& v : x) {
        peak = std::max({peak, std::fabs(v.real()), std::fabs(v.imag())});
    }
    for (Complex& v : x) {
        v *= amplitude / peak;
    }
    return x;
}

class SimBoardStreamTest : public ::testing::Test {
protected:
    void Start(SimBoardConfig config) {
        m_board = std::make_unique<SimBoard>(config);
        ASSERT_TRUE(m_board->Start()) << m_board->LastError();
        m_context = Connect(*m_board);
        ASSERT_NE(m_context, nullptr);
        m_rx = iio_context_find_device(m_context.get(), "cf-ad9361-lpc");
        m_tx = iio_context_find_device(m_context.get(), "cf-ad9361-dds-core-lpc");
        ASSERT_NE(m_rx, nullptr);
        ASSERT_NE(m_tx, nullptr);
    }

    void TearDown() override {
        if (m_rxBuffer != nullptr) {
            iio_buffer_destroy(m_rxBuffer);
        }
        if (m_txBuffer != nullptr) {
            iio_buffer_destroy(m_txBuffer);
        }
    }

    // Transmits a chirp at half of full scale on transmitter 1; gives the codes sent.
    std::vector<Complex> Transmit() {
        iio_channel* i = iio_device_get_channel(m_tx, 0);
        iio_channel* q = iio_device_get_channel(m_tx, 1);
        iio_channel_enable(i);
        iio_channel_enable(q);
        m_txBuffer = iio_device_create_buffer(m_tx, kLength, true);
        EXPECT_NE(m_txBuffer, nullptr) << "errno " << errno;
        std::vector<Complex> codes;
        if (m_txBuffer == nullptr) {
            return codes;
        }
        auto* p = static_cast<uint8_t*>(iio_buffer_first(m_txBuffer, i));
        const ptrdiff_t step = iio_buffer_step(m_txBuffer);
        for (const Complex& v : Chirp(kLength, 0.5)) {
            const auto re = static_cast<int16_t>(v.real() * 32767.0);
            const auto im = static_cast<int16_t>(v.imag() * 32767.0);
            reinterpret_cast<int16_t*>(p)[0] = re;
            reinterpret_cast<int16_t*>(p)[1] = im;
            codes.emplace_back(re, im);
            p += step;
        }
        EXPECT_EQ(iio_buffer_push(m_txBuffer), static_cast<ssize_t>(kLength * 4));
        return codes;
    }

    // Captures both receivers; gives their samples in ADC codes.
    void Receive(std::size_t samples, std::vector<Complex>* monitor, std::vector<Complex>* echo) {
        for (unsigned c = 0; c < 4; ++c) {
            iio_channel_enable(iio_device_get_channel(m_rx, c));
        }
        if (m_rxBuffer == nullptr) {
            m_rxBuffer = iio_device_create_buffer(m_rx, samples, false);
            ASSERT_NE(m_rxBuffer, nullptr);
        }
        ASSERT_EQ(iio_buffer_refill(m_rxBuffer), static_cast<ssize_t>(samples * 8));
        auto* p = static_cast<const uint8_t*>(iio_buffer_first(m_rxBuffer, iio_device_get_channel(m_rx, 0)));
        const ptrdiff_t step = iio_buffer_step(m_rxBuffer);
        ASSERT_EQ(step, 8);
        monitor->clear();
        echo->clear();
        for (std::size_t n = 0; n < samples; ++n, p += step) {
            const auto* v = reinterpret_cast<const int16_t*>(p);
            monitor->emplace_back(v[0], v[1]);
            echo->emplace_back(v[2], v[3]);
        }
    }

    std::unique_ptr<SimBoard> m_board;
    Context m_context;
    iio_device* m_rx = nullptr;
    iio_device* m_tx = nullptr;
    iio_buffer* m_rxBuffer = nullptr;
    iio_buffer* m_txBuffer = nullptr;
};

// The offset at which the capture's period starts in the transmitted sequence, or -1.
int FindOffset(const std::vector<Complex>& monitor, const std::vector<Complex>& expected) {
    for (std::size_t k = 0; k < expected.size(); ++k) {
        bool same = true;
        for (std::size_t n = 0; n < expected.size() && same; ++n) {
            same = monitor[n] == expected[(n + k) % expected.size()];
        }
        if (same) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

std::vector<Complex> Rotate(const std::vector<Complex>& x, std::size_t offset) {
    std::vector<Complex> y(x.size());
    for (std::size_t n = 0; n < x.size(); ++n) {
        y[n] = x[(n + offset) % x.size()];
    }
    return y;
}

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
    Receive(2 * kLength, &monitor, &echo);

    // 16-bit transmit codes become 12-bit receive codes: a sixteenth, rounded.
    std::vector<Complex> expectedMonitor;
    for (const Complex& c : sent) {
        expectedMonitor.emplace_back(std::round(c.real() / 16.0), std::round(c.imag() / 16.0));
    }
    const int offset = FindOffset(monitor, expectedMonitor);
    ASSERT_GE(offset, 0) << "the monitor does not repeat the transmitted waveform";
    for (std::size_t n = kLength; n < 2 * kLength; ++n) {
        ASSERT_EQ(monitor[n], monitor[n - kLength]) << "the transmission is not cyclic at " << n;
    }

    // Correlation with the monitor over one period peaks at the two-way delay.
    std::vector<double> correlation(kLength);
    for (std::size_t lag = 0; lag < kLength; ++lag) {
        Complex sum = 0.0;
        for (std::size_t n = 0; n < kLength; ++n) {
            sum += echo[n] * std::conj(monitor[(n + kLength - lag) % kLength]);
        }
        correlation[lag] = std::abs(sum);
    }
    const auto peak = static_cast<std::size_t>(std::max_element(correlation.begin(), correlation.end()) -
                                               correlation.begin());
    EXPECT_EQ(peak, 37u);
    const double a = correlation[peak - 1];
    const double b = correlation[peak];
    const double c = correlation[peak + 1];
    EXPECT_NEAR(static_cast<double>(peak) + 0.5 * (a - c) / (a - 2.0 * b + c), delay, 0.15);

    // Against the exact delay of what was sent: the level, and nothing else in the return.
    std::vector<Complex> fullScale;
    for (const Complex& s : sent) {
        fullScale.push_back(s / 32768.0 * 2048.0);
    }
    const std::vector<Complex> reference =
        Rotate(ExactDelay(fullScale, delay), static_cast<std::size_t>(offset));
    Complex cross = 0.0;
    double power = 0.0;
    for (std::size_t n = 0; n < kLength; ++n) {
        cross += echo[n] * std::conj(reference[n]);
        power += std::norm(reference[n]);
    }
    const Complex gain = cross / power;
    EXPECT_NEAR(20.0 * std::log10(std::abs(gain)), level, 0.5);
    EXPECT_NEAR(std::arg(gain), 0.0, 0.01);
    double residual = 0.0;
    for (std::size_t n = 0; n < kLength; ++n) {
        residual += std::norm(echo[n] - gain * reference[n]);
    }
    EXPECT_LT(10.0 * std::log10(residual / (std::norm(gain) * power)), -50.0);
}

TEST_F(SimBoardStreamTest, TheReturnOfSeveralTargetsIsTheSumOfTheirCopies) {
    const struct {
        double delay;
        double level;
    } targets[] = {{12.0, -10.0}, {200.75, -3.0}, {1500.5, -20.0}};  // the last one beyond one period
    SimBoardConfig config = QuietConfig();
    for (const auto& t : targets) {
        config.targets.push_back({RangeForDelay(t.delay), t.level});
    }
    Start(config);
    std::vector<Complex> sent = Transmit();
    ASSERT_EQ(sent.size(), kLength);
    std::vector<Complex> monitor;
    std::vector<Complex> echo;
    Receive(kLength, &monitor, &echo);
    std::vector<Complex> expectedMonitor;
    for (const Complex& c : sent) {
        expectedMonitor.emplace_back(std::round(c.real() / 16.0), std::round(c.imag() / 16.0));
    }
    const int offset = FindOffset(monitor, expectedMonitor);
    ASSERT_GE(offset, 0);
    std::vector<Complex> expected(kLength, 0.0);
    for (const auto& t : targets) {
        std::vector<Complex> scaled;
        for (const Complex& s : sent) {
            scaled.push_back(s / 16.0 * std::pow(10.0, t.level / 20.0));
        }
        std::vector<Complex> copy = Rotate(ExactDelay(scaled, t.delay), static_cast<std::size_t>(offset));
        for (std::size_t n = 0; n < kLength; ++n) {
            expected[n] += copy[n];
        }
    }
    double error = 0.0;
    double power = 0.0;
    for (std::size_t n = 0; n < kLength; ++n) {
        error += std::norm(echo[n] - expected[n]);
        power += std::norm(expected[n]);
    }
    EXPECT_LT(10.0 * std::log10(error / power), -50.0);
}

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
