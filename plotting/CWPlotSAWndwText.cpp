// The tables the spectrum window draws from: notations, band blocks and measurement texts.
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <functional>

#include "core/CKError.h"
#include "core/CKScalar.h"
#include "dsp/CKACPRMeasBands.h"
#include "dsp/CKPiBMeasBand.h"
#include "plotting/CWBackgroundBlockList.h"
#include "plotting/CWColors.h"
#include "plotting/CWPlotSAWndw.h"
#include "plotting/CWPlotTextFit.h"

namespace {

// Formats one double with a wide printf format into a 64-character buffer.
std::wstring Format(const wchar_t* format, double value) {
    wchar_t buffer[64];
    std::swprintf(buffer, 64, format, value);
    return buffer;
}

// The notation's unit is the largest one the value reaches.
std::wstring ScaledNotation(double value, const wchar_t* const formats[4]) {
    // The formats are ordered GHz, MHz, kHz, Hz. For example, 2.5e6 picks the second format and
    // prints 2.5. Negative values fall through to the last format, unscaled.
    if (value >= 1e9)
        return Format(formats[0], value / 1e9);
    if (value >= 1e6)
        return Format(formats[1], value / 1e6);
    if (value >= 1e3)
        return Format(formats[2], value / 1e3);
    return Format(formats[3], value);
}

// A block spans width around center. For example, center 100e6 and width 2e6 give 99e6 to 101e6.
void AddBlock(CWBackgroundBlockList* list, double center, double width, int color, int hatch) {
    CWBackgroundBlock block;
    block.on = true;
    block.xStart = center - width / 2.0;
    block.xEnd = center + width / 2.0;
    block.color = color;
    block.hatch = hatch;
    list->AddItem(&block);
}

double RatiodB(double ratio) {
    // Ratios are taken by magnitude. Below 1e-20 the result is a fixed -200 dB, which is also what
    // 10·log10 gives at 1e-20, so the -inf of a zero ratio never appears.
    return std::fabs(ratio) < 1e-20 ? -200.0 : 10.0 * std::log10(std::fabs(ratio));
}

uint32_t Rgb(int r, int g, int b) {
    // Packs the channels as 0xRRGGBB with no alpha byte. For example, Rgb(1, 2, 3) is 0x010203.
    return static_cast<uint32_t>((r << 16) | (g << 8) | b);
}

uint32_t IndexRgb(int index) {
    // The palette colour's alpha byte is masked off to match Rgb's packing.
    return static_cast<uint32_t>(CWColors::GetQColor(index).rgb() & 0xFFFFFFu);
}

}  // namespace

std::wstring CWPlotSAWndw::RBWNotation(double rbw) {
    static const wchar_t* const kFormats[4] = {L"RBW|%.1lf|GHz", L"RBW|%.1lf|MHz", L"RBW|%.1lf|kHz",
                                               L"RBW|%.0lf|Hz"};
    // For example, 30000 Hz gives "RBW|30.0|kHz", where each '|' starts another line of the
    // notation.
    return ScaledNotation(rbw, kFormats);
}

std::wstring CWPlotSAWndw::SpanNotation(double span) {
    static const wchar_t* const kFormats[4] = {L"Span|%.2lf|GHz", L"Span|%.2lf|MHz", L"Span|%.2lf|kHz",
                                               L"Span|%.0lf|Hz"};
    // Spans keep two decimals. For example, 2.5e7 Hz gives "Span|25.00|MHz".
    return ScaledNotation(span, kFormats);
}

void CWPlotSAWndw::AddACPRBlocks(const CKACPRMeasBands& b, double spectrumCenter,
                                 CWBackgroundBlockList* list) {
    // With relative on, the adjacent and extra bands sit around the shifted centre band; otherwise
    // they sit around the spectrum centre. For example, a centre of 1e9, centerOffset 1e6 and
    // adjacentOffset 5e6 with relative on put the adjacent bands at 1.001e9 ± 5e6. The centre band
    // itself is always offset.
    const double reference = spectrumCenter + (b.relative ? b.centerOffset : 0.0);
    AddBlock(list, spectrumCenter + b.centerOffset, b.centerBandwidth, kColorNavy, kHatchDiagCross);
    AddBlock(list, reference - b.adjacentOffset, b.adjacentBandwidth, kColorNavy, kHatchBackwardDiagonal);
    AddBlock(list, reference + b.adjacentOffset, b.adjacentBandwidth, kColorNavy, kHatchBackwardDiagonal);
    if (b.adjacent2On) {
        AddBlock(list, reference - b.adjacent2Offset, b.adjacent2Bandwidth, kColorNavy,
                 kHatchForwardDiagonal);
        AddBlock(list, reference + b.adjacent2Offset, b.adjacent2Bandwidth, kColorNavy,
                 kHatchForwardDiagonal);
    }
    if (b.extraOn)
        AddBlock(list, reference + b.extraOffset, b.extraBandwidth, kColorNavy, kHatchHorizontal);
}

