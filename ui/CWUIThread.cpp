/*
 * Implements both sides of the thread's queue protocol. On other threads, the requester wraps a
 * value in a CWGetSetData and queues it with Request or PostNoWait; a waiting request then blocks
 * until the owning thread signals it. On the owning thread, OnIdle takes one message per pass, and
 * concrete threads route the common ids through DispatchCommonMessage to the OnMsg handlers, which
 * call the virtual Serve methods, store any error in the request, signal, then run a deferred
 * step. A waiting request stays the requester's; a no-wait request belongs to the server once
 * queued.
 */
#include "ui/CWUIThread.h"

#include <memory>
#include <string>

#include "platform/Window.h"

namespace {

// Deletes the request unless released; used while a request is not (or no longer) in a server's hands.
using RequestPtr = std::unique_ptr<CWGetSetData>;

// Builds the call-stack entry: Name("CWUIThread", "OnIdle") gives "CWUIThread::OnIdle".
std::string Name(const char* thread, const char* method) {
    return std::string(thread) + "::" + method;
}

}  // namespace

CWUIThread::CWUIThread() {
    // A queue message wakes the sleeping loop as a window message does.
    GetEvent().SetWaker([queue = GetMessageQueue()] { queue->Wake(); });
}

CWUIThread::~CWUIThread() {
    // The loop must have ended before the queue part goes: end it here if the owner did not.
    PostQuitMessage();
    // Join blocks until the thread's loop has finished, so no pass of OnIdle can run on an object
    // whose members are being destroyed.
    Join();
}

bool CWUIThread::Start() {
    try {
        // Initialize raises heap CKError objects; this function owns the caught one and deletes
        // it, reporting failure only through the false result.
        Initialize();
    } catch (CKError* e) {
        delete e;
        MarkDead();
        return false;
    }
    // Marking the queue dead on either failure makes later puts refuse with an error instead of
    // queueing messages no thread will ever take.
    if (!CreateThread()) {
        MarkDead();
        return false;
    }
    return true;
}

bool CWUIThread::InitInstance() {
    // InitInstance runs on the new thread, so get_id names the taker, and its own puts can use the
    // reserved slot.
    SetOwnerThread(std::this_thread::get_id());
    return true;
}

bool CWUIThread::OnIdle(long) {
    try {
        // The ready notice goes to the main window once, on the first idle pass, with this
        // thread's object as the wParam.
        if (!m_announced) {
            SetOwnerThread(std::this_thread::get_id());
            m_announced = true;
            plat::PostMessage(plat::GetMainWindow(), kWmThreadReady, reinterpret_cast<plat::WPARAM>(this), 0);
        }
        // One queue message per pass, so that window messages are served between them; with none, the
        // loop sleeps until a window message or a queue message wakes it.
        CWQueueMessage message;
        // The event is set only while a message is queued, so the check avoids taking the queue
        // lock on empty passes; returning false lets the loop sleep.
        if (!GetEvent().IsSet() || !RetrieveMessage(&message)) {
            OnIdleWithoutMessage();
            return false;
        }
        OnQueueMessage(message);
    } catch (CKError* e) {
        e->AddToCallStack(Name(GetThreadName(), "OnIdle").c_str());
        CKError::ShowError(e);
    }
    return true;
}

void CWUIThread::OnQueueMessage(const CWQueueMessage& message) {
    if (message.id == kMsgQuit)
        OnMsgQuit();
}

// Each id fixes what the 64-bit param carries: a request for ids 2 to 4, settings for 5 and 6,
// nothing for quit.
bool CWUIThread::DispatchCommonMessage(const CWQueueMessage& message) {
    switch (message.id) {
        case kMsgQuit:
            OnMsgQuit();
            return true;
        case kMsgGetParam:
            OnMsgGetParam(reinterpret_cast<CWGetSetData*>(message.param));
            return true;
        case kMsgSetParam:
            OnMsgSetParam(reinterpret_cast<CWGetSetData*>(message.param));
            return true;
        case kMsgSetParamNoWait:
            OnMsgSetParamNoWait(reinterpret_cast<CWGetSetData*>(message.param));
            return true;
        case kMsgSaveSettings:
            OnMsgSaveSettings(reinterpret_cast<CKAppSettings*>(message.param));
            return true;
        case kMsgRecallSettings:
            OnMsgRecallSettings(reinterpret_cast<CKAppSettings*>(message.param));
            return true;
        default:
            return false;
    }
}

