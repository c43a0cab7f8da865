// The "Receiver Spectrum" window: the latest receive capture as an averaged power spectrum in dBm over
// absolute frequency, optionally trace-averaged, with either the adjacent-channel power (ACPR) or the
// power in up to two bands measured, the bands drawn as hatched blocks behind the trace and the results
// written under the plot. Everything runs in the spectrum window's thread; its face fills it with
// SetData and then calls ComputeSpectrum and DrawPlot.
#pragma once

#include <QFont>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plotting/CWPlot2DToolWndw.h"
#include "plotting/CWPlotTextFit.h"

class CKACPRMeasBands;
class CKACPRMeasurement;
class CKAvgSpectrum;
class CKCArrayTD;
class CKFArray;
class CKFArrayFD;
class CKPiBMeasBandList;
class CKPiBMeasurement;
class CWBackgroundBlockList;
class QPaintDevice;

// The measurement texts under the plot are placed by the plot windows' rule for result texts.
using CWSAText = CWPlotText;
using CWSALayout = CWPlotTextLayout;

class CWPlotSAWndw : public CWPlot2DToolWndw {
public:
    CWPlotSAWndw();
    ~CWPlotSAWndw() override;

    // A null pointer or an empty array is ignored; otherwise the window keeps a copy.
    void SetData(const CKCArrayTD* data);
    // Spectrum, trace average, dB trace, marker snap, blocks and the measurement on; draws nothing.
    // Errors are shown.
    void ComputeSpectrum();
    // Errors are shown.
    void DrawPlot();
    void SnapMarkerToData() override;
    void PaintOverlay(QPainter* dc) override;
    void PaintACPR(QPainter* dc);
    void PaintPiB(QPainter* dc);

    // Forgets the capture and the spectrum computed from it and empties the plot: nothing is computed or
    // drawn again until a new capture comes, so a run whose board captures nothing shows nothing.
    void ClearSpectrum();
    // Restarts the running averages of the measurement on; recomputes nothing.
    void OnPopupMenuResetMeasAveraging();
    void OnPopupMenuSpectrumDialog();
    void OnPopupMenuACPRDialog();
    void OnPopupMenuPiBDialog();
    void OnPopupMenuTraceAvgDialog();

    // What an accepted ACPR or power-in-a-band dialog does to the window.
    void ApplyACPR(bool on, const CKACPRMeasBands* bands);
    void ApplyPiB(bool on, const CKPiBMeasBandList* bands);
    // Switches a measurement on or off as a dialog or a recall does: refused (the flag cleared) while the
    // other is on; otherwise the blocks are emptied and the bottom margin makes room for the results.
    void SetACPROn(bool on);
    void SetPiBOn(bool on);

    // --- pure helpers, the tables the window draws from
    static std::wstring RBWNotation(double rbw);
    static std::wstring SpanNotation(double span);
    // The blocks of the ACPR bands and of the power-in-a-band bands around the spectrum's centre.
    static void AddACPRBlocks(const CKACPRMeasBands& bands, double spectrumCenter,
                              CWBackgroundBlockList* list);
    static void AddPiBBlocks(const CKPiBMeasBandList& bands, double spectrumCenter,
                             CWBackgroundBlockList* list);
    // The texts under the plot, for data rectangle edges left and right and drawing-area bottom.
    static std::vector<CWSAText> ACPRTexts(const CKACPRMeasBands& bands, int left, int right, int bottom);
    // The ACPR texts placed so that none overlaps another or leaves [minX, maxX]: as ACPRTexts places
    // them where they fit, otherwise with their columns spread over [minX, maxX], in smaller type (down
    // to kMinResultPixelSize) and at last without the second adjacent channels; where even that does not
    // fit, none. Widths are measured with the font on the device (the screen when null).
    static CWSALayout FitACPRTexts(const CKACPRMeasBands& bands, int left, int right, int bottom, int minX,
                                   int maxX, const QFont& font, QPaintDevice* device);
    // The smallest type the results are drawn in to make them fit.
    static constexpr int kMinResultPixelSize = CWPlotTextFit::kMinPixelSize;
    // withDelta off leaves out the difference of the two bands' powers, withSettings off each band's centre
    // and bandwidth (leaving its power).
    static std::vector<CWSAText> PiBTexts(const CKPiBMeasBandList& bands, int left, int right, int bottom,
                                          bool withDelta = true, bool withSettings = true);
    // The power-in-a-band texts placed by the same rule as the ACPR texts: under the plot, spread, in
    // smaller type; then without the difference, and at last with the powers alone. Where not even those
    // fit, none: no text is drawn over another or left of minX.
    static CWSALayout FitPiBTexts(const CKPiBMeasBandList& bands, int left, int right, int bottom, int minX,
                                  int maxX, const QFont& font, QPaintDevice* device);
    // Watts as dBm, floored at -200 (zero, negative and not-a-number powers included).
    static void WattsTodBmFloored(const float* watts, float* dBm, int n);

    bool acprOn = false;
    bool pibOn = false;
    bool traceAvgOn = false;
    int32_t traceAvgCount = 0;
    int32_t numTraceAvgs = 100;
    std::unique_ptr<CKCArrayTD> inputData;
    std::unique_ptr<CKFArray> scaledTrace;
    std::unique_ptr<CKFArray> scaledAverage;
    std::unique_ptr<CKFArrayFD> displaySpectrum;
    std::unique_ptr<CKFArrayFD> averagedSpectrum;
    std::unique_ptr<CKAvgSpectrum> spectrum;
    std::unique_ptr<CKACPRMeasBands> acprBands;
    std::unique_ptr<CKACPRMeasurement> acprMeasurement;
    std::unique_ptr<CKPiBMeasBandList> pibBands;
    std::unique_ptr<CKPiBMeasurement> pibMeasurement;
    // The frame's title as its owner created it; the ACPR bands carry it as their name.
    std::wstring windowTitle;

protected:
    bool OnCommand(int id) override;
    void OnKeyDown(uint32_t key) override;

private:
    // Where the result rows may start when spread: right of the bottom-left notation that shares them.
    int ResultsLeft(QPaintDevice* device) const;
    void ComputeSpectrumSteps();
    void AverageTrace(const CKFArrayFD* result);
    void PlaceMarkerAt(int point);
};
