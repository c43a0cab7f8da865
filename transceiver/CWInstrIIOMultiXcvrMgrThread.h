// The long-lived thread that owns the transceiver driver: every IIO call of the running system happens in
// it. Other threads reach the driver only through its queue: connect, disconnect and transmit messages,
// settings save and recall, and waiting get and set requests.
#pragma once

#include <memory>

#include "transceiver/CKInstrIIOMultiXcvrSettings.h"
#include "transceiver/CWInstrIIOMultiXcvrMgr.h"
#include "transceiver/CWInstrMessageIds.h"
#include "ui/CWUIThread.h"

class CWInstrIIOMultiXcvrMgrThread : public CWUIThread {
public:
    // The application builds the one instance with 4 transmitters and 4 receivers.
    CWInstrIIOMultiXcvrMgrThread(int numXmtrs = 4, int numRcvrs = 4);
    // Ends the thread if it still runs, then deletes the driver, which disconnects the board.
    ~CWInstrIIOMultiXcvrMgrThread() override;

protected:
    bool InitInstance() override;
    const char* GetThreadName() const override { return "CWInstrIIOMultiXcvrMgrThread"; }
    void OnQueueMessage(const CWQueueMessage& message) override;
    void ServeGetParam(CWGetSetData* request) override;
    void ServeSetParam(CWGetSetData* request) override;
    void OnMsgSaveSettings(CKAppSettings* settings) override;
    void OnMsgRecallSettings(CKAppSettings* settings) override;
    void OnMsgInstrConnect();
    void OnMsgInstrDisconnect();
    void OnMsgInstrTransmit();

private:
    CWInstrIIOMultiXcvrMgr& Driver();

    int m_numXmtrs;
    int m_numRcvrs;
    std::unique_ptr<CWInstrIIOMultiXcvrMgr> m_driver;
    // What a settings get hands out: read at once by the requester.
    std::unique_ptr<CKInstrIIOMultiXcvrSettings> m_settingsSnapshot;
};
