/*
 * Holds the engine's repeat settings, the transmitter and receiver indices and the range
 * processor, and serves parameter requests and settings save and recall for them. GetParam and
 * SetParam answer each non-null request through SignalDone, carrying a caught error on the request
 * instead of throwing. SetParamNoWait owns its request and frees it. Status updates reach the main
 * window as posted messages.
 */
#include "app/CWVexoEngine.h"

#include <cmath>
#include <new>

#include "core/CKAppSettings.h"
#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "core/CKFArrayLD.h"
#include "dsp/CWLFMRcvrMgr.h"
#include "iqfiles/CKCaptureRecord.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKModFileInfo.h"
#include "platform/Window.h"
#include "ui/CWGetSetData.h"
#include "ui/CWThreadMessages.h"

CWVexoEngine::CWVexoEngine() {
    try {
        m_rangeProcessor = std::make_unique<CWLFMRcvrMgr>();
    } catch (const std::bad_alloc&) {
        // A failed allocation becomes a CKError pointer, the form of exception the callers here
        // catch.
        throw new CKError(kErrorAllocation, "CWVexoEngine::CWVexoEngine");
    }
}

CWVexoEngine::~CWVexoEngine() = default;

void CWVexoEngine::ShowStatusText(const wchar_t* text, int pane) {
    // Null or empty text posts nothing.
    if (!text || !*text)
        return;
    PostStatusText(pane, text);
}

void CWVexoEngine::ClearStatus() {
    // Posted rather than sent, so the engine does not wait on the main window's thread.
    plat::PostMessage(plat::GetMainWindow(), kWmClearStatus, 0, 0);
}

CWVexoEngineSettings CWVexoEngine::GetSettings() const {
    CWVexoEngineSettings settings;
    // Both valid flags are set, so this copy passed to SetRepeatType would apply every field.
    settings.repeatValid = true;
    settings.repeatNumber = m_repeatNumber;
    settings.repeatType = m_repeatType;
    settings.repeatPace = m_repeatPace;
    settings.indicesValid = true;
    settings.xmtrIndex = m_xmtrIndex;
    settings.rcvr1Index = m_rcvr1Index;
    settings.rcvr2Index = m_rcvr2Index;
    return settings;
}

void CWVexoEngine::SetRepeatType(const CWVexoEngineSettings* settings) {
    if (!settings)
        return;
    try {
        if (settings->repeatValid) {
            // m_settingsChanged is raised only by a real change of number, type or pace; the
            // indices below never raise it.
            if (settings->repeatNumber != m_repeatNumber) {
                m_repeatNumber = settings->repeatNumber;
                m_settingsChanged = true;
            }
            // This check comes after the number is stored, so a rejected type leaves the new
            // number in place and the old type and pace.
            if (settings->repeatType < kRepeatTypeSingle || settings->repeatType > kRepeatTypeContinuousPaced)
                throw new CKError("Invalid repeat type.");
            if (settings->repeatType != m_repeatType) {
                m_repeatType = settings->repeatType;
                m_settingsChanged = true;
            }
            // Differences up to 0.001 count as no change: going from 1.0 to 1.0005 keeps 1.0 and
            // does not mark the settings changed.
            if (std::fabs(settings->repeatPace - m_repeatPace) > 0.001f) {
                m_repeatPace = settings->repeatPace;
                m_settingsChanged = true;
            }
        }
        if (settings->indicesValid) {
            m_xmtrIndex = settings->xmtrIndex;
            m_rcvr1Index = settings->rcvr1Index;
            m_rcvr2Index = settings->rcvr2Index;
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoEngine::SetRepeatType");
        throw;
    }
}

// A get hands the requester a new record of its own, which it deletes: the engine may rewrite its own
// values at any later step, and a pointer into them would be read while that happens.
void CWVexoEngine::GetParam(CWGetSetData* request) {
    // A null request cannot be answered, so this throws instead of signalling.
    if (!request)
        throw new CKError("Null pointer to input data.", "CWVexoEngine::GetParam");
    try {
        // The inner try turns a failed new into a CKError; the outer one stores any CKError on the
        // request instead of letting it escape.
        try {
            switch (request->paramId) {
                case kEngineParamSettings:
                    request->pointerValue = new CWVexoEngineSettings(GetSettings());
                    request->dataType = kDataTypeVoidPtr;
                    break;
                case kEngineParamLFMRcvrSettings:
                    request->pointerValue = new CKLFMRcvrMgrSettings(m_rangeProcessor->GetParams());
                    request->dataType = kDataTypeVoidPtr;
                    break;
                case kEngineParamRunning:
                    // Running means any step other than kStepIdle.
                    request->boolValue = m_step != kStepIdle;
                    request->dataType = kDataTypeBool;
                    break;
                default:
                    throw new CKError("Unknown parameter type.");
            }
        } catch (const std::bad_alloc&) {
            throw new CKError(kErrorAllocation);
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoEngine::GetParam");
        request->SetError(e);
    }
    // Reached on success and after a caught error alike, so the waiting requester is released
    // either way.
    request->SignalDone();
}

void CWVexoEngine::SetParam(CWGetSetData* request) {
    if (!request)
        throw new CKError("Null pointer to input data.", "CWVexoEngine::SetParam");
    try {
        switch (request->paramId) {
            case kEngineParamSettings:
                SetRepeatType(static_cast<const CWVexoEngineSettings*>(request->pointerValue));
                break;
            case kEngineParamLFMRcvrSettings:
                m_rangeProcessor->SetParams(static_cast<const CKLFMRcvrMgrSettings*>(request->pointerValue));
                break;
            case kEngineParamStopRequest:
                // Only records the request as a flag; this method stops nothing itself.
                m_stopRequest = true;
                break;
            default:
                throw new CKError("Unknown parameter type.");
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoEngine::SetParam");
        request->SetError(e);
    }
    request->SignalDone();
}

void CWVexoEngine::SetParamNoWait(CWGetSetData* request) {
    if (!request)
        throw new CKError("Null pointer to input data.", "CWVexoEngine::SetParamNoWait");
    // The unique_ptr frees the request on return and on the throw below.
    std::unique_ptr<CWGetSetData> owned(request);
    switch (request->paramId) {
        case kEngineParamRcvrType:
            m_rcvrType = request->intValue;
            break;
        default:
            // With no sender waiting, an unknown id is thrown to the caller instead of being
            // stored on the request.
            throw new CKError("Unknown parameter type.", "CWVexoEngine::SetParamNoWait");
    }
}

void CWVexoEngine::SaveSettings(CKAppSettings* settings) {
    try {
        // The range processor's values are saved first, then the repeat settings and indices.
        CKLFMRcvrMgrSettings lfm = m_rangeProcessor->GetParams();
        lfm.SaveSettings(settings);
        GetSettings().SaveSettings(settings);
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoEngine::SaveSettings");
        throw;
    }
}

void CWVexoEngine::RecallSettings(CKAppSettings* settings) {
    try {
        // A fresh object is filled from the file and applied to the range processor before the
        // repeat settings are read.
        CKLFMRcvrMgrSettings lfm;
        lfm.RecallSettings(settings);
        m_rangeProcessor->SetParams(&lfm);
        CWVexoEngineSettings engine;
        engine.RecallSettings(settings);
        // SetRepeatType applies only the parts whose valid flags the recalled object has set, and
        // a bad repeat type throws from here.
        SetRepeatType(&engine);
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoEngine::RecallSettings");
        throw;
    }
}
