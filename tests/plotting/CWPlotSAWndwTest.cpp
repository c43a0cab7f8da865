// The spectrum window: trace averaging, levels, the dB floor, marker, notations, blocks and texts.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "core/CKCArrayTD.h"
#include "core/CKFArrayFD.h"
#include "dsp/CKACPRMeasBands.h"
#include "dsp/CKAvgSpectrum.h"
#include "dsp/CKPiBMeasBand.h"
#include "plotting/CWBackgroundBlockList.h"
#include "plotting/CWColors.h"
#include "plotting/CWPlotCommandIds.h"
#include "plotting/CWPlotSAWndw.h"
#include "tests/plotting/PlotTestDisplay.h"
#include "tests/plotting/TextRecorder.h"

namespace {

using namespace plottest;

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

constexpr double kRate = 10e6;
// The narrowest client area to which the user can drag a plot window's frame (110 pixels wide with its
// borders) and the narrower one a recalled placement can give it; and the width from which the two powers
// in a band fit beside the span notation.
constexpr int kNarrowestDraggedClientWidth = 102;
constexpr int kNarrowestRecalledClientWidth = 40;
constexpr int kPowersShownFromClientWidth = 200;
constexpr int kSamples = 20000;

// A complex tone plus a small deterministic second tone whose level changes with seed, so that
// successive captures have different spectra.
std::unique_ptr<CKCArrayTD> Capture(double freq, double amplitude, int seed = 0, double center = 1e9,
                                    double rate = kRate) {
    std::vector<CKComplex> x(kSamples);
    const double a2 = 0.01 * (1 + seed);
    for (int i = 0; i < kSamples; ++i) {
        const double p = 2.0 * std::numbers::pi * std::fmod(freq * i / rate, 1.0);
        const double q = 2.0 * std::numbers::pi * std::fmod(-2e6 * i / rate, 1.0);
        x[i] = CKComplex(static_cast<float>(amplitude * std::cos(p) + a2 * std::cos(q)),
                         static_cast<float>(amplitude * std::sin(p) + a2 * std::sin(q)));
    }
    auto c = std::make_unique<CKCArrayTD>();
    c->Set(x.data(), kSamples, rate, 0.0);
    c->SetCenterFrequency(center);
    return c;
}

std::vector<float> Values(const CKFArrayFD& a) {
    return std::vector<float>(a.GetData(), a.GetData() + a.GetNumPoints());
}

// The plain spectrum of one capture, as a window without trace averaging computes it.
std::vector<float> PlainSpectrum(const CKCArrayTD& capture) {
    CWPlotSAWndw w;
    w.SetData(&capture);
    w.ComputeSpectrum();
    return Values(*w.averagedSpectrum);
}

struct SAFixture : ::testing::Test {
    void SetUp() override {
        display.HoldModals(true);
        plat::Display::Install(&display);
        ASSERT_TRUE(wnd.CreateWndw(L"Receiver Spectrum", RECT{200, 200, 800, 800}, 0, nullptr));
        wnd.WindowProc(SizeMsg(wnd.GetHwnd(), 600, 500, 30));
    }
    void TearDown() override {
        wnd.DestroyWndw();
        Pump();
        plat::Display::Install(nullptr);
    }
    std::vector<std::wstring> ErrorTexts() {
        std::vector<std::wstring> texts;
        for (auto& w : display.WindowsWithTemplate("ErrorDialog"))
            for (auto& line : w.listItems[1001])
                texts.push_back(line);
        return texts;
    }
    // The texts of the rows under the plot (with the notation beside them) as the window draws them;
    // each must lie inside the drawing and clear of the others.
    std::vector<QString> ResultRowsInsideAndApart(const std::string& context) {
        TextRecorder page(wnd.drawRect.right, wnd.drawRect.bottom);
        {
            QPainter painter(&page);
            wnd.DrawAll(&painter, false);
        }
        const std::vector<DrawnText> rows = page.TextsBetween(wnd.drawRect.bottom - 40, wnd.drawRect.bottom);
        std::vector<QString> strings;
        for (const DrawnText& t : rows) {
            strings.push_back(t.text);
            EXPECT_GE(t.box.left(), 0.0) << context << ": " << t.text.toStdString();
            EXPECT_LE(t.box.right(), wnd.drawRect.right) << context << ": " << t.text.toStdString();
        }
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t j = i + 1; j < rows.size(); ++j)
                EXPECT_FALSE(Overlap(rows[i].box, rows[j].box))
                    << context << ": " << rows[i].text.toStdString() << " / " << rows[j].text.toStdString();
        return strings;
    }
    // The texts of the rows under the plot (the bottom-left notation's among them) as the window draws
    // them: neighbours in a row (texts whose ink shares height) keep a gap of at least max(4 px, two
    // space widths of the larger type), none starts left of the drawing or ends past it.
    std::vector<QString> ResultRowsKeepTheirGaps(const std::string& context) {
        TextRecorder page(wnd.drawRect.right, wnd.drawRect.bottom);
        {
            QPainter painter(&page);
            wnd.DrawAll(&painter, false);
        }
        const std::vector<DrawnText> rows = page.TextsBetween(wnd.drawRect.bottom - 40, wnd.drawRect.bottom);
        std::vector<QString> strings;
        for (const DrawnText& t : rows) {
            strings.push_back(t.text);
            EXPECT_GE(t.box.left(), 0.0) << context << ": " << t.text.toStdString();
            EXPECT_LE(t.box.right(), wnd.drawRect.right) << context << ": " << t.text.toStdString();
        }
        auto gapOf = [&](const QFont& font) {
            return std::max(4.0, 2.0 * QFontMetricsF(font, &page).horizontalAdvance(QLatin1Char(' ')));
        };
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t j = i + 1; j < rows.size(); ++j) {
                const QRectF& a = rows[i].box;
                const QRectF& b = rows[j].box;
                if (std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) <= 0.5)
                    continue;  // not in one row
                const double gap = std::max(b.left() - a.right(), a.left() - b.right());
                EXPECT_GE(gap, std::max(gapOf(rows[i].font), gapOf(rows[j].font)))
                    << context << ": " << rows[i].text.toStdString() << " / " << rows[j].text.toStdString();
            }
        return strings;
    }
    PlotTestDisplay display;
    CWPlotSAWndw wnd;
};

