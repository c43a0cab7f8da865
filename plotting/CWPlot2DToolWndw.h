// The frame window of every x/y plot: a child frame of the main window, shown by the display server,
// with the plot engine as its second base. It draws with DrawAll into its off-screen surface and posts the
// finished image; a left toolbar carries the mouse tools, a right click opens the popup menu (image copy,
// save and print, the text export, colour schemes, lines and symbols, memories). Everything runs in the
// thread that created the window; the display server reaches it only through window messages.
#pragma once

#include <QFont>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "plotting/CWChildFrameWndw.h"
#include "plotting/CWOffScreenDC.h"
#include "plotting/CWPlot2D.h"
#include "plotting/CWPlot2DValueWndw.h"

class QImage;

enum CWPlot2DToolKind {
    kToolKindXYMaxMin = 0,
    kToolKindXYMaxPerDiv = 1,
    kToolKindYMaxMin = 2,
    kToolKindYMaxPerDiv = 3,
};

enum CWPlot2DTool {
    kToolLocation = 0,
    kToolVertZoom = 1,
    kToolHorzZoom = 2,
    kToolBothZoom = 3,
    kToolPlaceMarker = 4,
};

class CWPlot2DToolWndw : public CWChildFrameWndw, public CWPlot2D {
public:
    explicit CWPlot2DToolWndw(int kind);
    ~CWPlot2DToolWndw() override;

    virtual void SaveToMemory1();
    virtual void SaveToMemory2();
    // Called after a zoom of the horizontal axis.
    virtual void OnHorzZoomChanged() {}
    // Moves the marker onto the nearest data point (or switches it off).
    virtual void SnapMarkerToData() {}

    void ShowToolbar(bool show);
    void ClearDatasets();
    // Sizes the surface to the client area less the toolbar (at least 1 x 1) and sets drawRect.
    void ResizeOffscreenBitmap();
    // DrawAll into the surface, printing off, and post the image.
    void Redraw() override;
    // Posts the surface as it is again (a repaint without drawing).
    void RepostImage();

    // Where a printed image of w x h pixels goes on a page: scale f = min(5 dpiX / w, 5 dpiY / h) (at
    // most 5 x 5 inches), centred on the printable area. False, with nothing written, when the image or
    // the resolution is empty.
    static bool CalcPrintRect(int w, int h, int dpiX, int dpiY, const RECT& printable, RECT* out);

    // The marker's read-outs by axis type (the texts PaintMarker draws).
    static std::wstring MarkerXText(int axisType, double x);
    static std::wstring MarkerYText(int axisType, double y, bool complex, float re, float im);
    // Zooms as the mouse tools do: the pair ordered and rounded by axis type, auto-scale cleared.
    void ZoomVertical(double y1, double y2, bool exactForPercent);
    void ZoomHorizontal(double x1, double x2);
    // The plot area in the frame's client coordinates (right and bottom exclusive).
    RECT PlotAreaInClient() const;

    // The marker and its read-out, drawn by DrawAll.
    void PaintMarker(QPainter* dc) override;

    // --- state (the fields of the frame window, read and written by the faces in the same thread)
    bool screenScheme = true;
    bool paperScheme = false;
    bool boxZoomActive = false;
    bool horzZoomActive = false;
    bool vertZoomActive = false;
    double zoomX1 = 0, zoomX2 = 0, zoomY1 = 0, zoomY2 = 0;
    int32_t tool = kToolLocation;
    const int32_t kind;
    plat::POINT mousePos{0, 0};
    plat::POINT dragStart{0, 0};
    plat::POINT dragEnd{0, 0};
    RECT dragRect{0, 0, 0, 0};
    CWOffScreenDC offscreen;
    bool markerOn = false;
    bool markerComplex = false;
    double markerX = 0, markerY = 0;
    float markerRe = 0, markerIm = 0;
    QFont markerFont;
    CWPlot2DValueWndw valueWndw;

protected:
    // Commands of the popup and the toolbar; false for ids the window does not know.
    bool OnCommand(int id) override;
    // The toolbar buttons' checks and the cursor areas as the state says.
    void UpdateToolbarChecks();
    void UpdateCursorAreas();
    void ApplyColorScheme(bool screen);
    // The sample of data set 1 nearest to x on a time or range axis (origin + k step), or -1 when the
    // step is not positive, the set is empty or the sample lies outside it.
    int NearestSample(double x, double origin, double step) const;
    // The sample an arrow key moves the marker to (clamped to the set), or -1 for other keys and when
    // there is nothing to move along.
    int ArrowSample(uint32_t key, double origin, double step) const;
    uint32_t FrameBackground() const override { return screenScheme ? 0x000000u : 0xFFFFFFu; }
    void ResizeSurface() override { ResizeOffscreenBitmap(); }
    void OnCreated() override;
    // The memories' checks as they are now.
    void OnPopupOpening() override;

private:
    void OnLButtonDown(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void ToggleLines(bool symbols);
    void ToggleMemory(int m);
    void OnCopyImage();
    void OnSaveImage();
    void OnPrintImage();
    void OnSaveFormattedData();
    bool OnToolCommand(int id);
    void OnAxesLimits();
    bool InPlotArea(int x, int y) const;
    // Renders the plot into an image of the drawing area.
    QImage RenderImage();

    std::map<int, bool> pushedChecks;
    bool cursorsPushed = false;
    RECT pushedCursorArea{0, 0, 0, 0};
    int pushedCursorTool = -1;
};
