#include "plotting/CWPlot2DToolWndw.h"

#include <algorithm>

#include "core/CKError.h"
#include "platform/FrameMetrics.h"
#include "platform/MessageQueue.h"
#include "platform/qtgui/QtFonts.h"
#include "plotting/CWPlotCommandIds.h"
#include "resources/PlotCommands.h"

namespace {

plat::MenuItem* FindIn(std::vector<plat::MenuItem>& items, int id) {
    for (plat::MenuItem& item : items) {
        if (item.id == id && !item.text.empty())
            return &item;
        if (plat::MenuItem* inner = FindIn(item.items, id))
            return inner;
    }
    return nullptr;
}

}  // namespace

CWPlot2DToolWndw::CWPlot2DToolWndw(int kind) : kind(kind) {
    markerFont = plat::FontByPixelHeight(L"Consolas", 14);
    popup = res::PlotPopupMenu();
    ApplyColorScheme(screenScheme);
    CheckPopupItem(kCmdLinesOn, dataset[0].linesOn);
    CheckPopupItem(kCmdSymbolsOn, dataset[0].symbolsOn);
}

CWPlot2DToolWndw::~CWPlot2DToolWndw() {
    DestroyWndw();
}

bool CWPlot2DToolWndw::CreateWndw(const wchar_t* title, const RECT& rect, plat::HWND parent,
                                  plat::Xpm bigIcon) {
    if (created)
        return false;
    plat::Display* display = plat::Display::Get();
    if (!display)
        return false;
    plat::HWND hwnd = Attach();
    created = true;
    plat::FrameDesc desc;
    desc.title = title ? title : L"";
    desc.rect = rect;
    desc.parent = parent;
    desc.toolbar = kind <= kToolKindXYMaxPerDiv ? res::PlotToolbar208() : res::PlotToolbar211();
    desc.toolbarVisible = toolbarShown;
    desc.visible = false;
    desc.icon = bigIcon;
    desc.maximizeBox = true;
    desc.minimizeBox = false;
    desc.background = screenScheme ? 0x000000u : 0xFFFFFFu;
    windowRect = rect;
    // The client size is known from the rectangle before the display server reports it.
    plat::FrameLayout layout;
    layout.child = true;
    layout.toolbar = true;
    RECT client = plat::FrameMetrics::ClientRect(rect, layout);
    clientWidth = RectWidth(client);
    clientHeight = RectHeight(client);
    shownToolbarWidth = plat::FrameMetrics::LeftToolbarWidth(layout);
    ResizeOffscreenBitmap();
    display->CreateFrame(hwnd, plat::MessageQueue::ForCurrentThread(), desc);
    valueWndw.Create(hwnd);
    UpdateToolbarChecks();
    return true;
}

void CWPlot2DToolWndw::DestroyWndw() {
    plat::HWND hwnd = GetHwnd();
    if (hwnd == 0)
        return;
    if (plat::Display* display = plat::Display::Get())
        display->DestroyWindow(hwnd);
    Detach();
    visible = false;
}

void CWPlot2DToolWndw::SaveToMemory1() {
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
    if (show == toolbarShown)
        return;
    toolbarShown = show;
    if (plat::Display* display = plat::Display::Get(); display && GetHwnd())
        display->ShowToolbar(GetHwnd(), show);
    ResizeOffscreenBitmap();
    if (hasData)
        Redraw();
}

void CWPlot2DToolWndw::ClearDatasets() {
    FreeDatasetValues();
    Redraw();
}

void CWPlot2DToolWndw::ResizeOffscreenBitmap() {
    toolbarWidth = toolbarShown ? shownToolbarWidth : 0;
    int w = std::max(1, clientWidth - toolbarWidth);
    int h = std::max(1, clientHeight);
    offscreen.SetSize(w, h);
    drawRect = {0, 0, w, h};
}

void CWPlot2DToolWndw::Redraw() {
    if (!offscreen.GetDC())
        ResizeOffscreenBitmap();
    DrawAll(offscreen.GetDC(), false);
    if (plat::Display* display = plat::Display::Get(); display && GetHwnd())
        display->PostImage(GetHwnd(), offscreen.ShareImage(), plat::POINT{toolbarWidth, 0});
    UpdateToolbarChecks();
    UpdateCursorAreas();
}

void CWPlot2DToolWndw::RepostImage() {
    if (!offscreen.GetDC())
        return;
    if (plat::Display* display = plat::Display::Get(); display && GetHwnd())
        display->PostImage(GetHwnd(), offscreen.ShareImage(), plat::POINT{toolbarWidth, 0});
}

void CWPlot2DToolWndw::ShowWndw(bool show) {
    visible = show;
    if (plat::Display* display = plat::Display::Get(); display && GetHwnd())
        display->ShowWindow(GetHwnd(), show);
}

void CWPlot2DToolWndw::MoveWndw(const RECT& rect) {
    // The display server's move notification corrects this when a limit cuts the move.
    windowRect = rect;
    if (plat::Display* display = plat::Display::Get(); display && GetHwnd())
        display->MoveWindow(GetHwnd(), rect);
}

void CWPlot2DToolWndw::SetLimitRect(const RECT& rect) {
    savedRect = rect;
    if (plat::Display* display = plat::Display::Get(); display && GetHwnd())
        display->SetWindowLimit(GetHwnd(), rect);
}

plat::MenuItem* CWPlot2DToolWndw::FindPopupItem(int id) {
    return FindIn(popup, id);
}

void CWPlot2DToolWndw::CheckPopupItem(int id, bool checked) {
    if (plat::MenuItem* item = FindPopupItem(id))
        item->checked = checked;
}

