// What every plot-window face shares, x/y plot or image: its name in call stacks, the waiting set
// (apply, signal, and only then draw), the sets without waiting (move, limit rectangle), the window's
// visibility and place as sets, saves and recalls handle them, and the settings-key prefix of the faces
// that have one. A window kept visible (keepVisible) is never hidden by a set or a recall, and its
// visibility is not saved. A face derives from its window class and from this (through the plot or
// image face); it runs only in its window's thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "plotting/CWChildFrameWndw.h"

class CKAppSettings;
class CWGetSetData;

class CWUIFace {
public:
    virtual ~CWUIFace() = default;

    // The frame window of the face.
    virtual CWChildFrameWndw& Wndw() = 0;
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
    virtual void SetParamNoWait(CWGetSetData* request);
    // Reads the value (ReadParam), then signals; an error goes to the sender.
    virtual void GetParam(CWGetSetData* request);
    virtual void SaveSettings(CKAppSettings* settings) = 0;
    virtual void RecallSettings(CKAppSettings* settings) = 0;

protected:
    // One waiting set; true when the face must draw after the signal.
    virtual bool ApplySet(CWGetSetData* request) = 0;
    virtual void DrawAfterSignal() = 0;
    // One get: the value and its type into the request; "Unknown parameter type." for another id.
    virtual void ReadParam(CWGetSetData* request) = 0;
    // The face's parameter numbers of the sets without waiting.
    virtual int MoveWindowParam() const;
    virtual int LimitRectParam() const;

    // Shows or hides the window as asked; true when it was asked to show.
    bool ApplyVisible(bool show);
    // The window's visibility and rectangle under the two keys; a recall moves the window only when it
    // is to be shown.
    void SavePlacement(CKAppSettings* settings, const std::wstring& visibleKey, const std::wstring& rectKey);
    void RecallPlacement(CKAppSettings* settings, const std::wstring& visibleKey,
                         const std::wstring& rectKey);

    // A save or a recall: the prefix checked (for a face whose keys stand under one), then the
    // settings, then the work; errors get the method's name added and go on to the caller.
    void WithSettings(const char* method, CKAppSettings* settings, bool prefixed,
                      const std::function<void()>& work);

    std::string MethodName(const char* method) const;
    // The prefix and a name; CheckPrefix raises when the prefix was never set.
    std::wstring Key(const wchar_t* name) const { return *prefix + name; }
    void CheckPrefix() const;

private:
    std::optional<std::wstring> prefix;
};
