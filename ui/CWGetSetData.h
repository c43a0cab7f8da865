// One get or set request between threads. The requester creates it and, for a waiting request, deletes
// it after the server has signalled; a request sent without waiting belongs to the server once queued.
#pragma once

#include "core/CKError.h"
#include "platform/Rect.h"
#include "platform/Sync.h"

class CWGetSetData {
public:
    CWGetSetData() = default;
    ~CWGetSetData() { delete error; }
    CWGetSetData(const CWGetSetData&) = delete;
    CWGetSetData& operator=(const CWGetSetData&) = delete;

    // Stores an error, deleting one stored before.
    void SetError(CKError* newError);
    CKError* GetError() const { return error; }
    // Waits, without a time-out and dispatching nothing, until the server has signalled.
    void WaitForDone();
    // The server's last act on the request.
    void SignalDone() { event.Set(); }

    int dataType = 0;
    int paramId = 0;
    int index = 0;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0.0f;
    double doubleValue = 0.0;
    void* pointerValue = nullptr;
    const wchar_t* stringValue = nullptr;
    RECT rectValue{0, 0, 0, 0};
    plat::Event event;
    CKError* error = nullptr;
};
