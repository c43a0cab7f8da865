// Ends the application on SIGTERM and SIGINT exactly as File > "Exit" does: a thread of its own waits
// for the signals and posts a close to the main window, whose shutdown then ends every thread in order.
// Start it first thing in main, before any other thread exists, so that every later thread inherits the
// blocked signals and only this one takes them.
#pragma once

#include <atomic>
#include <thread>

class CWSignalCloser {
public:
    CWSignalCloser() = default;
    ~CWSignalCloser();
    CWSignalCloser(const CWSignalCloser&) = delete;
    CWSignalCloser& operator=(const CWSignalCloser&) = delete;

    void Start();
    // Ends the waiting thread; called when the application has ended.
    void Stop();

private:
    void Run();

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
