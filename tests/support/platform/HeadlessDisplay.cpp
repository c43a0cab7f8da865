#include "tests/support/platform/HeadlessDisplay.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/Text.h"

namespace plat {

namespace {
// Right and bottom edges are exclusive: in {0,0,10,10}, x 9 is inside and x 10 is not.
bool Contains(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
}  // namespace

// Read only when a modal dialog is created: while held, a dialog without a script stays open
// instead of being accepted; dialogs already open are not changed.
void HeadlessDisplay::HoldModals(bool hold) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hold = hold;
}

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

// Searches destroyed records too, unlike Find; the first record with that handle wins.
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

// An unknown handle gives a default-constructed record.
HeadlessDisplay::WindowRecord HeadlessDisplay::WindowState(HWND hwnd) const {
    WindowRecord w;
    FindWindow(hwnd, &w);
    return w;
}

size_t HeadlessDisplay::LiveWindowCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::count_if(m_windows.begin(), m_windows.end(),
                         [](const WindowRecord& w) { return !w.destroyed; });
}

std::vector<HeadlessDisplay::MessageBoxRecord> HeadlessDisplay::MessageBoxes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boxes;
}

std::vector<std::string> HeadlessDisplay::Log() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}

std::vector<std::string> HeadlessDisplay::Errors() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_errors;
}

// Clears the list, so the next call returns only errors logged after this one.
std::vector<std::string> HeadlessDisplay::TakeErrors() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::exchange(m_errors, {});
}

// Skips destroyed records; callers hold m_mutex, and the returned pointer lasts only until the
// next push_back into m_windows.
HeadlessDisplay::WindowRecord* HeadlessDisplay::Find(HWND hwnd) {
    for (WindowRecord& w : m_windows)
        if (w.hwnd == hwnd && !w.destroyed)
            return &w;
    return nullptr;
}

// A missing item is logged as an error naming the request, the template and the id, so scripts and
// calls that refer to a wrong id show up in Errors().
bool HeadlessDisplay::HasItem(const WindowRecord& w, int id, const char* request) {
    if (w.controls.count(id))
        return true;
    Error(std::string(request) + ": " + w.templateName + " has no item " + std::to_string(id));
    return false;
}

// An unknown or destroyed dialog gives null without an error; only a missing item in a live dialog
// is logged.
HeadlessDisplay::ControlRecord* HeadlessDisplay::Control(HWND dialog, int item, const char* request) {
    WindowRecord* w = Find(dialog);
    if (!w || !HasItem(*w, item, request))
        return nullptr;
    return &w->controls[item];
}

// Callers hold m_mutex; the notification wakes any WaitFor so it can test its predicate again.
void HeadlessDisplay::Record(const std::string& entry) {
    m_log.push_back(entry);
    m_changed.notify_all();
}

void HeadlessDisplay::Error(const std::string& entry) {
    m_errors.push_back(entry);
    Record("Error " + entry);
}

// Answers a modal request on the owner's queue with the request id in wParam and the answer in
// lParam; a null owner is a no-op.
void HeadlessDisplay::Reply(const Queue& owner, uint64_t requestId, int answer) {
    if (owner)
        owner->Post(Msg{0, kWmModalReply, requestId, answer, {}});
}

// The message is aimed at the window, and it is dropped without a trace when the owner's queue no
// longer exists.
void HeadlessDisplay::Post(const WindowRecord& w, Msg msg) {
    msg.hwnd = w.hwnd;
    if (Queue owner = w.owner.lock())
        owner->Post(std::move(msg));
}

// The step travels as a message payload, so it runs in the owner's queue order after everything
// already posted there.
void HeadlessDisplay::PostStep(const Queue& owner, std::function<void()> step) {
    if (!owner)
        return;
    Msg msg{0, kWmRunInOwner};
    msg.payload = std::move(step);
    owner->Post(std::move(msg));
}

