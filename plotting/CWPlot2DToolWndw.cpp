/*
 * Builds the plot frame window and handles its popup-menu commands. The constructor picks the
 * toolbar resource by kind and applies the starting colour scheme. OnCommand sends each popup id
 * to a handler and passes ids it does not know on to OnToolCommand. Most handlers end in Redraw,
 * which draws the whole plot into the off-screen surface, posts the image and then refreshes the
 * toolbar checks and cursor areas, so the handlers need no refresh of their own. The surface is
 * created lazily: Redraw creates it if it is missing, and RepostImage posts nothing until it
 * exists.
 */
#include "plotting/CWPlot2DToolWndw.h"

#include <algorithm>

#include "platform/qtgui/QtFonts.h"
#include "plotting/CWPlotCommandIds.h"
#include "resources/PlotCommands.h"

// Kinds up to kToolKindXYMaxPerDiv (the two XY kinds) get one toolbar and the Y-only kinds get the
// other; UpdateToolbarChecks skips the horizontal buttons for the latter.
CWPlot2DToolWndw::CWPlot2DToolWndw(int kind)
    : CWChildFrameWndw("CWPlot2DToolWndw", res::PlotPopupMenu(),
                       kind <= kToolKindXYMaxPerDiv ? res::PlotToolbar208() : res::PlotToolbar211()),
      kind(kind) {
    // The frame can be dragged narrower than the plot's margins.
    marginsGiveWay = true;
    markerFont = plat::FontByPixelHeight(L"Consolas", 14);
    // screenScheme starts true, so the window opens in the screen scheme; this call also sets the
    // set colours and both scheme checks in the popup.
    ApplyColorScheme(screenScheme);
    // The popup checks mirror data set 1, which is also the set ToggleLines reports after flipping
    // all sets.
    CheckPopupItem(kCmdLinesOn, dataset[0].linesOn);
    CheckPopupItem(kCmdSymbolsOn, dataset[0].symbolsOn);
}

CWPlot2DToolWndw::~CWPlot2DToolWndw() {
    // The native window is torn down in the body, before this class's members and its bases are
    // destroyed.
    DestroyWndw();
}

void CWPlot2DToolWndw::OnCreated() {
    // The read-out is attached only now, because it stores the parent handle; checks are pushed
    // here because UpdateToolbarChecks does nothing without a handle.
    valueWndw.Create(GetHwnd());
    UpdateToolbarChecks();
}

void CWPlot2DToolWndw::OnPopupOpening() {
    // Memory state is read fresh each time the popup opens; memories 1 and 2 are memory[0] and
    // memory[1].
    CheckPopupItem(kCmdMemory1On, memory[0].on);
    CheckPopupItem(kCmdMemory2On, memory[1].on);
}

void CWPlot2DToolWndw::SaveToMemory1() {
    // Memory numbers here are 1-based, unlike the memory array, which is indexed from zero; the
    // memory is switched on so the saved trace shows at once.
    SaveDatasetToMemory(1, 1);
    SetMemoryOn(1, true);
    Redraw();
}

void CWPlot2DToolWndw::SaveToMemory2() {
    SaveDatasetToMemory(1, 2);
    SetMemoryOn(2, true);
    Redraw();
}

void CWPlot2DToolWndw::ShowToolbar(bool show) {
    // Repeated calls with the same value do nothing, which avoids needless surface resizes.
    if (show == toolbarShown)
        return;
    toolbarShown = show;
    if (plat::Display* display = plat::Display::Get(); display && GetHwnd())
        display->ShowToolbar(GetHwnd(), show);
    // The toolbar width is taken out of the drawing width, so the surface is resized even when
    // there is no display or handle; without data there is nothing to redraw.
    ResizeOffscreenBitmap();
    if (hasData)
        Redraw();
}

void CWPlot2DToolWndw::ClearDatasets() {
    FreeDatasetValues();
    Redraw();
}

