// A display server without any screen, for tests: it keeps a registry of windows and the state of their
// controls, logs every request, answers modal requests by a script, and lets tests inject window
// messages. Every method may be called from any thread.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/Display.h"

namespace plat {

class HeadlessDisplay : public Display {
public:
    struct WindowRecord {
        HWND hwnd = 0;
        std::weak_ptr<MessageQueue> owner;
        std::thread::id ownerThread;
        HWND parent = 0;
        bool isDialog = false;
        bool modal = false;
        std::string templateName;
        std::wstring title;
        bool visible = false;
        bool destroyed = false;
        RECT rect{0, 0, 0, 0};
        std::map<int, std::wstring> itemTexts;
        std::map<int, std::vector<std::wstring>> listItems;
        std::map<int, std::wstring> statusTexts;
        std::map<int, bool> toolbarChecks;
    };
    struct MessageBoxRecord {
        uint64_t requestId;
        std::weak_ptr<MessageQueue> owner;
        std::thread::id ownerThread;
        std::wstring text;
        std::wstring caption;
        uint32_t type;
        bool answered;
    };

    // By default modal dialogs are closed with their default button and message boxes answered IDOK as
    // soon as they are shown; holding keeps them open until a test answers.
    void HoldModals(bool hold);

    // Windows, including destroyed ones, in creation order.
    std::vector<WindowRecord> Windows() const;
    std::vector<WindowRecord> WindowsWithTemplate(const std::string& name) const;
    bool FindWindow(HWND hwnd, WindowRecord* out) const;
    std::vector<MessageBoxRecord> MessageBoxes() const;
    std::vector<std::string> Log() const;

    // Posts a message to the owner of a window, as the display server does for input.
    bool PostToOwner(HWND hwnd, uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0,
                     const std::wstring& text = std::wstring());
    bool PressButton(HWND dialog, int id) { return PostToOwner(dialog, WM_COMMAND, MakeWParam(id, 0)); }
    bool AnswerMessageBox(uint64_t requestId, int answer);

    // Waits until the predicate holds; it is evaluated after every request and at least every 5 ms.
    bool WaitFor(const std::function<bool()>& predicate, uint32_t milliseconds);

    void CreateFrame(HWND hwnd, std::shared_ptr<MessageQueue> owner, const FrameDesc& desc) override;
    void CreateDialog(HWND hwnd, std::shared_ptr<MessageQueue> owner, const DialogTemplate& tmpl, HWND parent,
                      bool modal) override;
    void ShowWindow(HWND hwnd, bool show) override;
    void MoveWindow(HWND hwnd, const RECT& rect) override;
    void DestroyWindow(HWND hwnd) override;
    void SetWindowText(HWND hwnd, const std::wstring& text) override;
    void SetStatusText(HWND frame, int pane, const std::wstring& text) override;
    void CheckToolbarButton(HWND frame, int id, bool checked) override;
    void SetItemText(HWND dialog, int item, const std::wstring& text) override;
    void SetListItems(HWND dialog, int item, const std::vector<std::wstring>& lines) override;
    void SetListHorizontalExtent(HWND dialog, int item, int pixels) override;
    void EnableItem(HWND dialog, int item, bool enable) override;
    void MessageBox(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND parent,
                    const std::wstring& text, const std::wstring& caption, uint32_t type) override;
    void GrabWindow(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND hwnd,
                    const std::string& pngPath) override;
    void BeginShutdown() override;
    void ThreadEnded(const MessageQueue* owner) override;

private:
    WindowRecord* Find(HWND hwnd);
    void Record(const std::string& entry);
    static void Reply(const std::shared_ptr<MessageQueue>& owner, uint64_t requestId, int answer);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<WindowRecord> m_windows;
    std::vector<MessageBoxRecord> m_boxes;
    std::vector<std::string> m_log;
    bool m_hold = false;
    bool m_shutdown = false;
};

}  // namespace plat
