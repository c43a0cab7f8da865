/*
 * Runs the results window in a thread of its own. InitInstance makes the window inside the thread,
 * and every queue message and get or set request after that goes to the window. Show, clear and
 * redraw messages map onto window calls. Other ids go to the base's common dispatch, and an id it
 * also declines raises an error. Save and recall hand the settings to the window under a guard
 * that posts the matching done message.
 */
#include "app/CWVexoResultsThread.h"

#include "app/CWVexoMessageIds.h"
#include "core/CKError.h"
#include "ui/CWSettingsDoneGuard.h"

CWVexoResultsThread::CWVexoResultsThread(const wchar_t* title, plat::Xpm icon)
    : m_icon(icon), m_title(title ? title : L"") {
    // Leaves room for a terminator in a buffer of kTitleLength characters, so a 200-character
    // title keeps only its first 127.
    if (m_title.size() > static_cast<size_t>(kTitleLength - 1))
        m_title.resize(kTitleLength - 1);
}

CWVexoResultsThread::~CWVexoResultsThread() {
    // The loop ends before the window goes: the window is only ever touched by its own thread.
    PostQuitMessage();
    Join();
    m_window.reset();
}

bool CWVexoResultsThread::InitInstance() {
    if (!CWUIThread::InitInstance())
        return false;
    try {
        m_window = MakeWindow();
        // A false from Create, as when there is no display server, ends the start with false and
        // shows no error.
        if (!m_window->Create(m_title, m_icon))
            return false;
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoResultsThread::InitInstance");
        CKError::ShowError(e);
        return false;
    }
    return true;
}

void CWVexoResultsThread::OnQueueMessage(const CWQueueMessage& message) {
    switch (message.id) {
        case kMsgResultsShow:
            // Only a param of exactly 1 gives true; 0 and every other value give false.
            m_window->ShowFromMessage(message.param == 1);
            return;
        case kMsgResultsClear:
            m_window->Clear();
            return;
        case kMsgResultsRedraw:
            m_window->Redraw();
            return;
        default:
            if (!DispatchCommonMessage(message))
                throw new CKError("Unhandled message in thread queue.");
    }
}

void CWVexoResultsThread::ServeGetParam(CWGetSetData* request) {
    m_window->GetParam(request);
}

void CWVexoResultsThread::ServeSetParam(CWGetSetData* request) {
    m_window->SetParam(request);
}

void CWVexoResultsThread::ServeSetParamNoWait(CWGetSetData* request) {
    m_window->SetParamNoWait(request);
}

// The chain moves on however the handler ends; a failure is shown afterwards in this thread.
void CWVexoResultsThread::OnMsgSaveSettings(CKAppSettings* settings) {
    CWSettingsDoneGuard done(this, kWmSaveSettingsDone);
    try {
        m_window->SaveSettings(settings);
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoResultsThread::OnMsgSaveSettings");
        // Rethrown after the call stack grows, so the error leaves the handler and the guard's
        // destructor still posts the done message.
        throw;
    }
}

void CWVexoResultsThread::OnMsgRecallSettings(CKAppSettings* settings) {
    CWSettingsDoneGuard done(this, kWmRecallSettingsDone);
    try {
        m_window->RecallSettings(settings);
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoResultsThread::OnMsgRecallSettings");
        throw;
    }
}
