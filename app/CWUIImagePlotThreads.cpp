#include "app/CWUIImagePlotThreads.h"

#include "app/CWUIPlotScrlRadarRange.h"

std::unique_ptr<CWUIImageFace> CWUIPlotScrlRadarRangeThread::MakeFace() {
    return std::make_unique<CWUIPlotScrlRadarRange>();
}
