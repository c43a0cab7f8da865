/*
 * Applies the correlation face's own sets: the center-frequency and phase-delta notation, and its
 * input data. All other parameter ids go to CWUIPlotFace::ApplySet.
 */
#include "app/CWUIPlotCorr.h"

#include "app/CWVexoMessageIds.h"
#include "ui/CWGetSetData.h"

bool CWUIPlotCorr::ApplyInput(CWGetSetData* request) {
    if (!IsVisible())
        return false;
    SetData(static_cast<const CKCArrayTD*>(request->pointerValue));
    return true;
}

bool CWUIPlotCorr::ApplySet(CWGetSetData* request) {
    switch (request->paramId) {
        case kCorrParamShowCenterFreq:
            // Only a real change reposts the image. Setting the same value again costs nothing.
            if (request->boolValue != showCenterFreq) {
                showCenterFreq = request->boolValue;
                RepostImage();
            }
            // False: the new flag needs no drawing after the signal.
            return false;
        case kCorrParamShowPhaseDelta:
            showPhaseDelta = request->boolValue;  // seen at the next drawing
            return false;
        case kCorrParamPhaseDelta:
            phaseDelta = request->floatValue;
            return false;
        default:
            return CWUIPlotFace::ApplySet(request);
    }
}
