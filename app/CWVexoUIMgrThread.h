// The thread of every modeless dialog. It owns the CWVexoUIMgr, which creates the dialogs when the thread
// starts; the main window's menu reaches it through kMsgShowDialog. It serves no get or set: a waiting
// request sent here is answered with its error and released.
#pragma once

#include <memory>

#include "ui/CWUIThread.h"

class CWVexoUIMgr;

class CWVexoUIMgrThread : public CWUIThread {
public:
    CWVexoUIMgrThread(int maxXmtrs, int maxRcvrs);
    // Ends the thread if it still runs, then destroys the dialogs and deletes the manager.
    ~CWVexoUIMgrThread() override;

    // The manager, once the thread has started (for tests, which reach its dialogs only from this thread).
    CWVexoUIMgr* GetUIMgr() const { return m_uiMgr.get(); }

    const int maxXmtrs;
    const int maxRcvrs;

protected:
    bool InitInstance() override;
    const char* GetThreadName() const override { return "CWVexoUIMgrThread"; }
    void OnQueueMessage(const CWQueueMessage& message) override;

    void OnMsgShowDialog(int type);
    void OnMsgRefreshDialog(int type);

private:
    std::unique_ptr<CWVexoUIMgr> m_uiMgr;
};
