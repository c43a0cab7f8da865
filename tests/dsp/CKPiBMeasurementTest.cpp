/*
 * Tests CKPiBMeasurement, which measures each band that is on over a power spectrum and writes the
 * results back into a CKPiBMeasBandList. A band's edges are its offset from the spectrum's centre
 * plus and minus half its bandwidth. The points between the edges are summed, multiplied by the
 * point spacing and divided by the noise bandwidth, giving power in watts and in dBm, a validity
 * flag, the centre used and a running average. The list's own index and null checks, copying,
 * clearing and resizing are tested at the end.
 */
#include "dsp/CKPiBMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "core/CKFArrayFD.h"
#include "dsp/CKPiBMeasBand.h"
#include "tests/core/CKArrayTestSupport.h"

namespace {

// Set takes the data, count, first frequency and spacing in that order.
void SetSpectrum(CKFArrayFD* s, const std::vector<float>& p, double f0, double df) {
    s->Set(p.data(), static_cast<int>(p.size()), f0, df);
}

CKPiBMeasBand Band(double offset, double bandwidth) {
    CKPiBMeasBand band;
    band.on = true;
    band.offset = offset;
    band.bandwidth = bandwidth;
    return band;
}

TEST(CKPiBMeasurement, BandPowerIsTheSumTimesSpacingOverNoiseBandwidth) {
    // Point k holds k + 1 watts, so each sum names the points it covers.
    const int n = 101;
    std::vector<float> p(n);
    for (int k = 0; k < n; ++k)
        p[k] = static_cast<float>(k + 1);
    CKFArrayFD spectrum;
    SetSpectrum(&spectrum, p, 1e6, 100.0);  // centre 1.005 MHz
    struct Case {
        double offset, bandwidth;
        int first, last;
    };
    const Case cases[] = {
        {0.0, 1000.0, 45, 55},     // 11 points around the centre
        {0.0, 0.0, 50, 50},        // a band of no width measures one point
        {0.0, -1000.0, 55, 56},    // edges in the wrong order: the point above the lower edge joins
        {-1e6, 1000.0, 0, 1},      // wholly below: points 0 and 1
        {+1e6, 1000.0, 100, 100},  // wholly above: the last point alone
        {-4950.0, 0.0, 1, 1},      // 0.5 points from the start rounds away from zero
    };
    // One band per case, so a single Compute measures all six.
    CKPiBMeasBandList bands(static_cast<int>(std::size(cases)));
    for (int i = 0; i < bands.GetSize(); ++i) {
        const CKPiBMeasBand band = Band(cases[i].offset, cases[i].bandwidth);
        bands.SetItem(i, &band);
    }
    CKPiBMeasurement pib;
    pib.SetNoiseBW(200.0);
    pib.SetInputData(&spectrum);
    pib.SetBands(&bands);
    pib.Compute();
    // The expected power is sum * 100 / 200; the zero-width band covers point 50 alone, giving 51
    // * 0.5 = 25.5 W.
    for (int i = 0; i < bands.GetSize(); ++i) {
        const Case& c = cases[i];
        double sum = 0.0;
        for (int k = c.first; k <= c.last; ++k)
            sum += p[k];
        const CKPiBMeasBand* band = bands.GetItem(i);
        EXPECT_EQ(band->valid, 1) << i;
        EXPECT_EQ(band->spectrumCenter, 1.005e6) << i;
        EXPECT_FLOAT_EQ(band->powerW, static_cast<float>(sum * 100.0 / 200.0)) << i;
    }
}

// 201 points from -1e4 Hz in 100 Hz steps put the centre at 0 Hz, and the 1000 Hz band covers 11
// points: 11 * 2e-6 * 100 / 200 = 11e-6 W, which is 10 log10(W) + 30 in dBm.
TEST(CKPiBMeasurement, FlatSpectrumOverElevenPoints) {
    CKFArrayFD spectrum;
    SetSpectrum(&spectrum, std::vector<float>(201, 2e-6f), -1e4, 100.0);
    CKPiBMeasBandList bands(2);
    const CKPiBMeasBand on = Band(0.0, 1000.0);
    bands.SetItem(0, &on);
    CKPiBMeasBand off = Band(0.0, 1000.0);
    off.on = false;
    off.valid = 1;
    bands.SetItem(1, &off);
    CKPiBMeasurement pib;
    pib.SetNoiseBW(200.0);
    pib.SetInputData(&spectrum);
    pib.SetBands(&bands);
    pib.Compute();
    EXPECT_FLOAT_EQ(bands.GetItem(0)->powerW, 5.5f * 2e-6f);
    EXPECT_NEAR(bands.GetItem(0)->powerdBm, 10.0 * std::log10(11e-6) + 30.0, 1e-4);
    // A band that is off comes out invalid with a zero centre, even when it was marked valid
    // beforehand.
    EXPECT_EQ(bands.GetItem(1)->valid, 0);
    EXPECT_EQ(bands.GetItem(1)->spectrumCenter, 0.0);
}

TEST(CKPiBMeasurement, RunningAverageAndZeroPower) {
    // The band lies above the spectrum and measures the last point alone, with df = NBW.
    CKPiBMeasBandList bands(1);
    CKPiBMeasBand band = Band(1e9, 10.0);
    band.averagingOn = 1;
    band.numAverages = 4;
    bands.SetItem(0, &band);
    CKPiBMeasurement pib;
    pib.SetNoiseBW(10.0);
    pib.SetBands(&bands);
    CKFArrayFD spectrum;
    // The last point holds i + 1 and df equals the noise bandwidth, so each raw reading is i + 1.
    // The average grows by (reading - average) / count with the count capped at 4: 1, 1.5, 2, 2.5,
    // then 2.5 + (5 - 2.5) / 4 = 3.125.
    const float expected[] = {1.0f, 1.5f, 2.0f, 2.5f, 3.125f};
    for (int i = 0; i < 5; ++i) {
        SetSpectrum(&spectrum, {0.0f, static_cast<float>(i + 1)}, 0.0, 10.0);
        pib.SetInputData(&spectrum);
        pib.Compute();
        EXPECT_FLOAT_EQ(bands.GetItem(0)->powerW, expected[i]) << i;
        EXPECT_EQ(bands.GetItem(0)->averageCount, std::min(i + 1, 4));
    }
    // ClearResults resets the count and the power, so the next Compute starts a new average.
    bands.ClearResults();
    EXPECT_EQ(bands.GetItem(0)->averageCount, 0);
    EXPECT_EQ(bands.GetItem(0)->powerW, 0.0f);
    SetSpectrum(&spectrum, {0.0f, 0.0f}, 0.0, 10.0);
    pib.SetInputData(&spectrum);
    pib.Compute();
    // Zero power is reported as -200 dBm rather than the logarithm of zero.
    EXPECT_EQ(bands.GetItem(0)->powerW, 0.0f);
    EXPECT_EQ(bands.GetItem(0)->powerdBm, -200.0f);
}

// With no list or an empty list, Compute returns without raising.
TEST(CKPiBMeasurement, ErrorsAndNothingToDo) {
    CKPiBMeasurement pib;
    pib.Compute();  // no bands: nothing to do
    CKPiBMeasBandList empty(0);
    pib.SetBands(&empty);
    pib.Compute();
    CKPiBMeasBandList bands(1);
    bands.GetItem(0)->valid = 1;
    pib.SetBands(&bands);
    CaughtError e = CatchError([&] { pib.Compute(); });
    EXPECT_EQ(e.message, L"Null pointer to input data.");
    EXPECT_EQ(e.stack, "CKPiBMeasurement::Compute\n");
    EXPECT_EQ(bands.GetItem(0)->valid, 0);  // not measured by the failed computation
    CKFArrayFD spectrum;
    SetSpectrum(&spectrum, {1.0f, 1.0f}, 0.0, 1.0);
    pib.SetInputData(&spectrum);
    // The noise bandwidth is checked after the input data.
    e = CatchError([&] { pib.Compute(); });
    EXPECT_EQ(e.message, L"Programming error: SetNoiseBW() must be called before Compute().");
    EXPECT_EQ(e.stack, "CKPiBMeasurement::Compute\n");
    pib.SetInputData(nullptr);  // keeps the copy
    pib.SetNoiseBW(1.0);
    // Succeeds on the spectrum given earlier.
    pib.Compute();
}

// A band made on its own has a bandwidth of 1e6 and one average, unlike the zeroed bands of a new
// list.
TEST(CKPiBMeasBandList, ItemsSizeAndCopies) {
    CKPiBMeasBand defaults;
    EXPECT_FALSE(defaults.on);
    EXPECT_EQ(defaults.bandwidth, 1e6);
    EXPECT_EQ(defaults.numAverages, 1);

    CKPiBMeasBandList list(2);
    EXPECT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list.GetItem(1)->bandwidth, 0.0);  // a new list's bands are all zero
    EXPECT_EQ(list.GetItem(1)->numAverages, 0);
    struct Case {
        std::function<void()> call;
        const wchar_t* message;
        const char* stack;
    };
    CKPiBMeasBandList none(0);
    // The empty list raises "Empty list." rather than an index error, so emptiness is checked
    // before the index.
    const Case cases[] = {
        {[&] { list.GetItem(2); }, L"Invalid item index.", "CKPiBMeasBandList::GetItem\n"},
        {[&] { list.GetItem(-1); }, L"Invalid item index.", "CKPiBMeasBandList::GetItem\n"},
        {[&] { none.GetItem(0); }, L"Empty list.", "CKPiBMeasBandList::GetItem\n"},
        {[&] { list.SetItem(0, nullptr); }, L"NULL pointer to item to set in list.",
         "CKPiBMeasBandList::SetItem\n"},
        {[&] { list.SetItem(5, &defaults); }, L"Invalid item index.", "CKPiBMeasBandList::SetItem\n"},
    };
    for (const Case& c : cases) {
        const CaughtError e = CatchError(c.call);
        ASSERT_TRUE(e.thrown);
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.stack, c.stack);
    }

    CKPiBMeasBand band = Band(3e5, 2e5);
    band.powerW = 7.0f;
    band.averageCount = 3;
    band.valid = 1;
    list.SetItem(1, &band);
    CKPiBMeasBandList copy(1);
    // Set replaces both the size and the items with those of the other list, and a null source
    // leaves the list unchanged.
    copy.Set(&list);
    ASSERT_EQ(copy.GetSize(), 2);
    EXPECT_EQ(copy.GetItem(1)->offset, 3e5);
    EXPECT_EQ(copy.GetItem(1)->powerW, 7.0f);
    copy.Set(nullptr);
    EXPECT_EQ(copy.GetSize(), 2);
    // Only results are cleared, that is power, validity and count, while settings such as the
    // offset stay.
    copy.ClearResults();
    EXPECT_EQ(copy.GetItem(1)->powerW, 0.0f);
    EXPECT_EQ(copy.GetItem(1)->valid, 0);
    EXPECT_EQ(copy.GetItem(1)->averageCount, 0);
    EXPECT_EQ(copy.GetItem(1)->offset, 3e5);
    // Resizing zeroes the items already there, so item 1 loses its offset.
    copy.SetSize(3);
    ASSERT_EQ(copy.GetSize(), 3);
    EXPECT_EQ(copy.GetItem(1)->offset, 0.0);
}

}  // namespace
