/*
 * Exercises CKAltTDSpgm, which slides a window along a complex capture and yields rows of complex
 * frequency cells, and CKAltTDSpgmArray, the grid that stores such rows. The call order the tests
 * follow is SetParameters, then SetInputData (a pointer with count, sample rate and start time, or
 * a CKCArrayTD), then Compute before any getter. Each error is checked as a wide message plus the
 * stack of method names that CatchError reports. Cases cover window length, row count and timing,
 * the row step helper, a chirp's ridge, a tone's amplitude, error paths, and the grid's sizing and
 * nearest-cell lookup.
 */
#include "dsp/CKAltTDSpgm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "core/CKCArrayTD.h"
#include "dsp/CKDSPWindow.h"
#include "tests/core/CKArrayTestSupport.h"

namespace {

// exp(j 2 pi (f0 t + rate t^2 / 2)): instantaneous frequency f0 + rate t.
std::vector<CKComplex> Chirp(int n, double fs, double f0, double rate, double amplitude) {
    std::vector<CKComplex> x(n);
    for (int i = 0; i < n; ++i) {
        const double t = i / fs;
        // Reducing the phase to a fraction of a cycle with fmod keeps the cos and sin arguments
        // within one turn, so precision does not fade as t * t grows over long captures.
        const double cycles = std::fmod(f0 * t + 0.5 * rate * t * t, 1.0);
        x[i] = CKComplex(amplitude * std::cos(2.0 * std::numbers::pi * cycles),
                         amplitude * std::sin(2.0 * std::numbers::pi * cycles));
    }
    return x;
}

TEST(CKAltTDSpgm, WindowLengthRowsAndTimes) {
    const std::vector<CKComplex> x = Chirp(10000, 1e6, 0.0, 0.0, 1.0);
    CKAltTDSpgm spgm;
    spgm.SetParameters(true, 100, 64, -5e5, 5e5, 0.01, 1e4);
    spgm.SetInputData(x.data(), 10000, 1e6, 0.25, 1e9);
    spgm.Compute();
    // At 1 MHz a 10 kHz RBW with the Gaussian70 shape needs 184 points, but the spectrogram uses
    // 185, one longer and odd, so the window has a centre sample.
    EXPECT_EQ(CKDSPWindow::CalcNumPoints(1e6, 1e4, kWindowGaussian70), 184);
    EXPECT_EQ(spgm.GetWindowLength(), 185);
    EXPECT_EQ(spgm.GetNumRows(), 100);
    EXPECT_EQ(spgm.GetNumColumns(), 64);
    // The first row's time is the centre of the first window: 92 = (185 - 1) / 2 samples after the
    // capture's start time of 0.25 s.
    EXPECT_DOUBLE_EQ(spgm.GetStartTime(), 0.25 + 92 / 1e6);
    // The stop time sits 99 samples after the start, so these 100 rows lie one sample apart rather
    // than spreading over the 0.01 s range.
    EXPECT_DOUBLE_EQ(spgm.GetStopTime(), 0.25 + 92 / 1e6 + 99 / 1e6);
    EXPECT_EQ(spgm.GetStartFreq(), -5e5);
    EXPECT_EQ(spgm.GetStopFreq(), 5e5);
    // The reported RBW and time resolution follow from the length actually used (185), not from
    // the 184 points first computed.
    EXPECT_DOUBLE_EQ(spgm.GetActualRBW(), CKDSPWindow::CalcRBW(1e6, 185, kWindowGaussian70));
    EXPECT_DOUBLE_EQ(spgm.GetTimeResolution(), CKDSPWindow::CalcTimeResolution(1e6, 185, kWindowGaussian70));

    // An even length equal to the capture drops to the odd length below it: two rows, step 1.
    CKAltTDSpgm even;
    even.SetDSPWindowShape(kWindowRectangular);
    even.SetParameters(true, 10, 8, -1e5, 1e5, 0.01, 1000.0);
    even.SetInputData(x.data(), 886, 1e6, 0.0, 0.0);
    even.Compute();
    EXPECT_EQ(even.GetWindowLength(), 885);
    // 886 - 885 + 1 = 2 window positions fit in the capture.
    EXPECT_EQ(even.GetNumRows(), 2);
}

TEST(CKAltTDSpgm, TimeStepIncrement) {
    // 50 points over 0.01 s at 1 MHz: 10000 samples across 49 gaps is 204.08, truncated to 204.
    EXPECT_EQ(CKAltTDSpgm::CalcTimeStepIncrement(50, 0.01, 1e6), 204);
    // A single point, and a span of one sample over 999 gaps, both give an increment of 1, so in
    // these cases the step never drops to zero.
    EXPECT_EQ(CKAltTDSpgm::CalcTimeStepIncrement(1, 0.01, 1e6), 1);
    EXPECT_EQ(CKAltTDSpgm::CalcTimeStepIncrement(1000, 1e-6, 1e6), 1);
    struct Case {
        int p;
        double t, fs;
        const wchar_t* message;
    };
    const Case cases[] = {{0, 1.0, 1.0, L"Invalid desired number of plot points."},
                          {5, 0.0, 1.0, L"Invalid time range."},
                          {5, 1.0, -1.0, L"Invalid sample rate."}};
    for (const Case& c : cases) {
        // Each invalid argument raises its own message, and the stack shows it was thrown from
        // CalcTimeStepIncrement itself.
        const CaughtError e = CatchError([&] { CKAltTDSpgm::CalcTimeStepIncrement(c.p, c.t, c.fs); });
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.stack, "CKAltTDSpgm::CalcTimeStepIncrement\n");
    }
}

