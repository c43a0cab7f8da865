/*
 * Connects the spectrogram window to its plot thread. Sets and reads are dispatched by parameter
 * id. A capture is copied when set and is computed and drawn only in DrawAfterSignal. The display
 * settings are saved and recalled under keys built by Key. An unknown id throws a CKError made
 * with new.
 */
#include "app/CWUIPlotSpgm.h"

#include "app/CWVexoMessageIds.h"
#include "core/CKAppSettings.h"
#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "ui/CWGetSetData.h"
#include "ui/CWThreadMessages.h"

// Redraws at once, so the cleared image shows without waiting for a capture.
void CWUIPlotSpgm::OnPlotClear() {
    ClearImage();
    Redraw();
}

// An accepted capture returns true and the prefix and toolbar return false; visibility returns
// whatever ApplyVisible gives.
bool CWUIPlotSpgm::ApplySet(CWGetSetData* request) {
    switch (request->paramId) {
        // A hidden window returns false here, so no capture is copied while it is hidden.
        case kPlotParamInputData:
            // Copied before the signal; computed and drawn after it, from the copy only.
            if (!IsVisible())
                return false;
            SetInputData(static_cast<const CKCArrayTD*>(request->pointerValue));
            return true;
        case kPlotParamVisible:
            return ApplyVisible(request->boolValue);
        case kPlotParamSettingsPrefix:
            SetSettingsPrefix(request->stringValue);
            return false;
        case kPlotParamToolbar:
            ShowToolbar(request->boolValue);
            return false;
        default:
            throw new CKError("Unknown parameter type.");
    }
}

// Computes from the stored copy, has the engine draw the spectrogram, then repaints the window, in
// that order.
void CWUIPlotSpgm::DrawAfterSignal() {
    Compute();
    engine.DrawSpgm();
    Redraw();
}

void CWUIPlotSpgm::ReadParam(CWGetSetData* request) {
    switch (request->paramId) {
        case kPlotParamVisible:
            request->boolValue = IsVisible();
            break;
        case kPlotParamToolbar:
            request->boolValue = toolbarShown;
            break;
        default:
            throw new CKError("Unknown parameter type.");
    }
    // Both readable ids are bools, so the type is set once after the switch; an unknown id throws
    // before it is reached.
    request->dataType = kDataTypeBool;
}

// Stores twelve keys: visibility and window rect through SavePlacement, then ten values; the shape
// enum is stored as an int.
void CWUIPlotSpgm::SaveSettings(CKAppSettings* settings) {
    WithSettings("SaveSettings", settings, true, [&] {
        SavePlacement(settings, Key(L"Visible"), Key(L"Window rect"));
        settings->SetValue(Key(L"Power scale min").c_str(), powerScaleMin);
        settings->SetValue(Key(L"Power scale max").c_str(), powerScaleMax);
        settings->SetValue(Key(L"Auto time range").c_str(), autoTimeRange);
        settings->SetValue(Key(L"Time range").c_str(), timeRange);
        settings->SetValue(Key(L"Auto freq").c_str(), autoFreq);
        settings->SetValue(Key(L"Start freq").c_str(), startFreq);
        settings->SetValue(Key(L"Stop freq").c_str(), stopFreq);
        settings->SetValue(Key(L"Auto RBW").c_str(), autoRBW);
        settings->SetValue(Key(L"RBW").c_str(), rbw);
        settings->SetValue(Key(L"DSP window").c_str(), static_cast<int>(dspWindow));
    });
}

void CWUIPlotSpgm::RecallSettings(CKAppSettings* settings) {
    WithSettings("RecallSettings", settings, true, [&] {
        RecallPlacement(settings, Key(L"Visible"), Key(L"Window rect"));
        settings->GetValue(Key(L"Power scale min").c_str(), &powerScaleMin);
        settings->GetValue(Key(L"Power scale max").c_str(), &powerScaleMax);
        settings->GetValue(Key(L"Auto time range").c_str(), &autoTimeRange);
        settings->GetValue(Key(L"Time range").c_str(), &timeRange);
        settings->GetValue(Key(L"Auto freq").c_str(), &autoFreq);
        settings->GetValue(Key(L"Start freq").c_str(), &startFreq);
        settings->GetValue(Key(L"Stop freq").c_str(), &stopFreq);
        settings->GetValue(Key(L"Auto RBW").c_str(), &autoRBW);
        settings->GetValue(Key(L"RBW").c_str(), &rbw);
        // The shape is read into an int seeded with the current value and assigned only when
        // GetValue reports success, so a missing "DSP window" key leaves dspWindow unchanged.
        int shape = dspWindow;
        if (settings->GetValue(Key(L"DSP window").c_str(), &shape))
            dspWindow = shape;
    });
}