TEST(CWPlotSAWndw, StartsWithTheSpectrumSettingsBandsAndFixedAxis) {
    CWPlotSAWndw w;
    EXPECT_EQ(w.kind, 3);
    EXPECT_TRUE(w.spectrum->GetFullSpan());
    EXPECT_FALSE(w.spectrum->GetAutoNumFreqs());
    EXPECT_EQ(w.spectrum->GetNumFreqs(), 501);
    EXPECT_TRUE(w.spectrum->GetAutoRBW());
    EXPECT_TRUE(w.spectrum->GetAutoNumAverages());
    EXPECT_EQ(w.spectrum->GetNumAverages(), 100);
    EXPECT_EQ(w.pibBands->GetSize(), 2);
    EXPECT_FALSE(w.pibBands->GetItem(0)->on);
    EXPECT_EQ(w.pibBands->GetItem(1)->bandwidth, 0.0);
    EXPECT_EQ(w.acprBands->adjacentOffset, 1.2e6);
    EXPECT_FALSE(w.yAutoScale);
    EXPECT_EQ(w.yMin, -80.0);
    EXPECT_EQ(w.yMax, 20.0);
    EXPECT_FALSE(w.legendOn);
    const int ids[] = {36136, 36137, 36138, 36139, 36140, 36141};
    const wchar_t* texts[] = {
        L"Spectrum Settings...",        L"ACPR Measurement...", L"Power in a Band Measurement...",
        L"Reset Measurement Averaging", L"Trace Averaging...",  L"Reset Trace Averaging"};
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(w.FindPopupItem(ids[i]), nullptr);
        EXPECT_EQ(w.FindPopupItem(ids[i])->text, texts[i]);
    }
    // The appended entries: separator, settings, separator, three measurement entries, separator, two.
    const auto& p = w.popup;
    ASSERT_GE(p.size(), 9u);
    const size_t e = p.size();
    EXPECT_EQ(p[e - 9].id, 0);
    EXPECT_EQ(p[e - 8].id, 36136);
    EXPECT_EQ(p[e - 7].id, 0);
    EXPECT_EQ(p[e - 3].id, 0);
    EXPECT_EQ(p[e - 1].id, 36141);
}

TEST(CWPlotSAWndw, NothingIsComputedOrDrawnBeforeACapture) {
    CWPlotSAWndw w;
    w.ComputeSpectrum();
    w.DrawPlot();
    EXPECT_FALSE(w.displaySpectrum);
    EXPECT_FALSE(w.hasData);
    w.SetData(nullptr);
    CKCArrayTD empty;
    w.SetData(&empty);
    EXPECT_FALSE(w.inputData);
}

TEST(CWPlotSAWndw, TraceAveragingIsARunningMeanThenWeightsTheNewTraceByOneOverN) {
    std::vector<std::vector<float>> plain;
    std::vector<std::unique_ptr<CKCArrayTD>> captures;
    for (int k = 0; k < 5; ++k) {
        captures.push_back(Capture(1e6, 0.1, k * 3));
        plain.push_back(PlainSpectrum(*captures.back()));
    }
    CWPlotSAWndw w;
    w.traceAvgOn = true;
    w.numTraceAvgs = 4;
    const size_t n = plain[0].size();
    std::vector<double> expected(n, 0.0);
    for (int k = 0; k < 5; ++k) {
        w.SetData(captures[k].get());
        w.ComputeSpectrum();
        for (size_t i = 0; i < n; ++i)
            expected[i] =
                k < 4 ? (expected[i] * k + plain[k][i]) / (k + 1) : 0.75 * expected[i] + 0.25 * plain[k][i];
        EXPECT_EQ(w.traceAvgCount, std::min(k + 1, 4));
        auto got = Values(*w.averagedSpectrum);
        ASSERT_EQ(got.size(), n);
        for (size_t i = 0; i < n; ++i)
            ASSERT_NEAR(got[i], expected[i], 1e-5 * expected[i] + 1e-30) << "trace " << k << " point " << i;
    }
}

