// The correlation window ("Transmitter Correlation", "Receiver Correlation"): the complex correlation of
// a capture with the transmitted chirp as magnitude in dB, linear magnitude or phase against time, the
// peak's magnitude and phase as a notation, a marker on the samples and the export of the coefficients.
#pragma once

#include <memory>
#include <string>

#include "core/CKCArrayTD.h"
#include "core/CKComplex.h"
#include "plotting/CWPlot2DToolWndw.h"

enum CWCorrPlotType {
    kCorrPlotLogMag = 0,
    kCorrPlotLinearMag = 1,
    kCorrPlotPhase = 2,
};

class CWPlotCorrWndw : public CWPlot2DToolWndw {
public:
    CWPlotCorrWndw();
    ~CWPlotCorrWndw() override;

    void SetData(const CKCArrayTD* data);
    void DrawPlot();
    void ClearPlot();
    // Stores the type and checks its entry; draws nothing.
    void SetPlotType(int type);
    void SaveCorrCoeffToFile(const wchar_t* path);
    void SnapMarkerToData() override;

    // "Max|<magnitude>|<phase>°", with "|<delta>°Δ" when the phase difference is shown.
    static std::wstring PeakNotation(CKComplex peak, bool showPhaseDelta, float phaseDelta);
    // The peak's phase in degrees: +90 or -90 on the imaginary axis, 0 for 0.
    static float PeakPhaseDeg(CKComplex peak);
    // The centre frequency at a resolution of 1 Hz ("2.400000000 GHz").
    static std::wstring CenterFreqNotation(double hz);

    bool showCenterFreq = false;
    bool showPhaseDelta = false;
    float phaseDelta = 0.0f;
    double timeOrigin = 0.0;
    double timeStep = 0.0;
    int32_t plotType = kCorrPlotLinearMag;
    std::unique_ptr<CKCArrayTD> input;

protected:
    bool OnCommand(int id) override;
    void OnKeyDown(uint32_t key) override;

private:
    void PlaceMarkerAt(int k);
};
