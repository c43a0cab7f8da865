/*
 * Carries out the steps every plot face shares around its face-specific hooks. SetParam and
 * GetParam wrap ApplySet and ReadParam, hand errors to the waiting sender, and signal it before
 * any drawing. SetParamNoWait owns and deletes its request. The placement helpers map the window's
 * visibility and rectangle to settings keys, and WithSettings frames a save or recall with its
 * checks. Every error caught here gets "FaceName::Method" added to its call stack.
 */
#include "app/CWUIFace.h"

#include <memory>

#include "app/CWVexoMessageIds.h"
#include "core/CKAppSettings.h"
#include "core/CKError.h"
#include "ui/CWGetSetData.h"

std::string CWUIFace::MethodName(const char* method) const {
    return std::string(FaceName()) + "::" + method;
}

void CWUIFace::CheckPrefix() const {
    if (!prefix)
        throw new CKError("Programming error: Settings prefix string not set.");
}

void CWUIFace::SetSettingsPrefix(const wchar_t* text) {
    try {
        // Reset first, so after a null text the face has no prefix and CheckPrefix raises.
        prefix.reset();
        if (!text)
            throw new CKError("Programming error: Null pointer to settings prefix string.");
        // An empty text leaves the prefix unset, exactly as if it had never been set.
        if (*text)
            prefix = text;
    } catch (CKError* e) {
        e->AddToCallStack(MethodName("SetSettingsPrefix").c_str());
        throw;
    }
}

void CWUIFace::SetParam(CWGetSetData* request) {
    const std::string name = MethodName("SetParam");
    // A null request cannot be signalled, so this error goes to the caller in this thread, not to
    // a sender.
    if (!request)
        throw new CKError("Null pointer to input data.", name.c_str());
    bool draw = false;
    try {
        draw = ApplySet(request);
    } catch (CKError* e) {
        e->AddToCallStack(name.c_str());
        request->SetError(e);
        // A set that failed never draws.
        draw = false;
    }
    // From here on the request and whatever it points to are the sender's again.
    request->SignalDone();
    if (!draw)
        return;
    try {
        DrawAfterSignal();
    } catch (CKError* e) {
        e->AddToCallStack(name.c_str());
        CKError::ShowError(e);
    }
}

void CWUIFace::GetParam(CWGetSetData* request) {
    const std::string name = MethodName("GetParam");
    if (!request)
        throw new CKError("Null pointer to input data.", name.c_str());
    try {
        // An error here is recorded on the request and the sender is still signalled.
        ReadParam(request);
    } catch (CKError* e) {
        e->AddToCallStack(name.c_str());
        request->SetError(e);
    }
    request->SignalDone();
}

void CWUIFace::WithSettings(const char* method, CKAppSettings* settings, bool prefixed,
                            const std::function<void()>& work) {
    try {
        if (prefixed)
            CheckPrefix();
        if (!settings)
            throw new CKError("Null pointer to input data.");
        work();
    } catch (CKError* e) {
        e->AddToCallStack(MethodName(method).c_str());
        throw;
    }
}

int CWUIFace::MoveWindowParam() const {
    return kPlotParamMoveWindow;
}

int CWUIFace::LimitRectParam() const {
    return kPlotParamLimitRect;
}

void CWUIFace::SetParamNoWait(CWGetSetData* request) {
    const std::string name = MethodName("SetParamNoWait");
    if (!request)
        throw new CKError("Null pointer to input data.", name.c_str());
    // The request is owned from here, so it is deleted on every path, an unknown parameter id
    // included.
    std::unique_ptr<CWGetSetData> owned(request);
    try {
        if (request->paramId == MoveWindowParam())
            Wndw().MoveWndw(request->rectValue);
        else if (request->paramId == LimitRectParam())
            Wndw().SetLimitRect(request->rectValue);
        else
            throw new CKError("Unknown parameter type.");
    } catch (CKError* e) {
        owned.reset();
        e->AddToCallStack(name.c_str());
        CKError::ShowError(e);
    }
}

bool CWUIFace::ApplyVisible(bool show) {
    CWChildFrameWndw& wnd = Wndw();
    // A kept-visible window is shown even when asked to hide. For example, show false with
    // keepVisible true on a hidden window shows it, yet the result is false, so no draw follows.
    if ((show || wnd.keepVisible) && !wnd.IsVisible())
        wnd.ShowWndw(true);
    else if (!show && !wnd.keepVisible && wnd.IsVisible())
        wnd.ShowWndw(false);
    return show;
}

void CWUIFace::SavePlacement(CKAppSettings* settings, const std::wstring& visibleKey,
                             const std::wstring& rectKey) {
    CWChildFrameWndw& wnd = Wndw();
    // A kept-visible window's visibility is not saved, since a recall ignores it.
    if (!wnd.keepVisible)
        settings->SetValue(visibleKey.c_str(), wnd.IsVisible());
    settings->SetValue(rectKey.c_str(), wnd.windowRect);
}

void CWUIFace::RecallPlacement(CKAppSettings* settings, const std::wstring& visibleKey,
                               const std::wstring& rectKey) {
    CWChildFrameWndw& wnd = Wndw();
    bool shown = false;
    // For a window that is not kept visible, a missing visibility key leaves both its place and
    // its visibility as they are.
    if (!wnd.keepVisible && !settings->GetValue(visibleKey.c_str(), &shown))
        return;
    if (wnd.keepVisible || shown) {
        RECT rect{0, 0, 0, 0};
        // A missing rectangle key leaves the window where it is, but it is still shown.
        if (settings->GetValue(rectKey.c_str(), &rect))
            wnd.MoveWndw(rect);
        if (!wnd.IsVisible())
            wnd.ShowWndw(true);
    } else if (wnd.IsVisible()) {
        // Saved as hidden: the window is hidden and its saved rectangle is not applied.
        wnd.ShowWndw(false);
    }
}
