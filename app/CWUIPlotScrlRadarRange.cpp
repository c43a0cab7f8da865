/*
 * Serves the scrolling radar range face. ApplySet takes profiles and visibility, ReadParam returns
 * visibility and the number of range points, and both throw a CKError for any other id. Settings
 * are saved and recalled under the fixed prefix of the window table row, covering the placement
 * and the two color scale limits. MoveWindowParam and LimitRectParam give the base this face's own
 * ids for moving the window and limiting its rectangle.
 */
#include "app/CWUIPlotScrlRadarRange.h"

#include <string>

#include "app/CWVexoMessageIds.h"
#include "app/CWVexoWindowTable.h"
#include "core/CKAppSettings.h"
#include "core/CKError.h"
#include "core/CKFArrayLD.h"
#include "ui/CWGetSetData.h"
#include "ui/CWThreadMessages.h"

namespace {

// The window keeps the prefix of its row in the window table; it is handed none.
std::wstring RowKey(const wchar_t* name) {
    // For example, RowKey(L"Visible") is the row's prefix followed by "Visible".
    return std::wstring(CWVexoWindowTable::PrefixAt(CKWindowTiling::kScrlRadarRange)) + name;
}

}  // namespace

void CWUIPlotScrlRadarRange::OnPlotClear() {
    // Scrolling restarts and the window is redrawn at once, so the emptied image shows without
    // waiting for the next profile.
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
            // True asks for DrawAfterSignal, which redraws the window.
            return true;
        case kScrlRangeParamVisible:
            // A window shown for the first time must not show an empty frame.
            return ApplyVisible(request->boolValue);
        default:
            // This face does not fall back to a base ApplySet. Only these two ids are served.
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
        SavePlacement(settings, RowKey(L"Visible"), RowKey(L"Window rect"));
        settings->SetValue(RowKey(L"Color scale min").c_str(), plot.colorScaleMin);
        settings->SetValue(RowKey(L"Color scale max").c_str(), plot.colorScaleMax);
    });
}

void CWUIPlotScrlRadarRange::RecallSettings(CKAppSettings* settings) {
    WithSettings("RecallSettings", settings, false, [&] {
        RecallPlacement(settings, RowKey(L"Visible"), RowKey(L"Window rect"));
        float value = 0.0f;
        if (settings->GetValue(RowKey(L"Color scale min").c_str(), &value))
            plot.colorScaleMin = value;
        if (settings->GetValue(RowKey(L"Color scale max").c_str(), &value))
            plot.colorScaleMax = value;
    });
}