void CWUIThread::OnMsgQuit() {
    PostQuitMessage();
}

// These defaults throw, and OnMsgGetParam and OnMsgSetParam store the error in the request, so the
// requester gets "Unknown parameter type." as its own exception.
void CWUIThread::ServeGetParam(CWGetSetData*) {
    throw new CKError("Unknown parameter type.");
}

void CWUIThread::ServeSetParam(CWGetSetData*) {
    throw new CKError("Unknown parameter type.");
}

void CWUIThread::ServeSetParamNoWait(CWGetSetData*) {
    throw new CKError("Unknown parameter type.");
}

// Only one step is kept: a second call during the same serve replaces the first.
void CWUIThread::RunAfterSignal(std::function<void()> step) {
    m_afterSignal = std::move(step);
}

void CWUIThread::RunStepAfterSignal(const char* handler) {
    // The step is moved out and the member cleared before running, so a throwing step leaves
    // nothing behind, and a moved-from function is not relied on to be empty.
    std::function<void()> step = std::move(m_afterSignal);
    m_afterSignal = nullptr;
    if (!step)
        return;
    try {
        step();
    } catch (CKError* e) {
        e->AddToCallStack(Name(GetThreadName(), handler).c_str());
        CKError::ShowError(e);
    }
}

// A null request has no one to answer, so the error goes to OnIdle's dialog. Any step left from an
// earlier message is dropped before serving.
void CWUIThread::OnMsgGetParam(CWGetSetData* request) {
    std::string name = Name(GetThreadName(), "OnMsgGetParam");
    if (!request)
        throw new CKError("Null pointer to GetSet object.", name.c_str());
    m_afterSignal = nullptr;
    try {
        ServeGetParam(request);
    } catch (CKError* e) {
        e->AddToCallStack(name.c_str());
        request->SetError(e);
    }
    // Signalled on success and failure alike, so the requester never waits forever; after this the
    // requester may free the request, which is why the step runs only afterwards.
    request->SignalDone();
    RunStepAfterSignal("OnMsgGetParam");
}

void CWUIThread::OnMsgSetParam(CWGetSetData* request) {
    std::string name = Name(GetThreadName(), "OnMsgSetParam");
    if (!request)
        throw new CKError("Null pointer to GetSet object.", name.c_str());
    m_afterSignal = nullptr;
    try {
        ServeSetParam(request);
    } catch (CKError* e) {
        e->AddToCallStack(name.c_str());
        request->SetError(e);
    }
    request->SignalDone();
    RunStepAfterSignal("OnMsgSetParam");
}

// A no-wait request has no waiter: an error is rethrown to OnIdle's dialog, and the RequestPtr
// frees the request on that path too, skipping the step.
void CWUIThread::OnMsgSetParamNoWait(CWGetSetData* request) {
    std::string name = Name(GetThreadName(), "OnMsgSetParamNoWait");
    if (!request)
        throw new CKError("Null pointer to GetSet object.", name.c_str());
    RequestPtr owned(request);
    m_afterSignal = nullptr;
    try {
        ServeSetParamNoWait(request);
    } catch (CKError* e) {
        e->AddToCallStack(name.c_str());
        throw;
    }
    // The request is freed before the step, so slow deferred work never holds it.
    owned.reset();
    RunStepAfterSignal("OnMsgSetParamNoWait");
}

// The base has no keys but still posts the done message, so whoever waits on it is not left
// hanging.
void CWUIThread::OnMsgSaveSettings(CKAppSettings*) {
    PostSettingsDone(kWmSaveSettingsDone);
}

