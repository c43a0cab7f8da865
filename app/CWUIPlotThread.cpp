/*
 * Implements the plot-window thread template for both face kinds. InitInstance makes the face and
 * its window, and later messages either go to the face's get and set entry points or to the show,
 * redraw, clear, save and recall handlers. The face is dropped on quit and when the loop ends. A
 * handler's error gets the thread-qualified method name added to its call stack and is rethrown. A
 * get or set with no face is answered with an error, or freed if no sender waits.
 */
#include "app/CWUIPlotThread.h"

#include "app/CWUIImageFace.h"
#include "app/CWUIPlotFace.h"
#include "app/CWVexoMessageIds.h"
#include "core/CKError.h"
#include "platform/Window.h"
#include "plotting/CWImageFrameWndw.h"
#include "plotting/CWPlot2DToolWndw.h"
#include "resources/Icons.h"
#include "ui/CWSettingsDoneGuard.h"

// A null title becomes an empty string, so title.c_str() is valid when the window is created.
template <class Face>
CWUIFaceThread<Face>::CWUIFaceThread(const char* className, const wchar_t* title)
    : bigIcon(res::kIconApplication), className(className), title(title ? title : L"") {}

template <class Face>
CWUIFaceThread<Face>::~CWUIFaceThread() {
    // The face belongs to the thread: end the loop (which lets it go) before the members go.
    PostQuitMessage();
    Join();
}

template <class Face>
std::string CWUIFaceThread<Face>::Name(const char* method) const {
    // Gives names such as "CWUIPlotIQThread::InitInstance" for error call stacks.
    return std::string(className) + "::" + method;
}

template <class Face>
bool CWUIFaceThread<Face>::InitInstance() {
    CWUIThread::InitInstance();
    try {
        face = MakeFace();
        // A null face and a failed window creation take the same error path; AfterCreate runs only
        // once the window exists.
        if (!face || !face->Wndw().CreateWndw(title.c_str(), CreateRect(), plat::GetMainWindow(), bigIcon))
            throw new CKError("Error creating window.");
        AfterCreate(*face);
    } catch (CKError* e) {
        // Dropping the face leaves GetFace() null, so later messages take the no-face paths
        // instead of reaching a half-made face.
        face.reset();
        e->AddToCallStack(Name("InitInstance").c_str());
        CKError::ShowError(e);
        return false;
    }
    return true;
}

template <class Face>
void CWUIFaceThread<Face>::OnLoopEnded() {
    // The face is released before the base class's end-of-loop work.
    face.reset();
    CWUIThread::OnLoopEnded();
}

template <class Face>
void CWUIFaceThread<Face>::OnMsgQuit() {
    // The window goes first, then the loop ends.
    if (face)
        face->Wndw().DestroyWndw();
    face.reset();
    PostQuitMessage();
}

template <class Face>
void CWUIFaceThread<Face>::OnQueueMessage(const CWQueueMessage& message) {
    // Read as a request for every id but used only for the three get and set ids; save and recall
    // reinterpret the same value as settings, and show uses it as a number.
    auto* request = reinterpret_cast<CWGetSetData*>(message.param);
    const char* handler = nullptr;
    switch (message.id) {
        case kMsgQuit:
            OnMsgQuit();
            return;
        case kMsgGetParam:
            handler = "OnMsgGetParam";
            break;
        case kMsgSetParam:
            handler = "OnMsgSetParam";
            break;
        case kMsgSetParamNoWait:
            handler = "OnMsgSetParamNoWait";
            break;
        case kMsgSaveSettings:
            OnMsgSaveSettings(reinterpret_cast<CKAppSettings*>(message.param));
            return;
        case kMsgRecallSettings:
            OnMsgRecallSettings(reinterpret_cast<CKAppSettings*>(message.param));
            return;
        case kMsgPlotShow:
            OnMsgPlotShow(message.param);
            return;
        case kMsgPlotRedraw:
        case kMsgPlotClear:
            // Redraw and clear share one handler that only differs in the face method called and
            // the name added to the call stack; with no face both do nothing.
            try {
                if (face && message.id == kMsgPlotRedraw)
                    face->OnPlotRedraw();
                else if (face)
                    face->OnPlotClear();
            } catch (CKError* e) {
                e->AddToCallStack(
                    Name(message.id == kMsgPlotRedraw ? "OnMsgPlotRedraw" : "OnMsgPlotClear").c_str());
                throw;
            }
            return;
        default:
            throw new CKError("Unhandled message in thread queue.");
    }
    // A null request throws, naming the handler chosen in the switch.
    if (!request)
        throw new CKError("Null pointer to GetSet object.", Name(handler).c_str());
    if (!face) {
        // No window: answer so that nobody waits, and free what nobody waits for.
        if (message.id == kMsgSetParamNoWait) {
            delete request;
            return;
        }
        // The error travels on the request, and SignalDone wakes the waiting sender so it can see
        // it.
        request->SetError(new CKError("Thread is not running.", Name(handler).c_str()));
        request->SignalDone();
        return;
    }
    try {
        if (message.id == kMsgGetParam)
            face->GetParam(request);
        else if (message.id == kMsgSetParam)
            face->SetParam(request);
        else
            face->SetParamNoWait(request);
    } catch (CKError* e) {
        e->AddToCallStack(Name(handler).c_str());
        throw;
    }
}

template <class Face>
void CWUIFaceThread<Face>::OnMsgPlotShow(uint64_t show) {
    if (!face)
        return;
    auto& wnd = face->Wndw();
    // Only exactly 1 shows; any other value, such as 0 or 2, hides. ShowWndw is called only when
    // the visibility would change.
    if (show == 1 && !wnd.IsVisible())
        wnd.ShowWndw(true);
    else if (show != 1 && wnd.IsVisible())
        wnd.ShowWndw(false);
}

// The chain moves on however the handler ends; a failure is shown afterwards in this thread.
template <class Face>
void CWUIFaceThread<Face>::OnMsgSaveSettings(CKAppSettings* settings) {
    // The guard also signals when there is no face, so the chain does not stall on a thread
    // without a window.
    CWSettingsDoneGuard done(this, kWmSaveSettingsDone);
    try {
        if (face)
            face->SaveSettings(settings);
    } catch (CKError* e) {
        e->AddToCallStack(Name("OnMsgSaveSettings").c_str());
        throw;
    }
}

// The display is reset only after a recall that succeeded, and only once the chain has moved on.
template <class Face>
void CWUIFaceThread<Face>::OnMsgRecallSettings(CKAppSettings* settings) {
    try {
        {
            // The inner block ends the guard before OnRecallReset runs; a throw from
            // RecallSettings leaves the block early and skips the reset.
            CWSettingsDoneGuard done(this, kWmRecallSettingsDone);
            if (face)
                face->RecallSettings(settings);
        }
        if (face)
            face->OnRecallReset();
    } catch (CKError* e) {
        e->AddToCallStack(Name("OnMsgRecallSettings").c_str());
        throw;
    }
}

// The member definitions exist only in this file, so these instantiations are what the two thread
// aliases link against.
template class CWUIFaceThread<CWUIPlotFace>;
template class CWUIFaceThread<CWUIImageFace>;
