/*
 * Each image-window thread builds its own face and returns it with sole ownership: a CWUIPlotSpgm
 * for the spectrogram, a CWUIPlotScrlRadarRange for the scrolling range.
 */
#include "app/CWUIImagePlotThreads.h"

#include "app/CWUIPlotScrlRadarRange.h"
#include "app/CWUIPlotSpgm.h"

std::unique_ptr<CWUIImageFace> CWUIPlotScrlRadarRangeThread::MakeFace() {
    return std::make_unique<CWUIPlotScrlRadarRange>();
}

std::unique_ptr<CWUIImageFace> CWUIPlotSpgmThread::MakeFace() {
    return std::make_unique<CWUIPlotSpgm>();
}
