/*
 * Serves the results window's parameter requests and its save and recall of settings. Each handler
 * throws a CKError for a null request or an unknown parameter id, adds its name to the error's
 * call stack, and throws it on to its caller. Settings keys are built from the prefix of the
 * results row in the window table, so save and recall use the same names. Recall reads inside the
 * extracted section and turns section use off again on every path.
 */
#include "app/CWVexoResults.h"

#include <string>

#include "app/CWVexoMessageIds.h"
#include "app/CWVexoWindowTable.h"
#include "core/CKAppSettings.h"
#include "core/CKError.h"
#include "ui/CWGetSetData.h"
#include "ui/CWThreadMessages.h"

namespace {

// The window keeps the prefix of its row in the window table; it is handed none.
const wchar_t* Prefix() {
    return CWVexoWindowTable::PrefixAt(CKWindowTiling::kResults);
}

std::wstring RowKey(const wchar_t* name) {
    // For example, the prefix "Results:" and the name "Visible" give "Results:Visible".
    return Prefix() + std::wstring(name);
}

}  // namespace

void CWVexoResults::SetParam(CWGetSetData* request) {
    try {
        if (!request)
            throw new CKError(kErrorNullInput);
        switch (request->paramId) {
            case kResultsParamData:
                if (request->pointerValue)
                    m_results = *static_cast<const CWVexoResultsData*>(request->pointerValue);
                break;
            case kResultsParamVisible:
                ShowWindow(request->boolValue, true);
                break;
            default:
                throw new CKError("Unknown parameter type.");
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoResults::SetParam");
        // This rethrows the same error object, which now also carries this handler's name.
        throw;
    }
}

void CWVexoResults::SetParamNoWait(CWGetSetData* request) {
    try {
        if (!request)
            throw new CKError(kErrorNullInput);
        switch (request->paramId) {
            case kResultsParamMoveWindow:
                MoveWindow(request->rectValue);
                break;
            case kResultsParamLimitRect:
                SetLimitRect(request->rectValue);
                break;
            default:
                throw new CKError("Unknown parameter type.");
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoResults::SetParamNoWait");
        throw;
    }
}

void CWVexoResults::GetParam(CWGetSetData* request) {
    try {
        if (!request)
            throw new CKError(kErrorNullInput);
        switch (request->paramId) {
            case kResultsParamVisible:
                request->boolValue = IsVisible();
                // dataType tells the requester which field of the request holds the answer.
                request->dataType = kDataTypeBool;
                break;
            default:
                throw new CKError("Unknown parameter type.");
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoResults::GetParam");
        throw;
    }
}

void CWVexoResults::ShowFromMessage(bool show) {
    // ShowWindow is called only when the visibility changes; a request for the current state does
    // nothing.
    if (show && !IsVisible())
        ShowWindow(true, false);
    else if (!show && IsVisible())
        ShowWindow(false, false);
}

void CWVexoResults::SaveSettings(CKAppSettings* settings) {
    try {
        if (!settings)
            throw new CKError(kErrorNullInput);
        // The current state is written whether the window is visible or not.
        settings->SetValue(RowKey(L"Visible").c_str(), IsVisible());
        settings->SetValue(RowKey(L"Window rect").c_str(), GetWindowRect());
        settings->SetValue(RowKey(L"Font size").c_str(), GetFontSize());
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoResults::SaveSettings");
        throw;
    }
}

void CWVexoResults::RecallSettings(CKAppSettings* settings) {
    try {
        if (!settings)
            throw new CKError(kErrorNullInput);
        // After the extraction, with section use on, the GetValue calls below read within this
        // prefix's section.
        settings->ExtractSection(Prefix());
        settings->SetUseSection(true);
        try {
            bool visible = false;
            // A missing Visible key skips placement and visibility altogether; Visible true
            // without a rectangle shows the window where it already is.
            if (settings->GetValue(RowKey(L"Visible").c_str(), &visible)) {
                if (visible) {
                    RECT rect{0, 0, 0, 0};
                    // The rectangle is applied before showing, so the window appears in its saved
                    // place.
                    if (settings->GetValue(RowKey(L"Window rect").c_str(), &rect))
                        MoveWindow(rect);
                    if (!IsVisible())
                        ShowWindow(true, false);
                } else if (IsVisible()) {
                    ShowWindow(false, false);
                }
            }
            int fontSize = 0;
            // The font size is read whether or not Visible was found, and a saved size is snapped
            // rather than used as it is.
            if (settings->GetValue(RowKey(L"Font size").c_str(), &fontSize))
                SetFontSize(SnapFontSize(fontSize));
        } catch (CKError*) {
            // Section use is turned off before rethrowing, so a failed recall does not leave the
            // shared settings object reading only this section for the next thread in the chain.
            settings->SetUseSection(false);
            throw;
        }
        settings->SetUseSection(false);
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoResults::RecallSettings");
        throw;
    }
}
