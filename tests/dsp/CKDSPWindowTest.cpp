/*
 * Tests the window functions, which SetShape selects, SetNumPoints sizes and Make builds. The
 * result is read through GetWindowPtr or GetValue, or multiplied into complex data by Apply. Each
 * made window is scaled to mean 1. The tests check that scaling, the symmetry, exact values at
 * known points, and the noise bandwidth against closed forms for the cosine-sum and Gaussian
 * shapes. The static helpers convert between resolution bandwidth, window length and time
 * resolution. The error tests show which settings each method checks and that a refused setting
 * keeps the previous one.
 */
#include "dsp/CKDSPWindow.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/core/CKArrayTestSupport.h"

namespace {

// Cosine-sum coefficients a0 .. a3 of shapes 1 to 5, for the analytic noise bandwidth.
const double kCosineSums[5][4] = {
    {1.0, 0.0, 0.0, 0.0},
    {0.5, 0.5, 0.0, 0.0},
    {0.54348, 0.45652, 0.0, 0.0},
    {0.42323, 0.49755, 0.07922, 0.0},
    {0.35875, 0.48829, 0.14128, 0.01168},
};
// Alpha of the Gaussian shapes in their numbering order, used both for the end-to-centre ratio and
// for the analytic bandwidth.
const double kGaussianAlpha[3] = {2.78, 3.46, 4.3};

std::vector<float> MakeWindow(int shape, int n) {
    CKDSPWindow w;
    w.SetShape(shape);
    w.SetNumPoints(n);
    w.Make();
    // Copies the n made values out, so the window object may go once this returns.
    return std::vector<float>(w.GetWindowPtr(), w.GetWindowPtr() + n);
}

double Mean(const std::vector<float>& w) {
    double s = 0.0;
    for (float v : w) {
        s += v;
    }
    return s / w.size();
}

}  // namespace

TEST(CKDSPWindow, EveryShapeHasMeanOneAndIsSymmetric) {
    for (int shape = kWindowRectangular; shape <= kWindowGaussian100; ++shape) {
        // Even and odd lengths, small and large, for each shape.
        for (int n : {8, 9, 1000, 4097}) {
            SCOPED_TRACE(testing::Message() << "shape " << shape << " n " << n);
            const auto w = MakeWindow(shape, n);
            EXPECT_NEAR(Mean(w), 1.0, 1e-5);
            // Relies on every cosine-sum shape being numbered before the Gaussians.
            const bool periodic = shape <= kWindowBlackmanHarris4;
            for (int i = 1; i < n; ++i) {
                // Cosine sums are periodic (w[i] = w[n - i]); Gaussians symmetric about (n - 1) / 2.
                const int mirror = periodic ? n - i : n - 1 - i;
                EXPECT_NEAR(w[i], w[mirror], 2e-5f) << i;
            }
        }
    }
}

TEST(CKDSPWindow, KnownValues) {
    const auto hann = MakeWindow(kWindowHann, 8);
    // Periodic Hann 1 - cos(2 pi i / 8), scaled to mean 1: i = 1 gives 1 - cos(pi / 4) = 0.29289
    // and the middle point, i = 4, gives 2.
    const float expected[8] = {0.0f, 0.29289f, 1.0f, 1.70711f, 2.0f, 1.70711f, 1.0f, 0.29289f};
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(hann[i], expected[i], 1e-5f) << i;
    }
    // The first point of a cosine sum is (a0 - a1 + a2 - a3) / a0, its middle (a0 + a1 + a2 + a3) / a0.
    for (int shape = kWindowRectangular; shape <= kWindowBlackmanHarris4; ++shape) {
        const double* a = kCosineSums[shape - 1];
        const auto w = MakeWindow(shape, 64);
        EXPECT_NEAR(w[0], (a[0] - a[1] + a[2] - a[3]) / a[0], 1e-6) << shape;
        EXPECT_NEAR(w[32], (a[0] + a[1] + a[2] + a[3]) / a[0], 1e-5) << shape;
    }
    // A rectangular window of mean 1 is exactly 1 everywhere.
    EXPECT_EQ(MakeWindow(kWindowRectangular, 5), std::vector<float>(5, 1.0f));
    // A Gaussian's ends sit exp(-alpha^2 / 2) below its centre, whatever the scaling.
    for (int i = 0; i < 3; ++i) {
        const auto w = MakeWindow(kWindowGaussian50 + i, 101);
        const double alpha = kGaussianAlpha[i];
        EXPECT_NEAR(w[0] / w[50], std::exp(-0.5 * alpha * alpha), 1e-6);
    }
    // One point: the one value that keeps the mean at 1.
    EXPECT_EQ(MakeWindow(kWindowGaussian100, 1), std::vector<float>(1, 1.0f));
    float one = 0.0f;
    // The static MakeGaussian also writes exactly 1 for a single point, whatever the alpha.
    CKDSPWindow::MakeGaussian(3.0, 1, &one);
    EXPECT_EQ(one, 1.0f);
}

