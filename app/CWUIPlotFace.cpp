/*
 * Serves the parameters and settings keys shared by the x/y plot faces. ApplySet and ReadParam
 * handle visibility, the settings prefix and the toolbar, and throw a CKError for any other id.
 * SaveSettings and RecallSettings write and read the window placement, both scale ranges with
 * their auto flags, and the plot type, under keys built by Key. Derived faces handle their own ids
 * first and pass the rest here. RecallSection lets a face read its own keys while its prefix
 * section is current.
 */
#include "app/CWUIPlotFace.h"

#include "app/CWVexoMessageIds.h"
#include "core/CKAppSettings.h"
#include "core/CKError.h"
#include "plotting/CWPlot2DToolWndw.h"
#include "ui/CWGetSetData.h"
#include "ui/CWThreadMessages.h"

bool CWUIPlotFace::ApplySet(CWGetSetData* request) {
    CWPlot2DToolWndw& wnd = Wndw();
    switch (request->paramId) {
        case kPlotParamInputData:
            return ApplyInput(request);
        case kPlotParamVisible:
            return ApplyVisible(request->boolValue);
        case kPlotParamSettingsPrefix:
            SetSettingsPrefix(request->stringValue);
            return false;
        case kPlotParamToolbar:
            // A face without a toolbar parameter breaks out to the throw, so the id is treated as
            // unknown.
            if (!HasToolbarParam())
                break;
            wnd.ShowToolbar(request->boolValue);
            return false;
        default:
            break;
    }
    // Reached from the default case and from the toolbar case of a face without a toolbar.
    throw new CKError("Unknown parameter type.");
}

void CWUIPlotFace::ReadParam(CWGetSetData* request) {
    switch (request->paramId) {
        case kPlotParamVisible:
            request->boolValue = Wndw().IsVisible();
            break;
        case kPlotParamToolbar:
            if (!HasToolbarParam())
                throw new CKError("Unknown parameter type.");
            request->boolValue = Wndw().toolbarShown;
            break;
        default:
            throw new CKError("Unknown parameter type.");
    }
    // Set only after a successful read. A throw leaves dataType untouched.
    request->dataType = kDataTypeBool;
}

void CWUIPlotFace::SaveSettings(CKAppSettings* settings) {
    WithSettings("SaveSettings", settings, true, [&] {
        CWPlot2DToolWndw& wnd = Wndw();
        SavePlacement(settings, Key(L"Visible"), Key(L"Window rect"));
        settings->SetValue(Key(L"Xscale min value").c_str(), wnd.xMin);
        settings->SetValue(Key(L"Xscale max value").c_str(), wnd.xMax);
        settings->SetValue(Key(L"Xscale auto").c_str(), wnd.xAutoScale);
        settings->SetValue(Key(L"Yscale min value").c_str(), wnd.yMin);
        settings->SetValue(Key(L"Yscale max value").c_str(), wnd.yMax);
        settings->SetValue(Key(L"Yscale auto").c_str(), wnd.yAutoScale);
        // The plot type key is written only for faces that have one, matching the same check in
        // RecallKeys.
        if (HasPlotType())
            settings->SetValue(Key(L"Plot type").c_str(), GetPlotTypeValue());
    });
}

void CWUIPlotFace::RecallSettings(CKAppSettings* settings) {
    RecallSection(settings, [&] { RecallKeys(settings); });
}

void CWUIPlotFace::RecallSection(CKAppSettings* settings, const std::function<void()>& recall) {
    WithSettings("RecallSettings", settings, true, [&] {
        // The section of this face's prefix is extracted and made current, so the recall reads its
        // keys from it.
        settings->ExtractSection(GetSettingsPrefix()->c_str());
        settings->SetUseSection(true);
        try {
            recall();
        } catch (CKError*) {
            settings->SetUseSection(false);
            throw;
        }
        settings->SetUseSection(false);
    });
}

void CWUIPlotFace::RecallKeys(CKAppSettings* settings) {
    CWPlot2DToolWndw& wnd = Wndw();
    RecallPlacement(settings, Key(L"Visible"), Key(L"Window rect"));
    // Scale limits only in pairs: one key alone would leave a limit that was never saved with the other.
    double low = 0.0, high = 0.0;
    bool hasLow = settings->GetValue(Key(L"Xscale min value").c_str(), &low);
    bool hasHigh = settings->GetValue(Key(L"Xscale max value").c_str(), &high);
    if (hasLow && hasHigh) {
        wnd.xMin = low;
        wnd.xMax = high;
    }
    // A missing key keeps the window's current value. The flag is used only when GetValue found
    // the key.
    bool flag = false;
    if (settings->GetValue(Key(L"Xscale auto").c_str(), &flag))
        wnd.xAutoScale = flag;
    hasLow = settings->GetValue(Key(L"Yscale min value").c_str(), &low);
    hasHigh = settings->GetValue(Key(L"Yscale max value").c_str(), &high);
    if (hasLow && hasHigh) {
        wnd.yMin = low;
        wnd.yMax = high;
    }
    if (settings->GetValue(Key(L"Yscale auto").c_str(), &flag))
        wnd.yAutoScale = flag;
    int type = 0;
    // HasPlotType is checked first, so a face without a plot type never reads the key.
    if (HasPlotType() && settings->GetValue(Key(L"Plot type").c_str(), &type))
        SetPlotTypeValue(type);
}
