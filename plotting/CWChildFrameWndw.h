// What every plot and image window shares as a child frame of the main window: creation through the
// display server with its left toolbar, the mirrors of the server's view (visibility, client size,
// position), moves and the limit rectangle, the popup menu kept as the window's own model, the message
// dispatch with each handler's error shown in this thread, and the image commands' common part (the
// save dialog, the clipboard, the printed page). What a window draws and where a page puts it stays
// with the window. Everything runs in the thread that created the window.
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Window.h"

class QPainter;

class CWChildFrameWndw : public plat::Window {
public:
    // className names the handlers in call stacks ("CWPlot2DToolWndw::OnSize").
    CWChildFrameWndw(const char* className, std::vector<plat::MenuItem> popup,
                     std::vector<plat::ToolbarButton> toolbar);
    ~CWChildFrameWndw() override;

    // Creates the hidden child frame at a rectangle of the parent's client area; the client size is
    // known from then on. False when the window exists already or there is no display server.
    bool CreateWndw(const wchar_t* title, const RECT& rect, plat::HWND parent, plat::Xpm bigIcon);
    // Harmless when repeated.
    void DestroyWndw();

    // Visibility, position and limit of the frame; the visibility mirrors what the display server
    // reports, and a show or hide asked here counts at once.
    bool IsVisible() const { return visible; }
    void ShowWndw(bool show);
    void MoveWndw(const RECT& rect);
    void SetLimitRect(const RECT& rect);

    // Draws and posts the window's image.
    virtual void Redraw() = 0;

    // The popup menu, kept as the window's own model.
    plat::MenuItem* FindPopupItem(int id);
    void CheckPopupItem(int id, bool checked);
    bool IsPopupItemChecked(int id);
    // Inserts before the entry with the id (appends when there is none).
    void InsertPopupItem(int beforeId, const plat::MenuItem& item);
    void AppendPopupItem(const plat::MenuItem& item);
    void RenamePopupItem(int id, const std::wstring& text);

    plat::LRESULT WindowProc(const plat::Msg& msg) override;

    // --- state, read and written by the face in the same thread
    bool toolbarShown = true;
    int32_t toolbarWidth = 0;  // 0 while hidden or for a window without toolbar
    bool keepVisible = false;  // the close box leaves the window shown
    RECT savedRect{0, 0, 0, 0};
    std::vector<plat::MenuItem> popup;

    // Mirrors of the display server's view of the frame.
    bool visible = false;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    int32_t shownToolbarWidth = 0;  // the toolbar's width when last reported while shown
    RECT windowRect{0, 0, 0, 0};    // the frame in the parent's client coordinates

protected:
    // The frame's background until the first image arrives.
    virtual uint32_t FrameBackground() const = 0;
    // Sizes the drawing surface to the client area less the toolbar.
    virtual void ResizeSurface() = 0;
    // Runs after the client size (or toolbar) changed and the surface was resized.
    virtual void OnClientSizeChanged() {}
    // False for a size report the window leaves alone.
    virtual bool AcceptsClientSize(int, int) const { return true; }
    // Runs once the frame exists.
    virtual void OnCreated() {}
    // Runs before the popup menu opens, to bring its checks up to date.
    virtual void OnPopupOpening() {}
    // Popup and toolbar commands; false for ids the window does not know.
    virtual bool OnCommand(int) { return false; }
    virtual void OnLButtonDown(int, int) {}
    virtual void OnMouseMove(int, int) {}
    virtual void OnLButtonUp(int, int) {}
    virtual void OnKeyDown(uint32_t) {}

    bool HasToolbar() const { return !toolbar.empty(); }
    // Posts an image of the drawing area, which starts right of the toolbar.
    void PostImage(const plat::SharedImage& image);

    // Runs a handler's work and shows its error in this thread, with the handler's name added.
    static void Guarded(const char* name, const std::function<void()>& work);

    // The image commands. Copy puts the image on the clipboard.
    static void CopyImage(const plat::SharedImage& image);
    // Asks for a file (fileName and the filter proposed), renders and saves; a failed save is raised
    // as "Error saving image file." with the caller's name.
    static void SaveImageAs(const wchar_t* fileName, int filterIndex, const std::function<QImage()>& render,
                            const char* caller);
    // After the print dialog: size() gives the image's size, place() where it goes on the page (false
    // cancels the print), draw() paints it at that size; an error in draw() cancels the print.
    void PrintImage(const wchar_t* document, const std::function<QSize()>& size,
                    const std::function<bool(const QSize&, const plat::PrintInfo&, RECT*)>& place,
                    const std::function<void(QPainter*, const QSize&)>& draw);

private:
    // Guarded, with the handler named after this window's class.
    void Dispatch(const char* handler, const std::function<void()>& work);
    void OnSize(const plat::Msg& msg);
    void OnRButtonDown(int x, int y);

    const char* const className;
    std::vector<plat::ToolbarButton> toolbar;
    bool created = false;
};
