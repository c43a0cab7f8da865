// The long-lived thread that owns the input-file manager and serves every request for it: the Input File
// dialog sets and reads the name, the engine reads the file's parameters, modulation record and samples,
// and the settings chain saves and recalls the "DataManager:" keys.
#pragma once

#include <memory>
#include <string>

#include "ui/CWUIThread.h"

class CKDataMgr;

enum CWDataMgrMessage {
    kMsgDataOpenDataFile = 15,
    kMsgDataCloseDataFile = 16,
    kMsgDataHandleNewFile = 18,
};

enum CWDataMgrParam {
    kDataMgrParamFileName = 1,           // get: a new copy the requester frees (ReleaseFileName); set
    kDataMgrParamTxtFileType = 2,        // int
    kDataMgrParamTxtFileSampleRate = 3,  // double
    kDataMgrParamTxtFileCenterFreq = 4,  // double
    kDataMgrParamFileType = 5,           // get only, int
    kDataMgrParamFileInfo = 6,           // get only: a new CKFileInfo the requester deletes
    kDataMgrParamModFileInfo = 7,        // get only: a new CKModFileInfo the requester deletes
    kDataMgrParamReadFileData = 8,  // set only: the requester's CKCaptureRecord, filled before the signal
};

class CWDataMgrThread : public CWUIThread {
public:
    CWDataMgrThread() = default;
    ~CWDataMgrThread() override;

    // Takes ownership; called before Start.
    void SetDataMgr(CKDataMgr* manager);

    // A get of kDataMgrParamFileName hands the requester its own copy of the name (null when there is
    // none), so a later name change cannot pull it away; the requester frees it with ReleaseFileName.
    static void ReleaseFileName(const wchar_t* name) { delete[] name; }
    // The get and the release in one: the input file's name, empty when there is none.
    std::wstring RequestFileName();

protected:
    bool InitInstance() override;
    const char* GetThreadName() const override { return "CWDataMgrThread"; }
    void OnQueueMessage(const CWQueueMessage& message) override;
    void ServeGetParam(CWGetSetData* request) override;
    void ServeSetParam(CWGetSetData* request) override;
    void OnMsgSaveSettings(CKAppSettings* settings) override;
    void OnMsgRecallSettings(CKAppSettings* settings) override;

    void OnMsgDataOpenDataFile();
    void OnMsgDataCloseDataFile();
    void OnMsgDataHandleNewFile();

private:
    CKDataMgr& Manager();

    std::unique_ptr<CKDataMgr> dataMgr;
};
