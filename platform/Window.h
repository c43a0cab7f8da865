// A logical window: owned by the thread that attached it, which alone receives its window messages.
// The display server shows it; the owner reaches the display server only through plat::Display.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Display.h"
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
// The same, keeping the whole reply (text, aux and payload); false when the wait ended without one
// (the thread's queue closed, or a quit), in which case the reply is left alone.
bool WaitForModalReply(uint64_t requestId, Msg* reply);

// Requests that post to the display server and wait, in the modal wait, for its answer. Each answers
// "Cancel" (0 or false) when no display server is installed.

// A popup menu at a point of the window's client area: the chosen command id, or 0 for none.
int TrackPopupMenu(HWND hwnd, POINT at, const std::vector<MenuItem>& items);
// The same at the lower left corner of a dialog's control.
int TrackItemPopupMenu(HWND dialog, int item, const std::vector<MenuItem>& items);
// A file dialog: true with the full path and the chosen filter's number (from 1) when accepted. While
// it is open every change of filter is handed to onFilterChange with the name in the dialog as it
// stood when the user changed the filter; the handler may answer with SetFileDialogName.
bool RunFileDialog(const FileDialogRequest& request, std::wstring* path, int* filter,
                   const std::function<void(int filter, const std::wstring& name)>& onFilterChange = {});
// Renames the file in the file dialog open on the calling thread (from its filter-change handler).
void SetFileDialogName(const std::wstring& name);
// The print dialog: true with the printer's data when accepted.
bool RunPrintDialog(HWND parent, PrintInfo* info);
// Prints one recorded page on a printer that RunPrintDialog answered; true when it was printed.
bool PrintPage(uint64_t printer, const std::wstring& document, std::any page);
// The frame's free client area as the application draws it; null when it cannot be had.
SharedImage GrabClientArea(HWND frame);

}  // namespace plat
