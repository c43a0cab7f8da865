// The results thread's face of its window: the get and set requests of other threads and the "Results:"
// settings keys.
#pragma once

#include "app/CWVexoResultsWndw.h"

class CKAppSettings;
class CWGetSetData;

class CWVexoResults : public CWVexoResultsWndw {
public:
    CWVexoResults() = default;
    ~CWVexoResults() override = default;

    // Waiting sets: kResultsParamData (the record copied whole whether the window is visible or not; a
    // null pointer changes nothing) and kResultsParamVisible (shown or hidden).
    void SetParam(CWGetSetData* request);
    // Sets without waiting: kResultsParamMoveWindow and kResultsParamLimitRect.
    void SetParamNoWait(CWGetSetData* request);
    // kResultsParamVisible.
    void GetParam(CWGetSetData* request);

    // "Results:Visible", "Results:Window rect" and "Results:Font size".
    virtual void SaveSettings(CKAppSettings* settings);
    // Visible true: the rectangle applied, then shown; false: hidden where it is; missing: neither place
    // nor visibility changes. The font size is snapped to the nearest of 14, 16, 18 and 20.
    virtual void RecallSettings(CKAppSettings* settings);

    // Queue messages of the thread.
    void ShowFromMessage(bool show);
    void Clear() { ClearResults(); }
    void Redraw() { Invalidate(); }
};
