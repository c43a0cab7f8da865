// The complex time-domain plot window ("Transmitter Waveform", "Receiver Waveform"): six plot types of
// one waveform (magnitude in dBm, phase, unwrapped phase, its derivative, Q versus I, I and Q versus
// time), a power read-out over the visible time span, a marker that snaps to samples, memories, and the
// export of the shown waveform.
#pragma once

#include <memory>
#include <string>

#include "core/CKCArrayTD.h"
#include "plotting/CWPlot2DToolWndw.h"
#include "plotting/CWPlotTextFit.h"

enum CWCTDPlotType {
    kCTDPlotLogMag = 0,
    kCTDPlotPhase = 1,
    kCTDPlotUnwrappedPhase = 2,
    kCTDPlotDerivUnwrappedPhase = 3,
    kCTDPlotQvsI = 4,
    kCTDPlotIQvsTime = 5,
};

class CWPlotCTDWndw : public CWPlot2DToolWndw {
public:
    CWPlotCTDWndw();
    ~CWPlotCTDWndw() override;

    // Keeps a copy of the waveform (none for an empty one); draws nothing.
    void SetData(const CKCArrayTD* data);
    void DrawPlot();
    void ClearPlot();
    // Stores the type and checks its entry; a change switches the memories off, and types 1 to 5 switch
    // the power read-out off. Draws nothing.
    void SetPlotType(int type);
    void SaveIQDataToFile(const wchar_t* path);
    void SaveRIMPDataToFile(const wchar_t* path);

    void SaveToMemory1() override;
    void SaveToMemory2() override;
    void OnHorzZoomChanged() override;
    void SnapMarkerToData() override;
    // The power read-out, measured over the span the layout has just fixed.
    void PaintOverlay(QPainter* dc) override;
    void CalcPowerMeas();

    // The entry text of a plot type.
    static std::wstring PlotTypeText(int type, bool iqNaming);
    // A power read-out: "%.1f dBm", or "---" when nothing was measured.
    static std::wstring PowerText(bool measured, float dBm);
    // Power in dBm of a magnitude in volts across 50 ohms (10 log10(m^2 / 100) + 30): -140 for exactly 0.
    static float PowerdBm(float magnitude);
    // The power read-out's texts (avg and peak as PowerText gives them) placed by the plot windows' rule for
    // result texts, for plot edges left and right and drawing bottom: "Avg" over the average at the plot's
    // left and "Peak" over the peak at its right where they fit, otherwise moved and in smaller type within
    // [minX, maxX], clear of keepClearOf (the axis texts above); where they still do not fit, each name
    // beside its value, and at last the peak alone. Where not even that fits, none.
    static CWPlotTextLayout FitPowerTexts(const std::wstring& avg, const std::wstring& peak, int left,
                                          int right, int bottom, int minX, int maxX,
                                          const std::vector<QRect>& keepClearOf, const QFont& font,
                                          QPaintDevice* device);

    bool iqNaming = false;
    bool powerMeasOn = false;
    int32_t hasInput = 0;
    float peakPowerdBm = 0.0f;
    float avgPowerdBm = 0.0f;
    bool powerMeasured = false;
    double timeOrigin = 0.0;
    double timeStep = 0.0;
    int32_t plotType = kCTDPlotLogMag;
    std::unique_ptr<CKCArrayTD> input;

protected:
    bool OnCommand(int id) override;
    void OnKeyDown(uint32_t key) override;
    // Moves the marker to sample k of the shown data.
    void PlaceMarkerAt(int k);
    void SetPowerMeasOn(bool on);
    void OnSaveIQData();
    void OnSaveRIMPData();
};