TEST(CWPlotSAWndw, ZeroAveragesTurnTraceAveragingOffAndANewLengthRestartsTheAverage) {
    auto a = Capture(1e6, 0.1, 0), b = Capture(1e6, 0.1, 5);
    CWPlotSAWndw w;
    w.traceAvgOn = true;
    w.numTraceAvgs = 0;
    w.SetData(a.get());
    w.ComputeSpectrum();
    EXPECT_FALSE(w.traceAvgOn);
    EXPECT_EQ(w.numTraceAvgs, 1);

    w.traceAvgOn = true;
    w.numTraceAvgs = 10;
    w.traceAvgCount = 0;
    w.ComputeSpectrum();
    w.SetData(b.get());
    w.ComputeSpectrum();
    EXPECT_EQ(w.traceAvgCount, 2);
    w.spectrum->SetNumFreqs(301);
    w.ComputeSpectrum();
    EXPECT_EQ(w.traceAvgCount, 1);
    CWPlotSAWndw plain;
    plain.spectrum->SetNumFreqs(301);
    plain.SetData(b.get());
    plain.ComputeSpectrum();
    EXPECT_EQ(Values(*w.averagedSpectrum), Values(*plain.averagedSpectrum));

    // "Reset Trace Averaging" starts a new average at the next spectrum.
    w.ComputeSpectrum();
    EXPECT_EQ(w.traceAvgCount, 2);
    w.WindowProc(plat::Msg{0, plat::WM_COMMAND, plat::MakeWParam(36141, 0), 0});
    EXPECT_EQ(w.traceAvgCount, 0);
    w.ComputeSpectrum();
    EXPECT_EQ(w.traceAvgCount, 1);
}

TEST_F(SAFixture, AToneOfATenthOfAVoltReadsMinusTenDBmInABandAroundIt) {
    auto tone = Capture(1.5e6, 0.1, 0, 2.4e9);
    // Only the tone: no second line in the band.
    std::vector<CKComplex> x(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const double p = 2.0 * std::numbers::pi * std::fmod(1.5e6 * i / kRate, 1.0);
        x[i] = CKComplex(static_cast<float>(0.1 * std::cos(p)), static_cast<float>(0.1 * std::sin(p)));
    }
    tone->Set(x.data(), kSamples, kRate, 0.0);
    CKPiBMeasBandList bands(2);
    CKPiBMeasBand band;
    band.on = true;
    band.offset = 1.5e6;
    band.bandwidth = 1e6;
    band.numAverages = 1;
    bands.SetItem(0, &band);
    wnd.SetData(tone.get());
    wnd.ApplyPiB(true, &bands);
    ASSERT_TRUE(wnd.pibOn);
    const CKPiBMeasBand* result = wnd.pibBands->GetItem(0);
    ASSERT_TRUE(result->valid);
    EXPECT_NEAR(result->powerdBm, -10.0, 0.1);
    // The band's block and its texts.
    ASSERT_EQ(wnd.backgroundBlocks->count, 1);
    EXPECT_NEAR(wnd.backgroundBlocks->GetItem(0)->xStart, 2.4e9 + 1e6, 1.0);
    EXPECT_EQ(wnd.bottomMargin, wnd.defaultBottomMargin + 36);

    // The marker on the tone reads the trace there.
    wnd.markerOn = true;
    wnd.markerX = 2.4e9 + 1.5e6 + 100.0;
    wnd.SnapMarkerToData();
    ASSERT_TRUE(wnd.markerOn);
    const CKFArrayFD& d = *wnd.displaySpectrum;
    const int i = static_cast<int>(std::lround((2.4e9 + 1.5e6 - d.GetStartFreq()) / d.GetFreqStep()));
    EXPECT_DOUBLE_EQ(wnd.markerX, i * d.GetFreqStep() + d.GetStartFreq());
    EXPECT_EQ(wnd.markerY, d.GetData()[i]);
    EXPECT_GT(wnd.markerY, -20.0);
}

TEST_F(SAFixture, AnAllZeroCaptureGivesAFiniteTraceAndFiniteLimits) {
    std::vector<CKComplex> zeros(kSamples);
    CKCArrayTD capture;
    capture.Set(zeros.data(), kSamples, kRate, 0.0);
    wnd.SetData(&capture);
    wnd.ComputeSpectrum();
    ASSERT_TRUE(wnd.displaySpectrum);
    for (float v : Values(*wnd.displaySpectrum))
        ASSERT_EQ(v, -200.0f);
    wnd.yAutoScale = true;
    wnd.DrawPlot();
    EXPECT_TRUE(std::isfinite(wnd.yMin));
    EXPECT_TRUE(std::isfinite(wnd.yMax));
    EXPECT_LT(wnd.yMin, wnd.yMax);
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(SAFixture, DrawPlotShowsTheTraceWithItsNotationsAndFollowsTheSpectrumOnX) {
    auto c = Capture(1e6, 0.1);
    wnd.SetData(c.get());
    wnd.ComputeSpectrum();
    wnd.xAutoScale = false;
    wnd.DrawPlot();
    EXPECT_TRUE(wnd.xAutoScale);
    EXPECT_FALSE(wnd.yAutoScale);
    EXPECT_EQ(wnd.yMin, -80.0);
    EXPECT_EQ(wnd.xAxisType, 2);
    EXPECT_EQ(wnd.yAxisType, 14);
    EXPECT_EQ(wnd.dataset[0].numPoints, 501);
    EXPECT_EQ(wnd.bottomLeftNotation, L"Span|10.00|MHz");
    EXPECT_TRUE(wnd.topLeftNotationOn);
    EXPECT_TRUE(wnd.bottomLeftNotationOn);
    EXPECT_EQ(wnd.topLeftNotation, CWPlotSAWndw::RBWNotation(wnd.displaySpectrum->GetResolutionBandwidth()));
}

TEST(CWPlotSAWndw, NotationsTakeTheLargestUnitTheValueReaches) {
    struct Case {
        double value;
        const wchar_t* rbw;
        const wchar_t* span;
    } cases[] = {
        {2.5e9, L"RBW|2.5|GHz", L"Span|2.50|GHz"},
        {1e9, L"RBW|1.0|GHz", L"Span|1.00|GHz"},
        {999999999.0, L"RBW|1000.0|MHz", L"Span|1000.00|MHz"},
        {1e6, L"RBW|1.0|MHz", L"Span|1.00|MHz"},
        {999999.0, L"RBW|1000.0|kHz", L"Span|1000.00|kHz"},
        {1e3, L"RBW|1.0|kHz", L"Span|1.00|kHz"},
        {999.0, L"RBW|999|Hz", L"Span|999|Hz"},
        {0.0, L"RBW|0|Hz", L"Span|0|Hz"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CWPlotSAWndw::RBWNotation(c.value), c.rbw) << c.value;
        EXPECT_EQ(CWPlotSAWndw::SpanNotation(c.value), c.span) << c.value;
    }
}

struct BlockRow {
    double start, end;
    int color, hatch;
};

std::vector<BlockRow> Rows(const CWBackgroundBlockList& list) {
    std::vector<BlockRow> rows;
    for (int i = 0; i < list.count; ++i) {
        const CWBackgroundBlock* b = list.GetItem(i);
        EXPECT_TRUE(b->on);
        rows.push_back({b->xStart, b->xEnd, b->color, b->hatch});
    }
    return rows;
}

void ExpectRows(const std::vector<BlockRow>& got, const std::vector<BlockRow>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i].start, want[i].start) << i;
        EXPECT_DOUBLE_EQ(got[i].end, want[i].end) << i;
        EXPECT_EQ(got[i].color, want[i].color) << i;
        EXPECT_EQ(got[i].hatch, want[i].hatch) << i;
    }
}

