// The application object: it runs the application thread, which fixes the identity, the user directory
// and the settings file name, creates the main window and then the long-lived threads in a fixed
// order; at exit it ends them in a fixed order and deletes them once their loops have ended.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Sync.h"
#include "platform/UiThread.h"

class CWUIThread;
class CWVexoMainWndw;

class CWVexoApp : public plat::UiThread {
public:
    // The pauses of start-up and shutdown, in milliseconds; tests shorten them. At shutdown each quit is
    // followed by a wait for that thread's end, which lasts at most the pause.
    struct Pauses {
        uint32_t afterStart = 200;
        uint32_t afterLastStart = 300;
        uint32_t afterQuit = 300;
        uint32_t afterLastQuit = 1000;
        uint32_t joinTimeout = 10000;  // how long an ended loop is awaited before its object is deleted
    };

    CWVexoApp();
    ~CWVexoApp() override;

    void SetPauses(const Pauses& pauses) { m_pauses = pauses; }
    // Called on the application thread when its loop has ended (the display server then quits).
    void SetOnEnded(std::function<void()> onEnded) { m_onEnded = std::move(onEnded); }

    // The exit sequence; called by the main window for its close message and for "Exit".
    void ShutDown();

    // Set by the main window when every thread has reported ready; any thread may ask or wait.
    void OnAllThreadsReady() { m_allThreadsReady.Set(); }
    bool AreAllThreadsReady() const { return m_allThreadsReady.IsSet(); }

    // What start-up and shutdown did, in order, each thread named as CWVexoWindowTable names it ("UI
    // manager", "Transmitter Waveform", "engine"...): "main window", "start <thread>" (or "failed to
    // start <thread>"); at exit "run ended" once the engine is idle (or "run not ended"), "quit
    // <thread>" followed by "ended <thread>" when it ended within its pause, "main window destroyed";
    // last "delete <thread>", or "not ended <thread>" for an object left undeleted.
    std::vector<std::string> GetSequenceLog() const;

protected:
    bool InitInstance() override;
    int ExitInstance() override;
    void OnLoopEnded() override;

private:
    bool CreateThreads();
    bool StartThread(CWUIThread* thread, const char* name, uint32_t pause);
    void EndRun();
    void DeleteThreads();
    void LogStep(const std::string& step);

    Pauses m_pauses;
    std::function<void()> m_onEnded;
    std::unique_ptr<CWVexoMainWndw> m_mainWndw;
    bool m_shuttingDown = false;
    plat::Event m_allThreadsReady;
    mutable std::mutex m_logMutex;
    std::vector<std::string> m_log;
};
