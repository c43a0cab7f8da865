#include "plotting/CWImageFrameWndw.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPicture>

#include <algorithm>
#include <any>
#include <cmath>
#include <memory>

#include "core/CKError.h"
#include "platform/FrameMetrics.h"
#include "platform/MessageQueue.h"
#include "platform/Rect.h"
#include "platform/qtgui/QtFonts.h"
#include "plotting/CWColors.h"
#include "plotting/CWImageFile.h"
#include "resources/SpgmCommands.h"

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

CWImageFrameWndw::CWImageFrameWndw(std::vector<plat::MenuItem> popupItems,
                                   std::vector<plat::ToolbarButton> toolbarButtons)
    : labelFont(plat::FontByPixelHeight(L"MS Shell Dlg", 14)),
      verticalFont(plat::FontByPixelHeight(L"MS Shell Dlg", 14)),
      popup(std::move(popupItems)),
      toolbar(std::move(toolbarButtons)) {
    toolbarShown = !toolbar.empty();
    ApplyColorScheme(true);
}

CWImageFrameWndw::~CWImageFrameWndw() {
    DestroyWndw();
}

bool CWImageFrameWndw::CreateWndw(const wchar_t* title, const RECT& rect, plat::HWND parent,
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
    desc.toolbar = toolbar;
    desc.toolbarVisible = toolbarShown;
    desc.visible = false;
    desc.icon = bigIcon;
    desc.maximizeBox = true;
    desc.minimizeBox = false;
    desc.background = plat::kBackgroundSystemWindow;
    windowRect = rect;
    plat::FrameLayout layout;
    layout.child = true;
    layout.toolbar = !toolbar.empty();
    RECT client = plat::FrameMetrics::ClientRect(rect, layout);
    clientWidth = RectWidth(client);
    clientHeight = RectHeight(client);
    shownToolbarWidth = toolbar.empty() ? 0 : plat::FrameMetrics::LeftToolbarWidth(layout);
    ResizeSurface();
    OnClientSizeChanged();
    display->CreateFrame(hwnd, plat::MessageQueue::ForCurrentThread(), desc);
    OnCreated();
    return true;
}

void CWImageFrameWndw::DestroyWndw() {
    plat::HWND hwnd = GetHwnd();
    if (hwnd == 0)
        return;
    if (plat::Display* display = plat::Display::Get())
        display->DestroyWindow(hwnd);
    Detach();
    visible = false;
}

void CWImageFrameWndw::ShowWndw(bool show) {
    visible = show;
    if (plat::Display* display = plat::Display::Get(); display && GetHwnd())
        display->ShowWindow(GetHwnd(), show);
}

void CWImageFrameWndw::MoveWndw(const RECT& rect) {
    windowRect = rect;
    if (plat::Display* display = plat::Display::Get(); display && GetHwnd())
        display->MoveWindow(GetHwnd(), rect);
}

void CWImageFrameWndw::SetLimitRect(const RECT& rect) {
    savedRect = rect;
    if (plat::Display* display = plat::Display::Get(); display && GetHwnd())
        display->SetWindowLimit(GetHwnd(), rect);
}

void CWImageFrameWndw::ResizeSurface() {
    toolbarWidth = toolbarShown ? shownToolbarWidth : 0;
    // A very narrow window still gets a surface: a width of 0 would fail on every resize.
    offScreenDC.SetSize(std::max(1, clientWidth - toolbarWidth), std::max(1, clientHeight));
}

void CWImageFrameWndw::SetToolbarShown(bool show) {
    if (toolbar.empty() || show == toolbarShown)
        return;
    toolbarShown = show;
    if (plat::Display* display = plat::Display::Get(); display && GetHwnd())
        display->ShowToolbar(GetHwnd(), show);
    ResizeSurface();
    OnClientSizeChanged();
}

void CWImageFrameWndw::Redraw() {
    if (!offScreenDC.GetDC())
        ResizeSurface();
    QPainter* dc = offScreenDC.GetDC();
    offScreenDC.Clear(colors.background);
    dc->save();
    Draw(dc, colors);
    dc->restore();
    if (plat::Display* display = plat::Display::Get(); display && GetHwnd())
        display->PostImage(GetHwnd(), offScreenDC.ShareImage(), plat::POINT{toolbarWidth, 0});
    OnRedrawn();
}