TEST(CWPlotSAWndw, ACPRBlocksFollowTheBandsInTheirOrder) {
    const double c = 100e6;
    struct Case {
        bool relative, adj2, extra;
        std::vector<BlockRow> rows;
    } cases[] = {
        // Centre offset 0.5 MHz: the relative flag moves the other bands with it.
        {true, false, false, {{100e6, 101e6, 6, 0}, {98.8e6, 99.8e6, 6, 1}, {101.2e6, 102.2e6, 6, 1}}},
        {false, false, false, {{100e6, 101e6, 6, 0}, {98.3e6, 99.3e6, 6, 1}, {100.7e6, 101.7e6, 6, 1}}},
        {true,
         true,
         true,
         {{100e6, 101e6, 6, 0},
          {98.8e6, 99.8e6, 6, 1},
          {101.2e6, 102.2e6, 6, 1},
          {97.6e6, 98.6e6, 6, 2},
          {102.4e6, 103.4e6, 6, 2},
          {102.45e6, 102.55e6, 6, 3}}},
        {false,
         false,
         true,
         {{100e6, 101e6, 6, 0},
          {98.3e6, 99.3e6, 6, 1},
          {100.7e6, 101.7e6, 6, 1},
          {101.95e6, 102.05e6, 6, 3}}},
    };
    for (const Case& k : cases) {
        CKACPRMeasBands b;
        b.centerOffset = 0.5e6;
        b.relative = k.relative;
        b.adjacent2On = k.adj2;
        b.extraOn = k.extra;
        CWBackgroundBlockList list;
        CWPlotSAWndw::AddACPRBlocks(b, c, &list);
        ExpectRows(Rows(list), k.rows);
    }
}

TEST(CWPlotSAWndw, PowerInABandBlocksOnlyForBandsThatAreOn) {
    struct Case {
        bool on0, on1;
        std::vector<BlockRow> rows;
    } cases[] = {
        {true, true, {{9.5e6, 10.5e6, 15, 0}, {11.75e6, 12.25e6, 17, 0}}},
        {false, true, {{11.75e6, 12.25e6, 17, 0}}},
        {true, false, {{9.5e6, 10.5e6, 15, 0}}},
        {false, false, {}},
    };
    for (const Case& k : cases) {
        CKPiBMeasBandList bands(2);
        bands.GetItem(0)->on = k.on0;
        bands.GetItem(0)->bandwidth = 1e6;
        bands.GetItem(1)->on = k.on1;
        bands.GetItem(1)->offset = 2e6;
        bands.GetItem(1)->bandwidth = 0.5e6;
        CWBackgroundBlockList list;
        CWPlotSAWndw::AddPiBBlocks(bands, 10e6, &list);
        ExpectRows(Rows(list), k.rows);
    }
}

std::vector<std::wstring> Strings(const std::vector<CWSAText>& texts) {
    std::vector<std::wstring> s;
    for (const auto& t : texts)
        s.push_back(t.text);
    return s;
}

