// The thread that owns the measurement engine. It serves the engine's start, stop, pause and continue
// messages and its parameters, saves and recalls between the engine's steps; the engine queues a continue
// message to itself after every step that leaves the run going.
#pragma once

#include <memory>

#include "app/CWVexoEngineSettings.h"
#include "dsp/CKLFMRcvrMgrSettings.h"
#include "ui/CWUIThread.h"

class CWVexoEngine;

class CWVexoEngineThread : public CWUIThread {
public:
    CWVexoEngineThread();
    // Ends the thread if it still runs, then deletes the engine.
    ~CWVexoEngineThread() override;

    // Waiting gets of the engine's settings, as copies of the requester's own.
    CWVexoEngineSettings RequestSettings();
    CKLFMRcvrMgrSettings RequestLFMRcvrSettings();
    // Waiting get of kEngineParamRunning: true while a run is going.
    bool RequestRunning();

protected:
    bool InitInstance() override;
    const char* GetThreadName() const override { return "CWVexoEngineThread"; }
    void OnQueueMessage(const CWQueueMessage& message) override;
    void OnMsgSaveSettings(CKAppSettings* settings) override;
    void OnMsgRecallSettings(CKAppSettings* settings) override;

    void OnMsgEngineStart();
    void OnMsgEngineStop();
    void OnMsgEnginePause(uint64_t parameter);
    void OnMsgEngineContinue();

private:
    // Waits until the pace of a "Continuous Paced" run is over or a message that controls the run is
    // queued.
    void WaitOutPace();
    bool IsRunControlQueued() const;

    std::unique_ptr<CWVexoEngine> m_engine;
};