void CWUIThread::OnMsgRecallSettings(CKAppSettings*) {
    PostSettingsDone(kWmRecallSettingsDone);
}

void CWUIThread::PostSettingsDone(uint32_t doneMessage) {
    // The wParam identifies which thread finished.
    plat::PostMessage(plat::GetMainWindow(), doneMessage, reinterpret_cast<plat::WPARAM>(this), 0);
}

void CWUIThread::OnLoopEnded() {
    ReleaseLeftMessages();
}

void CWUIThread::ReleaseLeftMessages() {
    // Nothing will serve what is still queued: answer every waiting requester with an error, free the
    // requests that nobody waits for, and let a settings chain move on.
    for (const CWQueueMessage& message : MarkDead()) {
        auto* request = reinterpret_cast<CWGetSetData*>(message.param);
        switch (message.id) {
            case kMsgGetParam:
            case kMsgSetParam:
                if (request) {
                    // Same order as a served request: the error first, then the signal, so the
                    // requester's Request throws a clone of it.
                    request->SetError(
                        new CKError("Thread is not running.", Name(GetThreadName(), "OnIdle").c_str()));
                    request->SignalDone();
                }
                break;
            case kMsgSetParamNoWait:
                // The server owned a queued no-wait request; with no server left, it is freed
                // here.
                delete request;
                break;
            case kMsgSaveSettings:
                PostSettingsDone(kWmSaveSettingsDone);
                break;
            case kMsgRecallSettings:
                PostSettingsDone(kWmRecallSettingsDone);
                break;
            default:
                break;
        }
    }
}

namespace {

// Gets pass 0 as the type; the server sets dataType to the type it filled, which GetValue then
// checks.
RequestPtr NewRequest(int dataType, int paramId, int index = 0) {
    RequestPtr request(new CWGetSetData());
    request->dataType = dataType;
    request->paramId = paramId;
    request->index = index;
    return request;
}

// Types without their own text fall to the default, e.g. kDataTypeIndexedPtr and
// kDataTypeFileInfoPtr.
const char* MismatchText(int expected) {
    switch (expected) {
        case kDataTypeBool:
            return "Returned data type was not boolean, which was expected.";
        case kDataTypeInt:
            return "Returned data type was not integer, which was expected.";
        case kDataTypeWideString:
            return "Returned data type was not wide character, which was expected.";
        case kDataTypeVoidPtr:
            return "Returned data type was not void*, which was expected.";
        default:
            return "Returned data type was not the expected type of pointer.";
    }
}

}  // namespace

// Queues the request and waits for the server. The request is freed by the caller's RequestPtr on every
// path, and only after the server has signalled (or when it was never queued).
void CWUIThread::Request(CWGetSetData* request, int message, const char* operation) {
    try {
        // A CKError from the put, such as a dead queue's, gets the operation added and propagates;
        // the request was never queued, so the caller's RequestPtr frees it.
        PutMessage(message, reinterpret_cast<uint64_t>(request));
    } catch (CKError* e) {
        e->AddToCallStack(operation);
        throw;
    }
    // Returns once the server or ReleaseLeftMessages has signalled.
    request->WaitForDone();
    if (CKError* stored = request->GetError()) {
        // A clone is thrown and the stored error is left with the request, which the caller's
        // RequestPtr frees as the exception unwinds.
        CKError* copy = stored->Clone();
        copy->AddToCallStack(operation);
        throw copy;
    }
}

void CWUIThread::GetValue(CWGetSetData* request, int expectedType) {
    Request(request, kMsgGetParam, "CWUIThread::GetParam");
    // E.g. GetParam(bool*) on a parameter the server fills as an integer returns dataType
    // kDataTypeInt, so the boolean mismatch text is raised.
    if (request->dataType != expectedType)
        throw new CKError(MismatchText(expectedType), "CWUIThread::GetParam");
}

// Waiting sets block until served, so a server error is raised in the caller.
void CWUIThread::SetParam(bool value, int paramId) {
    RequestPtr request = NewRequest(kDataTypeBool, paramId);
    request->boolValue = value;
    Request(request.get(), kMsgSetParam, "CWUIThread::SetParam");
}