TEST(CWPlotSAWndw, ACPRTextsSitUnderTheirBands) {
    CKACPRMeasBands b;
    // Labels only without a valid result; the extra band never has any.
    b.extraOn = true;
    auto texts = CWPlotSAWndw::ACPRTexts(b, 100, 500, 400);
    EXPECT_EQ(Strings(texts), (std::vector<std::wstring>{L"Center", L"Lower", L"Upper"}));
    EXPECT_EQ(texts[0].x, 300);
    EXPECT_EQ(texts[1].x, 200);
    EXPECT_EQ(texts[2].x, 400);
    EXPECT_EQ(texts[0].baseline, 372);
    EXPECT_EQ(texts[0].rgb, 0x00A032u);
    EXPECT_EQ(texts[1].rgb, 0x788CFFu);

    b.adjacent2On = true;
    b.valid = true;
    b.centerPowerAvg = 1e-4f;      // -10 dBm
    b.lowerAdjPowerAvg = 1e-7f;    // -40 dBm
    b.upperAdjPowerAvg = 0.0f;     // the floor
    b.lowerAdjRatioAvg = 1e-3f;    // -30 dB
    b.upperAdjRatioAvg = 0.0f;     // the floor
    b.lowerAdj2PowerAvg = 1e-3f;   // 0 dBm
    b.upperAdj2PowerAvg = 1e-6f;   // -30 dBm
    b.lowerAdj2RatioAvg = -1e-2f;  // magnitude: -20 dB
    b.upperAdj2RatioAvg = 10.0f;   // 10 dB
    texts = CWPlotSAWndw::ACPRTexts(b, 101, 500, 400);
    EXPECT_EQ(Strings(texts),
              (std::vector<std::wstring>{L"Center", L"Lower", L"Upper", L"Lower2", L"Upper2", L"-10.0 dBm",
                                         L"-40.0 dBm", L"-200.0 dBm", L"-30.0 dB", L"-200.0 dB", L"0.0 dBm",
                                         L"-30.0 dBm", L"-20.0 dB", L"10.0 dB"}));
    // Integer division truncates: (101 + 500) / 2 = 300, 101 + 399 / 4 = 200, 101 + 3 * 399 / 4 = 400.
    EXPECT_EQ(texts[0].x, 300);
    EXPECT_EQ(texts[1].x, 200);
    EXPECT_EQ(texts[2].x, 400);
    EXPECT_EQ(texts[3].x, 101);
    EXPECT_EQ(texts[4].x, 500);
    EXPECT_EQ(texts[3].rgb, 0xFE6400u);
    EXPECT_EQ(texts[5].baseline, 384);
    EXPECT_EQ(texts[8].baseline, 396);
    EXPECT_EQ(texts[8].x, 200);
}

// A spectrum window as small as one of nine tiled on a 1600 x 1000 screen: the three ACPR rows under the
// plot (with the span notation at their left and the axis title above) lie inside the drawing, clear of
// each other, and still name the centre and both adjacent channels.
TEST_F(SAFixture, ACPRTextsInASmallWindowStayInsideAndApart) {
    for (bool adjacent2 : {false, true}) {
        wnd.WindowProc(SizeMsg(wnd.GetHwnd(), 256, 431, 30));
        auto c = Capture(1e6, 0.1, 0, 2.4e9);
        wnd.SetData(c.get());
        CKACPRMeasBands bands;
        bands.adjacent2On = adjacent2;
        wnd.ApplyACPR(true, &bands);
        ASSERT_TRUE(wnd.acprBands->valid);
        ASSERT_EQ(wnd.drawRect.right, 226);
        const std::vector<QString> strings =
            ResultRowsInsideAndApart(adjacent2 ? "with adjacent 2" : "without adjacent 2");
        for (const char* name : {"Center", "Lower", "Upper"})
            EXPECT_NE(std::find(strings.begin(), strings.end(), QString(name)), strings.end()) << name;
        EXPECT_GE(std::count_if(strings.begin(), strings.end(),
                                [](const QString& s) { return s.endsWith(" dBm"); }),
                  3);
        EXPECT_GE(
            std::count_if(strings.begin(), strings.end(), [](const QString& s) { return s.endsWith(" dB"); }),
            2);
    }
}

TEST_F(SAFixture, ACPRTextsKeepTheirPlacesUnderAWidePlot) {
    auto c = Capture(1e6, 0.1, 0, 2.4e9);
    wnd.SetData(c.get());
    CKACPRMeasBands bands;
    bands.adjacent2On = true;
    wnd.ApplyACPR(true, &bands);
    ASSERT_TRUE(wnd.acprBands->valid);
    const CWSALayout layout =
        CWPlotSAWndw::FitACPRTexts(*wnd.acprBands, wnd.plotLeft, wnd.plotRight, wnd.drawRect.bottom, 40,
                                   wnd.drawRect.right - 2, wnd.labelFont, nullptr);
    EXPECT_FALSE(layout.spread);
    EXPECT_EQ(layout.font.pixelSize(), wnd.labelFont.pixelSize());
    const std::vector<CWSAText> underPlot =
        CWPlotSAWndw::ACPRTexts(*wnd.acprBands, wnd.plotLeft, wnd.plotRight, wnd.drawRect.bottom);
    ASSERT_EQ(layout.texts.size(), underPlot.size());
    for (size_t i = 0; i < underPlot.size(); ++i) {
        EXPECT_EQ(layout.texts[i].text, underPlot[i].text);
        EXPECT_EQ(layout.texts[i].x, underPlot[i].x);
    }
}

