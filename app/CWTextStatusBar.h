// The main window's status bar: five text panes whose right edges are fixed, the last reaching the
// window's edge. The display server draws it; this side describes it and sets its texts.
#pragma once

#include <array>
#include <string>

#include "platform/Display.h"

class CWTextStatusBar {
public:
    static constexpr int kPaneCount = 5;
    // Right edges in client pixels; -1 is the window's right edge.
    static constexpr std::array<int, kPaneCount> kPaneEdges{150, 300, 600, 1100, -1};

    // Adds the panes to the description of the frame that will carry the bar.
    static void Describe(plat::FrameDesc* desc);

    // The frame the bar belongs to once it exists; 0 while it does not, when texts go nowhere.
    void SetFrame(plat::HWND frame) { m_frame = frame; }
    // A pane outside the five is ignored.
    void SetPaneText(int pane, const std::wstring& text) const;

private:
    plat::HWND m_frame = 0;
};
