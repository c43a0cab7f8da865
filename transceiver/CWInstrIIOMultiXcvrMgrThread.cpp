/*
 * Runs the transceiver driver on its own thread and serves the messages from its queue against it.
 * InitInstance creates the driver and a settings snapshot, both sized by the transmitter and
 * receiver counts. Every handler reaches the driver through Driver(), which throws if creation
 * failed. Get requests fill one value field of the request and set its dataType; set requests pass
 * the request's value to the matching driver setter. Errors travel as CKError pointers, and each
 * handler adds its name to the call stack before rethrowing.
 */
#include "transceiver/CWInstrIIOMultiXcvrMgrThread.h"

#include <new>

#include "core/CKAppSettings.h"
#include "core/CKCArrayTD.h"
#include "core/CKCIArrayTD.h"
#include "core/CKError.h"
#include "ui/CWSettingsDoneGuard.h"

CWInstrIIOMultiXcvrMgrThread::CWInstrIIOMultiXcvrMgrThread(int numXmtrs, int numRcvrs)
    : m_numXmtrs(numXmtrs), m_numRcvrs(numRcvrs) {}

CWInstrIIOMultiXcvrMgrThread::~CWInstrIIOMultiXcvrMgrThread() {
    // The thread must be gone before the driver it uses.
    PostQuitMessage();
    Join();
    // The driver is reset here, after Join, rather than at member destruction, so its end comes at
    // a fixed point once the thread has stopped.
    m_driver.reset();
}

bool CWInstrIIOMultiXcvrMgrThread::InitInstance() {
    // If the base set-up fails, no driver is created, and every later Driver() call throws.
    if (!CWUIThread::InitInstance())
        return false;
    try {
        try {
            // The inner try turns a bad_alloc from either allocation into a CKError, so the one
            // outer handler reports both kinds of failure.
            m_driver = std::make_unique<CWInstrIIOMultiXcvrMgr>(m_numXmtrs, m_numRcvrs);
            m_settingsSnapshot = std::make_unique<CKInstrIIOMultiXcvrSettings>(m_numXmtrs, m_numRcvrs);
        } catch (const std::bad_alloc&) {
            throw new CKError(kErrorAllocation);
        }
    } catch (CKError* e) {
        // If the snapshot allocation fails after the driver was made, the driver is dropped too.
        // Driver() then throws instead of serving gets with no snapshot.
        m_driver.reset();
        e->AddToCallStack("CWInstrIIOMultiXcvrMgrThread::InitInstance");
        CKError::ShowError(e);
        return false;
    }
    return true;
}

CWInstrIIOMultiXcvrMgr& CWInstrIIOMultiXcvrMgrThread::Driver() {
    if (!m_driver)
        throw new CKError("Programming error: the transceiver driver does not exist.");
    return *m_driver;
}

void CWInstrIIOMultiXcvrMgrThread::OnQueueMessage(const CWQueueMessage& message) {
    switch (message.id) {
        case kMsgSetParamNoWait:
            // Not served here; the request is the server's once queued, so it goes now.
            delete reinterpret_cast<CWGetSetData*>(message.param);
            // This thread serves no set request without a wait, so the message is reported as
            // unhandled.
            throw new CKError("Unhandled message in thread queue.");
        case kMsgInstrConnect:
            OnMsgInstrConnect();
            break;
        case kMsgInstrDisconnect:
            OnMsgInstrDisconnect();
            break;
        case kMsgInstrTransmit:
            OnMsgInstrTransmit();
            break;
        default:
            // Messages that are not specific to the transceiver go to DispatchCommonMessage; one
            // that it does not handle either is an error.
            if (!DispatchCommonMessage(message))
                throw new CKError("Unhandled message in thread queue.");
            break;
    }
}

void CWInstrIIOMultiXcvrMgrThread::OnMsgInstrConnect() {
    try {
        // Connect runs inside this message handler, so the thread takes no other queued message
        // until it returns.
        Driver().Connect();
    } catch (CKError* e) {
        e->AddToCallStack("CWInstrIIOMultiXcvrMgrThread::OnMsgInstrConnect");
        throw;
    }
}

void CWInstrIIOMultiXcvrMgrThread::OnMsgInstrDisconnect() {
    try {
        Driver().Disconnect();
    } catch (CKError* e) {
        e->AddToCallStack("CWInstrIIOMultiXcvrMgrThread::OnMsgInstrDisconnect");
        throw;
    }
}

void CWInstrIIOMultiXcvrMgrThread::OnMsgInstrTransmit() {
    try {
        Driver().Transmit();
    } catch (CKError* e) {
        e->AddToCallStack("CWInstrIIOMultiXcvrMgrThread::OnMsgInstrTransmit");
        throw;
    }
}

