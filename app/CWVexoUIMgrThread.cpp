/*
 * Runs the dialog manager in a thread of its own. InitInstance makes the manager and its dialogs
 * inside the thread, and show and refresh messages are forwarded to the manager. The destructor
 * stops the loop before it destroys the dialogs.
 */
#include "app/CWVexoUIMgrThread.h"

#include "app/CWVexoMessageIds.h"
#include "app/CWVexoUIMgr.h"
#include "core/CKError.h"

CWVexoUIMgrThread::CWVexoUIMgrThread(int maxXmtrs, int maxRcvrs) : maxXmtrs(maxXmtrs), maxRcvrs(maxRcvrs) {}

CWVexoUIMgrThread::~CWVexoUIMgrThread() {
    PostQuitMessage();
    Join();
    // The loop has ended by now, so the dialogs are destroyed while no message is being handled.
    if (m_uiMgr)
        m_uiMgr->DestroyDialogs();
    m_uiMgr.reset();
}

bool CWVexoUIMgrThread::InitInstance() {
    try {
        CWUIThread::InitInstance();
        m_uiMgr = std::make_unique<CWVexoUIMgr>(maxXmtrs, maxRcvrs);
        m_uiMgr->CreateDialogs();
        return true;
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoUIMgrThread::InitInstance");
        CKError::ShowError(e);
        return false;
    }
}

void CWVexoUIMgrThread::OnQueueMessage(const CWQueueMessage& message) {
    switch (message.id) {
        case kMsgQuit:
        case kMsgGetParam:
        case kMsgSetParam:
        case kMsgSetParamNoWait:
            // The base answers every get and set with "Unknown parameter type." and releases the requester.
            DispatchCommonMessage(message);
            return;
        case kMsgSaveSettings:
        case kMsgRecallSettings:
            return;  // not in the settings chain: no keys, no done message
        case kMsgShowDialog:
            OnMsgShowDialog(static_cast<int>(message.param));
            return;
        case kMsgRefreshDialog:
            OnMsgRefreshDialog(static_cast<int>(message.param));
            return;
        default:
            // Any other id is an error; unlike the results thread, this one offers unknown ids to
            // no common dispatch.
            throw new CKError("Unhandled message in thread queue.");
    }
}

void CWVexoUIMgrThread::OnMsgShowDialog(int type) {
    try {
        // After a failed start there is no manager, and the message is dropped.
        if (m_uiMgr)
            m_uiMgr->ShowDialog(type);
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoUIMgrThread::OnMsgShowDialog");
        throw;
    }
}

void CWVexoUIMgrThread::OnMsgRefreshDialog(int type) {
    try {
        if (m_uiMgr)
            m_uiMgr->RefreshDialog(type);
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoUIMgrThread::OnMsgRefreshDialog");
        throw;
    }
}