void CWUIThread::SetParam(float value, int paramId) {
    RequestPtr request = NewRequest(kDataTypeFloat, paramId);
    request->floatValue = value;
    Request(request.get(), kMsgSetParam, "CWUIThread::SetParam");
}

void CWUIThread::SetParam(double value, int paramId) {
    RequestPtr request = NewRequest(kDataTypeDouble, paramId);
    request->doubleValue = value;
    Request(request.get(), kMsgSetParam, "CWUIThread::SetParam");
}

void CWUIThread::SetParam(const wchar_t* value, int paramId) {
    RequestPtr request = NewRequest(kDataTypeWideString, paramId);
    request->stringValue = value;
    Request(request.get(), kMsgSetParam, "CWUIThread::SetParam");
}

void CWUIThread::SetParam(void* value, int paramId) {
    RequestPtr request = NewRequest(kDataTypeVoidPtr, paramId);
    request->pointerValue = value;
    Request(request.get(), kMsgSetParam, "CWUIThread::SetParam");
}

void CWUIThread::SetParam(void* value, int paramId, int index) {
    RequestPtr request = NewRequest(kDataTypeIndexedPtr, paramId, index);
    request->pointerValue = value;
    Request(request.get(), kMsgSetParam, "CWUIThread::SetParam");
}

void CWUIThread::SetParam(CKCaptureRecord* value, int paramId) {
    RequestPtr request = NewRequest(kDataTypeCaptureRecordPtr, paramId);
    request->pointerValue = value;
    Request(request.get(), kMsgSetParam, "CWUIThread::SetParam");
}

void CWUIThread::SetParamNoWait(int value, int paramId) {
    RequestPtr request = NewRequest(kDataTypeInt, paramId);
    request->intValue = value;
    PostNoWait(std::move(request));
}

void CWUIThread::SetParamNoWait(const RECT* value, int paramId) {
    RequestPtr request = NewRequest(kDataTypeRect, paramId);
    // A null rect sends the default-constructed rectValue.
    if (value)
        request->rectValue = *value;
    PostNoWait(std::move(request));
}

void CWUIThread::PostNoWait(std::unique_ptr<CWGetSetData> request) {
    try {
        PutMessage(kMsgSetParamNoWait, reinterpret_cast<uint64_t>(request.get()));
    } catch (CKError* e) {
        e->AddToCallStack("CWUIThread::SetParamNoWait");
        throw;  // the request was not queued and goes with the unique_ptr
    }
    request.release();  // queued: the server deletes it
}

// The value is written only after the type check passes, so on any error *value is left untouched.
void CWUIThread::GetParam(bool* value, int paramId) {
    RequestPtr request = NewRequest(0, paramId);
    GetValue(request.get(), kDataTypeBool);
    *value = request->boolValue;
}

void CWUIThread::GetParam(int* value, int paramId) {
    RequestPtr request = NewRequest(0, paramId);
    GetValue(request.get(), kDataTypeInt);
    *value = request->intValue;
}

void CWUIThread::GetParam(const wchar_t** value, int paramId) {
    RequestPtr request = NewRequest(0, paramId);
    GetValue(request.get(), kDataTypeWideString);
    *value = request->stringValue;
}

void CWUIThread::GetParam(void** value, int paramId) {
    RequestPtr request = NewRequest(0, paramId);
    GetValue(request.get(), kDataTypeVoidPtr);
    *value = request->pointerValue;
}

void CWUIThread::GetParam(void** value, int paramId, int index) {
    RequestPtr request = NewRequest(0, paramId, index);
    GetValue(request.get(), kDataTypeIndexedPtr);
    *value = request->pointerValue;
}

void CWUIThread::GetParam(CKFileInfo** value, int paramId) {
    RequestPtr request = NewRequest(0, paramId);
    GetValue(request.get(), kDataTypeFileInfoPtr);
    *value = static_cast<CKFileInfo*>(request->pointerValue);
}