void CWInstrIIOMultiXcvrMgrThread::ServeGetParam(CWGetSetData* request) {
    CWInstrIIOMultiXcvrMgr& driver = Driver();
    switch (request->paramId) {
        case kInstrParamSettings: {
            // The driver's settings are copied into the thread's own snapshot, and the requester
            // gets a pointer to that copy rather than to the driver's object. The next settings
            // get overwrites the same snapshot.
            try {
                *m_settingsSnapshot = *driver.GetSettings();
            } catch (const std::bad_alloc&) {
                throw new CKError(kErrorAllocation);
            }
            request->pointerValue = m_settingsSnapshot.get();
            request->dataType = kDataTypeVoidPtr;
            break;
        }
        case kInstrParamRcvrData:
            // request->index selects the receiver.
            request->pointerValue = driver.GetRcvrData(request->index);
            request->dataType = kDataTypeIndexedPtr;
            break;
        case kInstrParamModel:
            request->intValue = driver.GetInstrModel();
            request->dataType = kDataTypeInt;
            break;
        case kInstrParamConnDescription:
            request->stringValue = driver.GetConnectionDescription();
            request->dataType = kDataTypeWideString;
            break;
        case kInstrParamRcvrEnable:
            request->boolValue = driver.GetRcvrChannelOn(request->index);
            request->dataType = kDataTypeBool;
            break;
        case kInstrParamAcquireNow:
            request->boolValue = driver.GetAcquireNow();
            request->dataType = kDataTypeBool;
            break;
        case kInstrParamTransmitNow:
            request->boolValue = driver.GetTransmitNow();
            request->dataType = kDataTypeBool;
            break;
        case kInstrParamBasebandDir:
            request->stringValue = driver.GetBasebandDir();
            request->dataType = kDataTypeWideString;
            break;
        case kInstrParamXmtrAutoBackoff:
            request->boolValue = driver.GetXmtrAutoBackoff();
            request->dataType = kDataTypeBool;
            break;
        case kInstrParamXmtrBackoff:
            request->floatValue = driver.GetXmtrBackoff();
            request->dataType = kDataTypeFloat;
            break;
        default:
            // Any id without a case here is rejected as a get, including kInstrParamXmtrData.
            throw new CKError("Unknown parameter type.");
    }
}

void CWInstrIIOMultiXcvrMgrThread::ServeSetParam(CWGetSetData* request) {
    CWInstrIIOMultiXcvrMgr& driver = Driver();
    switch (request->paramId) {
        case kInstrParamSettings:
            driver.SetSettings(static_cast<const CKInstrIIOMultiXcvrSettings*>(request->pointerValue));
            break;
        case kInstrParamXmtrData:
            // The two transmitter data ids carry different array types, so the cast must match the
            // id that the requester used.
            driver.SetXmtrData(static_cast<const CKCArrayTD*>(request->pointerValue), request->index);
            break;
        case kInstrParamXmtrDataInt16:
            driver.SetXmtrData(static_cast<const CKCIArrayTD*>(request->pointerValue), request->index);
            break;
        case kInstrParamBasebandDir:
            driver.SetBasebandDir(request->stringValue);
            break;
        case kInstrParamXmtrAutoBackoff:
            driver.SetXmtrAutoBackoff(request->boolValue);
            break;
        case kInstrParamXmtrBackoff:
            driver.SetXmtrBackoff(request->floatValue);
            break;
        default:
            throw new CKError("Unknown parameter type.");
    }
}

void CWInstrIIOMultiXcvrMgrThread::OnMsgSaveSettings(CKAppSettings* settings) {
    // The guard is declared first so that its destructor posts kWmSaveSettingsDone last, including
    // when an error propagates out of the try.
    CWSettingsDoneGuard done(this, kWmSaveSettingsDone);
    try {
        CKInstrIIOMultiXcvrSettings* current = Driver().GetSettings();
        current->SaveSettings(settings);
    } catch (CKError* e) {
        e->AddToCallStack("CWInstrIIOMultiXcvrMgrThread::OnMsgSaveSettings");
        throw;
    }
}

// A recall changes no board setting by itself: the next connect, transmit or receive applies it.
void CWInstrIIOMultiXcvrMgrThread::OnMsgRecallSettings(CKAppSettings* settings) {
    CWSettingsDoneGuard done(this, kWmRecallSettingsDone);
    try {
        try {
            // The recalled values go into a temporary built with this thread's counts. The driver
            // takes them only after the whole recall has succeeded, so a failed recall leaves the
            // driver's settings unchanged.
            CKInstrIIOMultiXcvrSettings recalled(m_numXmtrs, m_numRcvrs);
            recalled.RecallSettings(settings);
            Driver().SetSettings(&recalled);
        } catch (const std::bad_alloc&) {
            throw new CKError(kErrorAllocation);
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWInstrIIOMultiXcvrMgrThread::OnMsgRecallSettings");
        throw;
    }
}