TEST(CKDSPWindow, NoiseBandwidthMatchesTheAnalyticValues) {
    const double fs = 2e6;
    const int n = 10000;
    CKDSPWindow w;
    w.SetNumPoints(n);
    for (int shape = kWindowRectangular; shape <= kWindowGaussian100; ++shape) {
        SCOPED_TRACE(shape);
        w.SetShape(shape);
        w.Make();
        double bins;
        // The bandwidth in Hz is the bins value times fs / n. A window of 10000 points keeps the
        // sampled Gaussian close to the continuous form, and the 0.2 percent tolerance covers the
        // rest.
        if (shape <= kWindowBlackmanHarris4) {
            // A periodic cosine sum: 1 + (a1^2 + a2^2 + a3^2) / (2 a0^2).
            const double* a = kCosineSums[shape - 1];
            // For Hann this gives 1 + 0.25 / (2 * 0.25) = 1.5 bins.
            bins = 1.0 + (a[1] * a[1] + a[2] * a[2] + a[3] * a[3]) / (2.0 * a[0] * a[0]);
        } else {
            // The continuous Gaussian on [-1, 1]: alpha erf(alpha) / (sqrt(pi) erf(alpha / sqrt 2)^2).
            const double alpha = kGaussianAlpha[shape - kWindowGaussian50];
            const double e = std::erf(alpha / std::numbers::sqrt2);
            bins = alpha * std::erf(alpha) / (std::sqrt(std::numbers::pi) * e * e);
        }
        EXPECT_NEAR(w.ComputeNBW(fs), bins * fs / n, 2e-3 * bins * fs / n);
    }
}