void CWPlotSAWndw::AddPiBBlocks(const CKPiBMeasBandList& bands, double spectrumCenter,
                                CWBackgroundBlockList* list) {
    // Bands that are off add no block. The first band gets one colour and every later band
    // another.
    for (int i = 0; i < bands.GetSize(); ++i) {
        const CKPiBMeasBand* band = bands.GetItem(i);
        if (band->on)
            AddBlock(list, spectrumCenter + band->offset, band->bandwidth,
                     i == 0 ? kColorDarkGreen : kColorBrown, kHatchDiagCross);
    }
}

std::vector<CWSAText> CWPlotSAWndw::ACPRTexts(const CKACPRMeasBands& b, int left, int right, int bottom) {
    const uint32_t centerRgb = Rgb(0, 160, 50), adjRgb = Rgb(120, 140, 255), adj2Rgb = Rgb(254, 100, 0);
    // The centre column sits in the middle, the adjacent columns at the quarter points and the
    // second adjacent columns at the edges. For example, left 100 and right 500 give 300, 200 and
    // 400.
    const int xCenter = (left + right) / 2;
    const int xLower = left + (right - left) / 4;
    const int xUpper = left + 3 * (right - left) / 4;
    std::vector<CWSAText> texts;
    // Each row sits a fixed distance above bottom: 28 for the names, 16 for the powers and 4 for
    // the ratios.
    auto add = [&](const std::wstring& text, int x, int line, uint32_t rgb) {
        texts.push_back({text, x, bottom - line, CWSAText::Center, rgb});
    };
    add(L"Center", xCenter, 28, centerRgb);
    add(L"Lower", xLower, 28, adjRgb);
    add(L"Upper", xUpper, 28, adjRgb);
    if (b.adjacent2On) {
        add(L"Lower2", left, 28, adj2Rgb);
        add(L"Upper2", right, 28, adj2Rgb);
    }
    // The names appear even before the measurement is valid; the values appear only once it is.
    if (!b.valid)
        return texts;
    auto power = [&](float watts, int x, uint32_t rgb) {
        add(Format(L"%.1f dBm", WattsTodBm(static_cast<double>(watts))), x, 16, rgb);
    };
    auto ratio = [&](float r, int x, uint32_t rgb) { add(Format(L"%.1f dB", RatiodB(r)), x, 4, rgb); };
    power(b.centerPowerAvg, xCenter, centerRgb);
    power(b.lowerAdjPowerAvg, xLower, adjRgb);
    power(b.upperAdjPowerAvg, xUpper, adjRgb);
    ratio(b.lowerAdjRatioAvg, xLower, adjRgb);
    ratio(b.upperAdjRatioAvg, xUpper, adjRgb);
    if (b.adjacent2On) {
        power(b.lowerAdj2PowerAvg, left, adj2Rgb);
        power(b.upperAdj2PowerAvg, right, adj2Rgb);
        ratio(b.lowerAdj2RatioAvg, left, adj2Rgb);
        ratio(b.upperAdj2RatioAvg, right, adj2Rgb);
    }
    return texts;
}

std::vector<CWSAText> CWPlotSAWndw::PiBTexts(const CKPiBMeasBandList& bands, int left, int right, int bottom,
                                             bool withDelta, bool withSettings) {
    std::vector<CWSAText> texts;
    // Delta needs at least two bands, with every band on and valid, including any beyond the
    // second.
    bool allValid = bands.GetSize() >= 2;
    for (int i = 0; i < bands.GetSize(); ++i) {
        const CKPiBMeasBand* band = bands.GetItem(i);
        allValid = allValid && band->on && band->valid;
        // Only two places exist under the plot: the first band on the left, the second on the right.
        if (!band->on || i > 1)
            continue;
        const CWSAText::Align align = i == 0 ? CWSAText::Left : CWSAText::Right;
        const int x = i == 0 ? left : right;
        const uint32_t rgb = IndexRgb(i == 0 ? kColorGreen : kColorOrange);
        // The centre shown is absolute: the band's spectrumCenter plus its offset.
        const double c = band->spectrumCenter + band->offset;
        // Below 1e6 Hz the centre is shown in kHz with three decimals. For example, 500 Hz prints
        // "CF 0.500 kHz".
        const std::wstring cf = c >= 1e9   ? Format(L"CF %.6lf GHz", c / 1e9)
                                : c >= 1e6 ? Format(L"CF %.6lf MHz", c / 1e6)
                                           : Format(L"CF %.3lf kHz", c / 1e3);
        const double w = band->bandwidth;
        const std::wstring bw = w >= 1e6   ? Format(L"BW %.4lf MHz", w / 1e6)
                                : w >= 1e3 ? Format(L"BW %.4lf kHz", w / 1e3)
                                           : Format(L"BW %.0lf Hz", w);
        if (withSettings) {
            texts.push_back({cf, x, bottom - 28, align, rgb});
            texts.push_back({bw, x, bottom - 16, align, rgb});
        }
        // The power row appears only for a valid band, so a band's settings can be shown without a
        // result.
        if (band->valid)
            texts.push_back({Format(L"%.1f dBm", band->powerdBm), x, bottom - 4, align, rgb});
    }
    if (allValid && withDelta) {
        const uint32_t red = Rgb(255, 0, 0);
        // Delta is the first band minus the second, in dB. For example, -10.0 and -25.5 dBm give
        // 15.5 dB.
        const double delta = static_cast<double>(bands.GetItem(0)->powerdBm) - bands.GetItem(1)->powerdBm;
        texts.push_back({L"Delta", (left + right) / 2, bottom - 16, CWSAText::Center, red});
        texts.push_back({Format(L"%.1f dB", delta), (left + right) / 2, bottom - 4, CWSAText::Center, red});
    }
    return texts;
}

