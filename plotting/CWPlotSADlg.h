// "Spectrum Analyzer": the averaged spectrum's frequency range, number of frequencies, RBW and number of
// averages, each with its "Automatically choose" box. Frequencies are relative to the band's centre.
// Editing a value clears its group's box; a value that reads as no number keeps the one shown before, and a
// number with text after it refuses the Accept (RefuseTextAfterNumber).
#pragma once

#include <cstdint>

#include "platform/Dialog.h"
#include "ui/CWUnitsButton.h"

class CWPlotSADlg : public plat::Dialog {
public:
    CWPlotSADlg();

    bool autoFreqRange = true;
    bool autoRBW = true;
    bool autoNumAverages = true;
    int32_t numFreqs = 0;
    int32_t numAverages = 0;
    double startFreq = 0.0;
    double stopFreq = 0.0;
    double rbw = 0.0;
    CWUnitsButton startUnits;
    CWUnitsButton stopUnits;
    CWUnitsButton rbwUnits;

protected:
    void OnInitDialog() override;
    void OnShowWindow(bool show) override;
    void OnCommand(int id, int notifyCode) override;

private:
    void Accept();
};
