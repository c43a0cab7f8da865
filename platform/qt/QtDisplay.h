// The display server on Qt. It lives in the GUI thread; every request may come from any thread, never
// blocks, and runs later in the GUI thread in the order each caller made it. The GUI thread never waits
// on an owner: all it tells an owner is posted into the owner's unbounded MessageQueue.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/Display.h"
#include "platform/qt/QtSupport.h"

class QPrinter;

namespace plat {

class QtClientArea;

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
    // How many widgets the input filter knows by their address; GUI thread only, for tests.
    size_t RootCount() const { return m_roots.size(); }

    void CreateFrame(HWND hwnd, std::shared_ptr<MessageQueue> owner, const FrameDesc& desc) override;
    void CreateDialog(HWND hwnd, std::shared_ptr<MessageQueue> owner, const DialogTemplate& tmpl, HWND parent,
                      bool modal) override;
    void ShowWindow(HWND hwnd, bool show) override;
    void ShowWindowNoActivate(HWND hwnd) override;
    void MoveWindow(HWND hwnd, const RECT& rect) override;
    void DestroyWindow(HWND hwnd) override;
    void SetWindowText(HWND hwnd, const std::wstring& text) override;
    void RaiseWindow(HWND hwnd) override;
    void SetForegroundWindow(HWND hwnd) override;
    void CenterWindow(HWND hwnd, HWND over) override;
    void SetWindowLimit(HWND hwnd, const RECT& limit) override;

    void SetStatusText(HWND frame, int pane, const std::wstring& text) override;
    void CheckToolbarButton(HWND frame, int id, bool checked) override;
    void ShowToolbar(HWND frame, bool show) override;
    // Only the frame's newest image waits for the GUI thread: one that a newer replaces before the GUI
    // thread came to it is let go unshown, so owners may draw faster than the GUI thread shows.
    void PostImage(HWND frame, SharedImage image, POINT origin) override;
    void SetCursorAreas(HWND frame, const std::vector<CursorArea>& areas, int otherCursor) override;
    void ShowValueWindow(HWND frame, POINT topLeft, const std::wstring& line1,
                         const std::wstring& line2) override;
    void HideValueWindow(HWND frame) override;
    void BeginDragFeedback(HWND frame, const DragFeedback& feedback) override;
    void EndDragFeedback(HWND frame) override;

    void SetItemText(HWND dialog, int item, const std::wstring& text) override;
    void SetListItems(HWND dialog, int item, const std::vector<std::wstring>& lines) override;
    void SetListHorizontalExtent(HWND dialog, int item, int pixels) override;
    void EnableItem(HWND dialog, int item, bool enable) override;
    void ShowItem(HWND dialog, int item, bool show) override;
    void SetItemCheck(HWND dialog, int item, int check) override;
    void SetItemSelection(HWND dialog, int item, int index) override;
    void SetItemAddress(HWND dialog, int item, uint32_t address, int mask) override;

    void MessageBox(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND parent,
                    const std::wstring& text, const std::wstring& caption, uint32_t type) override;
    void GrabWindow(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND hwnd,
                    const std::string& pngPath) override;
    void GrabClientArea(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND frame) override;
    void TrackPopupMenu(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND hwnd, POINT at,
                        const std::vector<MenuItem>& items) override;
    void TrackItemPopupMenu(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND dialog, int item,
                            const std::vector<MenuItem>& items) override;
    void FileDialog(uint64_t requestId, std::shared_ptr<MessageQueue> owner,
                    const FileDialogRequest& request) override;
    void SetFileDialogName(uint64_t requestId, const std::wstring& name) override;
    void PrintDialog(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND parent) override;
    void PrintPage(uint64_t requestId, std::shared_ptr<MessageQueue> owner, uint64_t printer,
                   const std::wstring& document, std::any page) override;
    void CancelPrint(uint64_t printer) override;
    void SetClipboardImage(SharedImage image) override;
    void SetClipboardText(const std::wstring& text) override;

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
    // A modal widget the server made for a request: a message box, a popup menu, a file or print
    // dialog. Its reply is posted once; if the widget goes first, `gone` is.
    struct BoxEntry {
        QPointer<QWidget> box;
        const MessageQueue* ownerKey = nullptr;
        Msg gone;
    };
    struct PendingModal {
        std::weak_ptr<MessageQueue> owner;
        Msg onShutdown;
    };
    // A frame's newest image on its way to the GUI thread. An owner that draws faster than the GUI thread
    // shows replaces it there, so however long the GUI thread is held up, one image a frame waits.
    struct PendingImage {
        SharedImage image;
        POINT origin{0, 0};
    };

    // Runs the function later in the GUI thread; false when it could not be queued.
    bool OnGui(std::function<void()> function);

