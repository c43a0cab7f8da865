#include "app/CWVexoEngineThread.h"

#include <new>

#include "app/CWVexoEngine.h"
#include "app/CWVexoMessageIds.h"
#include "core/CKError.h"
#include "ui/CWSettingsDoneGuard.h"

CWVexoEngineThread::CWVexoEngineThread() = default;

CWVexoEngineThread::~CWVexoEngineThread() {
    // The engine must not go while the thread may be inside one of its steps.
    PostQuitMessage();
    Join();
    m_engine.reset();
}

bool CWVexoEngineThread::InitInstance() {
    if (!CWUIThread::InitInstance())
        return false;
    try {
        try {
            m_engine = std::make_unique<CWVexoEngine>();
        } catch (const std::bad_alloc&) {
            throw new CKError(kErrorAllocation);
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoEngineThread::InitInstance");
        CKError::ShowError(e);
        return false;
    }
    return true;
}

void CWVexoEngineThread::OnQueueMessage(const CWQueueMessage& message) {
    auto* request = reinterpret_cast<CWGetSetData*>(message.param);
    switch (message.id) {
        case kMsgGetParam:
            if (!request)
                throw new CKError("Null pointer to GetSet object.", "CWVexoEngineThread::OnMsgGetParam");
            m_engine->GetParam(request);
            return;
        case kMsgSetParam:
            if (!request)
                throw new CKError("Null pointer to GetSet object.", "CWVexoEngineThread::OnMsgSetParam");
            m_engine->SetParam(request);
            return;
        case kMsgSetParamNoWait:
            if (!request)
                throw new CKError("Null pointer to GetSet object.",
                                  "CWVexoEngineThread::OnMsgSetParamNoWait");
            m_engine->SetParamNoWait(request);
            return;
        case kMsgEngineStart:
            OnMsgEngineStart();
            return;
        case kMsgEngineStop:
            OnMsgEngineStop();
            return;
        case kMsgEnginePause:
            OnMsgEnginePause(message.param);
            return;
        case kMsgEngineContinue:
            OnMsgEngineContinue();
            return;
        default:
            if (!DispatchCommonMessage(message))
                throw new CKError("Unhandled message in thread queue.");
    }
}

void CWVexoEngineThread::OnMsgEngineStart() {
    while (IsMessageInQueue(kMsgEngineStart)) {
    }
    while (IsMessageInQueue(kMsgEngineContinue)) {
    }
    m_engine->BeginRun();
    PutMessage(kMsgEngineContinue);
}

void CWVexoEngineThread::OnMsgEngineStop() {
    m_engine->RequestStop();
    if (m_engine->GetStep() != CWVexoEngine::kStepIdle)
        PutMessage(kMsgEngineContinue);
}

void CWVexoEngineThread::OnMsgEnginePause(uint64_t parameter) {
    m_engine->SetPaused(parameter == 1);
    if (parameter != 1)
        PutMessage(kMsgEngineContinue);
}

void CWVexoEngineThread::OnMsgEngineContinue() {
    while (IsMessageInQueue(kMsgEngineContinue)) {
    }
    if (m_engine->Execute() && m_engine->GetStep() != CWVexoEngine::kStepIdle)
        PutMessage(kMsgEngineContinue);
}

void CWVexoEngineThread::OnMsgSaveSettings(CKAppSettings* settings) {
    CWSettingsDoneGuard done(this, kWmSaveSettingsDone);
    try {
        m_engine->SaveSettings(settings);
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoEngineThread::OnMsgSaveSettings");
        throw;
    }
}

void CWVexoEngineThread::OnMsgRecallSettings(CKAppSettings* settings) {
    CWSettingsDoneGuard done(this, kWmRecallSettingsDone);
    try {
        m_engine->RecallSettings(settings);
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoEngineThread::OnMsgRecallSettings");
        throw;
    }
}

CWVexoEngineSettings CWVexoEngineThread::RequestSettings() {
    void* pointer = nullptr;
    GetParam(&pointer, kEngineParamSettings);
    std::unique_ptr<CWVexoEngineSettings> owned(static_cast<CWVexoEngineSettings*>(pointer));
    return owned ? *owned : CWVexoEngineSettings();
}

CKLFMRcvrMgrSettings CWVexoEngineThread::RequestLFMRcvrSettings() {
    void* pointer = nullptr;
    GetParam(&pointer, kEngineParamLFMRcvrSettings);
    std::unique_ptr<CKLFMRcvrMgrSettings> owned(static_cast<CKLFMRcvrMgrSettings*>(pointer));
    return owned ? *owned : CKLFMRcvrMgrSettings();
}

bool CWVexoEngineThread::RequestRunning() {
    bool running = false;
    GetParam(&running, kEngineParamRunning);
    return running;
}
