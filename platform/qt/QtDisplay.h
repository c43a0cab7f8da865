// The display server on Qt. It lives in the GUI thread; every request may come from any thread, never
// blocks, and runs later in the GUI thread in the order each caller made it. The GUI thread never waits
// on an owner: all it tells an owner is posted into the owner's unbounded MessageQueue.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/Display.h"
#include "platform/qt/QtSupport.h"

class QMessageBox;

namespace plat {

class QtDisplay : public QObject, public Display {
public:
    // Made in the GUI thread once the QApplication exists.
    QtDisplay();
    // Destroys every window and answers every open modal request. Uninstalls itself if installed;
    // owner threads must no longer call it.
    ~QtDisplay() override;

    // Ends the application's event loop; callable from any thread.
    void Quit();
    // The widget that shows a window, or null when the window is unknown or gone. GUI thread only: for
    // code that draws into windows and for tests.
    QWidget* WidgetOf(HWND hwnd) const;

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

protected:
    // Refuses input to the windows of an owner that has a modal window open elsewhere.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct WindowEntry {
        QPointer<QWidget> widget;
        std::weak_ptr<MessageQueue> owner;
        const MessageQueue* ownerKey = nullptr;
        HWND parent = 0;
        uint64_t modalToken = 0;  // a modal dialog's open request
    };
    struct BoxEntry {
        QPointer<QMessageBox> box;
        const MessageQueue* ownerKey = nullptr;
        uint64_t requestId = 0;
    };
    struct PendingModal {
        std::weak_ptr<MessageQueue> owner;
        Msg onShutdown;
    };

    // Runs the function later in the GUI thread; false when it could not be queued.
    bool OnGui(std::function<void()> function);

    // Modal requests, any thread. Each is answered exactly once: by the user, by the server, or with its
    // shutdown answer. Open returns 0, having posted the shutdown answer, once shutdown has begun.
    uint64_t OpenModal(const std::shared_ptr<MessageQueue>& owner, const Msg& onShutdown);
    bool IsModalOpen(uint64_t token) const;
    // Posts the answer (when given) if the request is still open, and forgets it.
    void CloseModal(uint64_t token, const Msg* answer);

    // GUI thread only from here on.
    InputSink SinkFor(HWND hwnd);
    void Deliver(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam, const std::wstring& text);
    void Register(HWND hwnd, QWidget* widget, const std::shared_ptr<MessageQueue>& owner, HWND parent,
                  uint64_t modalToken);
    void AddRoot(QWidget* widget, const MessageQueue* owner);
    template <class T>
    T* Find(HWND hwnd) const;
    void RemoveWindow(HWND hwnd);
    void Dispose(QWidget* widget);
    void ShowMessageBox(uint64_t token, uint64_t requestId, const MessageQueue* owner, HWND parent,
                        const std::wstring& text, const std::wstring& caption, uint32_t type);
    void FinishBox(uint64_t token, int answer);
    void DiscardBox(std::map<uint64_t, BoxEntry>::iterator it);
    void PushModal(const MessageQueue* owner, QWidget* widget);
    void PopModal(const MessageQueue* owner, QWidget* widget);
    bool IsBlocked(const QWidget* root, const MessageQueue* owner);

    std::map<HWND, WindowEntry> m_windows;
    std::map<uint64_t, BoxEntry> m_boxes;  // by modal token
    // The top-level widgets of every window and message box, with their owners, for the input filter.
    std::unordered_map<const QObject*, const MessageQueue*> m_roots;
    // Per owner, its open modal windows, newest last: only the newest takes input.
    std::map<const MessageQueue*, std::vector<QPointer<QWidget>>> m_modals;
    std::vector<QPointer<QWidget>> m_dying;  // removed, waiting for the event loop to delete them

    mutable std::mutex m_modalMutex;
    std::map<uint64_t, PendingModal> m_pending;
    uint64_t m_nextToken = 1;
    bool m_shutdown = false;
};

}  // namespace plat
