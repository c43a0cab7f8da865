/*
 * Fakes the display server with in-memory records. Each request updates a WindowRecord or
 * MessageBoxRecord and appends a log line under m_mutex, and Record wakes any WaitFor. Modal
 * dialogs and message boxes are answered at once unless HoldModals(true) is set; tests then answer
 * them with PressButton or AnswerMessageBox. Messages to owner queues are posted only after the
 * lock is released, so m_mutex is never held while a queue's own lock is taken.
 */
#include "platform/HeadlessDisplay.h"

#include <chrono>

#include "platform/Text.h"

namespace plat {

// Affects only modal requests made afterwards; clearing it does not release boxes or dialogs
// already held.
void HeadlessDisplay::HoldModals(bool hold) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hold = hold;
}

// Returns a copy taken under the lock, so a test can inspect it while other threads keep changing
// the registry.
std::vector<HeadlessDisplay::WindowRecord> HeadlessDisplay::Windows() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_windows;
}

std::vector<HeadlessDisplay::WindowRecord> HeadlessDisplay::WindowsWithTemplate(
    const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<WindowRecord> found;
    for (const WindowRecord& w : m_windows)
        if (w.templateName == name)
            found.push_back(w);
    return found;
}

// Unlike Find, this also matches destroyed windows, so a test can check a window's final state
// after DestroyWindow.
bool HeadlessDisplay::FindWindow(HWND hwnd, WindowRecord* out) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const WindowRecord& w : m_windows)
        if (w.hwnd == hwnd) {
            if (out)
                *out = w;
            return true;
        }
    return false;
}

std::vector<HeadlessDisplay::MessageBoxRecord> HeadlessDisplay::MessageBoxes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boxes;
}

std::vector<std::string> HeadlessDisplay::Log() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}

// The caller must hold m_mutex; a destroyed record with the same handle is passed over.
HeadlessDisplay::WindowRecord* HeadlessDisplay::Find(HWND hwnd) {
    for (WindowRecord& w : m_windows)
        if (w.hwnd == hwnd && !w.destroyed)
            return &w;
    return nullptr;
}

// The caller must hold m_mutex; notify_all lets each WaitFor re-check its predicate right after
// this request instead of waiting out its 5 ms slice.
void HeadlessDisplay::Record(const std::string& entry) {
    m_log.push_back(entry);
    m_changed.notify_all();
}

// The request id goes in wParam and the answer in lParam; a null owner gets nothing.
void HeadlessDisplay::Reply(const std::shared_ptr<MessageQueue>& owner, uint64_t requestId, int answer) {
    if (!owner)
        return;
    Msg reply;
    reply.message = kWmModalReply;
    reply.wParam = requestId;
    reply.lParam = answer;
    owner->Post(reply);
}

// The owner is locked under m_mutex but posted to after it is released; false for an unknown or
// destroyed window, an expired owner, or a closed queue.
bool HeadlessDisplay::PostToOwner(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam,
                                  const std::wstring& text) {
    std::shared_ptr<MessageQueue> owner;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        WindowRecord* w = Find(hwnd);
        if (!w)
            return false;
        owner = w->owner.lock();
    }
    if (!owner)
        return false;
    Msg msg{hwnd, message, wParam, lParam, text};
    return owner->Post(msg);
}

// Marks each unanswered box with this id as answered even when its owner has gone, so
// BeginShutdown never replies to it again; false when no such box exists or the owner has expired.
bool HeadlessDisplay::AnswerMessageBox(uint64_t requestId, int answer) {
    std::shared_ptr<MessageQueue> owner;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (MessageBoxRecord& box : m_boxes)
            if (box.requestId == requestId && !box.answered) {
                box.answered = true;
                owner = box.owner.lock();
            }
        m_changed.notify_all();
    }
    if (!owner)
        return false;
    Reply(owner, requestId, answer);
    return true;
}

bool HeadlessDisplay::WaitFor(const std::function<bool()>& predicate, uint32_t milliseconds) {
    // The predicate runs without the lock, so it may use the display's own accessors.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The predicate is checked before the deadline each round, so a timeout of 0 still evaluates
    // it once.
    for (;;) {
        if (predicate())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::milliseconds(5));
    }
}

void HeadlessDisplay::CreateFrame(HWND hwnd, std::shared_ptr<MessageQueue> owner, const FrameDesc& desc) {
    std::lock_guard<std::mutex> lock(m_mutex);
    WindowRecord w;
    w.hwnd = hwnd;
    w.owner = owner;
    w.ownerThread = std::this_thread::get_id();
    w.parent = desc.parent;
    w.title = desc.title;
    w.visible = desc.visible;
    w.rect = desc.rect;
    m_windows.push_back(std::move(w));
    Record("CreateFrame " + ToUtf8(desc.title));
}

void HeadlessDisplay::CreateDialog(HWND hwnd, std::shared_ptr<MessageQueue> owner, const DialogTemplate& tmpl,
                                   HWND parent, bool modal) {
    bool answerNow = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        WindowRecord w;
        w.hwnd = hwnd;
        w.owner = owner;
        w.ownerThread = std::this_thread::get_id();
        w.parent = parent;
        w.isDialog = true;
        w.modal = modal;
        w.templateName = tmpl.name;
        w.title = tmpl.caption;
        // Only modal dialogs count as shown on creation; a modeless one stays hidden until
        // ShowWindow.
        w.visible = modal;
        // Seeds control texts from the template so tests can read initial values before any
        // SetItemText.
        for (const DialogItem& item : tmpl.items)
            w.itemTexts[item.id] = item.text;
        m_windows.push_back(std::move(w));
        Record("CreateDialog " + tmpl.name);
        answerNow = modal && (!m_hold || m_shutdown);
    }
    if (answerNow) {
        // After shutdown, or when the template has no default button, the dialog is closed with
        // WM_CLOSE; otherwise its default button is pressed as WM_COMMAND with that id.
        int id = m_shutdown ? 0 : tmpl.DefaultButton();
        Msg msg{hwnd, id ? WM_COMMAND : WM_CLOSE, id ? MakeWParam(id, 0) : 0, 0, {}};
        owner->Post(msg);
    }
}

