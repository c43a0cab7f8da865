/*
 * Adds the five panes to the frame's description before the frame exists. Once SetFrame names the
 * frame, pane texts are sent to the display server.
 */
#include "app/CWTextStatusBar.h"

void CWTextStatusBar::Describe(plat::FrameDesc* desc) {
    desc->statusPanes = kPaneCount;
    desc->statusPaneEdges.assign(kPaneEdges.begin(), kPaneEdges.end());
}

void CWTextStatusBar::SetPaneText(int pane, const std::wstring& text) const {
    if (pane < 0 || pane >= kPaneCount || m_frame == 0)
        return;
    // Without a display the text is dropped quietly.
    if (plat::Display* display = plat::Display::Get())
        display->SetStatusText(m_frame, pane, text);
}
