// What every x/y plot-window face shares beyond what all faces share: the sets of visibility, prefix
// and toolbar, the gets, and the settings keys of the x/y plots with their recall rules. A face derives
// from its window class and from this; it runs only in its window's thread.
#pragma once

#include <functional>

#include "app/CWUIFace.h"
#include "plotting/CWPlot2DToolWndw.h"

class CKAppSettings;
class CWGetSetData;

class CWUIPlotFace : public CWUIFace {
public:
    // The frame window of the face.
    CWPlot2DToolWndw& Wndw() override = 0;

    // A face with its own parameter numbers or keys overrides these.
    void SaveSettings(CKAppSettings* settings) override;
    void RecallSettings(CKAppSettings* settings) override;

protected:
    // One waiting set; true when the face must draw after the signal. The base serves the visibility,
    // the prefix and the toolbar; input data go to ApplyInput.
    bool ApplySet(CWGetSetData* request) override;
    // Copies the input when the window is visible (true), ignores it otherwise (false).
    virtual bool ApplyInput(CWGetSetData* request) = 0;
    void DrawAfterSignal() override { OnPlotRedraw(); }
    // The visibility, and the toolbar where the face has it.
    void ReadParam(CWGetSetData* request) override;
    virtual bool HasToolbarParam() const { return true; }
    // "%sPlot type".
    virtual bool HasPlotType() const { return true; }
    virtual int GetPlotTypeValue() { return 0; }
    virtual void SetPlotTypeValue(int) {}

    // The prefix's section of the settings made the current one while recall reads it.
    void RecallSection(CKAppSettings* settings, const std::function<void()>& recall);

private:
    void RecallKeys(CKAppSettings* settings);
};
