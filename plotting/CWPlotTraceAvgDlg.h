// "Trace Averaging": trace averaging on and the number of traces to average. Editing the number checks
// the box; a number that reads as no integer keeps the one shown before, and a number with text after it
// refuses the Accept (RefuseTextAfterNumber). No range check: the spectrum window raises a number below 1 to
// 1 and turns averaging off.
#pragma once

#include <cstdint>

#include "platform/Dialog.h"

class CWPlotTraceAvgDlg : public plat::Dialog {
public:
    CWPlotTraceAvgDlg();

    bool traceAvgOn = true;
    int32_t numAverages = 0;

protected:
    void OnShowWindow(bool show) override;
    void OnCommand(int id, int notifyCode) override;
};