QImage CWImageFrameWndw::RenderExport(const CWImageColors& drawColors) {
    QSize size = ExportSize();
    QImage image(std::max(1, size.width()), std::max(1, size.height()), QImage::Format_RGB32);
    image.fill(CWColors::GetQColor(drawColors.background));
    QPainter painter(&image);
    Draw(&painter, drawColors);
    return image;
}

plat::MenuItem* CWImageFrameWndw::FindPopupItem(int id) {
    return FindIn(popup, id);
}

void CWImageFrameWndw::CheckPopupItem(int id, bool checked) {
    if (plat::MenuItem* item = FindPopupItem(id))
        item->checked = checked;
}

bool CWImageFrameWndw::IsPopupItemChecked(int id) {
    plat::MenuItem* item = FindPopupItem(id);
    return item && item->checked;
}

void CWImageFrameWndw::ApplyColorScheme(bool screen) {
    screenScheme = screen;
    colors = screen ? kImageScreenColors : kImagePaperColors;
    CheckPopupItem(res::kCmdSpgmScreenColorScheme, screen);
    CheckPopupItem(res::kCmdSpgmPaperColorScheme, !screen);
}

void CWImageFrameWndw::Guarded(const char* name, const std::function<void()>& work) {
    try {
        work();
    } catch (CKError* e) {
        e->AddToCallStack(name);
        CKError::ShowError(e);
    }
}

void CWImageFrameWndw::DrawText(QPainter* dc, int x, int y, const QString& text, int align, bool top) {
    const QFontMetrics metrics = dc->fontMetrics();
    int width = metrics.horizontalAdvance(text);
    int left = align < 0 ? x : (align == 0 ? x - width / 2 : x - width);
    int baseline = top ? y + metrics.ascent() : y;
    dc->drawText(left, baseline, text);
}

void CWImageFrameWndw::DrawTurnedText(QPainter* dc, const QFont& font, int x, int y, const QString& text) {
    dc->save();
    dc->setFont(font);
    dc->translate(x, y);
    dc->rotate(-90.0);
    DrawText(dc, 0, 0, text, 0, true);
    dc->restore();
}

bool CWImageFrameWndw::CalcPageRect(int w, int h, const plat::PrintInfo& info, RECT* out) {
    const int resX = RectWidth(info.printable), resY = RectHeight(info.printable);
    if (w <= 0 || h <= 0 || resX <= 0 || resY <= 0 || !out)
        return false;
    const int offsetX = info.physicalOffset.x > 0 ? info.physicalOffset.x : resX / 50;
    const int offsetY = info.physicalOffset.y > 0 ? info.physicalOffset.y : resY / 50;
    const int pageW = resX - 4 * offsetX;
    const int pageH = resY - 4 * offsetY;
    if (pageW <= 0 || pageH <= 0)
        return false;
    const double f = std::min(static_cast<double>(pageW) / w, static_cast<double>(pageH) / h);
    const int printedW = static_cast<int>(std::lround(w * f));
    const int printedH = static_cast<int>(std::lround(h * f));
    const int left = info.printable.left + (resX - printedW) / 2;
    const int top = info.printable.top + (resY - printedH) / 2;
    *out = {left, top, left + printedW, top + printedH};
    return true;
}

void CWImageFrameWndw::OnCopyImage() {
    Redraw();
    if (plat::Display* display = plat::Display::Get())
        display->SetClipboardImage(offScreenDC.ShareImage());
}

void CWImageFrameWndw::OnSaveImage(const char* caller) {
    plat::FileDialogRequest request;
    request.save = true;
    request.fileName = L"Spectrogram.jpg";
    request.filters = ImageFileFilters();
    request.filterIndex = 2;
    request.overwritePrompt = true;
    request.pathMustExist = true;
    request.capacity = 260;
    std::wstring chosen;
    int filter = 0;
    if (!plat::RunFileDialog(request, &chosen, &filter) || chosen.empty())
        return;
    std::wstring path = AppendImageExtension(chosen, filter);
    // A save that fails is reported: the user must not take a missing file for a saved one.
    if (!SaveImage(RenderExport(colors), path))
        throw new CKError("Error saving image file.", caller);
}

