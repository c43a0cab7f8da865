// The frame of the two image windows ("Receiver Spectrogram", "Scrolling Radar Range"): a child frame
// of the main window, shown by the display server, drawn with QPainter into an off-screen surface whose
// image is posted. It keeps three drawing colours (text, grid, background) of the screen or paper
// scheme, its popup menu as a model, and serves copy, save and print of its drawing area; printing uses
// the paper colours without ever repainting the screen in them. Runs in the thread that created it.
#pragma once

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Window.h"
#include "plotting/CWOffScreenDC.h"

class QPainter;

// A label of an axis or of a colour bar: where it goes (x for a horizontal axis, y for the others) and
// its text.
struct CWImageAxisLabel {
    int position;
    QString text;
};

// Text, grid and background as CWColors indices.
struct CWImageColors {
    int text = 10;
    int grid = 2;
    int background = 0;
};

constexpr CWImageColors kImageScreenColors{10, 2, 0};
constexpr CWImageColors kImagePaperColors{0, 2, 1};

class CWImageFrameWndw : public plat::Window {
public:
    CWImageFrameWndw(std::vector<plat::MenuItem> popup, std::vector<plat::ToolbarButton> toolbar);
    ~CWImageFrameWndw() override;

    // Creates the hidden child frame at a rectangle of the parent's client area; the client size is
    // known from then on. False when the window exists already or there is no display server.
    bool CreateWndw(const wchar_t* title, const RECT& rect, plat::HWND parent, plat::Xpm bigIcon);
    // Harmless when repeated.
    void DestroyWndw();

    bool IsVisible() const { return visible; }
    void ShowWndw(bool show);
    void MoveWndw(const RECT& rect);
    void SetLimitRect(const RECT& rect);

    // Draws the drawing area in the window's colours and posts it.
    void Redraw();
    // The drawing area as saved and printed: ExportSize() on the background of the colours.
    QImage RenderExport(const CWImageColors& drawColors);

    plat::MenuItem* FindPopupItem(int id);
    void CheckPopupItem(int id, bool checked);
    bool IsPopupItemChecked(int id);

    // Where an image of w x h goes on a page: the page area is the printable size less four times the
    // physical offset in each direction (1/50 of the size when no offset is reported), and the image is
    // scaled isotropically to fit it and centred. False for an empty image or page.
    static bool CalcPageRect(int w, int h, const plat::PrintInfo& info, RECT* out);

    plat::LRESULT WindowProc(const plat::Msg& msg) override;

    // --- state, read and written by the face in the same thread
    bool screenScheme = true;
    CWImageColors colors = kImageScreenColors;
    bool toolbarShown = true;
    int32_t toolbarWidth = 0;  // 0 while hidden or for a window without toolbar
    RECT savedRect{0, 0, 0, 0};
    CWOffScreenDC offScreenDC;
    QFont labelFont;
    QFont verticalFont;  // drawn turned 90 degrees counter-clockwise
    std::vector<plat::MenuItem> popup;

    // Mirrors of the display server's view of the frame.
    bool visible = false;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    RECT windowRect{0, 0, 0, 0};

protected:
    // The whole drawing, in surface coordinates, in the given colours (the surface or export image is
    // already filled with the background).
    virtual void Draw(QPainter* dc, const CWImageColors& drawColors) = 0;
    // The size of a saved or printed image.
    virtual QSize ExportSize() const = 0;
    // Runs after the client size (or toolbar) changed and the surface was resized.
    virtual void OnClientSizeChanged() = 0;
    // Runs once the frame exists, and after each posted image.
    virtual void OnCreated() {}
    virtual void OnRedrawn() {}
    // Popup and toolbar commands; the base serves copy, save, print and the two schemes.
    virtual bool OnCommand(int id);
    virtual void OnLButtonDown(int, int) {}
    virtual void OnMouseMove(int, int) {}
    virtual void OnLButtonUp(int, int) {}

    void ApplyColorScheme(bool screen);
    // Sizes the surface to the client area less the toolbar, at least 1 x 1.
    void ResizeSurface();
    void SetToolbarShown(bool show);
    int ShownToolbarWidth() const { return shownToolbarWidth; }
    // Text at (x, y): align -1 left, 0 centre, 1 right of x; y is the baseline, or the top when top.
    static void DrawText(QPainter* dc, int x, int y, const QString& text, int align, bool top);
    // Text turned 90 degrees counter-clockwise, its top edge at x and its middle at y.
    static void DrawTurnedText(QPainter* dc, const QFont& font, int x, int y, const QString& text);
    // Runs a handler's work and shows its error in this thread, with the handler's name added.
    static void Guarded(const char* name, const std::function<void()>& work);

    void OnCopyImage();
    void OnSaveImage(const char* caller);
    void OnPrintImage();

private:
    void OnSize(const plat::Msg& msg);
    void OnRButtonDown(int x, int y);

    std::vector<plat::ToolbarButton> toolbar;
    bool created = false;
    int32_t shownToolbarWidth = 0;
};
