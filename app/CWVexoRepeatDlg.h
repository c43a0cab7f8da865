// "Repeat": how a run repeats. It reads the engine's repeat group as it becomes visible and sends a record
// with only that group marked valid on "Apply"; the engine checks the values.
#pragma once

#include "app/CWVexoModelessDlg.h"

class CWVexoRepeatDlg : public CWVexoModelessDlg {
public:
    CWVexoRepeatDlg();

protected:
    void OnInitDialog() override;
    void OnShowWindow(bool show) override;
    void OnButton(int id, int notifyCode) override;
    void OnApplyButton();
};
