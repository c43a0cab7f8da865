// The x/y plot engine of every line plot (waveforms, correlations, spectrum, radar range). A plain object
// with no window of its own: it holds up to eight data sets and two memories (stored copies of a data set
// drawn as extra traces), the axis state, colours, labels, notations, margins and background blocks, lays
// itself out and draws into whatever QPainter its owner passes (an off-screen image, a printer, a
// recording). The plot frame window embeds it and fills its data sets; the thread-side faces read and write
// the public fields (gridOn, the auto-scale flags, the limits, bottomMargin, backgroundBlocks) directly.
// Set and memory numbers are 1-based. Everything runs in the thread that owns the plot.
#pragma once

#include <QFont>
#include <QRect>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Rect.h"

class QPainter;
class QFontMetrics;
class CWBackgroundBlockList;

// The drawing flags, values and legend text of one data set. Exactly one of xFloat and xDouble holds the
// x values (by xType); an empty vector means no values.
struct CWPlot2DDataset {
    bool linesOn = true;
    bool symbolsOn = false;
    bool barsOn = false;
    int32_t numPoints = 0;
    int32_t color = 9;   // CWColors index
    int32_t xType = 0;   // 0 float, 1 double
    std::wstring label;  // empty: none
    std::vector<float> xFloat;
    std::vector<double> xDouble;
    std::vector<float> yFloat;

    bool HasX() const { return xType == 1 ? !xDouble.empty() : !xFloat.empty(); }
    bool HasY() const { return !yFloat.empty(); }
};

// A stored copy of a data set, drawn as an extra trace while on.
struct CWPlot2DMemory {
    bool on = false;
    int32_t numPoints = 0;
    int32_t color = 16;  // CWColors index
    int32_t xType = 0;   // 0 float, 1 double
    int32_t yType = 0;
    std::vector<float> xFloat;
    std::vector<double> xDouble;
    std::vector<float> yFloat;
    std::vector<double> yDouble;

    bool HasX() const { return xType == 1 ? !xDouble.empty() : !xFloat.empty(); }
    bool HasY() const { return yType == 1 ? !yDouble.empty() : !yFloat.empty(); }
};

// The most decimals the tick labels of a linear axis are printed with while they tell their values apart:
// the room the layout gives them. The automatic limits of an auto-scaled axis keep to a step they can show.
constexpr int kMaxXTickDecimals = 4;
constexpr int kMaxYTickDecimals = 3;

// One tick label of an axis: its pixel along the axis and its text.
struct CWPlot2DTickLabel {
    int position;
    std::wstring text;
};

// A text as the drawing places it: the text and the box of its text cell (advance by ascent plus descent).
struct CWPlot2DTextBox {
    std::wstring text;
    QRect box;
};

class CWPlot2D {
public:
    CWPlot2D();
    virtual ~CWPlot2D();
    CWPlot2D(const CWPlot2D&) = delete;
    CWPlot2D& operator=(const CWPlot2D&) = delete;

    // The frame window draws the marker here.
    virtual void PaintMarker(QPainter* dc);
    // Windows draw their read-outs over the finished plot here.
    virtual void PaintOverlay(QPainter* dc);
    // "Save Formatted Data...": the data sets in use as a tab-separated text table with a header line of
    // axis and data-set titles; nothing while the plot has no data.
    virtual void SaveDataToFile(const wchar_t* fileName);

    // --- data sets, memories, colours, notations
    void SetNumDatasets(int n);
    void SetDatasetLabel(const wchar_t* label, int set);
    void SetDatasetData(const float* x, const float* y, int count, int set);
    void SetDatasetData(const double* x, const float* y, int count, int set);
    // Memories are not switched on by storing values: the callers do that with SetMemoryOn.
    void SetMemoryDatasetData(const float* x, const float* y, int count, int memory);
    void SetMemoryDatasetData(const float* x, const double* y, int count, int memory);
    void SetMemoryDatasetData(const double* x, const float* y, int count, int memory);
    void SetMemoryDatasetData(const double* x, const double* y, int count, int memory);
    void SaveDatasetToMemory(int set, int memory);
    void SetMemoryOn(int memory, bool on);
    // The grid is always colour 2: the third argument is accepted for the callers' sake and ignored.
    void SetColors(int axesLabelColor, int notationColor, int gridColor, int backgroundColor);
    // A '|' separates lines.
    void SetTopLeftNotation(const wchar_t* text);
    void SetBottomLeftNotation(const wchar_t* text);
    void ClearLabels();
    // Frees the values and the label of every data set; the counts stay and hasData is cleared, so the
    // next drawing shows the background only.
    void FreeDatasetValues();

    // --- layout, scaling and mapping
    // Resolves the margins into the plot area, auto-scales, derives the pixel scales and the axis titles.
    void CalcPlotLayout();
    // Rounds a pair of limits to ten equal steps of the given size (a step below 0, or 0: automatic).
    // Always ends with finite limits, min < max.
    static void CalcNiceLimits(double* min, double* max, double step);
    static void CalcPhaseLimits(double* min, double* max);
    // Makes a pair of limits usable for scaling: reversed limits are swapped; equal or non-finite ones are
    // widened around their value (by half its size, or by 1 around zero).
    static void WidenDegenerateRange(double* min, double* max);
    // Data to pixel, clamped into the plot area.
    void ProjectValue(double x, double y, int* px, int* py) const;
    // The same for arrays; x and y are changed in place.
    void ProjectAPoint(double* x, double* y, int* px, int* py, int count) const;
    void MapToPoints(const float* x, const float* y, int* px, int* py, int count);
    void MapToPoints(const float* x, const double* y, int* px, int* py, int count);
    void MapToPoints(const double* x, const float* y, int* px, int* py, int count);
    void MapToPoints(const double* x, const double* y, int* px, int* py, int count);
    void AllocTempArrays(int count);
    // Pixel of a data pair without clamping; true when it lies inside the plot area.
    bool DataToPixel(double x, double y, int* px, int* py) const;
    void PixelToData(int px, int py, double* x, double* y) const;

