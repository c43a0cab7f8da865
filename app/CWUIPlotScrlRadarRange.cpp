#include "app/CWUIPlotScrlRadarRange.h"

#include "app/CWVexoMessageIds.h"
#include "core/CKAppSettings.h"
#include "core/CKError.h"
#include "core/CKFArrayLD.h"
#include "ui/CWGetSetData.h"
#include "ui/CWThreadMessages.h"

namespace {

constexpr const wchar_t* kKeyVisible = L"PlotScrlRange:Visible";
constexpr const wchar_t* kKeyWindowRect = L"PlotScrlRange:Window rect";
constexpr const wchar_t* kKeyScaleMin = L"PlotScrlRange:Color scale min";
constexpr const wchar_t* kKeyScaleMax = L"PlotScrlRange:Color scale max";

}  // namespace

void CWUIPlotScrlRadarRange::OnPlotClear() {
    ResetScrolling();
    Redraw();
}

bool CWUIPlotScrlRadarRange::ApplySet(CWGetSetData* request) {
    switch (request->paramId) {
        case kScrlRangeParamInputData:
            // The column is added before the signal: the next profile of a run never overtakes it.
            if (!IsVisible())
                return false;
            SetInputData(static_cast<const CKFArrayLD*>(request->pointerValue));
            return true;
        case kScrlRangeParamVisible:
            // A window shown for the first time must not show an empty frame.
            return ApplyVisible(request->boolValue);
        default:
            throw new CKError("Unknown parameter type.");
    }
}

int CWUIPlotScrlRadarRange::MoveWindowParam() const {
    return kScrlRangeParamMoveWindow;
}

int CWUIPlotScrlRadarRange::LimitRectParam() const {
    return kScrlRangeParamLimitRect;
}

void CWUIPlotScrlRadarRange::ReadParam(CWGetSetData* request) {
    switch (request->paramId) {
        case kScrlRangeParamVisible:
            request->boolValue = IsVisible();
            request->dataType = kDataTypeBool;
            break;
        case kScrlRangeParamNumRangePoints:
            request->intValue = GetNumRangePoints();
            request->dataType = kDataTypeInt;
            break;
        default:
            throw new CKError("Unknown parameter type.");
    }
}

void CWUIPlotScrlRadarRange::SaveSettings(CKAppSettings* settings) {
    WithSettings("SaveSettings", settings, false, [&] {
        SavePlacement(settings, kKeyVisible, kKeyWindowRect);
        settings->SetValue(kKeyScaleMin, plot.colorScaleMin);
        settings->SetValue(kKeyScaleMax, plot.colorScaleMax);
    });
}

void CWUIPlotScrlRadarRange::RecallSettings(CKAppSettings* settings) {
    WithSettings("RecallSettings", settings, false, [&] {
        RecallPlacement(settings, kKeyVisible, kKeyWindowRect);
        float value = 0.0f;
        if (settings->GetValue(kKeyScaleMin, &value))
            plot.colorScaleMin = value;
        if (settings->GetValue(kKeyScaleMax, &value))
            plot.colorScaleMax = value;
    });
}