void HeadlessDisplay::ShowWindow(HWND hwnd, bool show) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Unknown or destroyed windows are left alone but the request is still logged; the setters
    // below follow the same rule.
    if (WindowRecord* w = Find(hwnd))
        w->visible = show;
    Record(std::string(show ? "Show " : "Hide ") + std::to_string(hwnd));
}

void HeadlessDisplay::MoveWindow(HWND hwnd, const RECT& rect) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (WindowRecord* w = Find(hwnd))
        w->rect = rect;
    Record("Move " + std::to_string(hwnd));
}

void HeadlessDisplay::DestroyWindow(HWND hwnd) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The record is kept and marked, so Windows and FindWindow still return it; a repeat finds no
    // live record and only logs.
    if (WindowRecord* w = Find(hwnd)) {
        w->destroyed = true;
        w->visible = false;
    }
    Record("Destroy " + std::to_string(hwnd));
}

void HeadlessDisplay::SetWindowText(HWND hwnd, const std::wstring& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (WindowRecord* w = Find(hwnd))
        w->title = text;
    Record("SetWindowText " + ToUtf8(text));
}

void HeadlessDisplay::SetStatusText(HWND frame, int pane, const std::wstring& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (WindowRecord* w = Find(frame))
        w->statusTexts[pane] = text;
    Record("SetStatusText " + std::to_string(pane) + " " + ToUtf8(text));
}

void HeadlessDisplay::CheckToolbarButton(HWND frame, int id, bool checked) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (WindowRecord* w = Find(frame))
        w->toolbarChecks[id] = checked;
    Record("CheckToolbarButton " + std::to_string(id) + (checked ? " on" : " off"));
}

void HeadlessDisplay::SetItemText(HWND dialog, int item, const std::wstring& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (WindowRecord* w = Find(dialog))
        w->itemTexts[item] = text;
    Record("SetItemText " + std::to_string(item) + " " + ToUtf8(text));
}

void HeadlessDisplay::SetListItems(HWND dialog, int item, const std::vector<std::wstring>& lines) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (WindowRecord* w = Find(dialog))
        w->listItems[item] = lines;
    Record("SetListItems " + std::to_string(item));
}

// Only logged: no record keeps the extent, nor, below, the enabled state.
void HeadlessDisplay::SetListHorizontalExtent(HWND, int item, int pixels) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("SetListHorizontalExtent " + std::to_string(item) + " " + std::to_string(pixels));
}

void HeadlessDisplay::EnableItem(HWND, int item, bool enable) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("EnableItem " + std::to_string(item) + (enable ? " on" : " off"));
}

void HeadlessDisplay::MessageBox(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND,
                                 const std::wstring& text, const std::wstring& caption, uint32_t type) {
    bool answerNow;
    bool shutdown;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A box answered now is stored as answered, so only held boxes remain for AnswerMessageBox
        // or BeginShutdown.
        answerNow = !m_hold || m_shutdown;
        shutdown = m_shutdown;
        m_boxes.push_back({requestId, owner, std::this_thread::get_id(), text, caption, type, answerNow});
        Record("MessageBox " + ToUtf8(caption) + ": " + ToUtf8(text));
    }
    if (answerNow)
        Reply(owner, requestId, shutdown ? IDCANCEL : IDOK);
}

void HeadlessDisplay::GrabWindow(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND hwnd,
                                 const std::string&) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Record("GrabWindow " + std::to_string(hwnd));
    }
    Reply(owner, requestId, IDCANCEL);  // there are no pixels to write
}

// Setting m_shutdown makes later modal requests answer at once with cancel. Each unanswered box is
// cancelled and each live modal dialog, held or not, gets WM_CLOSE, all after the lock is
// released.
void HeadlessDisplay::BeginShutdown() {
    std::vector<std::pair<std::shared_ptr<MessageQueue>, uint64_t>> boxes;
    std::vector<std::pair<std::shared_ptr<MessageQueue>, HWND>> dialogs;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shutdown = true;
        for (MessageBoxRecord& box : m_boxes)
            if (!box.answered) {
                box.answered = true;
                boxes.emplace_back(box.owner.lock(), box.requestId);
            }
        for (WindowRecord& w : m_windows)
            if (w.modal && !w.destroyed)
                dialogs.emplace_back(w.owner.lock(), w.hwnd);
        Record("BeginShutdown");
    }
    for (auto& [owner, id] : boxes)
        Reply(owner, id, IDCANCEL);
    for (auto& [owner, hwnd] : dialogs)
        if (owner)
            owner->Post(Msg{hwnd, WM_CLOSE, 0, 0, {}});
}

// Destroys each live window of this queue and each window whose owner has expired, posting
// nothing; the pointer is only compared.
void HeadlessDisplay::ThreadEnded(const MessageQueue* owner) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (WindowRecord& w : m_windows) {
        auto locked = w.owner.lock();
        if (!w.destroyed && (!locked || locked.get() == owner)) {
            w.destroyed = true;
            w.visible = false;
        }
    }
    Record("ThreadEnded");
}

}  // namespace plat
