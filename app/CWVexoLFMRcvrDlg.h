// "LFM Control": how the LFM range processing works. It reads the processing's settings as it becomes
// visible; "Apply" sends a whole record and switches the main window to LFM mode. Typing a calibration
// value ticks "Use range calibration factor".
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
};
