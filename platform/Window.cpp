#include "platform/Window.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "platform/MessageQueue.h"

namespace plat {

namespace {
std::atomic<HWND> g_nextHwnd{1};
std::atomic<uint64_t> g_nextRequest{1};
thread_local std::map<HWND, Window*> t_windows;
thread_local std::map<uint64_t, int> t_replies;
std::atomic<HWND> g_mainWindow{0};

// Which thread's queue receives the messages of each window, for posts from other threads.
std::mutex g_ownersMutex;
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
        t_replies[msg.wParam] = static_cast<int>(msg.lParam);
        return;
    }
    auto it = t_windows.find(msg.hwnd);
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
    while (!done()) {
        Msg msg;
        if (!queue->WaitAndTake(msg, kInfinite))
            return;  // the queue was closed
        if (msg.message == WM_QUIT) {
            queue->Post(msg);
            return;
        }
        DispatchMessage(msg);
    }
}

int WaitForModalReply(uint64_t requestId) {
    RunModalLoop([requestId] { return t_replies.count(requestId) != 0; });
    auto it = t_replies.find(requestId);
    if (it == t_replies.end())
        return IDCANCEL;
    int answer = it->second;
    t_replies.erase(it);
    return answer;
}

}  // namespace plat
