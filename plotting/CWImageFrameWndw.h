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
#include <vector>

#include "platform/Display.h"
#include "plotting/CWChildFrameWndw.h"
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

class CWImageFrameWndw : public CWChildFrameWndw {
public:
    CWImageFrameWndw(std::vector<plat::MenuItem> popup, std::vector<plat::ToolbarButton> toolbar);
    ~CWImageFrameWndw() override;

    // Draws the drawing area in the window's colours and posts it.
    void Redraw() override;
    // The drawing area as saved and printed: ExportSize() on the background of the colours.
    QImage RenderExport(const CWImageColors& drawColors);

    // Where an image of w x h goes on a page: the page area is the printable size less four times the
    // physical offset in each direction (1/50 of the size when no offset is reported), and the image is
    // scaled isotropically to fit it and centred. False for an empty image or page.
    static bool CalcPageRect(int w, int h, const plat::PrintInfo& info, RECT* out);

    // --- state, read and written by the face in the same thread
    bool screenScheme = true;
    CWImageColors colors = kImageScreenColors;
    CWOffScreenDC offScreenDC;
    QFont labelFont;
    QFont verticalFont;  // drawn turned 90 degrees counter-clockwise

protected:
    // The whole drawing, in surface coordinates, in the given colours (the surface or export image is
    // already filled with the background).
    virtual void Draw(QPainter* dc, const CWImageColors& drawColors) = 0;
    // The size of a saved or printed image.
    virtual QSize ExportSize() const = 0;
    // Runs after the client size (or toolbar) changed and the surface was resized.
    void OnClientSizeChanged() override = 0;
    // Runs after each posted image.
    virtual void OnRedrawn() {}
    // Popup and toolbar commands; the base serves copy, save, print and the two schemes.
    bool OnCommand(int id) override;
    uint32_t FrameBackground() const override { return plat::kBackgroundSystemWindow; }
    // An empty client area (a minimised frame) keeps the image and its size as they are.
    bool AcceptsClientSize(int width, int height) const override { return width > 0 && height > 0; }

    // The bottom of the drawing as the window shows it (the surface's height), below which a text
    // would be cut.
    int DrawingBottom() const;
    // A turned text in the vertical font, centred on middle, drawn only when it ends above that bottom.
    void DrawTurnedTextIfWhole(QPainter* dc, int x, int middle, const QString& text) const;
    void ApplyColorScheme(bool screen);
    // Sizes the surface to the client area less the toolbar, at least 1 x 1.
    void ResizeSurface() override;
    void SetToolbarShown(bool show);
    // Text at (x, y): align -1 left, 0 centre, 1 right of x; y is the baseline, or the top when top.
    static void DrawText(QPainter* dc, int x, int y, const QString& text, int align, bool top);
    // Text turned 90 degrees counter-clockwise, its top edge at x and its middle at y.
    static void DrawTurnedText(QPainter* dc, const QFont& font, int x, int y, const QString& text);
    // A tick value's text: format takes the decimals first ("%.*f") unless decimals is negative.
    static QString FormatLabel(const char* format, double value, int decimals = -1);
    // Ticks every 10, 5, 2 or 1 tenths of an axis of the given pixels, by the three thresholds.
    static int AxisStep(int pixels, int a, int b, int c);
    // Six labels of a colour bar from low (at its bottom) to high (at its top).
    static std::vector<CWImageAxisLabel> ColorBarLabels(const RECT& bar, double low, double high);
    // A colour bar: its image framed in the grid colour (when there is one), its labels right-aligned
    // at its left and the title turned at the left of the title rectangle.
    void DrawColorBar(QPainter* dc, const CWImageColors& drawColors, const QImage& image, const RECT& bar,
                      const RECT& titleRect, double low, double high, const QString& title) const;
    void OnCopyImage();
    void OnSaveImage(const char* caller);
    void OnPrintImage();
};