// The spectrum window of the demonstration (264 x 461 with its frame, tiled with eight others on a
// 1600 x 1000 screen) measuring the power in two bands 2 MHz wide at -5 and +5 MHz of 2.45 GHz: both
// bands' texts (and in a wider window the difference) lie inside the drawing and clear of each other and
// of the span notation.
TEST_F(SAFixture, PowerInABandTextsAtTheDemonstrationSizeStayInsideAndApart) {
    constexpr int kClientWidth = 264 - 2 * 4, kClientHeight = 461 - 2 * 4 - 22;
    for (int width : {kClientWidth, 330}) {
        wnd.WindowProc(SizeMsg(wnd.GetHwnd(), width, kClientHeight, 30));
        auto c = Capture(-5e6, 0.1, 0, 2.45e9, 30.72e6);
        wnd.SetData(c.get());
        CKPiBMeasBandList bands(2);
        for (int i = 0; i < 2; ++i) {
            bands.GetItem(i)->on = true;
            bands.GetItem(i)->offset = i == 0 ? -5e6 : 5e6;
            bands.GetItem(i)->bandwidth = 2e6;
        }
        wnd.ApplyPiB(true, &bands);
        ASSERT_TRUE(wnd.pibBands->GetItem(0)->valid && wnd.pibBands->GetItem(1)->valid);
        const std::vector<QString> strings = ResultRowsInsideAndApart(std::to_string(width));
        for (const char* text : {"CF 2.445000 GHz", "CF 2.455000 GHz", "BW 2.0000 MHz"})
            EXPECT_NE(std::find(strings.begin(), strings.end(), QString(text)), strings.end()) << text;
        // The difference goes last, where the bands' own texts need its room.
        if (width > kClientWidth) {
            EXPECT_NE(std::find(strings.begin(), strings.end(), QString("Delta")), strings.end()) << width;
        }
        EXPECT_EQ(std::count_if(strings.begin(), strings.end(),
                                [](const QString& s) { return s.endsWith(" dBm"); }),
                  2);
    }
}

// Power in two bands measured in a spectrum window made narrower one pixel at a time, down to the
// narrowest the frame allows (and beyond, as a recalled placement may): at every width each row's texts
// (the span notation's line among them) keep their gap and stay inside the drawing. Where room allows the
// powers are shown; the difference, the bandwidths and the centres give way first.
TEST_F(SAFixture, PowerInABandTextsKeepTheirGapsAtEveryWidth) {
    constexpr int kClientHeight = 461 - 2 * 4 - 22, kToolbar = 30;
    auto c = Capture(-5e6, 0.1, 0, 2.45e9, 30.72e6);
    wnd.SetData(c.get());
    CKPiBMeasBandList bands(2);
    for (int i = 0; i < 2; ++i) {
        bands.GetItem(i)->on = true;
        bands.GetItem(i)->offset = i == 0 ? -5e6 : 5e6;
        bands.GetItem(i)->bandwidth = 2e6;
    }
    wnd.ApplyPiB(true, &bands);
    ASSERT_TRUE(wnd.pibBands->GetItem(0)->valid && wnd.pibBands->GetItem(1)->valid);
    int widestWithoutPowers = 0;
    // Narrower than the frame can be dragged, where not even the span notation fits, no result is drawn.
    static_assert(kNarrowestRecalledClientWidth < kNarrowestDraggedClientWidth);
    for (int width = kNarrowestRecalledClientWidth; width < kNarrowestDraggedClientWidth; ++width) {
        wnd.WindowProc(SizeMsg(wnd.GetHwnd(), width, kClientHeight, kToolbar));
        EXPECT_TRUE(CWPlotSAWndw::FitPiBTexts(*wnd.pibBands, wnd.plotLeft, wnd.plotRight, wnd.drawRect.bottom,
                                              wnd.drawRect.left + 2, wnd.drawRect.right - 2, wnd.labelFont,
                                              nullptr)
                        .texts.empty())
            << width;
    }
    for (int width = kNarrowestDraggedClientWidth; width <= 420; ++width) {
        wnd.WindowProc(SizeMsg(wnd.GetHwnd(), width, kClientHeight, kToolbar));
        const std::vector<QString> strings = ResultRowsKeepTheirGaps("client width " + std::to_string(width));
        const auto count = [&](auto pred) { return std::count_if(strings.begin(), strings.end(), pred); };
        const auto powers = count([](const QString& s) { return s.endsWith(" dBm"); });
        const auto centres = count([](const QString& s) { return s.startsWith("CF "); });
        const auto bandwidths = count([](const QString& s) { return s.startsWith("BW "); });
        const auto deltas = count([](const QString& s) { return s == "Delta"; });
        // What goes, goes in its order: a difference only with every line, a band's centre and bandwidth
        // together and only with the powers.
        EXPECT_TRUE(deltas == 0 || bandwidths == 2) << width;
        EXPECT_EQ(bandwidths, centres) << width;
        EXPECT_TRUE(centres == 0 || powers == 2) << width;
        EXPECT_TRUE(powers == 0 || powers == 2) << width;
        if (powers == 0)
            widestWithoutPowers = width;
    }
    // Both powers are read down to a drawing not much wider than the two of them side by side.
    EXPECT_LT(widestWithoutPowers, kPowersShownFromClientWidth);
}

