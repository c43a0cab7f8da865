#include "app/CWSignalCloser.h"

#include <pthread.h>
#include <signal.h>

#include "platform/Time.h"
#include "platform/Window.h"

namespace {

// SIGUSR2 only wakes the waiting thread when the application ends by itself.
sigset_t Signals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR2);
    return signals;
}

}  // namespace

CWSignalCloser::~CWSignalCloser() {
    Stop();
}

void CWSignalCloser::Start() {
    const sigset_t signals = Signals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    m_thread = std::thread([this] { Run(); });
}

void CWSignalCloser::Stop() {
    if (!m_thread.joinable())
        return;
    m_stop = true;
    pthread_kill(m_thread.native_handle(), SIGUSR2);
    m_thread.join();
}

void CWSignalCloser::Run() {
    const sigset_t signals = Signals();
    while (!m_stop) {
        int received = 0;
        if (sigwait(&signals, &received) != 0 || received == SIGUSR2)
            continue;
        // A signal during start-up may come before the main window exists: the close waits for it.
        while (!m_stop && !plat::PostMessage(plat::GetMainWindow(), plat::WM_CLOSE))
            plat::Sleep(20);
    }
}
