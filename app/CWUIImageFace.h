// What the faces of the two image windows (spectrogram, scrolling range) share: the waiting sets (apply,
// signal, and only then draw), and the thread's view of them (the same operations the plot-window
// thread family asks of every face). A face derives from its window class and from this; it runs only in
// its window's thread.
#pragma once

#include <string>

class CKAppSettings;
class CWGetSetData;
class CWImageFrameWndw;

class CWUIImageFace {
public:
    virtual ~CWUIImageFace() = default;

    virtual CWImageFrameWndw& Wndw() = 0;
    virtual const char* FaceName() const = 0;

    virtual void OnPlotRedraw() = 0;
    virtual void OnPlotClear() = 0;
    virtual void OnRecallReset() { OnPlotClear(); }

    // Applies, signals, and only then draws; an error before the signal goes to the sender, one after
    // it is shown in this thread.
    void SetParam(CWGetSetData* request);
    virtual void SetParamNoWait(CWGetSetData* request) = 0;
    virtual void GetParam(CWGetSetData* request) = 0;
    virtual void SaveSettings(CKAppSettings* settings) = 0;
    virtual void RecallSettings(CKAppSettings* settings) = 0;

protected:
    // One waiting set; true when the face must draw after the signal.
    virtual bool ApplySet(CWGetSetData* request) = 0;
    virtual void DrawAfterSignal() = 0;

    std::string MethodName(const char* method) const;
};