    // Modal requests, any thread. Each is answered exactly once: by the user, by the server, or with its
    // shutdown answer. Open returns 0, having posted the shutdown answer, once shutdown has begun.
    uint64_t OpenModal(const std::shared_ptr<MessageQueue>& owner, const Msg& onShutdown);
    bool IsModalOpen(uint64_t token) const;
    // Posts the answer (when given) if the request is still open, and forgets it.
    void CloseModal(uint64_t token, const Msg* answer);

    // Shows the frame's waiting image, if any; GUI thread.
    void ShowPendingImage(HWND frame);

    // GUI thread only from here on.
    InputSink SinkFor(HWND hwnd);
    void Deliver(HWND hwnd, Msg msg);
    QtClientArea* ClientOf(HWND frame) const;
    // The top-level widget a window's dialogs and boxes stay above: the window's own, or for no window
    // the main frame, or null while there is none.
    QWidget* TopOf(HWND hwnd) const;
    // Runs a request that opens a modal widget: `open` makes and shows it in the GUI thread (unless
    // shutdown answered the request first) and hands it to AdoptBox.
    // `cancel` is the answer when shutdown or the box's loss ends the request (IDCANCEL, or 0 for a popup).
    void RequestModal(uint64_t requestId, const std::shared_ptr<MessageQueue>& owner, int cancel,
                      std::function<void(uint64_t token)> open);
    void AdoptBox(uint64_t token, uint64_t requestId, const MessageQueue* owner, QWidget* box, int cancel);
    void ShowPopup(uint64_t token, uint64_t requestId, const MessageQueue* owner, QWidget* over,
                   const QPoint& global, const std::vector<MenuItem>& items);
    void PostScreens(HWND frame, const std::shared_ptr<MessageQueue>& owner);
    void WatchScreens();
    void ShowPrintDialog(uint64_t token, uint64_t requestId, const MessageQueue* owner, HWND parent);
    void ShowFileDialog(uint64_t token, uint64_t requestId, std::weak_ptr<MessageQueue> owner,
                        const FileDialogRequest& request);
    void Register(HWND hwnd, QWidget* widget, const std::shared_ptr<MessageQueue>& owner, HWND parent,
                  uint64_t modalToken);
    void AddRoot(QWidget* widget, const MessageQueue* owner);
    template <class T>
    T* Find(HWND hwnd) const {
        return dynamic_cast<T*>(WidgetOf(hwnd));
    }
    void RemoveWindow(HWND hwnd);
    void Dispose(QWidget* widget);
    void ShowMessageBox(uint64_t token, uint64_t requestId, const MessageQueue* owner, HWND parent,
                        const std::wstring& text, const std::wstring& caption, uint32_t type);
    void FinishBox(uint64_t token, const Msg& reply);
    void DiscardBox(std::map<uint64_t, BoxEntry>::iterator it);
    void PushModal(const MessageQueue* owner, QWidget* widget);
    void PopModal(const MessageQueue* owner, QWidget* widget);
    bool IsBlocked(const QWidget* root, const MessageQueue* owner);

    std::map<HWND, WindowEntry> m_windows;
    // The first top-level frame made, while it lives (then the next made): the application's main window.
    QPointer<QWidget> m_mainFrame;
    std::map<uint64_t, BoxEntry> m_boxes;  // by modal token
    // The top-level widgets of every window and message box, with their owners, for the input filter.
    std::unordered_map<const QObject*, const MessageQueue*> m_roots;
    // Per owner, its open modal windows, newest last: only the newest takes input.
    std::map<const MessageQueue*, std::vector<QPointer<QWidget>>> m_modals;
    std::vector<QPointer<QWidget>> m_dying;      // removed, waiting for the event loop to delete them
    std::map<uint64_t, uint64_t> m_fileDialogs;  // request id to modal token, while open
    std::map<uint64_t, std::shared_ptr<QPrinter>> m_printers;  // answered by a print dialog, by number
    // The context of the clean-ups that take a widget's entries out of the tables above when it is
    // destroyed. A discarded box's own handlers are dropped wholesale (disconnect(this)); these must not
    // be: an entry left behind would be taken for whatever widget is made next at the same address.
    QObject m_tableKeeper;
    uint64_t m_nextPrinter = 1;
    bool m_watchingScreens = false;

    // Held only to put an image in its frame's slot or to take it out: never while drawing or posting.
    std::mutex m_imageMutex;
    std::map<HWND, PendingImage> m_pendingImages;  // a frame's entry exists while its show is queued

    mutable std::mutex m_modalMutex;
    std::map<uint64_t, PendingModal> m_pending;
    uint64_t m_nextToken = 1;
    bool m_shutdown = false;
};

}  // namespace plat
