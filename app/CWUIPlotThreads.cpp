/*
 * Builds the faces of the waveform, correlation and range threads; the waveform face is relabelled
 * after its window exists, and the correlation face is preset before the window is created.
 */
#include "app/CWUIPlotThreads.h"

#include "app/CWUIPlotCorr.h"
#include "app/CWUIPlotIQ.h"
#include "app/CWUIPlotRadarRange.h"
#include "plotting/CWPlotCommandIds.h"

std::unique_ptr<CWUIPlotFace> CWUIPlotIQThread::MakeFace() {
    return std::make_unique<CWUIPlotIQ>();
}

void CWUIPlotIQThread::AfterCreate(CWUIPlotFace& face) {
    auto& wnd = static_cast<CWUIPlotIQ&>(face);
    wnd.iqNaming = true;
    // The Q-vs-I item's id is the log-magnitude command offset by the Q-vs-I plot type.
    wnd.RenamePopupItem(kCmdCTDLogMag + kCTDPlotQvsI, L"Q vs I");
    wnd.RenamePopupItem(kCmdCTDIQvsTime, L"I && Q vs Time");
}

std::unique_ptr<CWUIPlotFace> CWUIPlotCorrThread::MakeFace() {
    auto face = std::make_unique<CWUIPlotCorr>();
    // A fixed y range of 0 to 1 with autoscale off, set on the face before its window is created.
    face->SetPlotType(kCorrPlotLinearMag);
    face->yMin = 0.0;
    face->yMax = 1.0;
    face->yAutoScale = false;
    return face;
}

std::unique_ptr<CWUIPlotFace> CWUIPlotRadarRangeThread::MakeFace() {
    return std::make_unique<CWUIPlotRadarRange>();
}