// ACPR measured in a spectrum window made narrower one pixel at a time, down to the narrowest frame a user
// can drag: at every width the rows of labels, powers and ratios keep the same gap between neighbours as the
// power-in-a-band texts (the span notation's line among them) and stay inside the drawing; the outer
// adjacent channels give way before the centre and the first adjacent ones, and a power stands only under
// its label.
TEST_F(SAFixture, ACPRTextsKeepTheGapOfThePowerInABandTextsAtEveryWidth) {
    constexpr int kClientHeight = 461 - 2 * 4 - 22, kToolbar = 30;
    auto c = Capture(1e6, 0.1, 0, 2.4e9);
    wnd.SetData(c.get());
    for (bool adjacent2 : {false, true}) {
        CKACPRMeasBands bands;
        bands.adjacent2On = adjacent2;
        wnd.ApplyACPR(true, &bands);
        ASSERT_TRUE(wnd.acprBands->valid);
        for (int width = kNarrowestDraggedClientWidth; width <= 420; ++width) {
            wnd.WindowProc(SizeMsg(wnd.GetHwnd(), width, kClientHeight, kToolbar));
            const std::string at = (adjacent2 ? "with adjacent 2, width " : "width ") + std::to_string(width);
            TextRecorder page(wnd.drawRect.right, wnd.drawRect.bottom);
            {
                QPainter painter(&page);
                wnd.DrawAll(&painter, false);
            }
            const std::vector<DrawnText> rows =
                page.TextsBetween(wnd.drawRect.bottom - 40, wnd.drawRect.bottom);
            // The rows lie 12 pixels apart (a label's descenders may reach the row below it): texts whose
            // ink is centred within a third of that share a row, and neighbours there keep the gap that
            // the power-in-a-band texts keep, max(4 px, two space widths of the larger type).
            auto gapOf = [&](const QFont& font) {
                return std::max(4.0, 2.0 * QFontMetricsF(font, &page).horizontalAdvance(QLatin1Char(' ')));
            };
            std::vector<QString> strings;
            for (size_t i = 0; i < rows.size(); ++i) {
                strings.push_back(rows[i].text);
                EXPECT_GE(rows[i].box.left(), 0.0) << at << ": " << rows[i].text.toStdString();
                EXPECT_LE(rows[i].box.right(), wnd.drawRect.right)
                    << at << ": " << rows[i].text.toStdString();
                for (size_t j = i + 1; j < rows.size(); ++j) {
                    const QRectF& a = rows[i].box;
                    const QRectF& b = rows[j].box;
                    if (std::fabs(a.center().y() - b.center().y()) > 4.0)
                        continue;
                    EXPECT_GE(std::max(b.left() - a.right(), a.left() - b.right()),
                              std::max(gapOf(rows[i].font), gapOf(rows[j].font)))
                        << at << ": " << rows[i].text.toStdString() << " / " << rows[j].text.toStdString();
                }
            }
            const auto count = [&](const char* text) {
                return std::count(strings.begin(), strings.end(), QString(text));
            };
            const auto powers = std::count_if(strings.begin(), strings.end(),
                                              [](const QString& s) { return s.endsWith(" dBm"); });
            EXPECT_TRUE(count("Lower2") + count("Upper2") == 0 || count("Center") == 1) << at;
            EXPECT_EQ(powers,
                      count("Center") + count("Lower") + count("Upper") + count("Lower2") + count("Upper2"))
                << at;
        }
    }
}

// Columns that would just fit with no room between them, but not with the gap, are not drawn so: the
// layout gives way (here the difference goes) and keeps the gap.
TEST_F(SAFixture, PowerInABandColumnsThatFitOnlyWithoutTheGapGiveWay) {
    CKPiBMeasBandList bands(2);
    for (int i = 0; i < 2; ++i) {
        CKPiBMeasBand* b = bands.GetItem(i);
        b->on = true;
        b->spectrumCenter = 2.45e9;
        b->offset = i == 0 ? -5e6 : 5e6;
        b->bandwidth = 2e6;
        b->valid = 1;
        b->powerdBm = i == 0 ? -10.0f : -32.5f;
    }
    QFont smallest = wnd.labelFont;
    smallest.setPixelSize(CWPlotSAWndw::kMinResultPixelSize);
    const QFontMetrics metrics(smallest);
    const int gap = std::max(4, 2 * metrics.horizontalAdvance(QLatin1Char(' ')));
    // The three columns of the full texts in the smallest type: the bands' centres are the widest lines.
    const int band1 = metrics.horizontalAdvance(QStringLiteral("CF 2.445000 GHz"));
    const int band2 = metrics.horizontalAdvance(QStringLiteral("CF 2.455000 GHz"));
    const int delta = metrics.horizontalAdvance(QStringLiteral("22.5 dB"));
    const int minX = 40;
    for (int room : {band1 + band2 + delta, band1 + band2 + delta + 2 * gap - 1}) {
        const CWSALayout layout =
            CWPlotSAWndw::FitPiBTexts(bands, 100, 101, 400, minX, minX + room, wnd.labelFont, nullptr);
        const std::vector<std::wstring> shown = Strings(layout.texts);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), L"Delta"), 0) << room;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), L"-32.5 dBm"), 1) << room;
        // Left to right the columns keep the gap, as measured in the type they are drawn in.
        const QFontMetrics drawn(layout.font);
        std::vector<std::pair<int, int>> spans;
        for (const CWSAText& t : layout.texts) {
            const int w = drawn.horizontalAdvance(QString::fromStdWString(t.text));
            const int left =
                t.align == CWSAText::Left ? t.x : (t.align == CWSAText::Right ? t.x - w : t.x - w / 2);
            spans.push_back({left, left + w});
            EXPECT_GE(left, minX) << room;
            EXPECT_LE(left + w, minX + room) << room;
        }
        for (size_t i = 0; i < layout.texts.size(); ++i)
            for (size_t j = 0; j < layout.texts.size(); ++j)
                if (i != j && layout.texts[i].baseline == layout.texts[j].baseline &&
                    spans[i].first < spans[j].first) {
                    EXPECT_GE(spans[j].first - spans[i].second,
                              std::max(4, 2 * drawn.horizontalAdvance(QLatin1Char(' '))))
                        << room;
                }
    }
}