// Dialogs get no move or size messages from here.
void HeadlessDisplay::Notify(WindowRecord& w, bool moved, bool sized, uint32_t sizeKind) {
    if (w.isDialog)
        return;
    if (moved) {
        Msg move{w.hwnd, WM_MOVE};
        move.rect = w.rect;
        Post(w, std::move(move));
    }
    // The client rectangle's right and bottom serve as its width and height.
    RECT client = FrameMetrics::ClientRect(w.rect, w.layout);
    bool changed = client.right != w.lastClientWidth || client.bottom != w.lastClientHeight;
    // A move that keeps the client size sends WM_MOVE only; a forced size sends WM_SIZE even
    // without a change, flagged kSizeChanged only when the size did change.
    if (!changed && !sized)
        return;
    w.lastClientWidth = client.right;
    w.lastClientHeight = client.bottom;
    // wParam is the size kind plus the change flag, lParam the packed client width and height;
    // rect is the free client area and aux the left toolbar's width.
    Msg size{w.hwnd, WM_SIZE, sizeKind | (changed ? kSizeChanged : 0u),
             PackPoint(client.right, client.bottom)};
    size.rect = FrameMetrics::FreeClientRect(w.rect, w.layout);
    size.aux = FrameMetrics::LeftToolbarWidth(w.layout);
    Post(w, std::move(size));
}

bool HeadlessDisplay::WaitFor(const std::function<bool()>& predicate, uint32_t milliseconds) {
    // The predicate runs without the lock, so it may use the display's own accessors.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The predicate is tried at least once, so a zero timeout still gives one check.
    for (;;) {
        if (predicate())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::unique_lock<std::mutex> lock(m_mutex);
        // The wait is capped at 5 ms, so changes made without a notification are still seen on the
        // next round.
        m_changed.wait_for(lock, std::chrono::milliseconds(5));
    }
}

// The calling thread is taken as the window's owner thread.
void HeadlessDisplay::CreateFrame(HWND hwnd, std::shared_ptr<MessageQueue> owner, const FrameDesc& desc) {
    std::lock_guard<std::mutex> lock(m_mutex);
    WindowRecord w;
    w.hwnd = hwnd;
    w.owner = owner;
    w.ownerThread = std::this_thread::get_id();
    w.parent = desc.parent;
    w.title = desc.title;
    w.visible = desc.visible;
    w.toolbar = desc.toolbar;
    w.statusPaneEdges = desc.statusPaneEdges;
    // The menu counts only for a top-level frame, the toolbar only when shown and with buttons,
    // and the status bar only with at least one pane.
    w.layout.child = desc.parent != 0;
    w.layout.menu = desc.parent == 0 && !desc.menu.empty();
    w.layout.toolbar = desc.toolbarVisible && !desc.toolbar.empty();
    w.layout.statusBar = desc.statusPanes > 0;
    // The starting rectangle goes through LimitRect with the record's default limit, since no
    // limit can have been set yet.
    w.rect = LimitRect(desc.rect, w.limit);
    m_windows.push_back(std::move(w));
    WindowRecord& added = m_windows.back();
    Record("CreateFrame " + ToUtf8(desc.title));
    // Forced size, so every new frame's owner gets a first WM_SIZE.
    Notify(added, false, true);
    if (added.visible)
        Post(added, Msg{hwnd, WM_SHOWWINDOW, 1});
    // Only the first top-level frame becomes the main frame, and only it is sent the screen list.
    if (desc.parent == 0 && m_mainFrame == 0) {
        m_mainFrame = hwnd;
        Msg screens{hwnd, kWmScreens};
        screens.payload = m_screens;
        Post(added, std::move(screens));
    }
}

void HeadlessDisplay::ShowWindow(HWND hwnd, bool show) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record(std::string(show ? "Show " : "Hide ") + std::to_string(hwnd));
    WindowRecord* w = Find(hwnd);
    // Logged even for an unknown window or no change, but a message is posted only when visibility
    // actually changes.
    if (!w || w->visible == show)
        return;
    w->visible = show;
    Post(*w, Msg{hwnd, WM_SHOWWINDOW, show ? 1u : 0u});
}

// Activation is not modelled, so this is a plain show.
void HeadlessDisplay::ShowWindowNoActivate(HWND hwnd) {
    ShowWindow(hwnd, true);
}

// The current limit is applied to every move, so a move beyond it is clipped before the owner
// hears of it.
void HeadlessDisplay::MoveWindow(HWND hwnd, const RECT& rect) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("Move " + std::to_string(hwnd));
    if (WindowRecord* w = Find(hwnd)) {
        w->rect = LimitRect(rect, w->limit);
        Notify(*w, true, false);
    }
}