TEST(CKAltTDSpgm, ChirpRidgeFollowsItsFrequencyLine) {
    const double fs = 1e6;
    const int n = 20000;
    const double f0 = -4e5;
    const double rate = 8e5 / (n / fs);  // -400 .. +400 kHz over the capture
    const std::vector<CKComplex> x = Chirp(n, fs, f0, rate, 1.0);
    CKAltTDSpgm spgm;
    // 401 columns over -500 .. +500 kHz put the cells 2500 Hz apart; the 0.0198 s range is 19800
    // samples, which over 49 gaps gives the 404-sample row step.
    spgm.SetParameters(false, 50, 401, -5e5, 5e5, 0.0198, 1e4);
    spgm.SetInputData(x.data(), n, fs, 0.0, 0.0);
    spgm.Compute();
    EXPECT_EQ(spgm.GetRowStep(), 404);
    ASSERT_EQ(spgm.GetNumRows(), 50);
    // Rows are evenly spaced, so each row's time is recovered from the start and stop times.
    const double rowStep = (spgm.GetStopTime() - spgm.GetStartTime()) / 49;
    EXPECT_DOUBLE_EQ(rowStep, 404 / fs);
    for (int i = 0; i < 50; ++i) {
        const CKComplex* row = spgm.GetRowPtr(i);
        int peak = 0;
        double peakMag = 0.0;
        for (int j = 0; j < 401; ++j) {
            const double mag = std::hypot(row[j].re, row[j].im);
            if (mag > peakMag) {
                peakMag = mag;
                peak = j;
            }
        }
        const double t = spgm.GetStartTime() + i * rowStep;
        // At 4e7 Hz/s (800 kHz over 0.02 s) the chirp's frequency at the row's centre time is f0 +
        // rate * t.
        const double expected = f0 + rate * t;
        // The peak column's frequency must match within half a cell (1250 Hz), plus 1 Hz of slack
        // for rounding.
        EXPECT_NEAR(-5e5 + peak * 2500.0, expected, 1250.0 + 1.0) << "row " << i;
    }
}

TEST(CKAltTDSpgm, ToneCellsHoldItsAmplitude) {
    const std::vector<CKComplex> x = Chirp(4000, 1e6, 1.25e5, 0.0, 0.5);
    CKCArrayTD capture;
    capture.Set(x.data(), 4000, 1e6, 1.0);
    capture.SetCenterFrequency(5e8);
    CKAltTDSpgm spgm;
    // 201 columns over 1 MHz put cells 5 kHz apart, so the 125 kHz tone lands exactly on a column.
    spgm.SetParameters(true, 20, 201, -5e5, 5e5, 0.0, 2e4);
    spgm.SetInputData(&capture);
    spgm.Compute();
    // The centre frequency set on the capture is carried into the spectrogram.
    EXPECT_EQ(spgm.GetInputCenterFrequency(), 5e8);
    for (int i = 0; i < spgm.GetNumRows(); ++i) {
        const CKComplex c = spgm.GetRowPtr(i)[125];  // (125 kHz + 500 kHz) / 5 kHz
        // Each row's cell at the tone holds the tone's amplitude of 0.5 to within 1e-4, so a
        // cell's magnitude reads directly as amplitude.
        EXPECT_NEAR(std::hypot(c.re, c.im), 0.5, 1e-4) << i;
    }
}

