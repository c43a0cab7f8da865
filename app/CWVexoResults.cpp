#include "app/CWVexoResults.h"

#include "app/CWVexoMessageIds.h"
#include "core/CKAppSettings.h"
#include "core/CKError.h"
#include "ui/CWGetSetData.h"
#include "ui/CWThreadMessages.h"

namespace {

const wchar_t kKeyVisible[] = L"Results:Visible";
const wchar_t kKeyWindowRect[] = L"Results:Window rect";
const wchar_t kKeyFontSize[] = L"Results:Font size";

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
    if (show && !IsVisible())
        ShowWindow(true, false);
    else if (!show && IsVisible())
        ShowWindow(false, false);
}

void CWVexoResults::SaveSettings(CKAppSettings* settings) {
    try {
        if (!settings)
            throw new CKError(kErrorNullInput);
        settings->SetValue(kKeyVisible, IsVisible());
        settings->SetValue(kKeyWindowRect, GetWindowRect());
        settings->SetValue(kKeyFontSize, GetFontSize());
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoResults::SaveSettings");
        throw;
    }
}

void CWVexoResults::RecallSettings(CKAppSettings* settings) {
    try {
        if (!settings)
            throw new CKError(kErrorNullInput);
        settings->ExtractSection(L"Results:");
        settings->SetUseSection(true);
        try {
            bool visible = false;
            if (settings->GetValue(kKeyVisible, &visible)) {
                if (visible) {
                    RECT rect{0, 0, 0, 0};
                    if (settings->GetValue(kKeyWindowRect, &rect))
                        MoveWindow(rect);
                    if (!IsVisible())
                        ShowWindow(true, false);
                } else if (IsVisible()) {
                    ShowWindow(false, false);
                }
            }
            int fontSize = 0;
            if (settings->GetValue(kKeyFontSize, &fontSize))
                SetFontSize(SnapFontSize(fontSize));
        } catch (CKError*) {
            settings->SetUseSection(false);
            throw;
        }
        settings->SetUseSection(false);
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoResults::RecallSettings");
        throw;
    }
}