void HeadlessDisplay::DestroyWindow(HWND hwnd) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("Destroy " + std::to_string(hwnd));
    // Windows owned by the one destroyed go with it.
    std::vector<HWND> doomed{hwnd};
    while (!doomed.empty()) {
        HWND next = doomed.back();
        doomed.pop_back();
        // Already destroyed or unknown handles are skipped, so a window reached twice is handled
        // once.
        WindowRecord* w = Find(next);
        if (!w)
            continue;
        w->destroyed = true;
        w->visible = false;
        // Dropping the window's open dialog request lets its owner's other windows take input
        // again.
        m_open.erase(std::remove_if(m_open.begin(), m_open.end(),
                                    [next](const Open& o) {
                                        return o.request.kind == RequestKind::Dialog &&
                                               o.request.hwnd == next;
                                    }),
                     m_open.end());
        // Children are found by their parent field and handled in later rounds, so a whole tree
        // goes; no messages are posted for any of them.
        for (const WindowRecord& child : m_windows)
            if (child.parent == next && !child.destroyed)
                doomed.push_back(child.hwnd);
    }
}

void HeadlessDisplay::SetWindowText(HWND hwnd, const std::wstring& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (WindowRecord* w = Find(hwnd))
        w->title = text;
    Record("SetWindowText " + ToUtf8(text));
}

// Raising and bringing to the foreground both count as one raise.
void HeadlessDisplay::RaiseWindow(HWND hwnd) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (WindowRecord* w = Find(hwnd))
        ++w->raises;
    Record("Raise " + std::to_string(hwnd));
}

void HeadlessDisplay::SetForegroundWindow(HWND hwnd) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (WindowRecord* w = Find(hwnd))
        ++w->raises;
    Record("Foreground " + std::to_string(hwnd));
}

// Only the window it was centred over is stored; the rectangle is not moved.
void HeadlessDisplay::CenterWindow(HWND hwnd, HWND over) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (WindowRecord* w = Find(hwnd))
        w->centredOver = static_cast<int>(over);
    Record("Centre " + std::to_string(hwnd));
}

// The limit is only stored; it takes effect on the next move or maximize, not on the current
// rectangle.
void HeadlessDisplay::SetWindowLimit(HWND hwnd, const RECT& limit) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (WindowRecord* w = Find(hwnd))
        w->limit = limit;
    Record("Limit " + std::to_string(hwnd));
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

void HeadlessDisplay::ShowToolbar(HWND frame, bool show) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record(std::string(show ? "ShowToolbar " : "HideToolbar ") + std::to_string(frame));
    WindowRecord* w = Find(frame);
    // The toolbar can be shown only if it has buttons; when the layout does not change, no size
    // message follows.
    if (!w || w->layout.toolbar == (show && !w->toolbar.empty()))
        return;
    w->layout.toolbar = show && !w->toolbar.empty();
    Notify(*w, false, true);
}

// Not logged, but waiters are still woken so a test can wait for an image.
void HeadlessDisplay::PostImage(HWND frame, SharedImage image, POINT origin) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (WindowRecord* w = Find(frame)) {
        w->image = std::move(image);
        w->imageOrigin = origin;
    }
    m_changed.notify_all();
}

void HeadlessDisplay::SetCursorAreas(HWND frame, const std::vector<CursorArea>& areas, int otherCursor) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (WindowRecord* w = Find(frame)) {
        w->cursorAreas = areas;
        w->otherCursor = otherCursor;
    }
    Record("SetCursorAreas " + std::to_string(frame));
}

void HeadlessDisplay::ShowValueWindow(HWND frame, POINT topLeft, const std::wstring& line1,
                                      const std::wstring& line2) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (WindowRecord* w = Find(frame)) {
        w->valueWindowShown = true;
        w->valueWindowAt = topLeft;
        w->valueLines[0] = line1;
        w->valueLines[1] = line2;
    }
    Record("ShowValueWindow " + std::to_string(frame));
}

void HeadlessDisplay::HideValueWindow(HWND frame) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (WindowRecord* w = Find(frame))
        w->valueWindowShown = false;
    Record("HideValueWindow " + std::to_string(frame));
}

void HeadlessDisplay::BeginDragFeedback(HWND frame, const DragFeedback& feedback) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (WindowRecord* w = Find(frame)) {
        w->dragging = true;
        w->drag = feedback;
        // The shown feedback starts at the anchor.
        w->dragShown = DragFeedbackRect(feedback, feedback.anchor);
    }
    Record("BeginDragFeedback " + std::to_string(frame));
}

