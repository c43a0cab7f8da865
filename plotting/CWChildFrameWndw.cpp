/*
 * Implements the shared child frame. Creation and destruction go through plat::Display, the
 * server's state is mirrored in public fields, and the popup menu is a vector of plat::MenuItem
 * that is searched recursively. One WindowProc routes messages to virtual handlers, each run
 * inside Dispatch, which catches CKError pointers, adds the class and handler name to the call
 * stack and shows the error, so the message still returns 0. Size changes from CreateWndw,
 * MoveWndw and WM_SIZE follow the same order: store the client size, call ResizeSurface, then
 * OnClientSizeChanged and (except at creation) Redraw. The image commands wrap the save dialog,
 * the clipboard and a print page recorded into a QPicture.
 */
#include "plotting/CWChildFrameWndw.h"

#include <QPainter>
#include <QPicture>

#include <algorithm>
#include <any>
#include <memory>

#include "core/CKError.h"
#include "platform/FrameMetrics.h"
#include "platform/MessageQueue.h"
#include "plotting/CWImageFile.h"

namespace {

// Depth-first search: an item matches only when its text is non-empty, and its sub-items are
// searched even when it does not match, so the first match in menu order wins.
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

CWChildFrameWndw::CWChildFrameWndw(const char* className, std::vector<plat::MenuItem> popupItems,
                                   std::vector<plat::ToolbarButton> toolbarButtons)
    : popup(std::move(popupItems)), className(className), toolbar(std::move(toolbarButtons)) {
    // A window built without toolbar buttons starts with its toolbar marked hidden.
    toolbarShown = !toolbar.empty();
}

CWChildFrameWndw::~CWChildFrameWndw() {
    DestroyWndw();
}

bool CWChildFrameWndw::CreateWndw(const wchar_t* title, const RECT& rect, plat::HWND parent,
                                  plat::Xpm bigIcon) {
    // created is set before the frame exists and is not cleared by DestroyWndw, so each object
    // creates its frame at most once.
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
    desc.toolbar = toolbar;
    desc.toolbarVisible = toolbarShown;
    desc.visible = false;
    desc.icon = bigIcon;
    desc.maximizeBox = true;
    desc.minimizeBox = false;
    desc.background = FrameBackground();
    windowRect = rect;
    // The client size is known from the rectangle before the display server reports it.
    plat::FrameLayout layout;
    layout.child = true;
    layout.toolbar = HasToolbar();
    RECT client = plat::FrameMetrics::ClientRect(rect, layout);
    clientWidth = RectWidth(client);
    clientHeight = RectHeight(client);
    // The shown-toolbar width starts from the metrics; later WM_SIZE reports replace it.
    shownToolbarWidth = HasToolbar() ? plat::FrameMetrics::LeftToolbarWidth(layout) : 0;
    // The surface is sized and OnClientSizeChanged runs before CreateFrame, so the window's
    // drawing state already matches the client size when the frame appears.
    ResizeSurface();
    OnClientSizeChanged();
    display->CreateFrame(hwnd, plat::MessageQueue::ForCurrentThread(), desc);
    // OnCreated runs after CreateFrame, so overrides may address the frame on the display server.
    OnCreated();
    return true;
}

void CWChildFrameWndw::DestroyWndw() {
    plat::HWND hwnd = GetHwnd();
    if (hwnd == 0)
        return;
    if (plat::Display* display = plat::Display::Get())
        display->DestroyWindow(hwnd);
    Detach();
    visible = false;
}

void CWChildFrameWndw::ShowWndw(bool show) {
    visible = show;
    if (plat::Display* display = plat::Display::Get(); display && GetHwnd())
        display->ShowWindow(GetHwnd(), show);
}

void CWChildFrameWndw::MoveWndw(const RECT& rect) {
    // The display server's move and size notifications correct this when a limit cuts the move.
    windowRect = rect;
    plat::Display* display = plat::Display::Get();
    if (!display || !GetHwnd())
        return;
    display->MoveWindow(GetHwnd(), rect);
    // The size asked for counts at once, as at creation: what is read of the client area before the
    // server's report (the scrolling range image's height is the number of range points of the next
    // computation) must be the window's new size, not the one it is leaving. The report then changes
    // nothing.
    plat::FrameLayout layout;
    layout.child = true;
    const RECT client = plat::FrameMetrics::ClientRect(rect, layout);
    const int width = RectWidth(client), height = RectHeight(client);
    // An unchanged size, or one the window refuses, stops here with no resize, no callback and no
    // redraw. The later WM_SIZE report of the same size then also finds nothing changed.
    if ((width == clientWidth && height == clientHeight) || !AcceptsClientSize(width, height))
        return;
    clientWidth = width;
    clientHeight = height;
    ResizeSurface();
    OnClientSizeChanged();
    Redraw();
}

void CWChildFrameWndw::SetLimitRect(const RECT& rect) {
    // savedRect keeps the limit even when there is no frame yet to pass it to.
    savedRect = rect;
    if (plat::Display* display = plat::Display::Get(); display && GetHwnd())
        display->SetWindowLimit(GetHwnd(), rect);
}

plat::MenuItem* CWChildFrameWndw::FindPopupItem(int id) {
    return FindIn(popup, id);
}

void CWChildFrameWndw::CheckPopupItem(int id, bool checked) {
    if (plat::MenuItem* item = FindPopupItem(id))
        item->checked = checked;
}

bool CWChildFrameWndw::IsPopupItemChecked(int id) {
    plat::MenuItem* item = FindPopupItem(id);
    return item && item->checked;
}

void CWChildFrameWndw::InsertPopupItem(int beforeId, const plat::MenuItem& item) {
    auto it = std::find_if(popup.begin(), popup.end(), [beforeId](const plat::MenuItem& m) {
        return m.id == beforeId && !m.text.empty();
    });
    // find_if returns end() when no entry matches, and inserting at end() appends. Only top-level
    // entries are searched here, unlike in FindPopupItem.
    popup.insert(it, item);
}

void CWChildFrameWndw::AppendPopupItem(const plat::MenuItem& item) {
    popup.push_back(item);
}

void CWChildFrameWndw::RenamePopupItem(int id, const std::wstring& text) {
    if (plat::MenuItem* item = FindPopupItem(id))
        item->text = text;
}

void CWChildFrameWndw::Guarded(const char* name, const std::function<void()>& work) {
    try {
        work();
    } catch (CKError* e) {
        e->AddToCallStack(name);
        // The error is shown and swallowed, so nothing propagates from a handler into the message
        // loop.
        CKError::ShowError(e);
    }
}

void CWChildFrameWndw::Dispatch(const char* handler, const std::function<void()>& work) {
    // With className "CWPlot2DToolWndw" and handler "OnSize" the call stack receives
    // "CWPlot2DToolWndw::OnSize"; the temporary string lives until Guarded returns.
    Guarded((std::string(className) + "::" + handler).c_str(), work);
}

plat::LRESULT CWChildFrameWndw::WindowProc(const plat::Msg& msg) {
    // The coordinates are unpacked for every message, but only the mouse cases use them.
    const int x = plat::PointX(msg.lParam), y = plat::PointY(msg.lParam);
    switch (msg.message) {
        case plat::WM_SIZE:
            Dispatch("OnSize", [&] { OnSize(msg); });
            return 0;
        case plat::WM_MOVE:
            // A move only updates the mirror; no handler runs.
            windowRect = msg.rect;
            return 0;
        case plat::WM_SHOWWINDOW:
            visible = msg.wParam != 0;
            return 0;
        case plat::WM_CLOSE:
            // The close box hides the frame instead of destroying it, so the window can be shown
            // again with its state intact; with keepVisible set, the close does nothing at all.
            if (!keepVisible)
                ShowWndw(false);
            return 0;
        case plat::WM_COMMAND:
            // Only the low word of wParam carries the command id.
            Dispatch("OnCommand", [&] { OnCommand(plat::LowWord(msg.wParam)); });
            return 0;
        case plat::WM_RBUTTONDOWN:
            Dispatch("OnRButtonDown", [&] { OnRButtonDown(x, y); });
            return 0;
        case plat::WM_LBUTTONDOWN:
            Dispatch("OnLButtonDown", [&] { OnLButtonDown(x, y); });
            return 0;
        case plat::WM_MOUSEMOVE:
            Dispatch("OnMouseMove", [&] { OnMouseMove(x, y); });
            return 0;
        case plat::WM_LBUTTONUP:
            Dispatch("OnLButtonUp", [&] { OnLButtonUp(x, y); });
            return 0;
        case plat::WM_KEYDOWN:
            Dispatch("OnKeyDown", [&] { OnKeyDown(static_cast<uint32_t>(msg.wParam)); });
            return 0;
        default:
            return plat::Window::WindowProc(msg);
    }
}

void CWChildFrameWndw::OnSize(const plat::Msg& msg) {
    const int width = plat::PointX(msg.lParam);
    const int height = plat::PointY(msg.lParam);
    if (!AcceptsClientSize(width, height))
        return;
    // Only a positive width reported while the toolbar is shown is remembered, so hiding the
    // toolbar keeps the last real width for when it returns.
    if (toolbarShown && msg.aux > 0)
        shownToolbarWidth = static_cast<int>(msg.aux);
    const int oldWidth = clientWidth, oldHeight = clientHeight, oldToolbar = toolbarWidth;
    clientWidth = width;
    clientHeight = height;
    // ResizeSurface may change toolbarWidth, which is why its old value was taken beforehand; a
    // change there also counts as a size change below.
    ResizeSurface();
    // A report that changes nothing (the answer to the owner's own change) does nothing again.
    if (clientWidth != oldWidth || clientHeight != oldHeight || toolbarWidth != oldToolbar) {
        OnClientSizeChanged();
        Redraw();
    }
}

void CWChildFrameWndw::OnRButtonDown(int x, int y) {
    if (!GetHwnd())
        return;
    // Checks are refreshed first, so the menu shows the current state.
    OnPopupOpening();
    int id = plat::TrackPopupMenu(GetHwnd(), plat::POINT{x, y}, popup);
    // Only a positive id from the menu is passed on as a command.
    if (id > 0)
        OnCommand(id);
}

void CWChildFrameWndw::PostImage(const plat::SharedImage& image) {
    if (plat::Display* display = plat::Display::Get(); display && GetHwnd())
        display->PostImage(GetHwnd(), image, plat::POINT{toolbarWidth, 0});
}

void CWChildFrameWndw::CopyImage(const plat::SharedImage& image) {
    if (plat::Display* display = plat::Display::Get())
        display->SetClipboardImage(image);
}

void CWChildFrameWndw::SaveImageAs(const wchar_t* fileName, int filterIndex,
                                   const std::function<QImage()>& render, const char* caller) {
    std::wstring path;
    // A cancelled dialog returns quietly, and render runs only once a path has been chosen.
    if (!AskImageSavePath(fileName, filterIndex, &path))
        return;
    // A save that fails is reported: the user must not take a missing file for a saved one.
    if (!SaveImage(render(), path))
        throw new CKError("Error saving image file.", caller);
}

void CWChildFrameWndw::PrintImage(
    const wchar_t* document, const std::function<QSize()>& size,
    const std::function<bool(const QSize&, const plat::PrintInfo&, RECT*)>& place,
    const std::function<void(QPainter*, const QSize&)>& draw) {
    if (!GetHwnd())
        return;
    plat::PrintInfo info;
    if (!plat::RunPrintDialog(GetHwnd(), &info))
        return;
    plat::Display* display = plat::Display::Get();
    const QSize imageSize = size();
    RECT target;
    if (!place(imageSize, info, &target)) {
        if (display)
            display->CancelPrint(info.printer);
        return;
    }
    // The recording is held by a shared_ptr, so the std::any given to PrintPage shares it instead
    // of copying it.
    auto page = std::make_shared<QPicture>();
    {
        QPainter painter(page.get());
        // Viewport and window map image coordinates onto the target rectangle, so draw() works at
        // image size. Example: a 400x300 image in a 1200x900 target draws three device units per
        // image unit.
        painter.setViewport(target.left, target.top, RectWidth(target), RectHeight(target));
        painter.setWindow(0, 0, imageSize.width(), imageSize.height());
        try {
            draw(&painter, imageSize);
        } catch (CKError*) {
            if (display)
                display->CancelPrint(info.printer);
            // The print job is cancelled before the error travels on, so no half-drawn page is
            // printed.
            throw;
        }
    }
    // The painter's scope has ended above, which finishes the recording before the page is
    // printed.
    plat::PrintPage(info.printer, document, std::any(page));
}