TEST(CKAltTDSpgm, ComputeErrors) {
    const std::vector<CKComplex> x(1000, CKComplex(1.0f, 0.0f));
    struct Case {
        std::function<void(CKAltTDSpgm&)> setUp;
        const wchar_t* message;
    };
    // The first case sets parameters but never sets input, so Compute fails on the missing data.
    const Case cases[] = {
        {[](CKAltTDSpgm& s) { s.SetParameters(true, 10, 10, -1.0, 1.0, 1.0, 1e4); },
         L"Null pointer to input data."},
        {[&](CKAltTDSpgm& s) {
             s.SetInputData(x.data(), 1000, 1e6, 0.0, 0.0);
             s.SetParameters(true, 10, 10, -1.0, 1.0, 1.0, 0.0);
         },
         L"The resolution bandwidth is <= 0.\nPlease set it to a positive value."},
        {[&](CKAltTDSpgm& s) {
             s.SetInputData(x.data(), 1000, 1e6, 0.0, 0.0);
             s.SetParameters(true, 10, 0, -1.0, 1.0, 1.0, 1e4);
         },
         L"The number of frequency points is <= 0.\nPlease set it to a positive value."},
        {[&](CKAltTDSpgm& s) {
             s.SetInputData(x.data(), 1000, 1e6, 0.0, 0.0);
             // An RBW of 2 MHz exceeds the 1 MHz sample rate.
             s.SetParameters(true, 10, 10, -1.0, 1.0, 1.0, 2e6);
         },
         L"Resolution bandwidth too large."},
        {[&](CKAltTDSpgm& s) {
             s.SetInputData(x.data(), 1000, 1e6, 0.0, 0.0);
             // A 1 kHz RBW at 1 MHz needs a window longer than the 1000 samples supplied.
             s.SetParameters(true, 10, 10, -1.0, 1.0, 1.0, 1e3);
         },
         L"Resolution bandwidth too small for the number of input data points."},
        // Far below anything an int length could hold: still too small, not "too large".
        {[&](CKAltTDSpgm& s) {
             s.SetInputData(x.data(), 1000, 61.44e6, 0.0, 0.0);
             s.SetParameters(true, 10, 10, -1.0, 1.0, 1.0, 1e-3);
         },
         L"Resolution bandwidth too small for the number of input data points."},
    };
    for (const Case& c : cases) {
        CKAltTDSpgm spgm;
        // A fresh object per case keeps one failure's state out of the next case.
        c.setUp(spgm);
        const CaughtError e = CatchError([&] { spgm.Compute(); });
        ASSERT_TRUE(e.thrown);
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.stack, "CKAltTDSpgm::Compute\n");
    }
}

TEST(CKAltTDSpgm, InputAndShapeErrors) {
    CKAltTDSpgm spgm;
    const CKComplex x[4];
    struct Case {
        std::function<void()> call;
        const wchar_t* message;
        const char* stack;
    };
    // The shape error is raised inside CKDSPWindow::SetShape, so its stack lists that method above
    // the spectrogram's.
    const Case cases[] = {
        {[&] { spgm.SetInputData(nullptr, 4, 1.0, 0.0, 0.0); }, L"Null pointer to input data.",
         "CKAltTDSpgm::SetInputData\n"},
        {[&] { spgm.SetInputData(static_cast<const CKCArrayTD*>(nullptr)); }, L"Null pointer to input data.",
         "CKAltTDSpgm::SetInputData\n"},
        {[&] { spgm.SetInputData(x, 0, 1.0, 0.0, 0.0); }, L"Invalid number of input points.",
         "CKAltTDSpgm::SetInputData\n"},
        {[&] { spgm.SetInputData(x, 4, 0.0, 0.0, 0.0); }, L"Invalid input sample rate.",
         "CKAltTDSpgm::SetInputData\n"},
        {[&] { spgm.SetDSPWindowShape(9); }, L"Invalid window shape.",
         "CKDSPWindow::SetShape\nCKAltTDSpgm::SetDSPWindowShape\n"},
    };
    for (const Case& c : cases) {
        const CaughtError e = CatchError(c.call);
        ASSERT_TRUE(e.thrown);
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.stack, c.stack);
    }
    // The rejected shape 9 leaves the default Gaussian70 shape in place.
    EXPECT_EQ(spgm.GetDSPWindowShape(), kWindowGaussian70);
}