void HeadlessDisplay::EndDragFeedback(HWND frame) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (WindowRecord* w = Find(frame))
        w->dragging = false;
    Record("EndDragFeedback " + std::to_string(frame));
}

// Dialog records own their controls: one per template item, enabled unless the template marks it
// disabled.
void HeadlessDisplay::CreateDialog(HWND hwnd, std::shared_ptr<MessageQueue> owner, const DialogTemplate& tmpl,
                                   HWND parent, bool modal) {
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
    // Modeless dialogs start hidden, modal ones visible.
    w.visible = modal;
    w.items = tmpl.items;
    for (const DialogItem& item : tmpl.items) {
        ControlRecord& control = w.controls[item.id];
        control.kind = item.kind;
        control.text = item.text;
        control.enabled = !(item.style & kItemDisabled);
        w.itemTexts[item.id] = item.text;
    }
    m_windows.push_back(std::move(w));
    Record("CreateDialog " + tmpl.name);
    // A modeless dialog gets no open request and no script.
    if (!modal)
        return;
    // The open request makes AcceptsInput refuse input to the owner's other windows while this
    // dialog lives.
    m_open.push_back(Open{owner, OpenRequest{RequestKind::Dialog, 0, hwnd}});
    // The user acts once the dialog has been initialised: the steps are posted when the owner reaches
    // this point of its FIFO, which lies after its initialisation.
    std::vector<DialogStep> steps;
    // At shutdown, a modal is closed at once and any script for it is left unused.
    if (m_shutdown) {
        Post(m_windows.back(), Msg{hwnd, WM_CLOSE});
    } else if (auto it = m_dialogScript.find(tmpl.name); it != m_dialogScript.end() && !it->second.empty()) {
        // Each modal of a template uses up the next queued step list, so the second dialog of that
        // template plays the second list.
        steps = std::move(it->second.front());
        it->second.pop_front();
    } else if (!m_hold) {
        steps.push_back({DialogStep::Accept});
    }
    // While modals are held and no script exists, nothing is posted and the dialog stays open for
    // the test.
    if (!steps.empty())
        PostStep(owner, [this, hwnd, steps] { PlayDialog(hwnd, steps); });
}

// Runs on the owner's thread through the posted step; the captured display must outlive that step.
void HeadlessDisplay::PlayDialog(HWND hwnd, const std::vector<DialogStep>& steps) {
    std::lock_guard<std::mutex> lock(m_mutex);
    WindowRecord* w = Find(hwnd);
    // A dialog destroyed before its steps run plays nothing.
    if (!w)
        return;
    // Steps are posted directly, without the enabled, visible or modality checks that user input
    // goes through.
    for (const DialogStep& step : steps) {
        Msg msg;
        switch (step.kind) {
            case DialogStep::Text:
                // A step naming a missing item is logged and skipped, and the later steps are
                // still played.
                if (!HasItem(*w, step.id, "scripted text"))
                    continue;
                w->controls[step.id].text = step.text;
                msg = Msg{hwnd, kWmControlText, static_cast<WPARAM>(step.id), 0, step.text};
                break;
            case DialogStep::Value:
                if (!HasItem(*w, step.id, "scripted value"))
                    continue;
                // Unlike a text step, a value step does not change the control's record.
                msg = Msg{hwnd, kWmControlValue, static_cast<WPARAM>(step.id), step.value};
                msg.aux = step.aux;
                break;
            case DialogStep::Click:
                if (!HasItem(*w, step.id, "scripted click"))
                    continue;
                msg = Msg{hwnd, WM_COMMAND, MakeWParam(step.id, BN_CLICKED)};
                break;
            // The last default button in template order wins; without one, IDOK is clicked.
            case DialogStep::Accept: {
                int id = 0;
                for (const DialogItem& item : w->items)
                    if (item.kind == ItemKind::DefaultButton)
                        id = item.id;
                msg = Msg{hwnd, WM_COMMAND, MakeWParam(id ? id : IDOK, BN_CLICKED)};
                break;
            }
            // Cancel clicks IDCANCEL when the dialog has it and closes the dialog otherwise.
            case DialogStep::Cancel:
                msg = w->controls.count(IDCANCEL) ? Msg{hwnd, WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED)}
                                                  : Msg{hwnd, WM_CLOSE};
                break;
        }
        Post(*w, std::move(msg));
    }
}

