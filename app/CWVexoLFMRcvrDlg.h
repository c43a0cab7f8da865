// "LFM Control": how the LFM range processing works. It reads the processing's settings as it becomes
// visible; "Apply" sends a whole record and switches the main window to LFM mode. Typing a calibration
// value ticks "Use range calibration factor". A rate the processing takes but the list does not offer
// (from a settings file) is shown as an extra entry and kept by Apply.
#pragma once

#include "app/CWVexoModelessDlg.h"

class CWVexoLFMRcvrDlg : public CWVexoModelessDlg {
public:
    CWVexoLFMRcvrDlg();

protected:
    void OnInitDialog() override;
    void OnShowWindow(bool show) override;
    void OnButton(int id, int notifyCode) override;
    void OnApplyButton();

private:
    // The offered rates, plus the processing's own as a last entry when a settings file gave it one the
    // list does not offer (0: none), so that Apply sends it back rather than 1.
    void SetOversampleList(int extraRate);

    int m_extraRate = 0;
};
