#include "app/CWVexoEngineThread.h"

#include <algorithm>
#include <new>

#include "app/CWVexoEngine.h"
#include "app/CWVexoMessageIds.h"
#include "core/CKError.h"
#include "platform/Time.h"
#include "ui/CWSettingsDoneGuard.h"

CWVexoEngineThread::CWVexoEngineThread() = default;

CWVexoEngineThread::~CWVexoEngineThread() {
    // The engine must not go while the thread may be inside one of its steps. The queued quit also
    // ends a paced wait, which the loop's own quit would not reach.
    try {
        PutMessage(kMsgQuit);
    } catch (CKError* e) {
        delete e;  // the thread has ended, or never ran
    }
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
    // Starts queued behind this one are duplicates, unless a stop is queued too: then one of them may
    // come after the stop, and it must be served in its turn, so that the last of the user's commands
    // wins.
    if (!HasMessage(kMsgEngineStop)) {
        while (IsMessageInQueue(kMsgEngineStart)) {
        }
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
    if (m_engine->Execute() && m_engine->GetStep() != CWVexoEngine::kStepIdle) {
        WaitOutPace();
        PutMessage(kMsgEngineContinue);
    }
}

bool CWVexoEngineThread::IsRunControlQueued() const {
    const int ids[] = {kMsgEngineStart, kMsgEngineStop, kMsgEnginePause, kMsgQuit};
    for (int id : ids)
        if (HasMessage(id))
            return true;
    return false;
}

// Requests keep waiting while the pace runs, as they do while any step runs; a start, stop, pause or
// quit ends the wait at once, so that however long the pace, the run obeys them within a slice.
void CWVexoEngineThread::WaitOutPace() {
    constexpr uint32_t kSlice = 50;  // ms
    for (uint32_t left = m_engine->GetPaceLeft(); left > 0 && !IsRunControlQueued();
         left = m_engine->GetPaceLeft()) {
        // A queued request keeps the queue's event set: look again after a slice. An empty queue wakes
        // the wait as soon as anything arrives.
        if (GetEvent().IsSet())
            plat::Sleep(std::min(left, kSlice));
        else
            GetEvent().Wait(std::min(left, kSlice));
    }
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