void CWPlot2DToolWndw::ResizeOffscreenBitmap() {
    // Example: with the toolbar shown, shownToolbarWidth 30 and a 640 x 480 client area, the
    // surface becomes 610 x 480. A client narrower than the toolbar still gives a width of 1,
    // never zero or negative. Mouse handlers read toolbarWidth to shift client x into plot x.
    toolbarWidth = toolbarShown ? shownToolbarWidth : 0;
    int w = std::max(1, clientWidth - toolbarWidth);
    int h = std::max(1, clientHeight);
    offscreen.SetSize(w, h);
    drawRect = {0, 0, w, h};
}

void CWPlot2DToolWndw::Redraw() {
    // A draw can come before any resize, so the surface is created on demand.
    if (!offscreen.GetDC())
        ResizeOffscreenBitmap();
    DrawAll(offscreen.GetDC(), false);
    PostImage(offscreen.ShareImage());
    // Checks and cursor areas are refreshed after DrawAll, which may move the plot bounds the
    // cursor area is built from.
    UpdateToolbarChecks();
    UpdateCursorAreas();
}

void CWPlot2DToolWndw::RepostImage() {
    if (!offscreen.GetDC())
        return;
    PostImage(offscreen.ShareImage());
}

void CWPlot2DToolWndw::ApplyColorScheme(bool screen) {
    // Sets 5 to 8 repeat the colours of sets 1 to 4, at creation and on the scheme commands alike.
    static const int kScreenSetColors[4] = {9, 4, 3, 8};
    static const int kPaperSetColors[4] = {5, 4, 3, 9};
    // Colours repeat every four sets: set index 5 takes setColors[5 % 4], the same as set index 1.
    const int* setColors = screen ? kScreenSetColors : kPaperSetColors;
    if (screen)
        SetColors(10, 1, 2, 0);
    else
        SetColors(0, 0, 2, 1);
    for (size_t i = 0; i < dataset.size(); ++i)
        dataset[i].color = setColors[i % 4];
    // Both flags are kept as opposites; FrameBackground reads screenScheme.
    screenScheme = screen;
    paperScheme = !screen;
    CheckPopupItem(kCmdScreenColorScheme, screen);
    CheckPopupItem(kCmdPaperColorScheme, !screen);
}

void CWPlot2DToolWndw::ToggleLines(bool symbols) {
    for (CWPlot2DDataset& d : dataset) {
        // A reference to the chosen flag lets one loop serve both commands.
        bool& flag = symbols ? d.symbolsOn : d.linesOn;
        flag = !flag;
    }
    CheckPopupItem(symbols ? kCmdSymbolsOn : kCmdLinesOn,
                   symbols ? dataset[0].symbolsOn : dataset[0].linesOn);
    Redraw();
}

void CWPlot2DToolWndw::ToggleMemory(int m) {
    // m is 1-based: m = 1 reads memory[0].
    SetMemoryOn(m, !memory[static_cast<size_t>(m - 1)].on);
    Redraw();
}

bool CWPlot2DToolWndw::OnCommand(int id) {
    switch (id) {
        case kCmdCopyImage:
            OnCopyImage();
            return true;
        case kCmdSaveImage:
            OnSaveImage();
            return true;
        case kCmdPrintImage:
            OnPrintImage();
            return true;
        case kCmdSaveFormattedData:
            OnSaveFormattedData();
            return true;
        case kCmdScreenColorScheme:
        case kCmdPaperColorScheme:
            ApplyColorScheme(id == kCmdScreenColorScheme);
            Redraw();
            return true;
        case kCmdShowHideToolbar:
            ShowToolbar(!toolbarShown);
            return true;
        case kCmdLinesOn:
        case kCmdSymbolsOn:
            ToggleLines(id == kCmdSymbolsOn);
            return true;
        case kCmdSaveToMemory1:
            SaveToMemory1();
            return true;
        case kCmdMemory1On:
            ToggleMemory(1);
            return true;
        case kCmdSaveToMemory2:
            SaveToMemory2();
            return true;
        case kCmdMemory2On:
            ToggleMemory(2);
            return true;
        default:
            // The false result for ids the toolbar handler does not know reaches the caller.
            return OnToolCommand(id);
    }
}
