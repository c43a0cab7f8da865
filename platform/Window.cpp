/*
 * Keeps the window registry and the plumbing for messages and modal requests. Attach gives a
 * window a handle and records it both in the thread's own map, which DispatchMessage uses, and in
 * a shared map from handle to queue, which PostMessage uses from any thread. Each modal call asks
 * the display server under a fresh request id, then pumps the thread's queue in RunModalLoop until
 * DispatchMessage files the kWmModalReply under that id, so other messages, nested dialogs
 * included, keep running meanwhile.
 */
#include "platform/Window.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "platform/MessageQueue.h"

namespace plat {

namespace {
// Starts at 1 because handle 0 means no window.
std::atomic<HWND> g_nextHwnd{1};
std::atomic<uint64_t> g_nextRequest{1};
thread_local std::map<HWND, Window*> t_windows;
// Replies that have arrived, by request id, until their waiter takes them; a reply for an outer
// request can wait here while an inner one is pumped.
thread_local std::map<uint64_t, Msg> t_replies;
// The filter-change handlers of the file dialogs open on this thread, by request id; the innermost is
// the one SetFileDialogName renames.
thread_local std::map<uint64_t, std::function<void(int, const std::wstring&)>> t_filterHandlers;
thread_local std::vector<uint64_t> t_openFileDialogs;
std::atomic<HWND> g_mainWindow{0};

// Which thread's queue receives the messages of each window, for posts from other threads.
std::mutex g_ownersMutex;
// Held as weak pointers so the map keeps no ended thread's queue alive; a post to such a window
// then fails.
std::map<HWND, std::weak_ptr<MessageQueue>>& Owners() {
    static std::map<HWND, std::weak_ptr<MessageQueue>> owners;
    return owners;
}
}  // namespace

Window::~Window() {
    Detach();
}

LRESULT Window::WindowProc(const Msg&) {
    return 0;
}

HWND Window::Attach() {
    // Detaching first means a second Attach gives a new handle and drops the old one from both
    // maps.
    Detach();
    m_hwnd = g_nextHwnd.fetch_add(1);
    t_windows[m_hwnd] = this;
    std::lock_guard<std::mutex> lock(g_ownersMutex);
    Owners()[m_hwnd] = MessageQueue::ForCurrentThread();
    return m_hwnd;
}

void Window::Detach() {
    if (m_hwnd == 0)
        return;
    auto it = t_windows.find(m_hwnd);
    // Erases only an entry that is this window, and only in the calling thread's map.
    if (it != t_windows.end() && it->second == this)
        t_windows.erase(it);
    {
        std::lock_guard<std::mutex> lock(g_ownersMutex);
        Owners().erase(m_hwnd);
    }
    m_hwnd = 0;
}

void DispatchMessage(const Msg& msg) {
    if (msg.message == kWmModalReply) {
        t_replies[msg.wParam] = msg;
        return;
    }
    if (msg.message == kWmRunInOwner) {
        if (const auto* step = std::any_cast<std::function<void()>>(&msg.payload); step && *step)
            (*step)();
        return;
    }
    if (msg.message == kWmFileDialogFilter) {
        auto handler = t_filterHandlers.find(msg.wParam);
        if (handler != t_filterHandlers.end() && handler->second) {
            // Copied before the call: a nested dialog opened by the handler adds and removes map
            // entries while this one runs.
            auto call = handler->second;  // the handler may open another dialog
            call(static_cast<int>(msg.lParam), msg.text);
        }
        return;
    }
    auto it = t_windows.find(msg.hwnd);
    // Messages for a handle not attached on this thread are dropped.
    if (it != t_windows.end())
        it->second->WindowProc(msg);
}

bool PostMessage(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return PostMessage(hwnd, message, wParam, lParam, std::wstring());
}

bool PostMessage(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam, const std::wstring& text) {
    std::shared_ptr<MessageQueue> queue;
    {
        std::lock_guard<std::mutex> lock(g_ownersMutex);
        auto it = Owners().find(hwnd);
        if (it == Owners().end())
            return false;
        // The queue is turned into a shared pointer under the mutex and posted to after the mutex
        // is released.
        queue = it->second.lock();
    }
    if (!queue)
        return false;
    Msg msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.text = text;
    return queue->Post(std::move(msg));
}

void SetMainWindow(HWND hwnd) {
    g_mainWindow = hwnd;
}

HWND GetMainWindow() {
    return g_mainWindow;
}

uint64_t NewRequestId() {
    return g_nextRequest.fetch_add(1);
}

void RunModalLoop(const std::function<bool()>& done) {
    auto queue = MessageQueue::ForCurrentThread();
    // done is tested before every wait, so a reply already filed returns at once.
    while (!done()) {
        Msg msg;
        if (!queue->WaitAndTake(msg, kInfinite))
            return;  // the queue was closed
        if (msg.message == WM_QUIT) {
            // Put back so the thread's outer loop also sees WM_QUIT and ends; the modal caller
            // returns without its answer.
            queue->Post(msg);
            return;
        }
        DispatchMessage(msg);
    }
}

int WaitForModalReply(uint64_t requestId) {
    Msg reply;
    if (!WaitForModalReply(requestId, &reply))
        return IDCANCEL;
    return static_cast<int>(reply.lParam);
}

bool WaitForModalReply(uint64_t requestId, Msg* reply) {
    RunModalLoop([requestId] { return t_replies.count(requestId) != 0; });
    auto it = t_replies.find(requestId);
    if (it == t_replies.end())
        return false;
    if (reply)
        *reply = std::move(it->second);
    t_replies.erase(it);
    return true;
}

int TrackPopupMenu(HWND hwnd, POINT at, const std::vector<MenuItem>& items) {
    Display* display = Display::Get();
    if (!display)
        return 0;
    uint64_t id = NewRequestId();
    display->TrackPopupMenu(id, MessageQueue::ForCurrentThread(), hwnd, at, items);
    Msg reply;
    // 0 when there is no display or the loop ended without a reply.
    return WaitForModalReply(id, &reply) ? static_cast<int>(reply.lParam) : 0;
}

int TrackItemPopupMenu(HWND dialog, int item, const std::vector<MenuItem>& items) {
    Display* display = Display::Get();
    if (!display)
        return 0;
    uint64_t id = NewRequestId();
    display->TrackItemPopupMenu(id, MessageQueue::ForCurrentThread(), dialog, item, items);
    Msg reply;
    return WaitForModalReply(id, &reply) ? static_cast<int>(reply.lParam) : 0;
}

bool RunFileDialog(const FileDialogRequest& request, std::wstring* path, int* filter,
                   const std::function<void(int, const std::wstring&)>& onFilterChange) {
    Display* display = Display::Get();
    if (!display)
        return false;
    uint64_t id = NewRequestId();
    // Registered before the request so a filter change arriving during the wait finds its handler;
    // both entries are removed whatever the answer.
    t_filterHandlers[id] = onFilterChange;
    t_openFileDialogs.push_back(id);
    display->FileDialog(id, MessageQueue::ForCurrentThread(), request);
    Msg reply;
    bool answered = WaitForModalReply(id, &reply);
    t_filterHandlers.erase(id);
    t_openFileDialogs.erase(std::find(t_openFileDialogs.begin(), t_openFileDialogs.end(), id));
    if (!answered || reply.lParam != IDOK)
        return false;
    if (path)
        *path = request.savedName ? request.savedName(reply.text, static_cast<int>(reply.aux)) : reply.text;
    if (filter)
        *filter = static_cast<int>(reply.aux);
    return true;
}

void SetFileDialogName(const std::wstring& name) {
    if (Display* display = Display::Get(); display && !t_openFileDialogs.empty())
        display->SetFileDialogName(t_openFileDialogs.back(), name);
}

bool RunPrintDialog(HWND parent, PrintInfo* info) {
    Display* display = Display::Get();
    if (!display)
        return false;
    uint64_t id = NewRequestId();
    display->PrintDialog(id, MessageQueue::ForCurrentThread(), parent);
    Msg reply;
    if (!WaitForModalReply(id, &reply) || reply.lParam != IDOK)
        return false;
    const auto* answered = std::any_cast<PrintInfo>(&reply.payload);
    if (!answered)
        return false;  // an accepted dialog without the printer's data cannot be printed on
    if (info)
        *info = *answered;
    return true;
}

bool PrintPage(uint64_t printer, const std::wstring& document, std::any page) {
    Display* display = Display::Get();
    if (!display)
        return false;
    uint64_t id = NewRequestId();
    display->PrintPage(id, MessageQueue::ForCurrentThread(), printer, document, std::move(page));
    Msg reply;
    return WaitForModalReply(id, &reply) && reply.lParam == IDOK;
}

SharedImage GrabClientArea(HWND frame) {
    Display* display = Display::Get();
    if (!display)
        return nullptr;
    uint64_t id = NewRequestId();
    display->GrabClientArea(id, MessageQueue::ForCurrentThread(), frame);
    Msg reply;
    if (!WaitForModalReply(id, &reply) || reply.lParam != IDOK)
        return nullptr;
    // Null as well when an accepted reply carries no SharedImage.
    const auto* image = std::any_cast<SharedImage>(&reply.payload);
    return image ? *image : nullptr;
}

}  // namespace plat