bool CWPlot2DToolWndw::IsPopupItemChecked(int id) {
    plat::MenuItem* item = FindPopupItem(id);
    return item && item->checked;
}

void CWPlot2DToolWndw::InsertPopupItem(int beforeId, const plat::MenuItem& item) {
    auto it = std::find_if(popup.begin(), popup.end(), [beforeId](const plat::MenuItem& m) {
        return m.id == beforeId && !m.text.empty();
    });
    popup.insert(it, item);
}

void CWPlot2DToolWndw::AppendPopupItem(const plat::MenuItem& item) {
    popup.push_back(item);
}

void CWPlot2DToolWndw::RenamePopupItem(int id, const std::wstring& text) {
    if (plat::MenuItem* item = FindPopupItem(id))
        item->text = text;
}

void CWPlot2DToolWndw::ApplyColorScheme(bool screen) {
    // Sets 5 to 8 repeat the colours of sets 1 to 4, at creation and on the scheme commands alike.
    static const int kScreenSetColors[4] = {9, 4, 3, 8};
    static const int kPaperSetColors[4] = {5, 4, 3, 9};
    const int* setColors = screen ? kScreenSetColors : kPaperSetColors;
    if (screen)
        SetColors(10, 1, 2, 0);
    else
        SetColors(0, 0, 2, 1);
    for (size_t i = 0; i < dataset.size(); ++i)
        dataset[i].color = setColors[i % 4];
    screenScheme = screen;
    paperScheme = !screen;
    CheckPopupItem(kCmdScreenColorScheme, screen);
    CheckPopupItem(kCmdPaperColorScheme, !screen);
}

void CWPlot2DToolWndw::ToggleLines(bool symbols) {
    for (CWPlot2DDataset& d : dataset) {
        bool& flag = symbols ? d.symbolsOn : d.linesOn;
        flag = !flag;
    }
    CheckPopupItem(symbols ? kCmdSymbolsOn : kCmdLinesOn,
                   symbols ? dataset[0].symbolsOn : dataset[0].linesOn);
    Redraw();
}

void CWPlot2DToolWndw::ToggleMemory(int m) {
    SetMemoryOn(m, !memory[static_cast<size_t>(m - 1)].on);
    Redraw();
}

void CWPlot2DToolWndw::Guarded(const char* name, const std::function<void()>& work) {
    try {
        work();
    } catch (CKError* e) {
        e->AddToCallStack(name);
        CKError::ShowError(e);
    }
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
            return OnToolCommand(id);
    }
}

plat::LRESULT CWPlot2DToolWndw::WindowProc(const plat::Msg& msg) {
    switch (msg.message) {
        case plat::WM_SIZE:
            Guarded("CWPlot2DToolWndw::OnSize", [&] { OnSize(msg); });
            return 0;
        case plat::WM_MOVE:
            windowRect = msg.rect;
            return 0;
        case plat::WM_SHOWWINDOW:
            visible = msg.wParam != 0;
            return 0;
        case plat::WM_CLOSE:
            if (!keepVisible)
                ShowWndw(false);
            return 0;
        case plat::WM_COMMAND:
            Guarded("CWPlot2DToolWndw::OnCommand", [&] { OnCommand(plat::LowWord(msg.wParam)); });
            return 0;
        case plat::WM_RBUTTONDOWN:
            Guarded("CWPlot2DToolWndw::OnRButtonDown",
                    [&] { OnRButtonDown(plat::PointX(msg.lParam), plat::PointY(msg.lParam)); });
            return 0;
        case plat::WM_LBUTTONDOWN:
            Guarded("CWPlot2DToolWndw::OnLButtonDown",
                    [&] { OnLButtonDown(plat::PointX(msg.lParam), plat::PointY(msg.lParam)); });
            return 0;
        case plat::WM_MOUSEMOVE:
            Guarded("CWPlot2DToolWndw::OnMouseMove",
                    [&] { OnMouseMove(plat::PointX(msg.lParam), plat::PointY(msg.lParam)); });
            return 0;
        case plat::WM_LBUTTONUP:
            Guarded("CWPlot2DToolWndw::OnLButtonUp",
                    [&] { OnLButtonUp(plat::PointX(msg.lParam), plat::PointY(msg.lParam)); });
            return 0;
        case plat::WM_KEYDOWN:
            Guarded("CWPlot2DToolWndw::OnKeyDown", [&] { OnKeyDown(static_cast<uint32_t>(msg.wParam)); });
            return 0;
        default:
            return plat::Window::WindowProc(msg);
    }
}

void CWPlot2DToolWndw::OnSize(const plat::Msg& msg) {
    int width = plat::PointX(msg.lParam);
    int height = plat::PointY(msg.lParam);
    int reportedToolbar = static_cast<int>(msg.aux);
    if (toolbarShown && reportedToolbar > 0)
        shownToolbarWidth = reportedToolbar;
    int oldWidth = offscreen.GetWidth(), oldHeight = offscreen.GetHeight(), oldToolbar = toolbarWidth;
    clientWidth = width;
    clientHeight = height;
    ResizeOffscreenBitmap();
    // A report that changes nothing (the answer to the owner's own change) draws nothing again.
    if (offscreen.GetWidth() != oldWidth || offscreen.GetHeight() != oldHeight || toolbarWidth != oldToolbar)
        Redraw();
}

void CWPlot2DToolWndw::OnRButtonDown(int x, int y) {
    if (!GetHwnd())
        return;
    CheckPopupItem(kCmdMemory1On, memory[0].on);
    CheckPopupItem(kCmdMemory2On, memory[1].on);
    int id = plat::TrackPopupMenu(GetHwnd(), plat::POINT{x, y}, popup);
    if (id > 0)
        OnCommand(id);
}