    // --- drawing
    void DrawAll(QPainter* dc, bool printing);
    void PlotData(QPainter* dc, bool printing);
    void PlotDataWithLines(QPainter* dc, bool printing);
    void PlotDataWithSymbols(QPainter* dc);
    void PlotTraces(QPainter* dc, bool symbols, bool printing);
    void PlotDataWithBars(QPainter* dc);
    void PaintBackground(QPainter* dc);
    void PaintBackgroundBlocks(QPainter* dc);
    void PaintGrid(QPainter* dc);
    void PaintAxes(QPainter* dc);
    void PaintLegend(QPainter* dc);
    void PaintNotations(QPainter* dc);
    void PaintFrame(QPainter* dc);
    // The tick labels that PaintAxes writes, from the current layout: x positions along the bottom edge,
    // y positions of the values (the text is centred on them when drawn).
    std::vector<CWPlot2DTickLabel> GetXTickLabels() const;
    std::vector<CWPlot2DTickLabel> GetYTickLabels() const;
    // The lines of the two notations that the drawing writes, where it writes them: a notation with a line
    // that would lie over the plot area gives way whole.
    std::vector<CWPlot2DTextBox> GetNotationLines(const QFontMetrics& metrics) const;
    // The plot area as a box of pixels, its right and bottom edges in it.
    QRect PlotAreaBox() const;

    // --- state, read and written directly by the owner
    bool gridOn = true;
    bool xAutoScale = true;
    bool yAutoScale = true;
    bool xLog = false;
    bool yLog = false;
    bool legendOn = false;
    bool topLeftNotationOn = false;
    bool bottomLeftNotationOn = false;
    bool hasData = false;

    std::vector<CWPlot2DDataset> dataset;  // maxDatasets entries, index = set number - 1
    std::vector<CWPlot2DMemory> memory;    // numMemories entries

    const int32_t maxDatasets = 8;
    const int32_t numMemories = 2;
    int32_t numDatasets = 1;
    int32_t symbolSize = 3;  // half size of the plus sign, pixels
    int32_t numVertGridLines = 9;
    int32_t numHorzGridLines = 9;

    double xMin = 0.0;
    double xMax = 1.0;
    double yMin = 0.0;
    double yMax = 1.0;
    double xScale = 0.0;  // pixels per data unit (per decade on a log axis)
    double yScale = 0.0;
    double barWidth = 5.0;  // x data units
    double xDivisor = 1.0;  // tick values are divided by these for printing
    double yDivisor = 1.0;

    int32_t notationColor = 1;
    int32_t axesLabelColor = 10;
    int32_t gridColor = 2;
    int32_t backgroundColor = 0;

    int32_t xAxisType = 7;  // CKAxisType
    int32_t yAxisType = 8;

    std::wstring xAxisLabel;  // made by the layout
    std::wstring yAxisLabel;
    std::wstring topLeftNotation;
    std::wstring bottomLeftNotation;

    CWBackgroundBlockList* backgroundBlocks = nullptr;  // owned

    int32_t tempCapacity = 0;
    double* tempX = nullptr;  // scratch arrays of the mapping
    double* tempY = nullptr;

    RECT drawRect = {0, 0, 0, 0};  // the whole drawing area, set by the owner
    int32_t plotLeft = 0;          // the plot area, inclusive pixel positions
    int32_t plotTop = 0;
    int32_t plotRight = 0;
    int32_t plotBottom = 0;

    int32_t leftMargin = -1;  // -1: take the default at the next layout
    int32_t topMargin = -1;
    int32_t rightMargin = -1;
    int32_t bottomMargin = -1;
    int32_t defaultLeftMargin = 67;
    int32_t defaultTopMargin = 10;
    int32_t defaultRightMargin = 30;
    int32_t defaultBottomMargin = 40;
    // When set, margins that would leave the plot area less than half of the drawing's width (or height)
    // give way in proportion, so that a window dragged narrow still shows its trace the right way round.
    // The plot windows set it; a plain engine keeps its margins whatever the drawing.
    bool marginsGiveWay = false;

    QFont labelFont;
    QFont verticalFont;  // drawn turned 90 degrees counter-clockwise

    // The text cells PaintAxes wrote in the last drawing, with the notations' lines it kept clear of (tick
    // labels and axis titles that gave way are not among them): an overlay written later keeps clear of
    // them in turn.
    std::vector<QRect> axisTextBoxes;

private:
    void CheckSet(int set, int limit) const;
    void CheckMemory(int memory) const;
    template <typename X>
    void SetDatasetValues(const X* x, const float* y, int count, int set);
    template <typename X, typename Y>
    void SetMemoryValues(const X* x, const Y* y, int count, int memory);
    void AutoScaleAxis(bool xAxis);
    void DrawTrace(QPainter* dc, const void* x, int xType, const void* y, int yType, int count,
                   int colorIndex, bool printing, bool symbols, std::vector<int>& px, std::vector<int>& py);
    void FreeTempArrays();
};
