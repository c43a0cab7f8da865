/*
 * Serves the data manager's requests on its own thread. Queued messages open, close and re-handle
 * the input file, get and set requests are served by parameter id, and the settings handlers save
 * or recall through the manager. Every path reaches the manager through Manager(), which throws if
 * no manager was given. Replies go in the request's typed field with dataType set to match, and a
 * set whose type tag differs is refused. The destructor stops the loop before freeing the manager.
 */
#include "iqfiles/CWDataMgrThread.h"

#include <cwchar>
#include <new>

#include "iqfiles/CKDataMgr.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKModFileInfo.h"
#include "ui/CWSettingsDoneGuard.h"

namespace {

// A set carries its value in the field of its data type: any other tag means the sender filled another
// field, which must never be read as this parameter's value.
void RequireType(const CWGetSetData* request, int dataType) {
    if (request->dataType != dataType)
        throw new CKError("Programming error: the request's data type does not match the parameter.");
}

}  // namespace

CWDataMgrThread::~CWDataMgrThread() {
    // The loop may still be using the manager: end it before the manager goes.
    PostQuitMessage();
    Join();
    dataMgr.reset();
}

void CWDataMgrThread::SetDataMgr(CKDataMgr* manager) {
    // Any earlier manager is deleted. A null pointer leaves the thread without one, so every later
    // request throws.
    dataMgr.reset(manager);
}

bool CWDataMgrThread::InitInstance() {
    return CWUIThread::InitInstance();
}

CKDataMgr& CWDataMgrThread::Manager() {
    if (!dataMgr)
        throw new CKError("Null pointer to the data manager.");
    return *dataMgr;
}

void CWDataMgrThread::OnQueueMessage(const CWQueueMessage& message) {
    switch (message.id) {
        case kMsgSetParamNoWait:
            // Refused, but a request sent without waiting is the server's once queued: free it.
            delete reinterpret_cast<CWGetSetData*>(message.param);
            // The refusal still throws after the free, with the same text as an unknown id.
            throw new CKError("Unhandled message in thread queue.");
        case kMsgDataOpenDataFile:
            OnMsgDataOpenDataFile();
            return;
        case kMsgDataCloseDataFile:
            OnMsgDataCloseDataFile();
            return;
        case kMsgDataHandleNewFile:
            OnMsgDataHandleNewFile();
            return;
        default:
            // Any other id is offered to the base class, and one it also declines throws.
            if (!DispatchCommonMessage(message))
                throw new CKError("Unhandled message in thread queue.");
    }
}

void CWDataMgrThread::ServeGetParam(CWGetSetData* request) {
    CKDataMgr& manager = Manager();
    switch (request->paramId) {
        case kDataMgrParamFileName: {
            // The requester's own copy: a later name change on this thread cannot free it under them.
            const wchar_t* name = manager.GetFileName();
            wchar_t* copy = nullptr;
            // A null name stays null in the reply, which RequestFileName turns into an empty
            // string.
            if (name) {
                size_t length = std::wcslen(name);
                // nothrow new lets an allocation failure become the program's CKError instead of
                // std::bad_alloc.
                copy = new (std::nothrow) wchar_t[length + 1];
                if (!copy)
                    throw new CKError(kErrorAllocation);
                // length + 1 copies the terminator too. For example "a.wvh" copies 6 wide
                // characters.
                std::wmemcpy(copy, name, length + 1);
            }
            request->stringValue = copy;
            request->dataType = kDataTypeWideString;
            break;
        }
        case kDataMgrParamTxtFileType:
            request->intValue = manager.GetTxtFileType();
            request->dataType = kDataTypeInt;
            break;
        case kDataMgrParamTxtFileSampleRate:
            request->doubleValue = manager.GetTxtFileSampleRate();
            request->dataType = kDataTypeDouble;
            break;
        case kDataMgrParamTxtFileCenterFreq:
            request->doubleValue = manager.GetTxtFileCenterFreq();
            request->dataType = kDataTypeDouble;
            break;
        case kDataMgrParamFileType:
            request->intValue = manager.GetFileType();
            request->dataType = kDataTypeInt;
            break;
        case kDataMgrParamFileInfo:
            // File info needs a selected file. Without a name the request throws instead of
            // returning a pointer.
            if (!manager.HasFileName())
                throw new CKError("No input file selected.");
            request->pointerValue = manager.GetFileInfo();
            request->dataType = kDataTypeFileInfoPtr;
            break;
        case kDataMgrParamModFileInfo:
            if (!manager.HasFileName())
                throw new CKError("No input file selected.");
            request->pointerValue = manager.GetModFileInfo();
            // Tagged as a plain void pointer, unlike kDataMgrParamFileInfo's typed tag.
            request->dataType = kDataTypeVoidPtr;
            break;
        default:
            throw new CKError("Unknown parameter type.");
    }
}

