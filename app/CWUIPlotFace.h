// What every plot-window face shares, whatever its window class: the settings-key prefix, the waiting
// sets (apply, signal, and only then draw), the sets without waiting (move, limit rectangle), the gets,
// and the settings keys of the x/y plots with their recall rules. A face derives from its window class
// and from this; it runs only in its window's thread.
#pragma once

#include <optional>
#include <string>

class CKAppSettings;
class CWGetSetData;
class CWPlot2DToolWndw;

class CWUIPlotFace {
public:
    virtual ~CWUIPlotFace() = default;

    // The frame window of the face.
    virtual CWPlot2DToolWndw& Wndw() = 0;
    // The class name used in call stacks ("CWUIPlotIQ").
    virtual const char* FaceName() const = 0;

    // The thread's redraw, clear and the display reset after a recall.
    virtual void OnPlotRedraw() = 0;
    virtual void OnPlotClear() = 0;
    virtual void OnRecallReset() { OnPlotClear(); }

    // A null prefix raises "Programming error: Null pointer to settings prefix string."; an empty one
    // leaves the face without a prefix.
    void SetSettingsPrefix(const wchar_t* prefix);
    const std::optional<std::wstring>& GetSettingsPrefix() const { return prefix; }

    // Applies, signals, and only then draws (when input reached a visible window, or the window was set
    // visible); an error before the signal goes to the sender, one after it is shown in this thread.
    void SetParam(CWGetSetData* request);
    // Moves the window or sets its limit rectangle, then deletes the request; errors are shown here.
    // A face with its own parameter numbers or keys overrides these.
    virtual void SetParamNoWait(CWGetSetData* request);
    virtual void GetParam(CWGetSetData* request);
    virtual void SaveSettings(CKAppSettings* settings);
    virtual void RecallSettings(CKAppSettings* settings);

protected:
    // One waiting set; true when the face must draw after the signal. The base serves the visibility,
    // the prefix and the toolbar; input data go to ApplyInput.
    virtual bool ApplySet(CWGetSetData* request);
    // Copies the input when the window is visible (true), ignores it otherwise (false).
    virtual bool ApplyInput(CWGetSetData* request) = 0;
    virtual void DrawAfterSignal() { OnPlotRedraw(); }
    virtual bool HasToolbarParam() const { return true; }
    // "%sPlot type".
    virtual bool HasPlotType() const { return true; }
    virtual int GetPlotTypeValue() { return 0; }
    virtual void SetPlotTypeValue(int) {}

    std::string MethodName(const char* method) const;

private:
    std::wstring Key(const wchar_t* name) const;
    void CheckPrefix() const;
    void RecallKeys(CKAppSettings* settings);

    std::optional<std::wstring> prefix;
};
