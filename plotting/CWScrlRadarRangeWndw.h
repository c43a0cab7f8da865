// The "Scrolling Radar Range" window: range over measurement time as a colour image, one column per
// range profile (newest at the right edge), with a colour bar, a range axis at the left and a time axis
// under the image labelled with the measurement time of its columns. No toolbar and no mouse tool; the
// popup menu copies, saves and prints the image, sets the colour scale, the grid and the colour scheme,
// and restarts the scrolling.
#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

#include "core/CKDArray.h"
#include "plotting/CWImageFrameWndw.h"
#include "plotting/CWScrlRadarRangePlot.h"

class CKFArrayLD;

class CWScrlRadarRangeWndw : public CWImageFrameWndw {
public:
    CWScrlRadarRangeWndw();
    ~CWScrlRadarRangeWndw() override;

    // Adds the profile (dB, with its range step and start and its measurement time) as the newest
    // column. A profile shorter than the image changes nothing. Errors go back to the caller.
    void SetInputData(const CKFArrayLD* profile);
    // Ignored for a side of 0 or less; a new size clears the image and the times, keeping the column
    // position.
    void SetImageSize(int width, int height);
    // "Reset Scrolling": image, range axis (0 to 100) and time list start over.
    void ResetScrolling();
    // The settings dialog; the new scale applies to the colour bar labels and to new columns.
    void DoSettingsDialog();

    // The labels as drawn.
    std::vector<CWImageAxisLabel> GetColorBarLabels() const;
    std::vector<CWImageAxisLabel> GetTimeLabels() const;
    std::vector<CWImageAxisLabel> GetRangeLabels() const;
    QString GetRangeAxisTitle() const;
    // The image height the window has for its client size (at least 100): the number of range points.
    int GetNumRangePoints() const { return plot.height; }

    bool gridOn = true;
    QImage colorBarImage;
    RECT imageRect{0, 0, 0, 0};
    RECT colorBarRect{48, 10, 63, 210};
    RECT powerLabelRect{3, 10, 63, 210};
    RECT infoRect{3, 230, 63, 260};
    RECT timeAxisRect{0, 0, 0, 0};
    RECT rangeAxisRect{0, 0, 0, 0};
    CKDArray columnTimes;
    CWScrlRadarRangePlot plot;

protected:
    void Draw(QPainter* dc, const CWImageColors& drawColors) override;
    QSize ExportSize() const override;
    void OnClientSizeChanged() override;
    bool OnCommand(int id) override;

private:
    void DrawScaleBar(QPainter* dc, const CWImageColors& drawColors);
    void DrawTimeAxis(QPainter* dc, const CWImageColors& drawColors);
    void DrawRangeAxis(QPainter* dc, const CWImageColors& drawColors);
};