void CWDataMgrThread::ServeSetParam(CWGetSetData* request) {
    CKDataMgr& manager = Manager();
    switch (request->paramId) {
        case kDataMgrParamFileName:
            RequireType(request, kDataTypeWideString);
            manager.SetFileName(request->stringValue);
            break;
        case kDataMgrParamTxtFileType:
            RequireType(request, kDataTypeInt);
            manager.SetTxtFileType(request->intValue);
            break;
        case kDataMgrParamTxtFileSampleRate:
            RequireType(request, kDataTypeDouble);
            manager.SetTxtFileSampleRate(request->doubleValue);
            break;
        case kDataMgrParamTxtFileCenterFreq:
            RequireType(request, kDataTypeDouble);
            manager.SetTxtFileCenterFreq(request->doubleValue);
            break;
        case kDataMgrParamReadFileData:
            // The record must come tagged as a capture-record pointer before a file is even
            // checked.
            RequireType(request, kDataTypeCaptureRecordPtr);
            if (!manager.HasFileName())
                throw new CKError("No input file selected.");
            manager.ReadFileData(static_cast<CKCaptureRecord*>(request->pointerValue));
            break;
        default:
            throw new CKError("Unknown parameter type.");
    }
}

void CWDataMgrThread::OnMsgSaveSettings(CKAppSettings* settings) {
    // Built ahead of the try block, so the guard lives through the whole handler, including the
    // path that rethrows.
    CWSettingsDoneGuard done(this, kWmSaveSettingsDone);
    try {
        Manager().SaveSettings(settings);
    } catch (CKError* e) {
        e->AddToCallStack("CWDataMgrThread::OnMsgSaveSettings");
        throw;
    }
}

void CWDataMgrThread::OnMsgRecallSettings(CKAppSettings* settings) {
    // Same arrangement as saving, with the recall's own done message.
    CWSettingsDoneGuard done(this, kWmRecallSettingsDone);
    try {
        Manager().RecallSettings(settings);
    } catch (CKError* e) {
        e->AddToCallStack("CWDataMgrThread::OnMsgRecallSettings");
        throw;
    }
}

void CWDataMgrThread::OnMsgDataOpenDataFile() {
    try {
        Manager().OpenDataFile();
    } catch (CKError* e) {
        e->AddToCallStack("CWDataMgrThread::OnMsgDataOpenDataFile");
        throw;
    }
}

void CWDataMgrThread::OnMsgDataCloseDataFile() {
    try {
        Manager().CloseDataFile();
    } catch (CKError* e) {
        e->AddToCallStack("CWDataMgrThread::OnMsgDataCloseDataFile");
        throw;
    }
}

void CWDataMgrThread::OnMsgDataHandleNewFile() {
    try {
        Manager().HandleNewFile();
    } catch (CKError* e) {
        e->AddToCallStack("CWDataMgrThread::OnMsgDataHandleNewFile");
        throw;
    }
}

std::wstring CWDataMgrThread::RequestFileName() {
    const wchar_t* name = nullptr;
    // The reply is a heap copy made on the manager's thread. Owning it at once with an array
    // unique_ptr frees it with delete[] on every path, including the throw below.
    GetParam(&name, kDataMgrParamFileName);
    std::unique_ptr<const wchar_t[]> owned(name);
    try {
        return name ? std::wstring(name) : std::wstring();
    } catch (const std::bad_alloc&) {
        // Only building the std::wstring can fail here, and the bad_alloc is turned into the
        // program's error type.
        throw new CKError(kErrorAllocation, "CWDataMgrThread::RequestFileName");
    }
}
