/*
 * Feeds the radar range window a CKFArrayLD profile, which is ignored while the window is hidden.
 */
#include "app/CWUIPlotRadarRange.h"

#include "ui/CWGetSetData.h"

bool CWUIPlotRadarRange::ApplyInput(CWGetSetData* request) {
    if (!IsVisible())
        return false;
    SetData(static_cast<const CKFArrayLD*>(request->pointerValue));
    return true;
}