TEST(CKAltTDSpgmArray, SizeRowsAndNearestCells) {
    CKAltTDSpgmArray grid;
    // An unsized grid still reports default limits, but it has no storage, so GetRowPtr throws.
    EXPECT_EQ(grid.GetStopTime(), 1e-5);
    EXPECT_EQ(grid.GetStartFreq(), -1e6);
    CaughtError e = CatchError([&] { grid.GetRowPtr(0); });
    EXPECT_EQ(e.message, L"Null pointer to internal data array.");
    EXPECT_EQ(e.stack, "CKAltTDSpgmArray::GetRowPtr\n");
    // Null output pointers for time and frequency are rejected even before any size is set.
    e = CatchError([&] { grid.GetValue(0.0, 0.0, nullptr, nullptr, true); });
    EXPECT_EQ(e.message, L"NULL pointer to output array.");
    e = CatchError([&] { grid.SetSize(0, 3); });
    EXPECT_EQ(e.message, L"Invalid number of time domain points.");
    EXPECT_EQ(e.stack, "CKAltTDSpgmArray::SetSize\n");
    e = CatchError([&] { grid.SetSize(3, 0); });
    EXPECT_EQ(e.message, L"Invalid number of frequency domain points.");

    grid.SetSize(3, 5);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 5; ++j)
            grid.GetRowPtr(i)[j] = CKComplex(static_cast<float>(i), static_cast<float>(j));
    // SetSize with the same dimensions keeps the stored cells, as the read of row 2, column 4
    // shows.
    grid.SetSize(3, 5);  // same size: kept
    EXPECT_EQ(grid.GetRowPtr(2)[4].re, 2.0f);
    e = CatchError([&] { grid.GetRowPtr(3); });
    EXPECT_EQ(e.message, L"Invalid row index.");

    // Rows at 0, 1, 2 ms; columns at -2 .. +2 kHz.
    grid.SetTimeLimits(0.0, 2e-3);
    grid.SetFreqLimits(-2e3, 2e3);
    double t = -1.0, f = -1.0;
    // 1.4 ms is nearest the 1 ms row (index 1), and 600 Hz is nearest the +1 kHz column (index 3
    // at 1 kHz spacing), so the cell is (1, 3) and the reported time and frequency are that
    // cell's.
    CKComplex c = grid.GetValue(1.4e-3, 600.0, &t, &f, false);
    EXPECT_EQ(c.re, 1.0f);
    EXPECT_EQ(c.im, 3.0f);
    EXPECT_DOUBLE_EQ(t, 1e-3);
    EXPECT_DOUBLE_EQ(f, 1e3);
    // With the last argument true, out-of-range requests are clamped to the edge cells instead of
    // throwing.
    c = grid.GetValue(9.0, -9e3, &t, &f, true);  // after the last row, below the first column
    EXPECT_EQ(c.re, 2.0f);
    EXPECT_EQ(c.im, 0.0f);
    EXPECT_DOUBLE_EQ(t, 2e-3);
    EXPECT_DOUBLE_EQ(f, -2e3);
    e = CatchError([&] { grid.GetValue(9.0, 0.0, &t, &f, false); });
    EXPECT_EQ(e.message, L"Desired time out of the range of available values.");
    EXPECT_EQ(e.stack, "CKAltTDSpgmArray::GetValue\n");
    // The failed lookup has already written 0 to the time output.
    EXPECT_EQ(t, 0.0);
    e = CatchError([&] { grid.GetValue(0.0, 9e3, &t, &f, false); });
    EXPECT_EQ(e.message, L"Desired frequency out of the range of available values.");

    grid.SetSize(4, 5);  // another size: zeroed
    EXPECT_EQ(grid.GetRowPtr(2)[4].re, 0.0f);
    grid.SetSize(1, 5);  // one row answers every time
    c = grid.GetValue(123.0, 0.0, &t, &f, false);
    // With a single row the reported time is 0, and 0 Hz falls on the middle column, index 2.
    EXPECT_EQ(t, 0.0);
    EXPECT_DOUBLE_EQ(f, 0.0);
}

}  // namespace
