#include "app/CWVexoApp.h"

#include "app/CKAppType.h"
#include "app/CWAppDirectories.h"
#include "app/CWAppSettings.h"
#include "app/CWUIImagePlotThreads.h"
#include "app/CWUIPlotSpectrumThread.h"
#include "app/CWUIPlotThreads.h"
#include "app/CWVexoEngineThread.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMainWndw.h"
#include "app/CWVexoMessageIds.h"
#include "app/CWVexoResultsThread.h"
#include "app/CWVexoUIMgrThread.h"
#include "core/CKError.h"
#include "dsp/CKFFT.h"
#include "iqfiles/CKDataMgr.h"
#include "iqfiles/CWDataMgrThread.h"
#include "platform/Display.h"
#include "platform/Time.h"
#include "transceiver/CWInstrIIOMultiXcvrMgrThread.h"

namespace {

struct ThreadSlot {
    CWUIThread** pointer;
    const char* name;
};

// The order in which the threads quit; their objects are deleted in the order of kDeleteOrder.
const ThreadSlot kQuitOrder[] = {
    {&g_pUIMgrThread, "UI manager"},
    {&g_pDataMgrThread, "data manager"},
    {&g_pInstrMgrThread, "instrument manager"},
    {&g_pEngineThread, "engine"},
    {&g_pXmtrWaveformThread, "Transmitter Waveform"},
    {&g_pRcvrWaveformThread, "Receiver Waveform"},
    {&g_pRcvrSpectrumThread, "Receiver Spectrum"},
    {&g_pRcvrSpgmThread, "Receiver Spectrogram"},
    {&g_pXmtrCorrThread, "Transmitter Correlation"},
    {&g_pRcvrCorrThread, "Receiver Correlation"},
    {&g_pRadarRangeThread, "Radar Range"},
    {&g_pScrlRadarRangeThread, "Scrolling Radar Range"},
    {&g_pResultsThread, "Results"},
};

const ThreadSlot kDeleteOrder[] = {
    {&g_pDataMgrThread, "data manager"},
    {&g_pInstrMgrThread, "instrument manager"},
    {&g_pEngineThread, "engine"},
    {&g_pXmtrWaveformThread, "Transmitter Waveform"},
    {&g_pRcvrWaveformThread, "Receiver Waveform"},
    {&g_pRcvrSpectrumThread, "Receiver Spectrum"},
    {&g_pRcvrSpgmThread, "Receiver Spectrogram"},
    {&g_pXmtrCorrThread, "Transmitter Correlation"},
    {&g_pRcvrCorrThread, "Receiver Correlation"},
    {&g_pRadarRangeThread, "Radar Range"},
    {&g_pScrlRadarRangeThread, "Scrolling Radar Range"},
    {&g_pResultsThread, "Results"},
    {&g_pUIMgrThread, "UI manager"},
};

}  // namespace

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
        CKFFT::UseWisdomFile(std::filesystem::path(CWAppDirectories::GetUserDirectory() + L"FFT Wisdom.txt"));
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
    const uint32_t p = m_pauses.afterStart;
    try {
        g_pUIMgrThread = new CWVexoUIMgrThread(4, 4);
        if (!StartThread(g_pUIMgrThread, "UI manager", p))
            return false;
        struct Window {
            CWUIThread** pointer;
            CWUIThread* (*make)(const wchar_t*);
            const wchar_t* title;
            const char* name;
        };
        const Window windows[] = {
            {&g_pXmtrWaveformThread, [](const wchar_t* t) -> CWUIThread* { return new CWUIPlotIQThread(t); },
             L"Transmitter Waveform", "Transmitter Waveform"},
            {&g_pRcvrWaveformThread, [](const wchar_t* t) -> CWUIThread* { return new CWUIPlotIQThread(t); },
             L"Receiver Waveform", "Receiver Waveform"},
            {&g_pRcvrSpectrumThread,
             [](const wchar_t* t) -> CWUIThread* { return new CWUIPlotSpectrumThread(t); },
             L"Receiver Spectrum", "Receiver Spectrum"},
            {&g_pRcvrSpgmThread, [](const wchar_t* t) -> CWUIThread* { return new CWUIPlotSpgmThread(t); },
             L"Receiver Spectrogram", "Receiver Spectrogram"},
            {&g_pXmtrCorrThread, [](const wchar_t* t) -> CWUIThread* { return new CWUIPlotCorrThread(t); },
             L"Transmitter Correlation", "Transmitter Correlation"},
            {&g_pRcvrCorrThread, [](const wchar_t* t) -> CWUIThread* { return new CWUIPlotCorrThread(t); },
             L"Receiver Correlation", "Receiver Correlation"},
            {&g_pRadarRangeThread,
             [](const wchar_t* t) -> CWUIThread* { return new CWUIPlotRadarRangeThread(t); }, L"Radar Range",
             "Radar Range"},
            {&g_pScrlRadarRangeThread,
             [](const wchar_t* t) -> CWUIThread* { return new CWUIPlotScrlRadarRangeThread(t); },
             L"Scrolling Radar Range", "Scrolling Radar Range"},
            {&g_pResultsThread, [](const wchar_t* t) -> CWUIThread* { return new CWVexoResultsThread(t); },
             L"Results", "Results"},
        };
        for (const Window& w : windows) {
            *w.pointer = w.make(w.title);
            if (!StartThread(*w.pointer, w.name, p))
                return false;
        }
        auto* dataMgrThread = new CWDataMgrThread();
        g_pDataMgrThread = dataMgrThread;
        dataMgrThread->SetDataMgr(new CKDataMgr());  // the manager exists before its thread starts
        if (!StartThread(g_pDataMgrThread, "data manager", p))
            return false;
        g_pInstrMgrThread = new CWInstrIIOMultiXcvrMgrThread(4, 4);
        if (!StartThread(g_pInstrMgrThread, "instrument manager", p))
            return false;
        g_pEngineThread = new CWVexoEngineThread();
        if (!StartThread(g_pEngineThread, "engine", m_pauses.afterLastStart))
            return false;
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
    const size_t count = sizeof(kQuitOrder) / sizeof(kQuitOrder[0]);
    for (size_t i = 0; i < count; ++i) {
        CWUIThread* thread = *kQuitOrder[i].pointer;
        if (!thread)
            continue;
        try {
            thread->PutMessage(kMsgQuit, 0);
        } catch (CKError* e) {
            delete e;  // the thread has ended already
        }
        LogStep(std::string("quit ") + kQuitOrder[i].name);
        // The next quit follows as soon as this thread has ended, and at the latest after its pause.
        if (thread->Join(i + 1 < count ? m_pauses.afterQuit : m_pauses.afterLastQuit))
            LogStep(std::string("ended ") + kQuitOrder[i].name);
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
    for (const ThreadSlot& slot : kDeleteOrder) {
        CWUIThread* thread = *slot.pointer;
        if (!thread)
            continue;
        thread->PostQuitMessage();  // a thread whose quit message was never served must end too
        if (!thread->Join(m_pauses.joinTimeout)) {
            // Deleting an object whose thread still runs would pull it from under the thread: leave it.
            LogStep(std::string("not ended ") + slot.name);
            *slot.pointer = nullptr;
            continue;
        }
        delete thread;
        *slot.pointer = nullptr;
        LogStep(std::string("delete ") + slot.name);
    }
}