void HeadlessDisplay::SetItemText(HWND dialog, int item, const std::wstring& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("SetItemText " + std::to_string(item) + " " + ToUtf8(text));
    if (ControlRecord* c = Control(dialog, item, "SetItemText")) {
        c->text = text;
        // Control succeeded, so Find returns the same live dialog here.
        Find(dialog)->itemTexts[item] = text;
    }
}

void HeadlessDisplay::SetListItems(HWND dialog, int item, const std::vector<std::wstring>& lines) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("SetListItems " + std::to_string(item));
    if (ControlRecord* c = Control(dialog, item, "SetListItems")) {
        c->lines = lines;
        // New lines reset the selection to none.
        c->selection = -1;
        Find(dialog)->listItems[item] = lines;
    }
}

// Only checks that the item exists; the extent is logged but not stored.
void HeadlessDisplay::SetListHorizontalExtent(HWND dialog, int item, int pixels) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("SetListHorizontalExtent " + std::to_string(item) + " " + std::to_string(pixels));
    Control(dialog, item, "SetListHorizontalExtent");
}

void HeadlessDisplay::EnableItem(HWND dialog, int item, bool enable) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("EnableItem " + std::to_string(item) + (enable ? " on" : " off"));
    if (ControlRecord* c = Control(dialog, item, "EnableItem"))
        c->enabled = enable;
}

void HeadlessDisplay::ShowItem(HWND dialog, int item, bool show) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("ShowItem " + std::to_string(item) + (show ? " on" : " off"));
    if (ControlRecord* c = Control(dialog, item, "ShowItem"))
        c->visible = show;
}

void HeadlessDisplay::SetItemCheck(HWND dialog, int item, int check) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("SetItemCheck " + std::to_string(item) + " " + std::to_string(check));
    if (ControlRecord* c = Control(dialog, item, "SetItemCheck"))
        c->check = check;
}

void HeadlessDisplay::SetItemSelection(HWND dialog, int item, int index) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("SetItemSelection " + std::to_string(item) + " " + std::to_string(index));
    if (ControlRecord* c = Control(dialog, item, "SetItemSelection")) {
        c->selection = index;
        // For combo boxes and drop lists, an in-range index copies that line into the text; -1 or
        // an index out of range leaves the text as it was.
        if ((c->kind == ItemKind::ComboBox || c->kind == ItemKind::DropList) && index >= 0 &&
            static_cast<size_t>(index) < c->lines.size())
            c->text = c->lines[index];
    }
}

void HeadlessDisplay::SetItemAddress(HWND dialog, int item, uint32_t address, int mask) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("SetItemAddress " + std::to_string(item));
    if (ControlRecord* c = Control(dialog, item, "SetItemAddress")) {
        c->address = address;
        c->addressMask = mask;
    }
}

void HeadlessDisplay::SetClipboardImage(SharedImage image) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clipboardImage = std::move(image);
    Record("SetClipboardImage");
}

void HeadlessDisplay::SetClipboardText(const std::wstring& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clipboardText = text;
    Record("SetClipboardText");
}

SharedImage HeadlessDisplay::ClipboardImage() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clipboardImage;
}

std::wstring HeadlessDisplay::ClipboardText() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clipboardText;
}

// Later main frames are not sent the list again unless SetScreens is called.
void HeadlessDisplay::SetScreens(const std::vector<RECT>& screens) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_screens = screens;
    Record("SetScreens");
    if (WindowRecord* main = Find(m_mainFrame)) {
        Msg msg{m_mainFrame, kWmScreens};
        msg.payload = m_screens;
        Post(*main, std::move(msg));
    }
}

void HeadlessDisplay::ThreadEnded(const MessageQueue* owner) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (WindowRecord& w : m_windows) {
        auto locked = w.owner.lock();
        // Windows whose owner queue has already expired are also marked destroyed, whichever
        // thread ended.
        if (!w.destroyed && (!locked || locked.get() == owner)) {
            w.destroyed = true;
            w.visible = false;
        }
    }
    // Open requests of that owner, or with no owner, are dropped as well; no messages are posted.
    m_open.erase(std::remove_if(m_open.begin(), m_open.end(),
                                [owner](const Open& o) { return !o.owner || o.owner.get() == owner; }),
                 m_open.end());
    Record("ThreadEnded");
}

