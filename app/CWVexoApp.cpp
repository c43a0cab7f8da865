#include "app/CWVexoApp.h"

#include <filesystem>
#include <string>
#include <vector>

#include "app/CKAppType.h"
#include "app/CWAppDirectories.h"
#include "app/CWAppSettings.h"
#include "app/CWVexoEngineThread.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMainWndw.h"
#include "app/CWVexoMessageIds.h"
#include "app/CWVexoWindowTable.h"
#include "core/CKError.h"
#include "core/CKFileSystemName.h"
#include "dsp/CKFFT.h"
#include "platform/Display.h"
#include "platform/Time.h"

CWVexoApp::CWVexoApp() = default;

CWVexoApp::~CWVexoApp() {
    PostQuitMessage();
    Join();
    DeleteThreads();
}

void CWVexoApp::LogStep(const std::string& step) {
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_log.push_back(step);
}

std::vector<std::string> CWVexoApp::GetSequenceLog() const {
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_log;
}

bool CWVexoApp::InitInstance() {
    InstallAllocationErrorHandler();
    try {
        CKAppType::Initialize();
        CWAppDirectories::Initialize();
        CWAppSettings::Initialize();
        // Transform plans measured by earlier runs; sizes new to this machine are measured in the
        // background and added to the file.
        CKFFT::UseWisdomFile(FileSystemPath(CWAppDirectories::GetUserDirectory() + L"FFT Wisdom.txt"));
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoApp::InitInstance");
        CKError::ShowError(e);
        return false;
    }
    m_mainWndw = std::make_unique<CWVexoMainWndw>(this);
    if (!m_mainWndw->Create())
        return false;
    g_pMainWndw = m_mainWndw.get();
    plat::SetMainWindow(m_mainWndw->GetHwnd());
    LogStep("main window");
    if (!CreateThreads()) {
        // Start-up cannot go on without every thread: end the ones already started, cleanly.
        ShutDown();
        return true;  // the loop serves the quit that ShutDown posted
    }
    return true;
}

bool CWVexoApp::StartThread(CWUIThread* thread, const char* name, uint32_t pause) {
    bool started = thread->Start();
    LogStep(std::string(started ? "start " : "failed to start ") + name);
    if (!started) {
        auto* e = new CKError((std::string("The thread \"") + name + "\" could not be started.").c_str(),
                              "CWVexoApp::InitInstance");
        CKError::ShowError(e);
        return false;
    }
    plat::Sleep(pause);
    return true;
}

bool CWVexoApp::CreateThreads() {
    const std::vector<CWVexoThreadSlot> order = CWVexoWindowTable::StartOrder();
    try {
        for (size_t i = 0; i < order.size(); ++i) {
            *order[i].thread = order[i].make();
            const uint32_t pause = i + 1 < order.size() ? m_pauses.afterStart : m_pauses.afterLastStart;
            if (!StartThread(*order[i].thread, order[i].name.c_str(), pause))
                return false;
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoApp::InitInstance");
        CKError::ShowError(e);
        return false;
    }
    return true;
}

void CWVexoApp::EndRun() {
    // A run must end while the managers it waits on still serve it: ask the engine to stop, then wait
    // until it is idle before any thread is told to quit. The engine answers between its steps only, so
    // each answer comes after the step in progress; a paused run is resumed by the stop itself.
    auto* engine = dynamic_cast<CWVexoEngineThread*>(g_pEngineThread);
    if (!engine || engine->IsDead())
        return;
    try {
        engine->PutMessage(kMsgEngineStop);
    } catch (CKError* e) {
        delete e;
        return;
    }
    // A box or error dialog of the engine would hold it (and us) until answered: answer them now.
    if (plat::Display* display = plat::Display::Get())
        display->BeginShutdown();
    const uint32_t start = plat::GetTickCount();
    for (;;) {
        bool running = false;
        try {
            running = engine->RequestRunning();
        } catch (CKError* e) {
            delete e;  // the thread has ended: nothing runs any more
        }
        if (!running) {
            LogStep("run ended");
            return;
        }
        if (plat::GetTickCount() - start > m_pauses.joinTimeout) {
            LogStep("run not ended");
            return;
        }
        plat::Sleep(5);
    }
}

void CWVexoApp::ShutDown() {
    if (m_shuttingDown)
        return;
    m_shuttingDown = true;
    EndRun();
    // From here on an error dialog or message box would only delay the exit: they are answered at once.
    if (plat::Display* display = plat::Display::Get())
        display->BeginShutdown();
    const std::vector<CWVexoThreadSlot> order = CWVexoWindowTable::QuitOrder();
    for (size_t i = 0; i < order.size(); ++i) {
        CWUIThread* thread = *order[i].thread;
        if (!thread)
            continue;
        try {
            thread->PutMessage(kMsgQuit, 0);
        } catch (CKError* e) {
            delete e;  // the thread has ended already
        }
        LogStep("quit " + order[i].name);
        // The next quit follows as soon as this thread has ended, and at the latest after its pause.
        if (thread->Join(i + 1 < order.size() ? m_pauses.afterQuit : m_pauses.afterLastQuit))
            LogStep("ended " + order[i].name);
    }
    if (m_mainWndw)
        m_mainWndw->Destroy();
    LogStep("main window destroyed");
    PostQuitMessage();
}

int CWVexoApp::ExitInstance() {
    DeleteThreads();
    m_mainWndw.reset();
    g_pMainWndw = nullptr;
    return 0;
}

void CWVexoApp::OnLoopEnded() {
    if (m_onEnded)
        m_onEnded();
}

void CWVexoApp::DeleteThreads() {
    for (const CWVexoThreadSlot& slot : CWVexoWindowTable::DeleteOrder()) {
        CWUIThread* thread = *slot.thread;
        if (!thread)
            continue;
        thread->PostQuitMessage();  // a thread whose quit message was never served must end too
        if (!thread->Join(m_pauses.joinTimeout)) {
            // Deleting an object whose thread still runs would pull it from under the thread: leave it.
            LogStep("not ended " + slot.name);
            *slot.thread = nullptr;
            continue;
        }
        delete thread;
        *slot.thread = nullptr;
        LogStep("delete " + slot.name);
    }
}
