// A logical window: owned by the thread that attached it, which alone receives its window messages.
// The display server shows it; the owner reaches the display server only through plat::Display.
#pragma once

#include <functional>

#include "platform/Messages.h"

namespace plat {

class Window {
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND GetHwnd() const { return m_hwnd; }
    virtual LRESULT WindowProc(const Msg& msg);

protected:
    // Gives the window a new handle and registers it with the calling thread.
    HWND Attach();
    // Unregisters the window; later messages to its handle are dropped.
    void Detach();

private:
    HWND m_hwnd = 0;
};

// Hands a message to the window it names among the calling thread's windows; modal replies are kept for
// the modal wait that asked for them. Messages to unknown windows are dropped.
void DispatchMessage(const Msg& msg);

// Posts a message to a window of any thread (the thread that attached it); false when the window is gone.
bool PostMessage(HWND hwnd, uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0);
// The same with a text carried by value in the message (nothing to free, whatever becomes of it).
bool PostMessage(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam, const std::wstring& text);

// The application's main window, to which every thread reports.
void SetMainWindow(HWND hwnd);
HWND GetMainWindow();

// A new id for a modal request (message box, file dialog, screenshot...).
uint64_t NewRequestId();

// The modal wait: dispatches the calling thread's window messages until done() is true. It runs no idle
// pass and serves no thread queue. A quit met on the way ends the wait and is posted again for the loop.
void RunModalLoop(const std::function<bool()>& done);

// Runs the modal wait until the display server answers the request, and returns the answer.
int WaitForModalReply(uint64_t requestId);

}  // namespace plat