// Input.

bool HeadlessDisplay::AcceptsInput(const WindowRecord& w) const {
    // Hidden windows never take input.
    if (!w.visible)
        return false;
    Queue owner = w.owner.lock();
    // The owner's newest open request decides: only the dialog of that request takes input, so a
    // main frame with its modal open gets nothing while the modal itself does.
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
        if (it->owner == owner)
            return it->request.kind == RequestKind::Dialog && it->request.hwnd == w.hwnd;
    // An owner with no open request takes input in any of its visible windows.
    return true;
}

// Callers hold m_mutex; dropped input is logged and returns false.
bool HeadlessDisplay::PostInput(HWND hwnd, Msg msg) {
    WindowRecord* w = Find(hwnd);
    if (!w || !AcceptsInput(*w)) {
        Record("Dropped input " + std::to_string(hwnd));
        return false;
    }
    Post(*w, std::move(msg));
    return true;
}

bool HeadlessDisplay::UserMouse(HWND frame, uint32_t message, int x, int y, WPARAM keys) {
    std::lock_guard<std::mutex> lock(m_mutex);
    WindowRecord* w = Find(frame);
    if (!w)
        return false;
    if (message == WM_MOUSEMOVE) {
        // The GUI's own work on a move: the cursor, and the drag feedback, before the owner hears of it.
        int cursor = w->otherCursor;
        // The first area containing the point gives the cursor, and the window's other cursor
        // applies outside all areas.
        for (const CursorArea& area : w->cursorAreas)
            if (Contains(area.rect, x, y)) {
                cursor = area.cursor;
                break;
            }
        // kCursorUnchanged keeps the cursor from before.
        if (cursor != kCursorUnchanged)
            w->cursor = cursor;
        // The feedback follows only within the drag area, and these updates happen even if the
        // move itself is then dropped.
        if (w->dragging && Contains(w->drag.area, x, y))
            w->dragShown = DragFeedbackRect(w->drag, POINT{x, y});
    }
    // The mouse message carries the keys in wParam and the packed point in lParam.
    if (!PostInput(frame, Msg{frame, message, keys, PackPoint(x, y)}))
        return false;
    // Only an accepted button press counts as a raise.
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
        ++w->raises;  // a click raises the window among its siblings
    return true;
}

bool HeadlessDisplay::UserKey(HWND hwnd, uint32_t virtualKey) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return PostInput(hwnd, Msg{hwnd, WM_KEYDOWN, virtualKey});
}

// The command's notification code is 0, as from a menu.
bool HeadlessDisplay::UserCommand(HWND hwnd, int id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return PostInput(hwnd, Msg{hwnd, WM_COMMAND, MakeWParam(id, 0)});
}

bool HeadlessDisplay::UserClose(HWND hwnd) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return PostInput(hwnd, Msg{hwnd, WM_CLOSE});
}

// A user move is not gated by visibility or modality, but it is still clipped to the limit.
bool HeadlessDisplay::UserMove(HWND hwnd, const RECT& rect) {
    std::lock_guard<std::mutex> lock(m_mutex);
    WindowRecord* w = Find(hwnd);
    if (!w)
        return false;
    w->rect = LimitRect(rect, w->limit);
    Notify(*w, true, false);
    return true;
}

bool HeadlessDisplay::UserMaximize(HWND hwnd) {
    std::lock_guard<std::mutex> lock(m_mutex);
    WindowRecord* w = Find(hwnd);
    if (!w)
        return false;
    // With no screens set, the maximized area is the empty rectangle.
    RECT area = m_screens.empty() ? RECT{0, 0, 0, 0} : m_screens.front();
    // A child maximizes into its parent's free client area, when the parent is still live.
    if (w->parent != 0)
        if (WindowRecord* parent = Find(w->parent))
            area = FrameMetrics::FreeClientRect(parent->rect, parent->layout);
    w->rect = LimitRect(area, w->limit);
    // Move and size are always both posted, the size tagged as maximized.
    Notify(*w, true, true, kSizeMaximized);
    return true;
}

