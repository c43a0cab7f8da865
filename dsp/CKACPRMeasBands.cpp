/*
 * Resets, copies and names the band record of the adjacent-channel power measurement.
 */
#include "dsp/CKACPRMeasBands.h"

// name{} zero-fills the array, so GetName gives the empty text before any SetName.
CKACPRMeasBands::CKACPRMeasBands() : name{} {}

void CKACPRMeasBands::ClearResults() {
    valid = false;
    averageCount = 0;
    centerPower = centerPowerAvg = 0.0f;
    lowerAdjPower = upperAdjPower = lowerAdj2Power = upperAdj2Power = extraPower = 0.0f;
    lowerAdjPowerAvg = upperAdjPowerAvg = lowerAdj2PowerAvg = upperAdj2PowerAvg = extraPowerAvg = 0.0f;
    lowerAdjRatioAvg = upperAdjRatioAvg = lowerAdj2RatioAvg = upperAdj2RatioAvg = extraRatioAvg = 0.0f;
}

void CKACPRMeasBands::Set(const CKACPRMeasBands* source) {
    if (source && source != this)
        *this = *source;
}

void CKACPRMeasBands::SetName(const wchar_t* text) {
    for (wchar_t& c : name)
        c = L'\0';
    if (!text)
        return;
    // Stopping one short of the length leaves the last element zero from the clearing loop, so the
    // name stays terminated.
    for (int i = 0; i < kACPRNameLength - 1 && text[i] != L'\0'; ++i)
        name[i] = text[i];
}
