// A display server without any screen, for tests: it keeps a registry of windows and the state of their
// controls, logs every request, answers modal requests by a script, and lets tests inject input as a
// user gives it. It answers as the GUI does: a size notification when a frame is created and after
// every change of its client area, a move notification after every move, limits applied to every move.
// Every method may be called from any thread. Scripted answers run as steps in the owner thread, so the
// display must outlive the threads it serves. A grab of a client area composes the last images of the
// frame and of its visible child frames, without their decorations.
//
// A request that names a control its dialog's template lacks (or a scripted answer that names one) is
// a fault of the caller: it is recorded in Errors() and the log, and ignored; tests assert that
// Errors() is empty.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/Display.h"
#include "platform/FrameMetrics.h"

namespace plat {

class HeadlessDisplay : public Display {
public:
    struct ControlRecord {
        ItemKind kind = ItemKind::Static;
        std::wstring text;
        std::vector<std::wstring> lines;
        int check = 0;
        int selection = -1;
        uint32_t address = 0;
        int addressMask = 0;
        bool enabled = true;
        bool visible = true;
    };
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
        RECT limit{0, 0, 0, 0};
        FrameLayout layout;
        std::vector<ToolbarButton> toolbar;
        std::vector<DialogItem> items;  // a dialog's template items, in order
        std::vector<int> statusPaneEdges;
        int raises = 0;
        int centredOver = -1;  // the window a dialog was last centred over (0: the screen), -1: never
        // Controls of a dialog, from its template.
        std::map<int, ControlRecord> controls;
        std::map<int, std::wstring> itemTexts;
        std::map<int, std::vector<std::wstring>> listItems;
        // Frames.
        std::map<int, std::wstring> statusTexts;
        std::map<int, bool> toolbarChecks;
        std::vector<CursorArea> cursorAreas;
        int otherCursor = kCursorArrow;
        bool valueWindowShown = false;
        POINT valueWindowAt{0, 0};
        std::wstring valueLines[2];
        int cursor = kCursorArrow;  // as the last mouse move left it
        bool dragging = false;
        DragFeedback drag;
        RECT dragShown{0, 0, 0, 0};  // the feedback as the last mouse move drew it
        SharedImage image;
        POINT imageOrigin{0, 0};
        int lastClientWidth = -1;
        int lastClientHeight = -1;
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
    enum class RequestKind { MessageBox, Popup, FileDialog, PrintDialog, Dialog };
    // A modal request that is open (not yet answered).
    struct OpenRequest {
        OpenRequest(RequestKind kind, uint64_t requestId, HWND hwnd)
            : kind(kind), requestId(requestId), hwnd(hwnd) {}
        RequestKind kind;
        uint64_t requestId = 0;  // 0 for a dialog
        HWND hwnd = 0;           // the dialog, or the window the request names
        std::vector<MenuItem> menu;
        FileDialogRequest file;
        std::wstring fileName;  // the file dialog's current name
    };
    struct FileDialogScript {
        std::vector<int> filterChanges;  // posted first, each handled by the owner before the answer
        bool cancel = false;
        std::wstring path;  // empty: the dialog's name after the owner's renames
        int filter = 0;     // 0: the last filter chosen (the preselected one when none was)
    };
    struct PrintedPage {
        uint64_t printer;
        std::wstring document;
        std::any page;
    };
    // One step of a scripted modal dialog, posted as the GUI posts the user's actions.
    struct DialogStep {
        enum Kind { Text, Value, Click, Accept, Cancel };
        DialogStep(Kind kind, int id = 0, std::wstring text = {}, int64_t value = 0, int64_t aux = 0)
            : kind(kind), id(id), text(std::move(text)), value(value), aux(aux) {}
        Kind kind;
        int id = 0;
        std::wstring text;
        int64_t value = 0;
        int64_t aux = 0;
    };

    // By default modal requests without a script are answered at once (dialogs with their default
    // button, message boxes IDOK, popups none, file and print dialogs Cancel); holding keeps them open
    // until a test answers.
    void HoldModals(bool hold);

    // Windows, including destroyed ones, in creation order.
    std::vector<WindowRecord> Windows() const;
    std::vector<WindowRecord> WindowsWithTemplate(const std::string& name) const;
    bool FindWindow(HWND hwnd, WindowRecord* out) const;
    WindowRecord WindowState(HWND hwnd) const;  // an empty record for an unknown window
    // Windows not destroyed.
    size_t LiveWindowCount() const;
    std::vector<MessageBoxRecord> MessageBoxes() const;
    std::vector<OpenRequest> OpenRequests() const;
    std::vector<std::string> Log() const;
    std::vector<std::string> Errors() const;
    std::vector<std::string> TakeErrors();  // returns the errors and forgets them

    // Screens (the primary first), posted as kWmScreens to the owner of the main frame.
    void SetScreens(const std::vector<RECT>& screens);
    SharedImage ClipboardImage() const;
    std::wstring ClipboardText() const;
    std::vector<PrintedPage> PrintedPages() const;