void CWPlotSAWndw::PaintOverlay(QPainter* dc) {
    // The base overlay is drawn first, so the results are painted on top of it.
    CWPlot2DToolWndw::PaintOverlay(dc);
    PaintACPR(dc);
    PaintPiB(dc);
}

// For example, with drawRect.left 0 and a widest notation line of 40 pixels, the rows may start at
// 42 plus the text gap.
int CWPlotSAWndw::ResultsLeft(QPaintDevice* device) const {
    // The rows share their lines with the bottom-left notation, left of the plot; they may use the width
    // from its right, a gap apart, to the drawing's right edge.
    int freeLeft = drawRect.left + 2;
    if (bottomLeftNotationOn && !bottomLeftNotation.empty()) {
        const QFontMetrics metrics(labelFont, device);
        // Each '|'-separated line is measured, and the widest one sets the limit.
        for (const QString& line : QString::fromStdWString(bottomLeftNotation).split(QLatin1Char('|')))
            freeLeft = std::max(freeLeft, drawRect.left + 2 + metrics.horizontalAdvance(line) +
                                              CWPlotTextFit::TextGap(labelFont, device));
    }
    return freeLeft;
}

void CWPlotSAWndw::PaintACPR(QPainter* dc) {
    if (!acprOn || !acprBands || !dc)
        return;
    const int freeLeft = ResultsLeft(dc->device());
    const CWSALayout layout = FitACPRTexts(*acprBands, plotLeft, plotRight, drawRect.bottom, freeLeft,
                                           drawRect.right - 2, labelFont, dc->device());
    // A spread layout is drawn from freeLeft and any other layout from the plot's left edge. Both
    // stop 2 pixels inside the drawing's right edge.
    CWPlotTextFit::DrawTexts(dc, layout.font, layout.texts, layout.spread ? freeLeft : plotLeft,
                             drawRect.right - 2);
}

CWSALayout CWPlotSAWndw::FitACPRTexts(const CKACPRMeasBands& bands, int left, int right, int bottom, int minX,
                                      int maxX, const QFont& font, QPaintDevice* device) {
    // The second pass goes without the outer adjacent channels, whose columns need the most room.
    auto texts = [&](int pass) {
        // Works on a copy, so dropping the second adjacent channels leaves the window's bands
        // unchanged.
        CKACPRMeasBands shown = bands;
        if (pass == 1)
            shown.adjacent2On = false;
        return ACPRTexts(shown, left, right, bottom);
    };
    // Only one pass is tried when there are no second adjacent channels to drop.
    return CWPlotTextFit::FitTexts(texts, bands.adjacent2On ? 2 : 1, left, minX, maxX, font, device);
}

CWSALayout CWPlotSAWndw::FitPiBTexts(const CKPiBMeasBandList& bands, int left, int right, int bottom,
                                     int minX, int maxX, const QFont& font, QPaintDevice* device) {
    // First the difference goes, which the two powers beside it still give; then the centres and
    // bandwidths, which the user set rather than measured. The powers go last.
    auto texts = [&](int pass) { return PiBTexts(bands, left, right, bottom, pass == 0, pass < 2); };
    return CWPlotTextFit::FitTexts(texts, 3, left, minX, maxX, font, device);
}

void CWPlotSAWndw::PaintPiB(QPainter* dc) {
    try {
        if (!pibOn || !pibBands || !dc)
            return;
        const int freeLeft = ResultsLeft(dc->device());
        const CWSALayout layout = FitPiBTexts(*pibBands, plotLeft, plotRight, drawRect.bottom, freeLeft,
                                              drawRect.right - 2, labelFont, dc->device());
        CWPlotTextFit::DrawTexts(dc, layout.font, layout.texts, layout.spread ? freeLeft : plotLeft,
                                 drawRect.right - 2);
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotSAWndw::PaintPiB");
        throw;
    }
}