TEST(CKDSPWindow, ApplyMultipliesAndChecksTheMadeLength) {
    CKDSPWindow w;
    w.SetShape(kWindowHann);
    w.SetNumPoints(8);
    w.Make();
    // Apply multiplies both parts by the real window value, so 2 - 1i becomes 2w - 1i w.
    std::vector<CKComplex> data(8, CKComplex(2.0f, -1.0f));
    w.Apply(data.data(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(data[i].re, 2.0f * w.GetValue(i));
        EXPECT_FLOAT_EQ(data[i].im, -w.GetValue(i));
    }
    // GetValue returns 0 outside 0 .. n - 1 instead of reading out of range.
    EXPECT_EQ(w.GetValue(-1), 0.0f);
    EXPECT_EQ(w.GetValue(8), 0.0f);

    // A new length is not in force before the next Make: the window is never read past its end.
    w.SetNumPoints(16);
    std::vector<CKComplex> longer(16);
    auto e = CatchError([&] { w.Apply(longer.data(), 16); });
    EXPECT_EQ(e.message, L"Invalid number of points in window.");
    EXPECT_EQ(e.stack, "CKDSPWindow::Apply\n");
    // GetValue also goes by the made length: index 12 lies past the 8 made points.
    EXPECT_EQ(w.GetValue(12), 0.0f);
    e = CatchError([&] { w.Apply(nullptr, 8); });
    EXPECT_EQ(e.message, L"Invalid pointer.");
}

TEST(CKDSPWindow, Errors) {
    CKDSPWindow w;
    // A fresh window has the rectangular shape but no length, so Make fails until SetNumPoints has
    // run.
    EXPECT_EQ(w.GetShape(), kWindowRectangular);
    auto e = CatchError([&] { w.Make(); });
    EXPECT_EQ(e.message, L"Invalid number of points in window.");
    EXPECT_EQ(e.stack, "CKDSPWindow::Make\n");
    for (int shape : {0, 9}) {
        w.SetShape(kWindowHamming);
        e = CatchError([&] { w.SetShape(shape); });
        EXPECT_EQ(e.message, L"Invalid window shape.");
        EXPECT_EQ(e.stack, "CKDSPWindow::SetShape\n");
        // Each refused shape leaves the Hamming shape set just before it.
        EXPECT_EQ(w.GetShape(), kWindowHamming);
    }
    e = CatchError([&] { w.SetNumPoints(0); });
    EXPECT_EQ(e.message, L"Invalid number of points in window.");
    EXPECT_EQ(e.stack, "CKDSPWindow::SetNumPoints\n");

    float out[4];
    const struct {
        double alpha;
        int n;
        float* out;
        const wchar_t* message;
    } gaussian[] = {
        {0.0, 4, out, L"Invalid window parameter: alpha."},
        {-1.0, 0, nullptr, L"Invalid window parameter: alpha."},
        {2.0, 0, nullptr, L"Invalid number of points in window."},
        {2.0, 4, nullptr, L"NULL pointer."},
    };
    for (const auto& c : gaussian) {
        e = CatchError([&] { CKDSPWindow::MakeGaussian(c.alpha, c.n, c.out); });
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.stack, "CKDSPWindow::MakeGaussian\n");
    }

    // No Make has succeeded on w yet, so there is no window to measure.
    e = CatchError([&] { (void)w.ComputeNBW(1e6); });
    EXPECT_EQ(e.message, L"No window function.");
    EXPECT_EQ(e.stack, "CKDSPWindow::ComputeNBW\n");
    w.SetNumPoints(4);
    w.Make();
    e = CatchError([&] { (void)w.ComputeNBW(0.0); });
    EXPECT_EQ(e.message, L"Invalid sample rate.");
    // Four points of the Hamming shape kept above: 1 + (a1 / a0)^2 / 2 bins times fs / 4, the
    // cosine-sum formula with a1 only.
    EXPECT_NEAR(w.ComputeNBW(1e6), 1e6 / 4 * (1.0 + 0.5 * std::pow(0.45652 / 0.54348, 2)), 0.1);
}

TEST(CKDSPWindow, BandwidthConversions) {
    EXPECT_EQ(CKDSPWindow::CalcNumPoints(1e6, 1000.0, kWindowGaussian100), 2281);
    EXPECT_EQ(CKDSPWindow::CalcNumPoints(1e6, 1000.0, kWindowRectangular), 886);
    // CalcRBW inverts CalcNumPoints here: 2281 points of kWindowGaussian100 at 1 MHz give back
    // exactly 1000 Hz.
    EXPECT_NEAR(CKDSPWindow::CalcRBW(1e6, 2281, kWindowGaussian100), 1000.0, 1e-9);
    EXPECT_NEAR(CKDSPWindow::CalcTimeResolution(1e6, 1000, kWindowHann), 0.364e-3, 1e-15);
    // A far too small RBW gives the largest length instead of an overflow into a negative one.
    EXPECT_EQ(CKDSPWindow::CalcNumPoints(61.44e6, 0.01, kWindowGaussian100), INT_MAX);
    // A zero RBW is also clamped to INT_MAX, while a negative one gives 0.
    EXPECT_EQ(CKDSPWindow::CalcNumPoints(61.44e6, 0.0, kWindowGaussian100), INT_MAX);
    EXPECT_EQ(CKDSPWindow::CalcNumPoints(61.44e6, -5.0, kWindowGaussian100), 0);
}

TEST(CKDSPWindow, Captions) {
    const struct {
        int shape;
        const wchar_t* caption;
    } cases[] = {
        {kWindowRectangular, L"Rectangular"},
        {kWindowHann, L""},
        {kWindowGaussian50, L"Gaussian -50 dB sidelobes"},
        {kWindowGaussian70, L"Gaussian -70 dB sidelobes"},
        {kWindowGaussian100, L"Gaussian -100 dB sidelobes"},
        {0, L""},
        {9, L""},
    };
    for (const auto& c : cases) {
        // The returned pointer is read as a C string, so even an unknown shape must yield a valid
        // string.
        EXPECT_EQ(std::wstring(CKDSPWindow::GetShapeCaption(c.shape)), c.caption) << c.shape;
    }
}
