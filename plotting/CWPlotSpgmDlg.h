// "Spectrogram Settings" ("SpgmDialog"): time range, frequency range, RBW, DSP window, power scale and
// colour map of the spectrogram window. "Accept" checks the texts in order and ends with 1; a refusal is
// an "Information" box owned by the dialog, which stays open. Runs modal in the window's thread.
#pragma once

#include <string>

#include "platform/Dialog.h"
#include "ui/CWUnitsButton.h"

enum CWPlotSpgmDlgItem {
    kSpgmDlgTimeRange = 1249,
    kSpgmDlgTimeUnits = 1250,
    kSpgmDlgAccept = 1252,
    kSpgmDlgCancel = 1253,
    kSpgmDlgStart = 1254,
    kSpgmDlgStartUnits = 1255,
    kSpgmDlgStop = 1256,
    kSpgmDlgStopUnits = 1257,
    kSpgmDlgAutoFreq = 1258,
    kSpgmDlgRBW = 1259,
    kSpgmDlgRBWUnits = 1260,
    kSpgmDlgAutoRBW = 1261,
    kSpgmDlgMax = 1262,
    kSpgmDlgMin = 1263,
    kSpgmDlgColors = 1264,
    kSpgmDlgAutoTime = 1265,
    kSpgmDlgDSPWindow = 1266,
};

class CWPlotSpgmDlg : public plat::Dialog {
public:
    CWPlotSpgmDlg();

    static plat::DialogTemplate MakeTemplate();
    // The DSP list's entry for a window shape and back (1, 6, 7, 8; other shapes show as entry 2).
    static int ShapeToEntry(int shape);
    static int EntryToShape(int entry, int current);
    // A finite number from a text of at most 32 characters (ReadTypedNumber): false when it holds no number
    // or anything but blanks follows the number.
    static bool ReadNumber(const std::wstring& text, double* value);

    bool autoTimeRange = true;
    double timeRange = 1e-4;
    bool autoFreq = true;
    double startFreq = -1e6;
    double stopFreq = 1e6;
    bool autoRBW = true;
    double rbw = 1e5;
    int dspWindow = 7;
    float powerScaleMin = -100.0f;
    float powerScaleMax = 0.0f;
    int colorMapType = 0;
    CWUnitsButton timeUnits{3};
    CWUnitsButton startUnits{8};
    CWUnitsButton stopUnits{8};
    CWUnitsButton rbwUnits{7};

    plat::LRESULT WindowProc(const plat::Msg& msg) override;

protected:
    void OnInitDialog() override;
    void OnShowWindow(bool show) override;
    void OnCommand(int id, int notifyCode) override;
    void OnClose() override { EndDialog(0); }

private:
    void ShowValue(int edit, CWUnitsButton& units, double value);
    // The user's own edits clear the "Auto" box of their group.
    void OnEdited(int id);
    void Refuse(const char* text);
    void Accept();

    bool showing = false;
};
