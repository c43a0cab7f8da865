// The "Receiver Spectrogram" window: power over time (upward) and frequency (rightward) as a colour
// image, one pixel per grid cell, with a colour bar, both axes, the RBW and the span. It keeps a copy of
// the latest capture and chooses time range, frequency range and RBW automatically or as the user set
// them. Toolbar 209 offers the value read-out and three zoom tools; the popup menu copies, saves and
// prints the image, opens the settings, and switches grid, colour scheme and toolbar.
#pragma once

#include <QImage>

#include <memory>
#include <vector>

#include "core/CKCArrayTD.h"
#include "plotting/CWImageFrameWndw.h"
#include "plotting/CWPlot2DValueWndw.h"
#include "plotting/CWPlotSpgm.h"

class QFontMetrics;

class CWPlotSpgmDlg;

enum CWPlotSpgmTool {
    kSpgmToolValue = 1,
    kSpgmToolTimeZoom = 2,
    kSpgmToolFreqZoom = 3,
    kSpgmToolBoxZoom = 4
};

class CWPlotSpgmWndw : public CWImageFrameWndw {
public:
    CWPlotSpgmWndw();
    ~CWPlotSpgmWndw() override;

    // Copies the capture; its time origin becomes 0 (the wall-clock time of sample 0 moves by it).
    void SetInputData(const CKCArrayTD* capture);
    // Chooses the settings for the capture, cuts the samples they need and computes the grid.
    void Compute();
    // The half window length H and the number of input samples N for an image of imageHeight rows;
    // both 0 when the window would have fewer than 2 points.
    static void CalcInputDataPoints(double sampleRate, double rbw, double timeRange, int shape,
                                    int imageHeight, int* halfWindow, int* numInput);
    void SetImageSize(int height, int width);
    // Where an image this wide starts: right of the colour bar and the time labels while the drawing has
    // room for it there; in a narrower window as far left as it must to stay in view (it is never
    // narrower than 100 pixels), over the colour bar's column rather than past the drawing's edge.
    int ImageLeft(int width) const;
    // Whether the image stands in its own place, right of the colour bar and the notes. Moved left, it
    // takes their column with its time labels, and they are not drawn.
    bool ImageInPlace() const;
    void ShowToolbar(bool show);
    void DoSettingsDialog();
    // Takes the dialog's values that changed beyond their tolerances (1e-9 s, 1 Hz, 0.01 dB) and computes
    // again when any did; true then.
    bool ApplySettings(const CWPlotSpgmDlg& dlg);
    void DoToolbarAutoLimits();
    // The image black again, and the capture and the grid computed from it forgotten: nothing is drawn
    // until a new capture has been computed, so a run whose board captures nothing shows nothing.
    void ClearImage();

    // The time and frequency (relative to the centre) of an image pixel (client coordinates of the
    // drawing area), clamped to the grid; false outside the image or before a computation.
    bool PixelToCell(int x, int y, double* time, double* freq) const;

    std::vector<CWImageAxisLabel> GetFreqLabels() const;
    std::vector<CWImageAxisLabel> GetTimeLabels() const;
    // Horizontal labels centred on their positions, moved where needed to lie wholly within
    // [minX, maxX] and thinned where they would touch: the first and the last are kept first. The
    // results' positions are the centres the texts are drawn at.
    static std::vector<CWImageAxisLabel> FitLabelsInto(const std::vector<CWImageAxisLabel>& labels,
                                                       const QFontMetrics& metrics, int minX, int maxX);

    bool gridOn = true;
    bool boxZoomActive = false;
    bool freqZoomActive = false;
    bool timeZoomActive = false;
    bool autoTimeRange = true;
    bool autoFreq = true;
    bool autoRBW = true;
    float powerScaleMin = -100.0f;
    float powerScaleMax = 0.0f;
    double timeRange = 0.001;
    double timeStart = 0.0;
    double startFreq = -1e6;
    double stopFreq = 1e6;
    double rbw = 1e5;
    double actualRBW = 0.0;
    int32_t dspWindow = 7;
    int32_t colorMapType = 0;
    int32_t tool = kSpgmToolValue;
    plat::POINT lastMousePoint{0, 0};
    plat::POINT zoomAnchor{0, 0};
    QImage colorBarImage;
    RECT imageRect{129, 10, 129, 10};
    RECT colorBarRect{48, 10, 63, 130};
    RECT powerLabelRect{3, 10, 63, 130};
    RECT rbwTextRect{3, 150, 63, 180};
    RECT spanTextRect{3, 190, 63, 220};
    RECT freqAxisRect{0, 0, 0, 0};
    RECT timeAxisRect{0, 0, 0, 0};
    RECT rubberBandRect{0, 0, 0, 0};
    CWPlot2DValueWndw valueWindow;
    std::unique_ptr<CKCArrayTD> inputData;
    CWPlotSpgm engine;

protected:
    void Draw(QPainter* dc, const CWImageColors& drawColors) override;
    QSize ExportSize() const override;
    void OnClientSizeChanged() override;
    void OnCreated() override;
    void OnRedrawn() override;
    bool OnCommand(int id) override;
    void OnLButtonDown(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnLButtonUp(int x, int y) override;

private:
    void UpdateToolbarChecks();
    void UpdateCursorAreas();
    bool InImage(int x, int y) const;
    void DrawAxes(QPainter* dc, const CWImageColors& drawColors);

    bool cursorsPushed = false;
    RECT pushedImageRect{0, 0, 0, 0};
    int pushedTool = 0;
    int pushedToolbarWidth = -1;
};