// Checks run in order: item exists (else an error), item enabled and visible (else logged as
// dropped), then the window's own modality through PostInput.
bool HeadlessDisplay::PostDialogInput(HWND dialog, int id, Msg msg) {
    WindowRecord* w = Find(dialog);
    if (!w || !HasItem(*w, id, "input"))
        return false;
    const ControlRecord& c = w->controls[id];
    if (!c.enabled || !c.visible) {
        Record("Dropped input to item " + std::to_string(id));
        return false;
    }
    return PostInput(dialog, std::move(msg));
}

// A read-only item refuses typing without any log entry.
bool HeadlessDisplay::UserType(HWND dialog, int id, const std::wstring& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (WindowRecord* w = Find(dialog))
        for (const DialogItem& item : w->items)
            if (item.id == id && (item.style & kItemReadOnly))
                return false;  // the user cannot type into it
    if (!PostDialogInput(dialog, id, Msg{dialog, kWmControlText, static_cast<WPARAM>(id), 0, text}))
        return false;
    // The control's text changes only after the input was accepted.
    Find(dialog)->controls[id].text = text;
    return true;
}

bool HeadlessDisplay::UserCheck(HWND dialog, int id, bool checked) {
    std::lock_guard<std::mutex> lock(m_mutex);
    WindowRecord* w = Find(dialog);
    if (!w || !HasItem(*w, id, "UserCheck"))
        return false;
    if (w->controls[id].kind == ItemKind::RadioButton) {
        // The group's other checked members report their uncheck first.
        auto self =
            std::find_if(w->items.begin(), w->items.end(), [id](const DialogItem& i) { return i.id == id; });
        auto first = self;
        // Walks back to the item that starts the group, or to the first item.
        while (first != w->items.begin() && !(first->style & kItemGroup))
            --first;
        // Scans forward to the next group start; with items A (group), B, C (group), checking B
        // looks at A and B only.
        for (auto it = first; it != w->items.end() && (it == first || !(it->style & kItemGroup)); ++it) {
            ControlRecord& other = w->controls[it->id];
            if (it->id != id && other.kind == ItemKind::RadioButton && other.check) {
                // If an uncheck is dropped, the call fails, and unchecks already posted stay in
                // place.
                if (!PostDialogInput(dialog, it->id,
                                     Msg{dialog, kWmControlValue, static_cast<WPARAM>(it->id), 0}))
                    return false;
                other.check = 0;
            }
        }
    }
    // The checked state is sent as value 1 or 0.
    if (!PostDialogInput(dialog, id, Msg{dialog, kWmControlValue, static_cast<WPARAM>(id), checked ? 1 : 0}))
        return false;
    w->controls[id].check = checked ? 1 : 0;
    return true;
}

bool HeadlessDisplay::UserSelect(HWND dialog, int id, int index) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!PostDialogInput(dialog, id, Msg{dialog, kWmControlValue, static_cast<WPARAM>(id), index}))
        return false;
    ControlRecord& c = Find(dialog)->controls[id];
    c.selection = index;
    // A list box's text stays as it is; other items with an in-range index take that line as their
    // text.
    if (c.kind != ItemKind::ListBox && index >= 0 && static_cast<size_t>(index) < c.lines.size())
        c.text = c.lines[index];
    return true;
}

// The address travels in lParam and the mask in aux.
bool HeadlessDisplay::UserAddress(HWND dialog, int id, uint32_t address, int mask) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Msg msg{dialog, kWmControlValue, static_cast<WPARAM>(id), static_cast<LPARAM>(address)};
    msg.aux = mask;
    if (!PostDialogInput(dialog, id, std::move(msg)))
        return false;
    ControlRecord& c = Find(dialog)->controls[id];
    c.address = address;
    c.addressMask = mask;
    return true;
}

bool HeadlessDisplay::UserClick(HWND dialog, int id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return PostDialogInput(dialog, id, Msg{dialog, WM_COMMAND, MakeWParam(id, BN_CLICKED)});
}

// Bypasses the visibility, modality and control checks, and returns whether the owner's queue took
// the message.
bool HeadlessDisplay::PostToOwner(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam,
                                  const std::wstring& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    WindowRecord* w = Find(hwnd);
    // A destroyed window or one whose owner is gone gives false.
    if (!w || w->owner.expired())
        return false;
    Queue owner = w->owner.lock();
    return owner && owner->Post(Msg{hwnd, message, wParam, lParam, text});
}

}  // namespace plat
