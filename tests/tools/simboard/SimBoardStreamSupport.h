// The radar scene's tests share these: a board with a real IIO client that transmits a chirp and captures
// both receivers, and exact references computed by the discrete Fourier transform.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "tests/tools/simboard/SimBoardTestSupport.h"

namespace simboard::testing {

using Complex = std::complex<double>;

inline constexpr std::size_t kLength = 1024;
inline constexpr double kRate = 30720000.0;

inline double RangeForDelay(double samples) {
    return samples * RadarScene::kSpeedOfLight / (2.0 * kRate);
}

inline std::vector<Complex> Dft(const std::vector<Complex>& x, double sign) {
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

inline double SignedFrequency(std::size_t bin, std::size_t n) {
    return bin < n / 2 ? static_cast<double>(bin) : static_cast<double>(bin) - static_cast<double>(n);
}

// x delayed by d samples as a periodic band-limited signal: each frequency turned by its own phase.
inline std::vector<Complex> ExactDelay(const std::vector<Complex>& x, double d) {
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
inline std::vector<Complex> Chirp(std::size_t length, double amplitude) {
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

class StreamFixture : public ::testing::Test {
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

    void TearDown() override { Stop(); }

    // Frees the buffers, the context and the board, so that a test can start another.
    void Stop() {
        if (m_rxBuffer != nullptr) {
            iio_buffer_destroy(m_rxBuffer);
            m_rxBuffer = nullptr;
        }
        if (m_txBuffer != nullptr) {
            iio_buffer_destroy(m_txBuffer);
            m_txBuffer = nullptr;
        }
        m_context.reset();
        m_board.reset();
    }

    // Transmits a chirp at the given fraction of full scale on transmitter 1; gives the codes sent.
    std::vector<Complex> Transmit(double amplitude = 0.5) {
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
        for (const Complex& v : Chirp(kLength, amplitude)) {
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
inline int FindOffset(const std::vector<Complex>& monitor, const std::vector<Complex>& expected) {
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

inline std::vector<Complex> Rotate(const std::vector<Complex>& x, std::size_t offset) {
    std::vector<Complex> y(x.size());
    for (std::size_t n = 0; n < x.size(); ++n) {
        y[n] = x[(n + offset) % x.size()];
    }
    return y;
}

// 16-bit transmit codes as the monitor's 12-bit receive codes: a sixteenth, rounded.
inline std::vector<Complex> MonitorCodes(const std::vector<Complex>& sent) {
    std::vector<Complex> codes;
    for (const Complex& c : sent) {
        codes.emplace_back(std::round(c.real() / 16.0), std::round(c.imag() / 16.0));
    }
    return codes;
}

struct DelayedCopy {
    double delay = 0.0;  // samples
    double level = 0.0;  // dB
};

// What the return receiver sees of `sent` (transmit codes) in receive codes, from the capture's offset in the
// transmitted period on, for one period.
inline std::vector<Complex> ExpectedReturn(const std::vector<Complex>& sent, std::size_t offset,
                                           const std::vector<DelayedCopy>& copies) {
    std::vector<Complex> expected(sent.size(), 0.0);
    for (const DelayedCopy& t : copies) {
        std::vector<Complex> scaled;
        for (const Complex& s : sent) {
            scaled.push_back(s / 16.0 * std::pow(10.0, t.level / 20.0));
        }
        const std::vector<Complex> copy = Rotate(ExactDelay(scaled, t.delay), offset);
        for (std::size_t n = 0; n < expected.size(); ++n) {
            expected[n] += copy[n];
        }
    }
    return expected;
}

// The power of echo - expected relative to that of expected over the length of expected, in dB.
inline double ErrorDb(const std::vector<Complex>& echo, const std::vector<Complex>& expected) {
    double error = 0.0;
    double power = 0.0;
    for (std::size_t n = 0; n < expected.size(); ++n) {
        error += std::norm(echo[n] - expected[n]);
        power += std::norm(expected[n]);
    }
    return 10.0 * std::log10(error / power);
}
}  // namespace simboard::testing