void CWImageFrameWndw::OnPrintImage() {
    if (!GetHwnd())
        return;
    plat::PrintInfo info;
    if (!plat::RunPrintDialog(GetHwnd(), &info))
        return;
    plat::Display* display = plat::Display::Get();
    const QSize size = ExportSize();
    RECT target;
    if (!CalcPageRect(size.width(), size.height(), info, &target)) {
        if (display)
            display->CancelPrint(info.printer);
        return;
    }
    // The page alone gets the paper colours; the window keeps its own scheme on the screen.
    auto page = std::make_shared<QPicture>();
    {
        QPainter painter(page.get());
        painter.setViewport(target.left, target.top, RectWidth(target), RectHeight(target));
        painter.setWindow(0, 0, size.width(), size.height());
        painter.fillRect(0, 0, size.width(), size.height(),
                         CWColors::GetQColor(kImagePaperColors.background));
        try {
            Draw(&painter, kImagePaperColors);
        } catch (CKError*) {
            if (display)
                display->CancelPrint(info.printer);
            throw;
        }
    }
    plat::PrintPage(info.printer, L"Spectrogram", std::any(page));
}

bool CWImageFrameWndw::OnCommand(int id) {
    switch (id) {
        case res::kCmdSpgmCopyImage:
            OnCopyImage();
            return true;
        case res::kCmdSpgmSaveImage:
            OnSaveImage("CWImageFrameWndw::OnSaveImage");
            return true;
        case res::kCmdSpgmPrintImage:
            OnPrintImage();
            return true;
        case res::kCmdSpgmScreenColorScheme:
        case res::kCmdSpgmPaperColorScheme:
            ApplyColorScheme(id == res::kCmdSpgmScreenColorScheme);
            Redraw();
            return true;
        default:
            return false;
    }
}

plat::LRESULT CWImageFrameWndw::WindowProc(const plat::Msg& msg) {
    switch (msg.message) {
        case plat::WM_SIZE:
            Guarded("CWImageFrameWndw::OnSize", [&] { OnSize(msg); });
            return 0;
        case plat::WM_MOVE:
            windowRect = msg.rect;
            return 0;
        case plat::WM_SHOWWINDOW:
            visible = msg.wParam != 0;
            return 0;
        case plat::WM_CLOSE:
            ShowWndw(false);
            return 0;
        case plat::WM_COMMAND:
            Guarded("CWImageFrameWndw::OnCommand", [&] { OnCommand(plat::LowWord(msg.wParam)); });
            return 0;
        case plat::WM_RBUTTONDOWN:
            Guarded("CWImageFrameWndw::OnRButtonDown",
                    [&] { OnRButtonDown(plat::PointX(msg.lParam), plat::PointY(msg.lParam)); });
            return 0;
        case plat::WM_LBUTTONDOWN:
            Guarded("CWImageFrameWndw::OnLButtonDown",
                    [&] { OnLButtonDown(plat::PointX(msg.lParam), plat::PointY(msg.lParam)); });
            return 0;
        case plat::WM_MOUSEMOVE:
            Guarded("CWImageFrameWndw::OnMouseMove",
                    [&] { OnMouseMove(plat::PointX(msg.lParam), plat::PointY(msg.lParam)); });
            return 0;
        case plat::WM_LBUTTONUP:
            Guarded("CWImageFrameWndw::OnLButtonUp",
                    [&] { OnLButtonUp(plat::PointX(msg.lParam), plat::PointY(msg.lParam)); });
            return 0;
        default:
            return plat::Window::WindowProc(msg);
    }
}

void CWImageFrameWndw::OnSize(const plat::Msg& msg) {
    int width = plat::PointX(msg.lParam);
    int height = plat::PointY(msg.lParam);
    if (width <= 0 || height <= 0)
        return;
    if (toolbarShown && msg.aux > 0)
        shownToolbarWidth = static_cast<int>(msg.aux);
    int oldWidth = clientWidth, oldHeight = clientHeight, oldToolbar = toolbarWidth;
    clientWidth = width;
    clientHeight = height;
    ResizeSurface();
    // A report that changes nothing (the answer to the owner's own change) does nothing again.
    if (clientWidth != oldWidth || clientHeight != oldHeight || toolbarWidth != oldToolbar) {
        OnClientSizeChanged();
        Redraw();
    }
}

void CWImageFrameWndw::OnRButtonDown(int x, int y) {
    if (!GetHwnd())
        return;
    int id = plat::TrackPopupMenu(GetHwnd(), plat::POINT{x, y}, popup);
    if (id > 0)
        OnCommand(id);
}
