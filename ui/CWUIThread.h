// The base of every long-lived thread: a user-interface thread with a CWThreadQueue. Other threads reach
// it only through its queue; it takes one queue message per idle pass, between its window messages.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/UiThread.h"
#include "ui/CWGetSetData.h"
#include "ui/CWThreadMessages.h"
#include "ui/CWThreadQueue.h"

class CKAppSettings;
class CKCaptureRecord;
class CKFileInfo;

class CWUIThread : public CWThreadQueue, public plat::UiThread {
public:
    CWUIThread();
    ~CWUIThread() override;

    // Initialises the queue and starts the thread. False, with the queue marked dead so that requests
    // fail instead of waiting, when the thread cannot be started.
    bool Start();

    // Waiting sets: the value first, then the parameter id, then the index.
    void SetParam(bool value, int paramId);
    void SetParam(float value, int paramId);
    void SetParam(double value, int paramId);
    void SetParam(const wchar_t* value, int paramId);
    void SetParam(void* value, int paramId);
    void SetParam(void* value, int paramId, int index);
    void SetParam(CKCaptureRecord* value, int paramId);
    // Sets without waiting: the server applies the value and reports an error itself.
    void SetParamNoWait(int value, int paramId);
    void SetParamNoWait(const RECT* value, int paramId);
    // Waiting gets. A text that comes back stays the serving thread's; a pointer is the object the parameter
    // names, owned as that parameter says; a file record is a new copy for the caller to delete.
    void GetParam(bool* value, int paramId);
    void GetParam(int* value, int paramId);
    void GetParam(const wchar_t** value, int paramId);
    void GetParam(void** value, int paramId);
    void GetParam(void** value, int paramId, int index);
    void GetParam(CKFileInfo** value, int paramId);

    bool HasAnnounced() const { return m_announced; }

protected:
    bool InitInstance() override;
    bool OnIdle(long count) override;
    void OnLoopEnded() override;

    // The class name used in call stacks ("CWVexoEngineThread" gives "CWVexoEngineThread::OnIdle").
    virtual const char* GetThreadName() const { return "CWUIThread"; }
    // Runs in a pass that finds no queue message (the window threads' own idle work).
    virtual void OnIdleWithoutMessage() {}
    // Handles one queue message. The base ends the loop on kMsgQuit and ignores every other id; concrete
    // threads hand 2 to 6 to their handlers and raise "Unhandled message in thread queue." for unknown ids.
    virtual void OnQueueMessage(const CWQueueMessage& message);

    // Serves the common messages 1 to 6 with the handlers below; false for other ids.
    bool DispatchCommonMessage(const CWQueueMessage& message);
    virtual void OnMsgQuit();
    // Look the parameter up and fill or apply it; raise "Unknown parameter type." for unknown ids.
    virtual void ServeGetParam(CWGetSetData* request);
    virtual void ServeSetParam(CWGetSetData* request);
    // Applies a set sent without waiting; a thread serves here only the ids that it accepts so, and the
    // base refuses every id with "Unknown parameter type." (reported in the thread's error dialog).
    virtual void ServeSetParamNoWait(CWGetSetData* request);
    // Called by a serve: runs the step once the requester has been released (the request is signalled
    // and must no longer be touched), for slow work such as drawing that the answer does not need. An
    // error there is shown in this thread's error dialog.
    void RunAfterSignal(std::function<void()> step);
    // The common handlers: they wrap ServeGetParam and ServeSetParam with the rules every server follows.
    void OnMsgGetParam(CWGetSetData* request);
    void OnMsgSetParam(CWGetSetData* request);
    void OnMsgSetParamNoWait(CWGetSetData* request);
    // Write or read this thread's settings keys; the base has none. Both post their done message.
    virtual void OnMsgSaveSettings(CKAppSettings* settings);
    virtual void OnMsgRecallSettings(CKAppSettings* settings);
    // Report the end of a save or recall of this thread's settings to the main window.
    void PostSettingsDone(uint32_t doneMessage);

private:
    void Request(CWGetSetData* request, int message, const char* operation);
    void GetValue(CWGetSetData* request, int expectedType);
    void PostNoWait(std::unique_ptr<CWGetSetData> request);
    void RunStepAfterSignal(const char* handler);
    void ReleaseLeftMessages();

    bool m_announced = false;
    std::function<void()> m_afterSignal;
};
