#include "app/CWUIPlotIQ.h"

#include "ui/CWGetSetData.h"

bool CWUIPlotIQ::ApplyInput(CWGetSetData* request) {
    // A hidden window ignores its input: its last picture stays until it is cleared.
    if (!IsVisible())
        return false;
    SetData(static_cast<const CKCArrayTD*>(request->pointerValue));
    return true;
}