    // Scripts, consumed in order by the next requests of their kind.
    void ScriptPopup(int id);  // 0: dismissed
    void ScriptFileDialog(const FileDialogScript& script);
    void ScriptPrintCancel();
    void ScriptPrint(int dpi);  // letter paper with quarter-inch margins at that resolution
    void ScriptDialog(const std::string& templateName, std::vector<DialogStep> steps);
    // Answers an open request by hand: a popup's command (0 none), a file dialog's IDOK with the path
    // and filter or IDCANCEL.
    bool AnswerPopup(uint64_t requestId, int id);
    bool AnswerFileDialog(uint64_t requestId, bool ok, const std::wstring& path = {}, int filter = 1);
    bool AnswerMessageBox(uint64_t requestId, int answer);

    // Input as a user gives it. Mouse, keys, commands, clicks and close are dropped (false) while the
    // window's owner has a modal request open, unless the window is that innermost request's dialog.
    bool UserMouse(HWND frame, uint32_t message, int x, int y, WPARAM keys = 0);
    bool UserKey(HWND hwnd, uint32_t virtualKey);
    bool UserCommand(HWND hwnd, int id);  // a toolbar button or menu item
    bool UserClose(HWND hwnd);
    // Moves and sizes are never refused; the limit bounds them.
    bool UserMove(HWND hwnd, const RECT& rect);
    bool UserMaximize(HWND hwnd);
    // Dialog controls; the display server's posts for each.
    bool UserType(HWND dialog, int id, const std::wstring& text);
    bool UserCheck(HWND dialog, int id, bool checked);  // check box, or radio button of a group
    bool UserSelect(HWND dialog, int id, int index);
    bool UserAddress(HWND dialog, int id, uint32_t address, int mask = 0xF);
    bool UserClick(HWND dialog, int id);

    // Posts a message to the owner of a window, bypassing every rule.
    bool PostToOwner(HWND hwnd, uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0,
                     const std::wstring& text = std::wstring());
    bool PressButton(HWND dialog, int id) { return PostToOwner(dialog, WM_COMMAND, MakeWParam(id, 0)); }

    // Waits until the window's owner has handled everything posted to it before (also inside a modal
    // wait); false on time-out or when the owner is gone.
    bool Barrier(HWND hwnd, uint32_t milliseconds = 5000);
    static bool Barrier(const std::shared_ptr<MessageQueue>& owner, uint32_t milliseconds = 5000);
    // Waits until the predicate holds; it is evaluated after every request and at least every 5 ms.
    bool WaitFor(const std::function<bool()>& predicate, uint32_t milliseconds);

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

    // The printer data a print dialog accepted at this resolution gives: letter paper, quarter-inch
    // margins.
    static PrintInfo LetterAt(int dpi, uint64_t printer);

private:
    using Queue = std::shared_ptr<MessageQueue>;
    struct Open {
        Queue owner;
        OpenRequest request;
    };

    WindowRecord* Find(HWND hwnd);
    ControlRecord* Control(HWND dialog, int item, const char* request);
    void Record(const std::string& entry);
    void Error(const std::string& entry);
    static void Reply(const Queue& owner, uint64_t requestId, int answer);
    static void Post(const WindowRecord& w, Msg msg);
    static void PostStep(const Queue& owner, std::function<void()> step);
    // The notifications after a change of the window's rectangle or layout: WM_SIZE when the client
    // area or its layout changed (or always), WM_MOVE when asked.
    void Notify(WindowRecord& w, bool moved, bool sized, uint32_t sizeKind = kSizeRestored);
    bool AcceptsInput(const WindowRecord& w) const;
    bool PostInput(HWND hwnd, Msg msg);
    bool PostDialogInput(HWND dialog, int id, Msg msg);
    Open* FindOpen(uint64_t requestId);
    void CloseOpen(uint64_t requestId);
    void ChangeFileFilter(uint64_t requestId, const FileDialogScript& script, size_t next);
    void FinishFile(uint64_t requestId, const FileDialogScript& script);
    void PlayDialog(HWND hwnd, const std::vector<DialogStep>& steps);
    bool HasItem(const WindowRecord& w, int id, const char* request);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<WindowRecord> m_windows;
    std::vector<MessageBoxRecord> m_boxes;
    std::vector<Open> m_open;
    std::vector<std::string> m_log;
    std::vector<std::string> m_errors;
    std::vector<RECT> m_screens{RECT{0, 0, 1920, 1080}};
    HWND m_mainFrame = 0;
    SharedImage m_clipboardImage;
    std::wstring m_clipboardText;
    std::vector<PrintedPage> m_pages;
    std::deque<int> m_popupScript;
    std::deque<FileDialogScript> m_fileScript;
    std::deque<int> m_printScript;  // dpi, 0 for Cancel
    std::map<std::string, std::deque<std::vector<DialogStep>>> m_dialogScript;
    uint64_t m_nextPrinter = 1;
    std::vector<uint64_t> m_printers;  // accepted and not yet printed on
    bool m_hold = false;
    bool m_shutdown = false;
};

}  // namespace plat
