/*
 * Makes the spectrum face for this thread, hands it the thread's window title once the window
 * exists, and catches the show message so that a kept-visible window is never hidden by it.
 */
#include "app/CWUIPlotSpectrumThread.h"

#include "app/CWUIPlotSpectrum.h"
#include "app/CWVexoMessageIds.h"
#include "ui/CWThreadMessages.h"

std::unique_ptr<CWUIPlotFace> CWUIPlotSpectrumThread::MakeFace() {
    return std::make_unique<CWUIPlotSpectrum>();
}

void CWUIPlotSpectrumThread::AfterCreate(CWUIPlotFace& face) {
    static_cast<CWUIPlotSpectrum&>(face).windowTitle = GetWindowTitle();
}

void CWUIPlotSpectrumThread::OnQueueMessage(const CWQueueMessage& message) {
    if (message.id == kMsgPlotShow && GetFace()) {
        auto& wnd = static_cast<CWUIPlotSpectrum&>(*GetFace());
        // While keepVisible is set, a show message of any value shows a hidden window and then
        // stops, so the base handler never hides it; without the flag, other messages or no face,
        // the base handler decides.
        if (wnd.keepVisible) {
            if (!wnd.IsVisible())
                wnd.ShowWndw(true);
            return;
        }
    }
    CWUIPlotThread::OnQueueMessage(message);
}
