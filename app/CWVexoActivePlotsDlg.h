// "Active Windows": which of the display windows are shown. It reads each window's visibility as it becomes
// visible and, on "Apply", sets each one and asks every window to be shown to show itself; the windows
// are not moved.
#pragma once

#include "app/CWVexoModelessDlg.h"

class CWVexoActivePlotsDlg : public CWVexoModelessDlg {
public:
    CWVexoActivePlotsDlg();

protected:
    void OnShowWindow(bool show) override;
    void OnButton(int id, int notifyCode) override;
    void OnApplyButton();
};
