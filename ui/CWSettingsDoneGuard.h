// Posts a thread's save or recall done message to the main window when the handler's scope ends, by
// whatever way it ends: the settings chain moves on from one thread to the next only on these messages,
// so a handler that failed, threw or returned early must still hand the settings object back. The error
// itself goes on to the thread's own error dialog after the message is posted.
#pragma once

#include <cstdint>

#include "platform/Window.h"

class CWUIThread;

class CWSettingsDoneGuard {
public:
    // thread: the thread that reports (it goes as wParam); doneMessage: kWmSaveSettingsDone or
    // kWmRecallSettingsDone.
    CWSettingsDoneGuard(const CWUIThread* thread, uint32_t doneMessage)
        : m_thread(thread), m_doneMessage(doneMessage) {}
    ~CWSettingsDoneGuard() {
        plat::PostMessage(plat::GetMainWindow(), m_doneMessage, reinterpret_cast<plat::WPARAM>(m_thread), 0);
    }
    CWSettingsDoneGuard(const CWSettingsDoneGuard&) = delete;
    CWSettingsDoneGuard& operator=(const CWSettingsDoneGuard&) = delete;

private:
    const CWUIThread* m_thread;
    uint32_t m_doneMessage;
};