TEST(CWPlotSAWndw, PowerInABandTextsAndTheDeltaOnlyWhenBothBandsHoldResults) {
    CKPiBMeasBandList bands(2);
    CKPiBMeasBand* b0 = bands.GetItem(0);
    CKPiBMeasBand* b1 = bands.GetItem(1);
    b0->on = true;
    b0->spectrumCenter = 2.4e9;
    b0->offset = 1e6;
    b0->bandwidth = 2e6;
    b0->valid = 1;
    b0->powerdBm = -10.0f;
    b1->on = true;
    b1->spectrumCenter = 2.4e9;
    b1->offset = -2.4e9 + 5e6;  // 5 MHz absolute
    b1->bandwidth = 500.0;
    b1->valid = 1;
    b1->powerdBm = -32.5f;
    auto texts = CWPlotSAWndw::PiBTexts(bands, 100, 500, 400);
    EXPECT_EQ(Strings(texts), (std::vector<std::wstring>{L"CF 2.401000 GHz", L"BW 2.0000 MHz", L"-10.0 dBm",
                                                         L"CF 5.000000 MHz", L"BW 500 Hz", L"-32.5 dBm",
                                                         L"Delta", L"22.5 dB"}));
    EXPECT_EQ(texts[0].align, CWSAText::Left);
    EXPECT_EQ(texts[0].x, 100);
    EXPECT_EQ(texts[0].baseline, 372);
    EXPECT_EQ(texts[1].baseline, 384);
    EXPECT_EQ(texts[2].baseline, 396);
    EXPECT_EQ(texts[0].rgb, CWColors::GetQColor(4).rgb() & 0xFFFFFFu);
    EXPECT_EQ(texts[3].align, CWSAText::Right);
    EXPECT_EQ(texts[3].x, 500);
    EXPECT_EQ(texts[3].rgb, CWColors::GetQColor(16).rgb() & 0xFFFFFFu);
    EXPECT_EQ(texts[6].x, 300);
    EXPECT_EQ(texts[6].baseline, 384);
    EXPECT_EQ(texts[7].baseline, 396);
    EXPECT_EQ(texts[7].rgb, 0xFF0000u);

    b1->offset = -2.4e9 + 2500.0;  // 2.5 kHz
    b1->bandwidth = 1500.0;
    b1->valid = 0;
    texts = CWPlotSAWndw::PiBTexts(bands, 100, 500, 400);
    EXPECT_EQ(Strings(texts), (std::vector<std::wstring>{L"CF 2.401000 GHz", L"BW 2.0000 MHz", L"-10.0 dBm",
                                                         L"CF 2.500 kHz", L"BW 1.5000 kHz"}));
    b1->on = false;
    b1->valid = 1;
    texts = CWPlotSAWndw::PiBTexts(bands, 100, 500, 400);
    EXPECT_EQ(Strings(texts),
              (std::vector<std::wstring>{L"CF 2.401000 GHz", L"BW 2.0000 MHz", L"-10.0 dBm"}));
}

TEST_F(SAFixture, EachMeasurementIsRefusedWhileTheOtherIsOn) {
    wnd.SetPiBOn(true);
    wnd.WindowProc(plat::Msg{wnd.GetHwnd(), plat::WM_COMMAND, plat::MakeWParam(36137, 0), 0});
    Pump();
    EXPECT_EQ(ErrorTexts(),
              (std::vector<std::wstring>{
                  L"You must turn off Power in a Band measurements before performing ACPR measurements."}));
    EXPECT_TRUE(wnd.pibOn);
    EXPECT_FALSE(wnd.acprOn);
    wnd.SetACPROn(true);  // refused as well
    EXPECT_FALSE(wnd.acprOn);

    wnd.SetPiBOn(false);
    EXPECT_EQ(wnd.bottomMargin, -1);
    wnd.SetACPROn(true);
    wnd.WindowProc(plat::Msg{wnd.GetHwnd(), plat::WM_COMMAND, plat::MakeWParam(36138, 0), 0});
    Pump();
    auto texts = ErrorTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1],
              L"You must turn off ACPR measurements before performing Power in a Band measurements.");
    EXPECT_TRUE(wnd.acprOn);
    EXPECT_FALSE(wnd.pibOn);
}

TEST_F(SAFixture, TheMarkerLeavesANarrowerSpanAndTheArrowsStopAtTheEnds) {
    auto c = Capture(1e6, 0.1, 0, 0.0);
    wnd.SetData(c.get());
    wnd.ComputeSpectrum();
    wnd.DrawPlot();
    const CKFArrayFD& d = *wnd.displaySpectrum;
    wnd.markerOn = true;
    wnd.markerX = d.GetStopFreq();
    wnd.SnapMarkerToData();
    ASSERT_TRUE(wnd.markerOn);
    wnd.WindowProc(plat::Msg{wnd.GetHwnd(), plat::WM_KEYDOWN, plat::VK_RIGHT, 0});
    EXPECT_DOUBLE_EQ(wnd.markerX, d.GetStopFreq());
    EXPECT_EQ(wnd.markerY, d.GetData()[d.GetNumPoints() - 1]);
    wnd.markerX = d.GetStartFreq();
    wnd.WindowProc(plat::Msg{wnd.GetHwnd(), plat::WM_KEYDOWN, plat::VK_LEFT, 0});
    EXPECT_DOUBLE_EQ(wnd.markerX, d.GetStartFreq());
    wnd.WindowProc(plat::Msg{wnd.GetHwnd(), plat::WM_KEYDOWN, plat::VK_RIGHT, 0});
    EXPECT_DOUBLE_EQ(wnd.markerX, d.GetStartFreq() + d.GetFreqStep());

    wnd.markerX = 4.9e6;
    wnd.spectrum->SetFullSpan(false);
    wnd.spectrum->SetFreqLimits(-1e6, 1e6);
    wnd.ComputeSpectrum();
    EXPECT_FALSE(wnd.markerOn);
}

}  // namespace
